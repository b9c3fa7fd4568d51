/*
 * Builds the pieces the employee dialogs share: plain-text labels, dividers, boxes styled or
 * painted as cards, a focusable scroll area, a spinner page and a header row. Each free builder
 * creates its widget without a parent, for the caller to put into a layout. Style sheets here are
 * keyed to the widget's object name, so they reach no further than that widget. DialogHeader keeps
 * its row layout, so addButton places later buttons after the title.
 */
#include "widgets/dialog_parts.h"

#include "widgets/app_style.h"
#include "widgets/busy_spinner.h"
#include "widgets/elided_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

QLabel* textLabel(const QString& text, int pixelSize, bool bold, const QColor& color,
                  const QString& objectName, bool wrap) {
    auto* label = new QLabel(text);
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    // Plain text means stored text containing angle brackets is shown as typed, not parsed as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    // An invalid colour, as the default QColor() is, leaves the palette the label already has.
    if (color.isValid()) setTextColor(label, color);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // WindowText is the role QLabel draws its text in; every other role keeps the widget's current
    // value.
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QFrame* divider(const QColor& color) {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    // An HLine frame is drawn in the foreground colour, so the sheet's "color" colours the line;
    // HexArgb keeps any transparency.
    line->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    return line;
}

void styleAsCard(QWidget* box, const QString& objectName, const QColor& background, const QColor& border,
                 int radius) {
    box->setObjectName(objectName);
    // Without WA_StyledBackground a plain QWidget does not draw the sheet's background and border.
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                           .arg(objectName, background.name(QColor::HexArgb), border.name(QColor::HexArgb))
                           .arg(radius));
}

void paintCard(QPainter& p, const QRectF& rect, const QColor& fill, const QColor& border, qreal radius) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset puts the 1-pixel pen on whole pixels inside rect, instead of straddling
    // its edge where half of it would be cut off.
    box.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.fillPath(box, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(box);
    p.restore();
}

QScrollArea* dialogScrollArea(const QString& objectName, const QString& accessibleName) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setAccessibleName(accessibleName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The transparent 2-pixel border keeps the ring's room at all times, so gaining focus only
    // recolours it and the content does not move.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#%1 { background: transparent; border: 2px solid transparent;"
                       " border-radius: 6px; }"
                       " QScrollArea#%1:focus { border-color: %2; } ")
            .arg(objectName, app_style::focusRing.name()) +
        app_style::slimScrollBar(QStringLiteral("2px 0")));
    // The viewport does not fill itself, so the card's ground shows through.
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QWidget* busyPage(const QColor& color, int diameter, const QString& name) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* spinner = new BusySpinner(color, diameter);
    spinner->setAccessibleName(name);
    // AlignCenter keeps the spinner at its own size in the middle of the page instead of
    // stretching it.
    column->addWidget(spinner, 0, Qt::AlignCenter);
    return page;
}

DialogHeader::DialogHeader(LineIcon icon, const QColor& iconColor, int iconSize, int titlePixelSize,
                           QWidget* parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
    , m_title(new ElidedLabel) {
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    m_row->addWidget(new LineIconView(icon, iconColor, iconSize), 0, Qt::AlignVCenter);
    QFont f = m_title->font();
    f.setPixelSize(titlePixelSize);
    f.setBold(true);
    m_title->setFont(f);
    // Stretch 1 gives the title all the free width, which pushes buttons added later to the right
    // end of the row.
    m_row->addWidget(m_title, 1, Qt::AlignVCenter);
}

LineIconButton* DialogHeader::addButton(LineIcon icon, const QString& name, const QColor& color) {
    auto* button = new LineIconButton(icon, name, color);
    m_row->addWidget(button);
    return button;
}
