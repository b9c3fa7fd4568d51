#include "platform/x11_window_state.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_LINUX
#include <vector>

// X11 headers last and only here: their macros (None, Bool, Status, ...) break Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// An EWMH window manager announces itself on the root window.
bool windowManagerRunning(Display* display) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display),
                                          XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                          False, XA_WINDOW, &type, &format, &count, &after, &data);
    const bool running = status == Success && data && format == 32 && count == 1 &&
                         *reinterpret_cast<const unsigned long*>(data) != 0;
    if (data) XFree(data);
    return running;
}

std::vector<Atom> currentStates(Display* display, Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> states;
    const int status = XGetWindowProperty(display, window, property, 0, 1024, False, XA_ATOM, &type, &format,
                                          &count, &after, &data);
    if (status == Success && data && format == 32) {
        // 32-bit items arrive as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        states.assign(items, items + count);
    }
    if (data) XFree(data);
    return states;
}

} // namespace

void setX11SkipTaskbar(QWidget* widget, bool skip) {
    if (!widget || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return;
    QWindow* handle = widget->windowHandle();
    if (!handle && !skip) return; // no native window yet: nothing to clear
    if (!handle) {
        widget->winId(); // creates it
        handle = widget->windowHandle();
    }
    // The window's own id: QWidget::winId() can still name the window Qt replaced on a type change.
    const Window window = Window(handle ? handle->winId() : widget->winId());
    const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom ours[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                         XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};

    // The property itself: what a window manager reads when it maps the window, and all there is
    // when none runs. Qt keeps states it finds there when it maps the window.
    std::vector<Atom> states = currentStates(display, window, property);
    for (const Atom atom : ours) {
        std::erase(states, atom);
        if (skip) states.push_back(atom);
    }
    if (states.empty())
        XDeleteProperty(display, window, property);
    else
        XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));

    // A running window manager owns the states of a mapped window: it is asked through the root
    // window, after the map request this connection sent before.
    if (widget->isVisible() && windowManagerRunning(display)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = property;
        event.xclient.format = 32;
        event.xclient.data.l[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD : _NET_WM_STATE_REMOVE
        event.xclient.data.l[1] = long(ours[0]);
        event.xclient.data.l[2] = long(ours[1]);
        event.xclient.data.l[3] = 1; // a normal application
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    XFlush(display);
}

#else
void setX11SkipTaskbar(QWidget*, bool) {}
#endif
