/*
 * Draws a 270-degree arc that turns clockwise. A timer steps the arc's angle while the widget is
 * shown and stops when it is hidden.
 */
#include "widgets/busy_spinner.h"

#include <QPainter>

BusySpinner::BusySpinner(const QColor& color, int diameter, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_diameter(diameter) {
    setFixedSize(diameter, diameter);
    // Clicks pass through to whatever is under the spinner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Each 16 ms tick turns the arc by 8 degrees. A full turn takes 45 ticks, about 0.72 s.
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is a ninth of the diameter, at least 2 px. For example, a diameter of 18 gives 2 and
    // 36 gives 4.
    const qreal pen = qMax(2.0, m_diameter / 9.0);
    QPen arcPen(m_color, pen);
    arcPen.setCapStyle(Qt::RoundCap);
    painter.setPen(arcPen);
    // Insetting by the pen width keeps the round caps inside the widget.
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    // Qt angles are in 1/16 degree, counter-clockwise: turn clockwise.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

void BusySpinner::showEvent(QShowEvent* event) {
    m_timer.start();
    QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}
