#pragma once

#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

// A bar split into equal parts; the selected part is filled with the accent and its highlight glides
// (350 ms, ease-out) to a newly selected part. A tap on any part, the selected one included, reports it.
class Segmented : public QWidget {
    Q_OBJECT
public:
    Segmented(const QStringList& items, const QString& selected, QWidget* parent = nullptr);

    void setSelected(const QString& selected);
    const QString& selected() const { return m_selected; }
    const QStringList& items() const { return m_items; }
    QRect partRect(int index) const;
    // As a tap on part `index` (the keyboard and assistive tools use it too).
    void press(int index);

    QSize sizeHint() const override { return {300, 38}; }

Q_SIGNALS:
    void changed(const QString& item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override; // arrows, Home and End choose a part
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF highlightAt(qreal position) const;
    void describe();
    // Tells assistive tools which parts changed their checked state.
    void announce(int before);

    QStringList m_items;
    QString m_selected;
    qreal m_position = 0; // index of the highlight, fractional while it moves
    QVariantAnimation m_motion;
};
