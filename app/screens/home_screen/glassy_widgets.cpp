/*
 * Paints a frosted card behind a single child, and a small square icon button. GlassyContainer
 * lays the child out within its insets plus room for a shadow, and draws the card through a
 * CachedPainting so the fill and shadow are painted once per size and scale. GlassyIconButton
 * picks its fill, border and symbol colours from its active state, darkens them on hover or press,
 * dims them when disabled, and repaints only when setActive or setSymbol change something.
 */
#include "screens/home_screen/glassy_widgets.h"

#include "constant.h"
#include "widgets/app_style.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal cardRadius = 16;
constexpr int shadowDepth = 3;
} // namespace

GlassyContainer::GlassyContainer(QWidget* child, const QMargins& insets, QWidget* parent)
    : QWidget(parent)
    , m_child(child) {
    auto* layout = new QVBoxLayout(this);
    // Room at the bottom for the shadow.
    layout->setContentsMargins(insets.left(), insets.top(), insets.right(), insets.bottom() + shadowDepth);
    layout->setSpacing(0);
    // A null child leaves the layout empty; the card itself is still painted.
    if (child) layout->addWidget(child);
}

void GlassyContainer::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Later repaints copy from the cache, and nothing here invalidates it, so paintCard may depend
    // only on the widget's size.
    m_card.draw(p, *this, event->rect(), [this](QPainter& cache) { paintCard(cache); });
}

void GlassyContainer::paintCard(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    // The card ends shadowDepth px above the bottom, in the margin added in the constructor, and
    // the shadow layers fill that gap.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - shadowDepth);
    // The layers go from the deepest up, each one darker: i=3 has alpha 7, i=2 alpha 10, i=1 alpha
    // 13. The result darkens toward the card.
    for (int i = shadowDepth; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(card.translated(0, i), cardRadius, cardRadius);
        p.fillPath(shadow, QColor(30, 20, 10, 7 + 3 * (shadowDepth - i)));
    }
    QPainterPath outline;
    outline.addRoundedRect(card, cardRadius, cardRadius);
    // A translucent white fill, then a light stroke and a faint dark stroke along the same
    // outline.
    p.fillPath(outline, QColor(255, 255, 255, 215));
    p.setPen(QPen(QColor(255, 255, 255, 240), 1));
    p.drawPath(outline);
    p.setPen(QPen(QColor(0, 0, 0, 14), 1));
    p.drawPath(outline);
}

GlassyIconButton::GlassyIconButton(LineIcon icon, bool isActive, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_active(isActive) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(32, 32);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus); // a click leaves the focus where it was; the ring means the keyboard
}

void GlassyIconButton::setName(const QString& name) {
    // Only a symbol is drawn: the tooltip says what it does, and screen readers read the same words.
    setToolTip(name);
    setAccessibleName(name);
}

void GlassyIconButton::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    update();
}

void GlassyIconButton::setSymbol(LineIcon icon) {
    if (icon == m_icon) return;
    m_icon = icon;
    update();
}

void GlassyIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // When disabled, everything is drawn at 45 % opacity and the hover and pressed darkening below
    // is skipped.
    if (!isEnabled()) p.setOpacity(0.45);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, 10, 10);

    QColor fill, border, symbol;
    if (m_active) {
        fill = primaryColor;
        fill.setAlphaF(0.14f);
        border = primaryColor;
        border.setAlphaF(0.35f);
        symbol = primaryColor;
    } else {
        fill = QColor(255, 255, 255, 200);
        border = QColor(0, 0, 0, 22);
        symbol = QColor(0x42, 0x42, 0x42);
    }
    // Pressed darkens more than hovered (112 against 104), so a click reads as a deeper press.
    if (isEnabled() && (underMouse() || isDown())) fill = fill.darker(isDown() ? 112 : 104);
    p.fillPath(outline, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(outline);
    paintLineIcon(p, m_icon, QRectF(7, 7, 18, 18), symbol);
    if (hasFocus()) app_style::paintFocusRing(p, QRectF(rect()), 10);
}
