#pragma once

#include "screens/home_screen/cached_painting.h"
#include "widgets/line_icons.h"

#include <QAbstractButton>
#include <QMargins>
#include <QWidget>

// A full-width frosted card: a translucent white fill over the screen's soft background, rounded
// corners, a thin light border and a faint shadow. Painted, not blurred, and painted once per size:
// a repaint of a small part (a value that changed inside the card) copies the cached pixels.
class GlassyContainer : public QWidget {
public:
    GlassyContainer(QWidget* child, const QMargins& insets, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCard(QPainter& p) const;

    QWidget* m_child;
    CachedPainting m_card;
};

// A small square frosted button with one symbol; tinted with the accent while active.
class GlassyIconButton : public QAbstractButton {
public:
    GlassyIconButton(LineIcon icon, bool isActive, QWidget* parent = nullptr);

    // The tooltip and the accessible name.
    void setName(const QString& name);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setSymbol(LineIcon icon);
    LineIcon symbol() const { return m_icon; }

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LineIcon m_icon;
    bool m_active;
};
