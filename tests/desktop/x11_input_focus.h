#pragma once

class QWidget;

// True when the X server's keyboard focus is on `window`'s native window or inside it: a key pressed
// now reaches it. Qt may already count the window active while the server's focus is still on its way.
bool x11InputFocusIn(const QWidget* window);
