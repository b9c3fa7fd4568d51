#include "platform/first_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_LINUX
namespace {
constexpr QEvent::Type exposeEvent = QEvent::Expose; // named before X11's Expose macro arrives
} // namespace

// X11 headers last and only here: their macros (None, Bool, Status, ...) break Qt headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* x11Display() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// Gives the window its normal (no) background once its first expose has been painted and flushed.
class BackgroundRelease : public QObject {
public:
    BackgroundRelease(QWindow* window, Display* display, ::Window native, Pixmap pixmap)
        : QObject(window)
        , m_display(display)
        , m_native(native)
        , m_pixmap(pixmap) {
        window->installEventFilter(this);
    }
    ~BackgroundRelease() override { release(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The expose is painted and flushed while it is delivered: released on the next turn.
        if (event->type() == exposeEvent)
            QTimer::singleShot(0, this, [this] {
                release();
                deleteLater();
            });
        return false;
    }

private:
    void release() {
        if (!m_pixmap) return;
        XSetWindowBackgroundPixmap(m_display, m_native, None);
        XFreePixmap(m_display, m_pixmap);
        XFlush(m_display);
        m_pixmap = 0;
    }

    Display* m_display;
    ::Window m_native;
    Pixmap m_pixmap;
};

} // namespace

void paintBeforeMapping(QWidget* window) {
    Display* display = x11Display();
    if (!display || !window || !window->isWindow() || window->isVisible()) return;
    const ::Window native = ::Window(window->winId()); // created now, still unmapped
    QWindow* handle = window->windowHandle();
    XWindowAttributes attributes{};
    if (!handle || !XGetWindowAttributes(display, native, &attributes)) return;
    if (attributes.depth != 24 && attributes.depth != 32) return;

    // The frame as it will first be painted, in device pixels.
    QImage frame = window->grab().toImage().convertToFormat(
        attributes.depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (frame.isNull()) return;
    const Pixmap pixmap = XCreatePixmap(display, native, unsigned(frame.width()), unsigned(frame.height()),
                                        unsigned(attributes.depth));
    XImage* image = XCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(frame.bits()), unsigned(frame.width()),
                                 unsigned(frame.height()), 32, int(frame.bytesPerLine()));
    if (!image) {
        XFreePixmap(display, pixmap);
        return;
    }
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, unsigned(frame.width()), unsigned(frame.height()));
    XFreeGC(display, gc);
    image->data = nullptr; // the QImage owns the pixels
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(display, native, pixmap);
    XFlush(display); // ahead of the map request Qt sends next
    new BackgroundRelease(handle, display, native, pixmap);
}

#else

void paintBeforeMapping(QWidget*) {}

#endif
