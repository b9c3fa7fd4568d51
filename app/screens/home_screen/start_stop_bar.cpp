/*
 * Paints the session button as a rounded fill, green when idle and red while working, with a play
 * or stop icon centred together with its label. setWorking swaps label and colour and repaints
 * only on a real change; pressed and hovered states darken or lighten the fill at paint time.
 */
#include "screens/home_screen/start_stop_bar.h"

#include "widgets/app_style.h"
#include "widgets/line_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor startGreen = QColor::fromRgb(0x16A34A);
const QColor stopRed = QColor::fromRgb(0xDC2626);

QString labelFor(bool working) {
    return working ? QStringLiteral("STOP WORKING") : QStringLiteral("START WORKING");
}
} // namespace

StartStopBar::StartStopBar(bool isWorking, QWidget* parent)
    : QAbstractButton(parent)
    , m_working(isWorking) {
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(46);
    // Hover enter and leave then repaint, so the lighter fill follows the mouse.
    setAttribute(Qt::WA_Hover);
    // Tab focus only: a mouse click does not take the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    setText(labelFor(isWorking));
}

void StartStopBar::setWorking(bool working) {
    if (working == m_working) return;
    m_working = working;
    setText(labelFor(working));
    update();
}

void StartStopBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_working ? stopRed : startGreen;
    if (isDown())
        fill = fill.darker(112);
    else if (underMouse())
        fill = fill.lighter(106);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5), 12, 12);
    // A faint copy 1.5 px lower acts as a shadow; the outline's bottom inset leaves room for it.
    p.fillPath(outline.translated(0, 1.5), QColor(fill.red(), fill.green(), fill.blue(), 60));
    p.fillPath(outline, fill);

    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.05);
    f.setLetterSpacing(QFont::PercentageSpacing, 104);
    p.setFont(f);
    const QFontMetrics fm(f);
    const int iconSize = 20;
    const int gap = 10;
    const int total = iconSize + gap + fm.horizontalAdvance(text());
    // Icon, gap and text are centred as one block; a 300 px bar with 150 px of text starts at (300
    // - 180) / 2 = 60.
    const int x = (width() - total) / 2;
    const int cy = (height() - 1) / 2;
    paintLineIcon(p, m_working ? LineIcon::Stop : LineIcon::Play,
                  QRectF(x, cy - iconSize / 2.0, iconSize, iconSize), Qt::white);
    p.setPen(Qt::white);
    p.drawText(QRect(x + iconSize + gap, 0, width(), height() - 1), Qt::AlignLeft | Qt::AlignVCenter, text());
    // White inside the red or green, with the usual ring around it.
    if (hasFocus()) {
        app_style::paintFocusRing(p, QRectF(rect()).adjusted(3, 3, -3, -4.5), 9, Qt::white);
        app_style::paintFocusRing(p, QRectF(rect()).adjusted(0, 0, 0, -1.5), 12);
    }
}
