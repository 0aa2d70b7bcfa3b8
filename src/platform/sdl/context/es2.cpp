// Contexts for drawing code built over the fixed-function layer: OpenGL ES 2
// (through EGL; Mesa may give a later version, which keeps every ES 2 call),
// with an alpha channel as a WebGL canvas has, which the layer keeps at 1.
#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

void requestContextApi() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

} // namespace platform::sdl
