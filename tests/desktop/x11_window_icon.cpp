#include "x11_window_icon.h"

#include <QGuiApplication>
#include <QWidget>

// Last: Xlib's macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

QSize windowManagerIconSize(QWidget* window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window) return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, Window(window->winId()), XInternAtom(display, "_NET_WM_ICON", False), 0,
                           1 << 20, False, XA_CARDINAL, &type, &format, &count, &after, &data);
    QSize largest;
    if (status == Success && data && format == 32) {
        // Width, height, then width × height pixels, for each size; 32-bit items arrive as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i + 2 <= count;) {
            const unsigned long w = items[i], h = items[i + 1];
            if (w == 0 || h == 0 || i + 2 + w * h > count) break;
            if (int(w * h) > largest.width() * largest.height()) largest = QSize(int(w), int(h));
            i += 2 + w * h;
        }
    }
    if (data) XFree(data);
    return largest;
}
