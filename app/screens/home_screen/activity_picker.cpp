/*
 * Provides the activity drop-down and the card that holds it. ActivityCombo styles the box, paints
 * its own chevron and focus ring over the default look, and resizes the pop-up after Qt has placed
 * it. ActivityPicker fills the combo from setActivities. It rebuilds the items only when the list
 * really changes and sets the selection with signals blocked. A choice made by the user comes back
 * out as activityChosen with the item's text.
 */
#include "screens/home_screen/activity_picker.h"

#include "constant.h"
#include "widgets/app_style.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QSignalBlocker>

namespace {
constexpr int popupMaxHeight = 290;
} // namespace

ActivityCombo::ActivityCombo(QWidget* parent)
    : QComboBox(parent) {
    setObjectName(QStringLiteral("activityPicker"));
    setPlaceholderText(QStringLiteral("Select Current Activity"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
    setMaxVisibleItems(50); // the pop-up's height is capped in showPopup
    setAccessibleName(QStringLiteral("Current Activity"));
    // The pop-up list takes the program's list look from the root.
    setStyleSheet(QStringLiteral(
        "QComboBox { border: none; background: transparent; padding: 0 34px 0 16px; color: #1F2937; "
        "combobox-popup: 0; }"
        "QComboBox::drop-down { border: none; width: 30px; }"
        "QComboBox::down-arrow { image: none; }"));
    // The placeholder is drawn with the PlaceholderText palette role, so this grey applies only
    // while no item is selected.
    QPalette palette = this->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(0x9C, 0xA3, 0xAF));
    setPalette(palette);
}

void ActivityCombo::showPopup() {
    QComboBox::showPopup();
    // The list lives in its own top-level container. With no view, or a view in the combo's own
    // window, there is nothing to resize.
    QWidget* popup = view() ? view()->window() : nullptr;
    if (!popup || popup == window()) return;
    // As wide as the box at least (a narrower list reads as cut off), at most 290 high; a list opened
    // above the box keeps its lower edge at the box.
    QRect shown = popup->geometry();
    shown.setWidth(qMax(shown.width(), width()));
    if (shown.height() > popupMaxHeight) {
        // In global coordinates, a list opened above the box ends above the box's top edge.
        // Example: a 400-px list above the box keeps its bottom, and its top moves to bottom −
        // 289, so 290 rows of pixels remain. A list below keeps its top and is cut to 290.
        const bool above = shown.bottom() < mapToGlobal(QPoint(0, 0)).y();
        if (above)
            shown.setTop(shown.bottom() - popupMaxHeight + 1);
        else
            shown.setHeight(popupMaxHeight);
    }
    popup->setGeometry(shown);
}

void ActivityCombo::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The style sheet hides the default arrow (image: none). This draws a 10-px-wide chevron
    // centred 20 px from the right edge, inside the 30-px drop-down area.
    p.setPen(QPen(primaryColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c(width() - 20, height() / 2.0);
    p.drawPolyline(QPolygonF({c + QPointF(-5, -2.5), c + QPointF(0, 2.5), c + QPointF(5, -2.5)}));
    if (hasFocus()) app_style::paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), 14);
}

ActivityPicker::ActivityPicker(QWidget* parent)
    : GlassyContainer(new ActivityCombo, QMargins(0, 0, 0, 0), parent)
    , m_combo(static_cast<ActivityCombo*>(child())) {
    setObjectName(QStringLiteral("activityCard"));
    // activated fires only on a user's choice, not on setCurrentIndex, so updates from
    // setActivities never come back as a choice.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) Q_EMIT activityChosen(m_combo->itemText(index));
    });
}

void ActivityPicker::setActivities(const QStringList& names, const std::optional<QString>& selected) {
    QStringList items = names;
    // Appending the selection keeps a chosen activity on the list after a fetch drops it. Example:
    // names {A, B} with C selected show A, B, C.
    if (selected && !items.contains(*selected)) items << *selected;
    // Blocks the combo's signals until the method returns, so clear, addItems and setCurrentIndex
    // emit nothing.
    const QSignalBlocker quiet(m_combo);
    // An identical list leaves the items alone, so repeated refreshes with the same data do not
    // clear and refill the combo.
    if (items != m_items) {
        m_items = items;
        m_combo->clear();
        m_combo->addItems(items);
    }
    // No selection maps to index −1, which shows the placeholder.
    const int index = selected ? int(items.indexOf(*selected)) : -1;
    if (m_combo->currentIndex() != index) m_combo->setCurrentIndex(index);
}
