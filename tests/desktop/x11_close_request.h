#pragma once

class QWidget;

// Asks `window` to close the way a window manager does (WM_DELETE_WINDOW). False without an X display.
bool sendWindowManagerClose(QWidget* window);
