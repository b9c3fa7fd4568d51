#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRectF;

// The program's look where the platform would otherwise draw its own: buttons and their keyboard
// focus, the lists of drop-downs, menus and tooltips.
namespace app_style {

inline const QColor ink = QColor(0x1F, 0x29, 0x37);         // body text
inline const QColor selectedRow = QColor(0xFF, 0xE8, 0xD6); // a chosen row: dark text on pale accent
inline const QColor focusRing = QColor(0xB3, 0x4F, 0x00);   // the accent, darker: seen on light and accent
inline const QColor lightBorder = QColor(0xE5, 0xE7, 0xEB);

// Push buttons. Each keeps its look when it has the focus and shows the focus by a darker border.
QString filledButton(int radius, const QString& padding);   // accent fill, white bold text
QString outlinedButton(int radius, const QString& padding); // white, accent text and border
QString textButton(int radius, const QString& padding);     // accent text only

// A vertical scroll bar for the light cards: a slim dark thumb, no groove and no arrow buttons. The
// platform's own draws a light thumb in a darker groove, whose two ends read as two thumbs there.
QString slimScrollBar(const QString& margin);

// Menus, the pop-up lists of drop-downs and tooltips, for the root of the application's widgets.
QString rootStyleSheet();

// The focus ring of a custom-drawn control, just inside `rect`. Such controls take the focus from the
// keyboard only (Qt::TabFocus), so the ring means keyboard focus.
void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color = focusRing);

} // namespace app_style
