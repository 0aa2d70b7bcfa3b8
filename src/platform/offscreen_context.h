// An OpenGL context on SDL's offscreen video driver (an EGL pbuffer, llvmpipe
// when there is no GPU): no window on any display. Used by the GL unit tests.
#pragma once

namespace platform {

class OffscreenContext {
  public:
    // Creates a width x height RGBA context with at least 16 depth and 8 stencil
    // bits and makes it current on the calling thread. On failure ok() is false
    // and the reason has gone to stderr.
    OffscreenContext(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool ok() const { return context != nullptr; }

  private:
    void* window = nullptr;  // SDL_Window*
    void* context = nullptr; // SDL_GLContext
};

} // namespace platform
