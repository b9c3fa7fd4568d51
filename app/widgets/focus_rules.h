#pragma once

class QWidget;

// Where the keyboard focus may go: shown (in its window, also while the window itself is hidden),
// enabled and taking the focus at all.
bool canHoldFocus(const QWidget* widget);
// A control that Tab reaches: as above, taking the focus from Tab, and not standing in for another.
bool isTabStop(const QWidget* widget);
// The first control Tab reaches inside `scope` (not `scope` itself), in the window's focus order;
// none when it holds none.
QWidget* firstTabStopIn(QWidget* scope);
