// The steps of the window interface that are the same for both backends: the
// window handles, choosing the GL framebuffer attributes, creating the OpenGL
// context, and the SDL part of making it current, deleting it, destroying a
// window and closing the window system.
#include "platform/window.h"

#include "platform/report_error.h"
#include "platform/sdl_window.h"

namespace platform {

NativeWindow* makeWindowHandle(const char* title, int width, int height, bool fullscreen) {
    auto& handles = sdlWindowState().handles;
    handles.push_back(
        std::make_unique<NativeWindow>(NativeWindow{nullptr, title, width, height, fullscreen}));
    return handles.back().get();
}

void closeSdlVideo() {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // Contexts and windows are gone by now: the library and the handles can go too.
    SdlWindowState& state = sdlWindowState();
    for (; state.glLibraryLoads > 0; --state.glLibraryLoads)
        SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    state.handles.clear();
}

int choosePixelFormat(WindowHandle window, const PixelFormat& format) {
    if (!window || !window->sdl)
        return 0;
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        reportSdlError("window", "OpenGL library");
        return 0;
    }
    ++sdlWindowState().glLibraryLoads;
    const int channelBits = format.colorBits >= 24 ? 8 : 5;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    return 1;
}

GLContextHandle createContext(WindowHandle window) {
    if (!window || !window->sdl)
        return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(window->sdl);
    if (!context) {
        reportSdlError("window", "create OpenGL context");
        return nullptr;
    }
    // SDL makes a new context current at once; the show does that as its own step.
    SDL_GL_MakeCurrent(window->sdl, nullptr);
    return new NativeGLContext{context};
}

bool makeSdlContextCurrent(WindowHandle window, GLContextHandle context) {
    if (!context)
        return SDL_GL_MakeCurrent(window && window->sdl ? window->sdl : nullptr, nullptr) == 0;
    if (!window || !window->sdl)
        return false;
    if (SDL_GL_MakeCurrent(window->sdl, context->sdl) != 0) {
        reportSdlError("window", "make OpenGL context current");
        return false;
    }
    return true;
}

void deleteSdlContext(GLContextHandle context) {
    if (!context)
        return;
    SDL_GL_DeleteContext(context->sdl);
    delete context;
}

void destroySdlWindow(WindowHandle window) {
    if (!window || !window->sdl)
        return;
    if (SDL_GL_GetCurrentWindow() == window->sdl)
        SDL_GL_MakeCurrent(window->sdl, nullptr);
    SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
}

} // namespace platform
