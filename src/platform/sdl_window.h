// The opaque window and context handles of both backends, which both make SDL
// windows: the live one on the desktop, the capture one on the offscreen driver.
#pragma once

#include "platform/window.h"

#include <SDL.h>

namespace platform {

struct NativeWindow {
    SDL_Window* sdl = nullptr; // null once destroyed
    const char* title = nullptr;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
};

struct NativeGLContext {
    SDL_GLContext sdl = nullptr;
};

// Makes a window handle with no SDL window yet. Handles outlive destroyWindow,
// so a handle kept after it stays safe to pass; all of them are freed when
// unregisterWindowClass closes the window system.
NativeWindow* makeWindowHandle(const char* title, int width, int height, bool fullscreen);

// Writes "window: WHAT: SDL's last error" to stderr.
void reportSdlError(const char* what);

} // namespace platform
