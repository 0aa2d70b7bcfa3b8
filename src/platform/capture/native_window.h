// The capture backend's definition of the opaque window and context handles.
#pragma once

#include <SDL.h>

namespace platform {

struct NativeWindow {
    SDL_Window* sdl = nullptr; // null once destroyed
    int width = 0;
    int height = 0;
};

struct NativeGLContext {
    SDL_GLContext sdl = nullptr;
};

} // namespace platform
