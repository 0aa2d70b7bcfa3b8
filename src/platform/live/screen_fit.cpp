// The show's window following the X screen's size; see screen_fit.h. An X
// connection of its own takes the screen's change notices, so that SDL's
// event queue, which the show reads one event a frame, holds none of them.
#include "platform/live/screen_fit.h"

#include "platform/live/window_manager.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace platform::live {

namespace {

struct ScreenWatch {
    Display* display = nullptr; // null: nothing watched
    Window window = 0;
    int eventBase = 0; // XRandR's first event code
};
ScreenWatch watch;

// The output (CRTC) rectangle holding the point (x, y), or the whole screen.
XRectangle outputAt(Display* display, int x, int y) {
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    XRectangle area{0, 0, static_cast<unsigned short>(DisplayWidth(display, screen)),
                    static_cast<unsigned short>(DisplayHeight(display, screen))};
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    for (int i = 0; resources && i < resources->ncrtc; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (!crtc)
            continue;
        const bool holds = crtc->mode != None && x >= crtc->x &&
                           x < crtc->x + static_cast<int>(crtc->width) && y >= crtc->y &&
                           y < crtc->y + static_cast<int>(crtc->height);
        if (holds)
            area = {static_cast<short>(crtc->x), static_cast<short>(crtc->y),
                    static_cast<unsigned short>(crtc->width),
                    static_cast<unsigned short>(crtc->height)};
        XRRFreeCrtcInfo(crtc);
        if (holds)
            break;
    }
    if (resources)
        XRRFreeScreenResources(resources);
    return area;
}

} // namespace

void followScreenSize(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) {
        XCloseDisplay(display);
        return;
    }
    XRRSelectInput(display, DefaultRootWindow(display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask);
    XFlush(display);
    watch = ScreenWatch{display, window, eventBase};
}

void refitToScreen() {
    if (!watch.display)
        return;
    bool changed = false;
    while (XPending(watch.display) > 0) {
        XEvent event;
        XNextEvent(watch.display, &event);
        const bool screenChange = event.type == watch.eventBase + RRScreenChangeNotify;
        if (screenChange)
            XRRUpdateConfiguration(&event); // Xlib's copy of the screen's size
        // RRNotify: an output's mode or place changed.
        changed = changed || screenChange || event.type == watch.eventBase + RRNotify;
    }
    if (!changed || windowManagerRuns(watch.display))
        return;
    XWindowAttributes now{};
    if (XGetWindowAttributes(watch.display, watch.window, &now) == 0)
        return;
    const XRectangle output = outputAt(watch.display, now.x, now.y);
    if (now.x != output.x || now.y != output.y || now.width != output.width ||
        now.height != output.height) {
        XMoveResizeWindow(watch.display, watch.window, output.x, output.y, output.width,
                          output.height);
        XFlush(watch.display);
    }
}

void stopFollowingScreen() {
    if (!watch.display)
        return;
    XCloseDisplay(watch.display);
    watch = ScreenWatch{};
}

} // namespace platform::live
