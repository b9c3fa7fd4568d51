#include "x11_close_request.h"

#include <QGuiApplication>
#include <QWidget>

// Last: Xlib's macros clash with Qt's headers.
#include <X11/Xlib.h>

bool sendWindowManagerClose(QWidget* window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window->winId());
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, Window(window->winId()), False, NoEventMask, &event);
    XFlush(display);
    return sent != 0;
}
