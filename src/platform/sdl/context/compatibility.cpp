// Contexts for drawing code built on desktop OpenGL: the compatibility
// profile, which keeps OpenGL 1.1's fixed-function pipeline.
#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

void requestContextApi() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

} // namespace platform::sdl
