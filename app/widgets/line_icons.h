#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// The employee dialogs' symbols, drawn as vector strokes on a 24 × 24 grid so they stay sharp at any
// scale and take any colour.
enum class LineIcon {
    PhotoLibrary,
    Calendar,
    Close,
    Cup,
    Business,
    Home,
    BrokenImage,
    Camera,
    Person,
    Payments,
    Briefcase,
    Clock,
    Phone,
    Email,
};

void paintLineIcon(QPainter& painter, LineIcon icon, const QRectF& rect, const QColor& color);

// A fixed-size widget showing one symbol.
class LineIconView : public QWidget {
public:
    LineIconView(LineIcon icon, const QColor& color, int size, QWidget* parent = nullptr);

    LineIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LineIcon m_icon;
    QColor m_color;
};

// A round icon button. Its tooltip is also its accessible name; keyboard focus shows as a ring.
class LineIconButton : public QAbstractButton {
public:
    LineIconButton(LineIcon icon, const QString& toolTip, const QColor& color, int size = 32,
                   QWidget* parent = nullptr);

    LineIcon icon() const { return m_icon; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LineIcon m_icon;
    QColor m_color;
    int m_size;
};

// The ring that marks keyboard focus on the dialogs' own painted controls.
void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);
