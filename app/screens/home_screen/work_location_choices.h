#pragma once

#include <QStringList>

class OverlayDialog;
class QWidget;

// The buttons of the work-location dialog, one per allowed location in the given order:
// "🏢 Office" filled with the accent, "🏡 Home" outlined. Each carries its location text in the
// property "location".
QWidget* buildWorkLocationChoices(const QStringList& allowedLocations);

// Makes each choice close `dialog` with its location as the result.
void connectWorkLocationChoices(QWidget* choices, OverlayDialog* dialog);
