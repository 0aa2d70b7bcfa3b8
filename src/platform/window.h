// The show's window with its OpenGL context, at the level of the whole window:
// open it, present each frame, close it.
//
// What a backend supplies (live: an SDL window on the desktop; capture: SDL's
// offscreen driver, whose present hands each frame to the capture sink):
//   open(request)  opens the window system, switches the display (full screen),
//                  makes the window, its framebuffer and its context, makes the
//                  context current and shows the window, in that order. It stops
//                  at the first step that fails, keeps what was made, and says
//                  which step that was.
//   frameSize()    the size in pixels of the frame the show draws next.
//   present()      shows the frame drawn since the previous call and handles at
//                  most one waiting event; reports the quit message.
//   postQuit()     queues the quit message.
//   close()        gives back whatever open() made, whichever step it reached.
// One window at a time. Every call comes from the show's one thread, the one
// that called open(); the context stays current on it until close().
#pragma once

#include "platform/services.h"

namespace platform::window {

// What the show asks of the framebuffer. Bit counts are minimums.
struct PixelFormat {
    int colorBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    bool doubleBuffer = false;
};

// The window the show asks for: width x height pixels, titled `title` (the
// caller's string, kept until close). Full screen: the display is switched to
// that size at `bits` per pixel, the window is borderless and the cursor
// hidden; otherwise a bordered window of that client size. Where the window
// ends up another size (the live backend: no such mode, full screen at the
// desktop's size, a resize), the show draws at the size frameSize() gives.
struct Request {
    const char* title = nullptr;
    int width = 0;
    int height = 0;
    int bits = 0;
    bool fullscreen = false;
    PixelFormat format;
};

// The steps of open(), in their order.
enum class Step {
    windowSystem,      // no window system can be used; nothing else then works
    readDisplayMode,   // the display's current mode cannot be read
    switchDisplayMode, // the display cannot be switched (the live backend covers it instead)
    createWindow,      // the window cannot be made
    choosePixelFormat, // no framebuffer configuration meets the request
    setPixelFormat,    // the window cannot be given that configuration
    createContext,     // no OpenGL context (compatibility profile) can be made
    makeCurrent,       // the context cannot be made current
};

// What open() reached: the step that failed, if one did, and the window, once
// made (null before; it owns the message boxes that report later steps).
struct OpenResult {
    bool opened = false;
    Step failedStep = Step::windowSystem; // meaningful only when !opened
    WindowHandle window = nullptr;
};

OpenResult open(const Request& request);

struct FrameSize {
    int width = 0;
    int height = 0;
};

// The size in pixels of the framebuffer the show draws its next frame into,
// from a successful open() on: the window's drawable (which a resize, a
// window manager or a scaled output may change between frames), or a
// framebuffer of the backend's own that present() then brings to the window.
// Each frame is drawn at one size: present() is where it may change.
FrameSize frameSize();

// Takes at most one waiting event. When it is the quit message, returns false
// at once, nothing flushed or shown. Otherwise flushes GL, shows the frame and
// handles the event: Escape pressed queues the quit message; a close request
// (or the window destroyed by another program) destroys the window, after
// which frames go nowhere, and queues it too. Returns true.
bool present();

// Queues the quit message; a later present() reports it.
void postQuit();

// Releases the context, destroys the window and closes the window system,
// whatever open() reached. The display mode is left to the process end.
void close();

} // namespace platform::window
