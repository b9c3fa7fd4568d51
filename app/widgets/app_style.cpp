/*
 * Builds Qt style-sheet text for buttons, scroll bars and the root widget, and paints focus rings
 * for hand-drawn controls. Each style function fills numbered placeholders from the shared palette
 * constants and returns a string to pass to setStyleSheet.
 */
#include "widgets/app_style.h"

#include "constant.h"

#include <QPainter>
#include <QPen>
#include <QRectF>

namespace app_style {

namespace {
// HexRgb drops the alpha channel. Any translucent colour therefore has to use HexArgb instead, as
// the disabled fill does.
QString hex(const QColor& c) {
    return c.name(QColor::HexRgb);
}
} // namespace

QString filledButton(int radius, const QString& padding) {
    // darker(110) gives the hover shade and darker(125) the pressed one. The higher factor is the
    // darker colour.
    const QColor hover = primaryColor.darker(110);
    QColor faded = primaryColor;
    // The disabled fill is the accent at 70 % opacity.
    faded.setAlphaF(0.7f);
    // The single-argument calls fill %1 and then %2, the radius, which needs its own int overload.
    // The final multi-argument call fills %3 to %7 in one pass, so percent signs inside the
    // padding text are not read as placeholders.
    return QStringLiteral(
               "QPushButton { background: %1; color: white; border: 2px solid %1; border-radius: %2px;"
               " padding: %3; font-weight: bold; outline: none; }"
               " QPushButton:hover { background: %4; border-color: %4; }"
               " QPushButton:pressed { background: %5; border-color: %5; }"
               " QPushButton:focus { border-color: %6; }"
               " QPushButton:disabled { background: %7; border-color: transparent; }")
        .arg(hex(primaryColor))
        .arg(radius)
        .arg(padding, hex(hover), hex(primaryColor.darker(125)), hex(focusRing), faded.name(QColor::HexArgb));
}

QString outlinedButton(int radius, const QString& padding) {
    return QStringLiteral(
               "QPushButton { background: white; color: %1; border: 2px solid %1; border-radius: %2px;"
               " padding: %3; font-weight: bold; outline: none; }"
               " QPushButton:hover { background: #FFF4EC; }"
               " QPushButton:pressed { background: #FFE8D6; }"
               " QPushButton:focus { border-color: %4; background: #FFF4EC; }"
               " QPushButton:disabled { color: #C9A58C; border-color: #EBCDB8; }")
        .arg(hex(primaryColor))
        .arg(radius)
        .arg(padding, hex(focusRing));
}

QString textButton(int radius, const QString& padding) {
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 2px solid transparent;"
                          " border-radius: %2px; padding: %3; font-weight: bold; outline: none; }"
                          " QPushButton:hover { background: #FFF4EC; }"
                          " QPushButton:focus { border-color: %4; }"
                          " QPushButton:disabled { color: #9CA3AF; }")
        .arg(hex(primaryColor))
        .arg(radius)
        .arg(padding, hex(focusRing));
}

QString slimScrollBar(const QString& margin) {
    // Zero-height add-line and sub-line hide the arrow buttons, and an empty add-page and sub-page
    // remove the groove, leaving only the 6 px thumb.
    return QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: 6px; margin: %1; }"
               " QScrollBar::handle:vertical { background: rgba(0,0,0,45); border-radius: 3px; min-height: "
               "30px; }"
               " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
               " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
        .arg(margin);
}

QString rootStyleSheet() {
    // %1 is ink, %2 is lightBorder and %3 is selectedRow. Each is used several times across menus,
    // drop-down lists and tooltips.
    return QStringLiteral(
               "QMenu { background: white; color: %1; border: 1px solid %2; padding: 6px 0px; }"
               " QMenu::item { background: transparent; color: %1; padding: 8px 28px 8px 16px; }"
               " QMenu::item:selected { background: %3; color: %1; }"
               " QMenu::item:disabled { color: #9CA3AF; }"
               " QMenu::separator { height: 1px; background: %2; margin: 4px 10px; }"
               " QComboBox QAbstractItemView { background: white; color: %1; border: 1px solid %2;"
               " padding: 4px; outline: none; selection-background-color: %3; selection-color: %1; }"
               " QComboBox QAbstractItemView::item { min-height: 30px; padding: 0px; color: %1; }"
               // One row is lit, the current one: the pointer makes the row under it current, and a
               // hover look of its own would light a second row once the keys move on.
               " QComboBox QAbstractItemView::item:selected { background: %3; color: %1; }"
               " QToolTip { background: white; color: %1; border: 1px solid %2; padding: 4px 6px; }")
        .arg(hex(ink), hex(lightBorder), hex(selectedRow));
}

void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color) {
    // save() and restore() leave the caller's pen, brush and hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2));
    // The 2 px pen is centred on its path. Insetting by 1 px keeps the whole stroke inside rect
    // instead of half of it falling outside.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

} // namespace app_style
