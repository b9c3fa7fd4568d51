#include "platform/x11_desktop_screenshot.h"

#ifdef Q_OS_LINUX
#include "platform/session_type.h"

#include <sys/ipc.h>
#include <sys/shm.h>

// X11 headers last and only here: their macros (None, Bool, Status, ...) break Qt headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

// Collects the X errors of the calls made while it lives (Xlib reports them through one global handler).
class ErrorTrap {
public:
    ErrorTrap()
        : m_previous(XSetErrorHandler(&ErrorTrap::record)) {
        s_failed = false;
    }
    ~ErrorTrap() { XSetErrorHandler(m_previous); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool failed(Display* display) const {
        XSync(display, False);
        return s_failed;
    }

private:
    static int record(Display*, XErrorEvent*) {
        s_failed = true;
        return 0;
    }
    static inline bool s_failed = false;
    XErrorHandler m_previous;
};

void detachSegment(void* address) {
    shmdt(address);
}

} // namespace

struct X11DesktopScreenshot::Connection {
    Display* display = nullptr;
    Visual* visual = nullptr;
    int depth = 0;

    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

X11DesktopScreenshot::X11DesktopScreenshot(QByteArray displayName)
    : m_displayName(std::move(displayName)) {}

X11DesktopScreenshot::~X11DesktopScreenshot() = default;

std::optional<QImage> X11DesktopScreenshot::capture() {
    m_lastShared = false;
    if (!isWaylandSession()) {
        if (std::optional<QImage> picture = captureShared()) {
            m_lastShared = true;
            return picture;
        }
    }
    return m_fallback.capture();
}

std::optional<QImage> X11DesktopScreenshot::captureShared() {
    if (!m_opened) {
        // Decided once: the display, its extension and its pixel layout do not change under us.
        m_opened = true;
        auto connection = std::make_unique<Connection>();
        connection->display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
        Display* display = connection->display;
        if (!display || !XShmQueryExtension(display)) return std::nullopt;
        const int screen = DefaultScreen(display);
        Visual* visual = DefaultVisual(display, screen);
        const int depth = DefaultDepth(display, screen);
        // 32 bits per pixel, 0x00RRGGBB in the machine's order: the layout of QImage::Format_RGB32.
        const bool rgb32 = (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 &&
                           visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF &&
                           ImageByteOrder(display) == LSBFirst;
        if (!rgb32) return std::nullopt;
        connection->visual = visual;
        connection->depth = depth;
        m_connection = std::move(connection);
    }
    if (!m_connection) return std::nullopt;

    Display* display = m_connection->display;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes rootAttributes;
    if (!XGetWindowAttributes(display, root, &rootAttributes)) return std::nullopt;
    const int width = rootAttributes.width;
    const int height = rootAttributes.height;

    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, m_connection->visual, unsigned(m_connection->depth), ZPixmap,
                                    nullptr, &segment, unsigned(width), unsigned(height));
    if (!image) return std::nullopt;
    if (image->bits_per_pixel != 32) {
        XDestroyImage(image);
        return std::nullopt;
    }
    const size_t size = size_t(image->bytes_per_line) * size_t(image->height);
    segment.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        XDestroyImage(image);
        return std::nullopt;
    }
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    bool attached = false;
    bool read = false;
    if (segment.shmaddr != reinterpret_cast<char*>(-1)) {
        const ErrorTrap trap;
        attached = XShmAttach(display, &segment) && !trap.failed(display);
        // Marked for removal now that both sides hold it: it goes with the last detach, also if we crash.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        if (attached) {
            read = XShmGetImage(display, root, image, 0, 0, AllPlanes) && !trap.failed(display);
            XShmDetach(display, &segment);
            XFlush(display);
        }
    } else {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        segment.shmaddr = nullptr;
    }
    const int bytesPerLine = image->bytes_per_line;
    image->data = nullptr; // the segment is not Xlib's to free
    XDestroyImage(image);
    if (!read) {
        if (segment.shmaddr) shmdt(segment.shmaddr);
        return std::nullopt;
    }

    // The picture keeps the segment until it is dropped (after the worker has encoded it).
    auto* pixels = reinterpret_cast<uchar*>(segment.shmaddr);
    QImage picture(pixels, width, height, bytesPerLine, QImage::Format_RGB32, detachSegment, pixels);
    // The server leaves the fourth byte undefined; RGB32 wants it opaque.
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(pixels + size_t(y) * size_t(bytesPerLine));
        for (int x = 0; x < width; ++x)
            line[x] |= 0xFF000000u;
    }
    return picture;
}
#endif
