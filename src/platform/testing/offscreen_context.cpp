// SDL offscreen-driver GL context; see offscreen_context.h.
#include "platform/offscreen_context.h"

#include "platform/report_error.h"

#include <SDL.h>

namespace platform {

// Brings up SDL's offscreen video driver, a window on it and an OpenGL context current on the
// calling thread. Both handles are stored only once every step has succeeded, so after a failure
// they stay null. The destructor tears down in reverse order, with the video subsystem last.
OffscreenContext::OffscreenContext(int width, int height) {
    if (SDL_VideoInit("offscreen") != 0) {
        reportSdlError("offscreen context", nullptr);
        return;
    }
    // The attributes come before the window, because SDL chooses its framebuffer configuration
    // when the window is made.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w = SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (!w) {
        reportSdlError("offscreen context", nullptr);
        return;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c || SDL_GL_MakeCurrent(w, c) != 0) {
        reportSdlError("offscreen context", nullptr);
        if (c)
            SDL_GL_DeleteContext(c);
        SDL_DestroyWindow(w);
        return;
    }
    window = w;
    context = c;
}

OffscreenContext::~OffscreenContext() {
    if (context) {
        // Detaches the context from the thread before deleting it.
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
    if (window)
        SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    SDL_VideoQuit();
}

} // namespace platform
