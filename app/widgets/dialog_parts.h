#pragma once

#include "widgets/line_icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

class ElidedLabel;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPainter;
class QRectF;
class QScrollArea;

// Pieces the employee dialogs build the same way.

// Plain text (stored text is shown as it is, never as markup) in a pixel size, bold or not, in `color`
// (none: the palette's own).
QLabel* textLabel(const QString& text, int pixelSize, bool bold, const QColor& color = QColor(),
                  const QString& objectName = QString(), bool wrap = false);
void setTextColor(QWidget* widget, const QColor& color);

// A one-pixel line across a dialog.
QFrame* divider(const QColor& color = QColor(0xE0, 0xE0, 0xE0));

// A rounded box with a thin border. Style-sheet form: the sheet is keyed to `objectName`, so the
// widgets inside keep their own look.
void styleAsCard(QWidget* box, const QString& objectName, const QColor& background, const QColor& border,
                 int radius = 10);
// Painted form, for widgets that draw themselves.
void paintCard(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border, qreal radius);

// A vertical scroll area for a dialog's long content: no frame, no horizontal bar, the card's ground
// showing through. It takes the keyboard focus (the arrow keys scroll it), so it has a name and a
// focus ring, in room kept free for it. A content widget given later fills its ground itself unless
// told not to (setWidget turns that on).
QScrollArea* dialogScrollArea(const QString& objectName, const QString& accessibleName);

// A page with only a turning spinner in its middle, named for screen readers: what a view shows
// while it reads.
QWidget* busyPage(const QColor& color, int diameter, const QString& name);

// A dialog's first row: its symbol, a bold one-line title cut with an ellipsis, and round symbol
// buttons (the dialog's own, then its close button).
class DialogHeader : public QWidget {
public:
    DialogHeader(LineIcon icon, const QColor& iconColor, int iconSize, int titlePixelSize,
                 QWidget* parent = nullptr);

    ElidedLabel* titleLabel() const { return m_title; }
    // Adds a button at the end of the row.
    LineIconButton* addButton(LineIcon icon, const QString& name, const QColor& color);

private:
    QHBoxLayout* m_row;
    ElidedLabel* m_title;
};
