#pragma once

class QKeyEvent;
class QWidget;

// Enter or Return on the focused button inside `scope` presses it, as Space does. True (the event
// accepted) when it did; buttons that take Enter themselves (a default push button) never get here.
bool pressFocusedButtonOnReturn(QWidget* scope, QKeyEvent* event);
