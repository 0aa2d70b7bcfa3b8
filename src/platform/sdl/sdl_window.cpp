// The window steps that are the same for both backends: the OpenGL library and
// framebuffer attributes, the window remade for them, the context, and closing
// the window, the context and the window system.
#include "platform/sdl/sdl_window.h"

#include "platform/report_error.h"

namespace platform::sdl {

namespace {

bool loadGL(WindowState& state, const window::PixelFormat& format) {
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        reportSdlError("window", "OpenGL library");
        return false;
    }
    state.glLibraryLoaded = true;
    const int channelBits = format.colorBits >= 24 ? 8 : 5;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
    requestContextApi();
    return true;
}

} // namespace

void beginWindow(WindowState& state, const window::Request& request) {
    state.window =
        NativeWindow{nullptr, request.title, request.width, request.height, request.fullscreen};
}

bool addCurrentContext(WindowState& state, const window::PixelFormat& format, MakeWindow makeWindow,
                       window::Step& failed) {
    NativeWindow& window = state.window;
    if (!loadGL(state, format)) {
        failed = window::Step::choosePixelFormat;
        return false;
    }
    SDL_DestroyWindow(window.sdl);
    window.sdl = nullptr;
    if (!makeWindow(window, true)) {
        failed = window::Step::setPixelFormat;
        return false;
    }
    state.context = SDL_GL_CreateContext(window.sdl);
    if (!state.context) {
        reportSdlError("window", "create OpenGL context");
        failed = window::Step::createContext;
        return false;
    }
    // SDL has made the new context current already; the show does that as a
    // step of its own, which can fail by itself.
    SDL_GL_MakeCurrent(window.sdl, nullptr);
    if (SDL_GL_MakeCurrent(window.sdl, state.context) != 0) {
        reportSdlError("window", "make OpenGL context current");
        failed = window::Step::makeCurrent;
        return false;
    }
    return true;
}

void destroyWindowAndContext(WindowState& state) {
    SDL_Window* sdl = state.window.sdl;
    if (state.context) {
        SDL_GL_MakeCurrent(sdl, nullptr);
        SDL_GL_DeleteContext(state.context);
        state.context = nullptr;
    }
    if (sdl) {
        SDL_DestroyWindow(sdl);
        state.window.sdl = nullptr;
    }
}

void closeVideo(WindowState& state) {
    if (state.glLibraryLoaded) {
        SDL_GL_UnloadLibrary();
        state.glLibraryLoaded = false;
    }
    if (state.videoOpen) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.videoOpen = false;
    }
}

} // namespace platform::sdl
