// The live show's message boxes on the desktop; see message_box.h.
//
// SDL 2 shows its X11 box from a process of its own, with an X connection of
// its own, while the show's thread waits for it. It never asks for the
// keyboard focus (a window manager gives it; without one the keys go on to
// the show's window), and it draws with colours packed as 0xRRGGBB pixel
// values.
#include "platform/live/message_box.h"

#include "platform/live/session_end.h"
#include "platform/live/window_manager.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace platform::live {

namespace {

bool onX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

// Whether SDL's packed colours are the colours they name: pixel values of
// 8-bit red, green and blue, as on a 24-bit TrueColor screen. Elsewhere they
// index a colour map or hold other bits, and the box's greys come out as
// whatever those pixels are (its text and label lost in their background).
bool screenTakesPackedRgb(Display* display) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    return visual->c_class == TrueColor && visual->red_mask == 0xff0000 &&
           visual->green_mask == 0x00ff00 && visual->blue_mask == 0x0000ff;
}

// A pixel value split into the bytes that SDL packs back into it.
SDL_MessageBoxColor asPackedColour(unsigned long pixel) {
    return {static_cast<Uint8>(pixel >> 16), static_cast<Uint8>(pixel >> 8),
            static_cast<Uint8>(pixel)};
}

// Black text and button on white, in the screen's own black and white pixels,
// which every screen has.
SDL_MessageBoxColorScheme blackOnWhite(Display* display) {
    const int screen = DefaultScreen(display);
    const SDL_MessageBoxColor black = asPackedColour(BlackPixel(display, screen));
    const SDL_MessageBoxColor white = asPackedColour(WhitePixel(display, screen));
    SDL_MessageBoxColorScheme scheme{};
    scheme.colors[SDL_MESSAGEBOX_COLOR_BACKGROUND] = white;
    scheme.colors[SDL_MESSAGEBOX_COLOR_TEXT] = black;
    scheme.colors[SDL_MESSAGEBOX_COLOR_BUTTON_BORDER] = black;
    scheme.colors[SDL_MESSAGEBOX_COLOR_BUTTON_BACKGROUND] = white;
    scheme.colors[SDL_MESSAGEBOX_COLOR_BUTTON_SELECTED] = black;
    return scheme;
}

std::vector<Window> topLevelWindows(Display* display) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0 &&
        children) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

// The box's window: a top-level window shown since `before` was listed,
// named `caption`; 0 while there is none.
Window findShownBox(Display* display, const std::vector<Window>& before, const char* caption) {
    for (const Window window : topLevelWindows(display)) {
        if (std::find(before.begin(), before.end(), window) != before.end())
            continue;
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        // SDL names the box in UTF-8, which XFetchName does not return.
        XTextProperty name{};
        const bool named = XGetWMName(display, window, &name) != 0 && name.value &&
                           name.format == 8 && name.nitems == std::strlen(caption) &&
                           std::memcmp(name.value, caption, name.nitems) == 0;
        if (name.value)
            XFree(name.value);
        if (named)
            return window;
    }
    return 0;
}

// Gives the box the keyboard focus as soon as it is shown, looking every
// 20 ms until then or until the box is closed. Runs on a thread of its own
// with `display` to itself while the show's thread waits for the box.
void focusBoxWhenShown(Display* display, std::vector<Window> before, const char* caption,
                       const std::atomic<bool>& boxClosed) {
    while (!boxClosed) {
        if (const Window box = findShownBox(display, before, caption)) {
            XSetInputFocus(display, box, RevertToPointerRoot, CurrentTime);
            XFlush(display);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

void showDesktopMessageBox(SDL_Window* owner, SDL_Window* show, const char* text,
                           const char* caption) {
    SDL_MessageBoxButtonData ok{};
    ok.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    ok.text = "OK";
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.window = owner;
    box.title = caption;
    box.message = text;
    box.numbuttons = 1;
    box.buttons = &ok;
    // Only with SDL's X11 driver up, whose X error handler (session_end.cpp)
    // keeps an X error on this connection from ending the process.
    Display* display = onX11() ? XOpenDisplay(nullptr) : nullptr;
    if (!display) {
        showInterruptibleMessageBox(box);
        return;
    }
    SDL_MessageBoxColorScheme scheme{};
    if (!screenTakesPackedRgb(display)) {
        scheme = blackOnWhite(display);
        box.colorScheme = &scheme;
    }
    const bool shown = show && (SDL_GetWindowFlags(show) & SDL_WINDOW_HIDDEN) == 0;
    const bool windowManager = windowManagerRuns(display);
    std::atomic<bool> boxClosed{false};
    std::thread focuser;
    if (!windowManager)
        focuser = std::thread(focusBoxWhenShown, display, topLevelWindows(display),
                              caption ? caption : "", std::cref(boxClosed));
    showInterruptibleMessageBox(box);
    boxClosed = true;
    if (focuser.joinable())
        focuser.join();
    XCloseDisplay(display);
    if (!shown)
        return;
    // A window manager gives the focus back as it likes; without one it went
    // to whatever window the pointer is on when the box went.
    SDL_RaiseWindow(show);
    if (!windowManager)
        SDL_SetWindowInputFocus(show);
}

} // namespace platform::live
