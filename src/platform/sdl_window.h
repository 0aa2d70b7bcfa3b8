// The opaque window and context handles of both backends, which both make SDL
// windows: the live one on the desktop, the capture one on the offscreen driver.
#pragma once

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

} // namespace platform
