#include "x11_input_focus.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

// Last: Xlib's macros clash with Qt's headers.
#include <X11/Xlib.h>

bool x11InputFocusIn(const QWidget* window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    // The window handle's id: a change of the window's type gives it a new native window, which the
    // widget's own cached id does not follow.
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!display || !handle || !handle->handle()) return false;
    const Window target = Window(handle->winId());
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    // Up from the focus window: the target or one of its ancestors holds it.
    while (focus != None && focus != PointerRoot) {
        if (focus == target) return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root) return false;
        focus = parent;
    }
    return false;
}
