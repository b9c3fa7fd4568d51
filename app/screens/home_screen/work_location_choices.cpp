#include "screens/home_screen/work_location_choices.h"

#include "constant.h"
#include "session/work_location_rules.h"
#include "widgets/app_style.h"
#include "widgets/overlay_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace {
QPushButton* choiceButton(const QString& location, QWidget* parent) {
    const bool office = location == officeLocation;
    auto* button = new QPushButton(office ? QStringLiteral("🏢 Office") : QStringLiteral("🏡 Home"), parent);
    button->setObjectName(office ? QStringLiteral("officeChoice") : QStringLiteral("homeChoice"));
    button->setProperty("location", location);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    button->setStyleSheet(office ? app_style::filledButton(8, QStringLiteral("6px 12px"))
                                 : app_style::outlinedButton(8, QStringLiteral("6px 12px")));
    return button;
}
} // namespace

QWidget* buildWorkLocationChoices(const QStringList& allowedLocations) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("workLocationChoices"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(10);
    for (const QString& location : allowedLocations)
        layout->addWidget(choiceButton(location, row), 1);
    return row;
}

void connectWorkLocationChoices(QWidget* choices, OverlayDialog* dialog) {
    if (!choices || !dialog) return;
    const QPointer<OverlayDialog> target(dialog);
    for (QPushButton* button : choices->findChildren<QPushButton*>()) {
        const QString location = button->property("location").toString();
        QObject::connect(button, &QPushButton::clicked, dialog, [target, location] {
            if (target) target->finish(location);
        });
    }
}
