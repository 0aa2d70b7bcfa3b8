// The live backend's definition of the opaque window and context handles.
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
