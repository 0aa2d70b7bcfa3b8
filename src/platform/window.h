// The demo window and its OpenGL context, as steps shaped after what the show
// asks of a platform: open the window system, switch the display, make a window,
// give it a pixel format and a context, present frames, take one event at a time.
// Each backend (live: SDL window on the desktop; capture: offscreen context whose
// present hands the frame to a writer) implements every function here.
// All calls come from the show's one thread.
#pragma once

#include "platform/services.h"

#include <cstdint>

namespace platform {

// An opaque OpenGL context handle; null means "no context".
using GLContextHandle = struct NativeGLContext*;

// Virtual key code of Escape in WindowEvent::key.
constexpr int keyEscape = 27;

// A display mode: size in pixels and colour depth in bits per pixel.
struct DisplayMode {
    int width = 0;
    int height = 0;
    int bits = 0;
};

// What the show asks of a framebuffer. Bit counts are minimums.
struct PixelFormat {
    int colorBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    bool doubleBuffer = false;
};

// One event taken from the window system's queue.
struct WindowEvent {
    enum class Kind {
        quit,         // the quit message, posted by postQuit() or by the system
        keyDown,      // a key went down; `key` holds its virtual key code
        closeRequest, // the user asked to close `window` (window manager, Alt+F4)
        other,        // anything else; needs no handling
    };
    Kind kind = Kind::other;
    int key = 0;
    WindowHandle window = nullptr;
};

// Opens the window system for windows of the named class. False when no
// window system can be used; nothing else then works.
bool registerWindowClass(const char* className);
// Closes what registerWindowClass opened. Harmless when it failed.
void unregisterWindowClass(const char* className);

// Reads the primary display's current mode. False when it cannot be read.
bool readDisplayMode(DisplayMode& mode);
// Picks the full-screen mode for windows made afterwards; the switch lasts until
// the process ends. False when the display offers no mode of that size.
bool switchDisplayMode(const DisplayMode& mode);
// Hides the mouse cursor over the show's windows for the rest of the process.
void hideCursor();

// Makes a width x height window at (0, 0) titled `title`: borderless on the
// switched display and hidden until showWindow when full screen, otherwise a
// bordered window, visible at once. Null on failure.
WindowHandle createWindow(const char* title, int width, int height, bool fullscreen);
// Finds a framebuffer configuration meeting `format` for the window; returns its
// number, or 0 when there is none.
int choosePixelFormat(WindowHandle window, const PixelFormat& format);
// Gives the window the configuration chosen above. False on failure.
bool setPixelFormat(WindowHandle window, int formatNumber);
// Creates an OpenGL context for the window (compatibility profile). Null on failure.
GLContextHandle createContext(WindowHandle window);
// Makes the context current on the calling thread; a null context makes none
// current. False on failure.
bool makeCurrent(WindowHandle window, GLContextHandle context);
void deleteContext(GLContextHandle context);
// Shows the window, raises it and gives it the keyboard focus.
void showWindow(WindowHandle window);
// Destroys the window; drawing goes nowhere afterwards (a context current on it
// is released first). The handle stays safe to pass until unregisterWindowClass:
// calls on it do nothing.
void destroyWindow(WindowHandle window);

// Takes the oldest waiting event off the queue. False when there is none.
bool takeEvent(WindowEvent& event);
// Queues the quit message; a later takeEvent reports it.
void postQuit();
// Shows the frame drawn since the previous swap (the caller has flushed GL).
void swapBuffers(WindowHandle window);

} // namespace platform
