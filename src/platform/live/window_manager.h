// Whether an X window manager runs: some desktop settings (the keyboard
// focus, a full-screen window's size) are the window manager's where one runs
// and the show's own where none does. Live backend only.
#pragma once

#include <X11/Xlib.h>

namespace platform::live {

// A window manager is the one client that redirects the root window's
// structure requests.
inline bool windowManagerRuns(Display* display) {
    XWindowAttributes root{};
    return XGetWindowAttributes(display, DefaultRootWindow(display), &root) != 0 &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

} // namespace platform::live
