/*
 * Draws a row of text segments with a pill that slides under the selected one. Clicks and arrow
 * keys only emit changed with an item's text; the shown selection moves only when setSelected is
 * called. setSelected animates m_position, a fractional index, over 350 ms, and paintEvent draws
 * the pill at that position. Assistive tools get the selection as the widget's description, plus
 * checked-state and focus events for the parts.
 */
#include "screens/home_screen/segmented.h"

#include "constant.h"
#include "screens/home_screen/segmented_accessible.h"
#include "widgets/app_style.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int inset = 3;
} // namespace

Segmented::Segmented(const QStringList& items, const QString& selected, QWidget* parent)
    : QWidget(parent)
    , m_items(items)
    , m_selected(selected) {
    // The static initialiser runs once, on first construction, so the accessibility factory is
    // installed only once.
    static const bool exposed = (QAccessible::installFactory(segmentedAccessible), true);
    Q_UNUSED(exposed);
    setFixedHeight(38);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Segment"));
    describe();
    // A selected text that is not in the list starts the position at 0. No pill is drawn until a
    // listed item is selected.
    m_position = qMax(0, m_items.indexOf(selected));
    m_motion.setDuration(350);
    m_motion.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_position = v.toReal();
        update();
    });
}

void Segmented::describe() {
    setAccessibleDescription(m_selected + QStringLiteral(" selected"));
}

void Segmented::announce(int before) {
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(this);
    if (!group) return;
    QAccessible::State checked;
    checked.checked = true;
    const int now = int(m_items.indexOf(m_selected));
    // Both the old and the new part get a checked-state event, so a screen reader sees one segment
    // lose the check and the other gain it.
    for (int index : {before, now}) {
        if (QAccessibleInterface* part = group->child(index)) {
            QAccessibleStateChangeEvent change(part, checked);
            QAccessible::updateAccessibility(&change);
        }
    }
    if (hasFocus()) {
        if (QAccessibleInterface* part = group->child(now)) {
            QAccessibleEvent focus(part, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

// An out-of-range index is ignored. The selection itself is left to the owner's setSelected.
void Segmented::press(int index) {
    if (index >= 0 && index < m_items.size()) Q_EMIT changed(m_items.at(index));
}

void Segmented::setSelected(const QString& selected) {
    if (selected == m_selected) return;
    const int before = int(m_items.indexOf(m_selected));
    m_selected = selected;
    describe();
    announce(before);
    const int index = m_items.indexOf(selected);
    // An unknown selection does not animate: the repaint simply shows no pill and no bold label.
    if (index < 0) {
        update();
        return;
    }
    m_motion.stop();
    // The animation starts from the current fractional position rather than the old index, so a
    // change made mid-slide continues from where the pill is.
    m_motion.setStartValue(m_position);
    m_motion.setEndValue(qreal(index));
    m_motion.start();
}

QRect Segmented::partRect(int index) const {
    if (m_items.isEmpty()) return QRect();
    // With a width of 306 and three items, each part is (306 - 6) / 3 = 100 px wide, and part 1
    // spans x 103 to 203.
    const qreal w = (width() - 2.0 * inset) / m_items.size();
    return QRectF(inset + index * w, inset, w, height() - 2.0 * inset).toRect();
}

QRectF Segmented::highlightAt(qreal position) const {
    if (m_items.isEmpty()) return QRectF();
    const qreal w = (width() - 2.0 * inset) / m_items.size();
    // A fractional position gives an in-between rectangle: with that same geometry, 0.5 puts the
    // pill's left edge at x 53.
    return QRectF(inset + position * w, inset, w, height() - 2.0 * inset);
}

void Segmented::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(track, QColor(255, 255, 255, 200));
    p.setPen(QPen(QColor(0, 0, 0, 16), 1));
    p.drawPath(track);

    if (m_items.indexOf(m_selected) >= 0) {
        QPainterPath pill;
        pill.addRoundedRect(highlightAt(m_position), 9, 9);
        p.fillPath(pill, primaryColor);
    }

    QFont normal = font();
    normal.setPointSizeF(normal.pointSizeF() * 0.95);
    QFont bold = normal;
    bold.setBold(true);
    for (int i = 0; i < m_items.size(); ++i) {
        const bool selected = m_items.at(i) == m_selected;
        p.setFont(selected ? bold : normal);
        p.setPen(selected ? QColor(Qt::white) : QColor(0x37, 0x41, 0x51));
        p.drawText(partRect(i), Qt::AlignCenter, m_items.at(i));
    }
    if (hasFocus()) app_style::paintFocusRing(p, QRectF(rect()), 12);
}

void Segmented::keyPressEvent(QKeyEvent* event) {
    // When the selection is not in the list, current is -1, and both Left and Right lead to index
    // 0. With an empty list, each key gives an index that press ignores.
    const int current = int(m_items.indexOf(m_selected));
    int next = -1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        next = qMax(0, current - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        next = qMin(int(m_items.size()) - 1, current + 1);
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = int(m_items.size()) - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // At either end the same item is requested again, and the owner's setSelected ignores that
    // repeat.
    press(next);
    event->accept();
}

// The repaint draws the focus ring, or removes it in focusOutEvent.
void Segmented::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void Segmented::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void Segmented::mousePressEvent(QMouseEvent* event) {
    for (int i = 0; i < m_items.size(); ++i) {
        // A click in the 3 px inset border lies in no part and emits nothing.
        if (partRect(i).contains(event->position().toPoint())) {
            press(i);
            break;
        }
    }
    QWidget::mousePressEvent(event);
}

void Segmented::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Part and pill geometry depend on the width, so a resize needs a repaint.
    update();
}
