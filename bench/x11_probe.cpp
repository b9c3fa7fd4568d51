// A small X11 helper for the measurement scripts in bench/.
//
//   x11_probe first-frame [--name TITLE] [--timeout-ms N] [--log FILE] -- PROGRAM [ARGS...]
//       Starts PROGRAM (its output to FILE, default /dev/null) and watches the display: prints "PID MAPPED_MS
//       CONTENT_MS", the milliseconds from the launch until its top-level window titled TITLE (default
//       "Pelmora") is mapped, and until that window first shows content (not one flat colour). PROGRAM keeps
//       running.
//   x11_probe pixel [--name TITLE] X Y
//       Prints "R G B" of the pixel at (X, Y) inside the mapped window titled TITLE.
//
// Content is watched through the DAMAGE extension: each change to the window is read back once, so
// the probe costs nothing while the program is quiet.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

bool hasTitle(Display* dpy, Window w, const std::string& title) {
    char* name = nullptr;
    bool match = false;
    if (XFetchName(dpy, w, &name) && name) {
        match = title == name;
        XFree(name);
    }
    return match;
}

Window findMapped(Display* dpy, const std::string& title) {
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = count; i-- > 0 && !found;) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
            hasTitle(dpy, children[i], title))
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Whether the window shows more than one flat colour: at least `minPixels` differ from its top-left
// pixel (the window's background).
bool showsContent(Display* dpy, Window w, long minPixels) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, w, &a) || a.width <= 0 || a.height <= 0) return false;
    XImage* image = XGetImage(dpy, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long ground = XGetPixel(image, 0, 0) & 0xFFFFFF;
    long differing = 0;
    for (int y = 0; y < a.height && differing < minPixels; ++y)
        for (int x = 0; x < a.width; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != ground) ++differing;
    XDestroyImage(image);
    return differing >= minPixels;
}

int firstFrame(const std::string& title, int timeoutMs, const std::string& log, char** command) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "x11_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "x11_probe: the display has no DAMAGE extension\n");
        return 2;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        execvp(command[0], command);
        _exit(127);
    }

    Window window = 0;
    Damage damage = 0;
    double mapped = -1, content = -1;
    const int fd = ConnectionNumber(dpy);
    while (content < 0) {
        const double left = start + timeoutMs - nowMs();
        if (left <= 0) break;
        if (!XPending(dpy)) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, int(left) + 1);
            if (!XPending(dpy)) continue;
        }
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == MapNotify && !window && hasTitle(dpy, e.xmap.window, title)) {
            window = e.xmap.window;
            mapped = nowMs() - start;
            damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
            // It may have painted before the damage object existed.
            if (showsContent(dpy, window, 500)) content = mapped;
        } else if (window && e.type == damageEvent + XDamageNotify) {
            // The time the change arrived, not the time it took to read it back.
            const double at = nowMs() - start;
            XDamageSubtract(dpy, damage, None, None);
            if (showsContent(dpy, window, 500)) content = at;
        }
    }
    if (damage) XDamageDestroy(dpy, damage);
    XCloseDisplay(dpy);
    if (content < 0) {
        std::fprintf(stderr, "x11_probe: no content from \"%s\" within %d ms\n", title.c_str(), timeoutMs);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 1;
    }
    std::printf("%d %.1f %.1f\n", int(pid), mapped, content);
    return 0;
}

int pixel(const std::string& title, int x, int y) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 2;
    XSetErrorHandler(ignoreErrors);
    const Window w = findMapped(dpy, title);
    if (!w) {
        std::fprintf(stderr, "x11_probe: no mapped window \"%s\"\n", title.c_str());
        return 1;
    }
    XImage* image = XGetImage(dpy, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 1;
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    std::printf("%lu %lu %lu\n", (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    XCloseDisplay(dpy);
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: x11_probe first-frame [--name TITLE] [--timeout-ms N] [--log FILE] -- PROGRAM ...\n"
                 "       x11_probe pixel [--name TITLE] X Y\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    std::string title = "Pelmora";
    int timeoutMs = 20000;
    std::string log = "/dev/null";
    std::vector<char*> rest;
    int i = 2;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--name" && i + 1 < argc)
            title = argv[++i];
        else if (a == "--timeout-ms" && i + 1 < argc)
            timeoutMs = std::atoi(argv[++i]);
        else if (a == "--log" && i + 1 < argc)
            log = argv[++i];
        else if (a == "--") {
            ++i;
            break;
        } else
            rest.push_back(argv[i]);
    }
    if (mode == "first-frame") {
        if (i >= argc) return usage();
        return firstFrame(title, timeoutMs, log, argv + i);
    }
    if (mode == "pixel" && rest.size() == 2) return pixel(title, std::atoi(rest[0]), std::atoi(rest[1]));
    return usage();
}
