// The SDL window code that both backends share (the live one on the desktop,
// the capture one on the offscreen driver): the one window with its context,
// the OpenGL steps of opening it and the steps of closing it.
#pragma once

#include "platform/window.h"

#include <SDL.h>

namespace platform {

// The window behind a WindowHandle. It lives in the backend's state for the
// whole process, so a handle stays safe to pass after its SDL window is gone.
struct NativeWindow {
    SDL_Window* sdl = nullptr; // null before it is made and once destroyed
    const char* title = nullptr;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
};

namespace sdl {

// The window state each backend keeps inside its own.
struct WindowState {
    NativeWindow window;
    SDL_GLContext context = nullptr;
    bool videoOpen = false;
    // SDL frees its GL driver data only when the library is given back, which
    // the video subsystem's shutdown does not do by itself.
    bool glLibraryLoaded = false;
};

// Asks SDL for contexts of the OpenGL the show's drawing code is built on, after
// the other attributes are set: the compatibility profile of desktop OpenGL,
// or OpenGL ES 2 for code drawn over the fixed-function layer (fixed_gl/).
// Each program links one of the two definitions in context/.
void requestContextApi();

// Makes the SDL window of `state.window`; `withGL` gives it a visual matching
// the GL attributes chosen. Reports its own failure.
using MakeWindow = bool (*)(NativeWindow& window, bool withGL);

// Starts a window for `request` in `state`, with no SDL window yet.
void beginWindow(WindowState& state, const window::Request& request);

// The steps of open() from a made window on, the same in both backends: loads
// SDL's GL library and sets the framebuffer attributes (choosePixelFormat),
// remakes the window with them by `makeWindow` (setPixelFormat: SDL fixes a
// window's visual when it makes it), creates the context and makes it current.
// Returns true, or false with the failed step in `failed`.
bool addCurrentContext(WindowState& state, const window::PixelFormat& format, MakeWindow makeWindow,
                       window::Step& failed);

// The steps of close() that touch the window: no context current, the context
// deleted, the window destroyed. Then closeVideo gives back the GL library and
// the video subsystem. Each does nothing for what open() did not reach.
void destroyWindowAndContext(WindowState& state);
void closeVideo(WindowState& state);

} // namespace sdl

} // namespace platform
