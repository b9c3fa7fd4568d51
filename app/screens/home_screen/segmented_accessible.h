#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// What assistive tools see of a `Segmented`: a group of radio buttons, one per part, named by its
// text, checked when selected, pressed by their press action. Installed as an accessibility factory.
QAccessibleInterface* segmentedAccessible(const QString& className, QObject* object);
