// The SDL OpenGL-context steps of the window interface, the same for both
// backends: create, make current, delete, and destroying a window.
#include "platform/window.h"

#include "platform/sdl_window.h"

#include <cstdio>

namespace platform {

namespace {

void reportSdlError(const char* what) { std::fprintf(stderr, "window: %s: %s\n", what, SDL_GetError()); }

} // namespace

GLContextHandle createContext(WindowHandle window) {
    if (!window || !window->sdl)
        return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(window->sdl);
    if (!context) {
        reportSdlError("create OpenGL context");
        return nullptr;
    }
    // SDL makes a new context current at once; the show does that as its own step.
    SDL_GL_MakeCurrent(window->sdl, nullptr);
    return new NativeGLContext{context};
}

bool makeCurrent(WindowHandle window, GLContextHandle context) {
    if (!context)
        return SDL_GL_MakeCurrent(window && window->sdl ? window->sdl : nullptr, nullptr) == 0;
    if (!window || !window->sdl)
        return false;
    if (SDL_GL_MakeCurrent(window->sdl, context->sdl) != 0) {
        reportSdlError("make OpenGL context current");
        return false;
    }
    return true;
}

void deleteContext(GLContextHandle context) {
    if (!context)
        return;
    SDL_GL_DeleteContext(context->sdl);
    delete context;
}

void destroyWindow(WindowHandle window) {
    if (!window || !window->sdl)
        return;
    if (SDL_GL_GetCurrentWindow() == window->sdl)
        SDL_GL_MakeCurrent(window->sdl, nullptr);
    SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
}

} // namespace platform
