// Capture window backend: SDL's offscreen video driver (an EGL pbuffer, llvmpipe
// when there is no GPU), a virtual 1024 x 768 display, and a present that hands
// each frame to the capture sink. No desktop is ever touched.
#include "platform/window.h"

#include "platform/capture/capture_state.h"
#include "platform/report_error.h"
#include "platform/sdl_window.h"

namespace platform {

bool registerWindowClass(const char*) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SIGINT and SIGTERM belong to the capture program, which stops the capture
    // cleanly; SDL would turn them into quit events that nothing reads here.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reportSdlError("capture window", "offscreen video");
        return false;
    }
    return true;
}

// The virtual display has exactly one mode: the capture frame size.
bool readDisplayMode(DisplayMode& mode) {
    mode = DisplayMode{capture::frameWidth, capture::frameHeight, 32};
    return true;
}

bool switchDisplayMode(const DisplayMode& mode) {
    if (mode.width != capture::frameWidth || mode.height != capture::frameHeight) {
        reportError("capture window", "only %dx%d can be captured, not %dx%d", capture::frameWidth,
                    capture::frameHeight, mode.width, mode.height);
        return false;
    }
    return true;
}

void hideCursor() {}

// The context and the window system need nothing here beside SDL's steps.
bool makeCurrent(WindowHandle window, GLContextHandle context) {
    return makeSdlContextCurrent(window, context);
}

void deleteContext(GLContextHandle context) {
    deleteSdlContext(context);
}

void destroyWindow(WindowHandle window) {
    destroySdlWindow(window);
}

void unregisterWindowClass(const char*) {
    closeSdlVideo();
}

WindowHandle createWindow(const char* title, int width, int height, bool) {
    NativeWindow* window = makeWindowHandle(title, width, height, false);
    window->sdl = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_HIDDEN);
    if (!window->sdl) {
        reportSdlError("capture window", "create window");
        return nullptr;
    }
    return window;
}

bool setPixelFormat(WindowHandle window, int formatNumber) {
    if (!window || !window->sdl || formatNumber != 1)
        return false;
    // SDL fixes a window's surface when the window is made: remake it with the
    // attributes chosen above.
    const char* title = SDL_GetWindowTitle(window->sdl);
    SDL_Window* remade = SDL_CreateWindow(title, 0, 0, window->width, window->height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_DestroyWindow(window->sdl);
    window->sdl = remade;
    if (!remade) {
        reportSdlError("capture window", "create OpenGL window");
        return false;
    }
    return true;
}

void showWindow(WindowHandle) {}

bool takeEvent(WindowEvent& event) {
    int& pendingQuits = capture::captureState().pendingQuits;
    if (pendingQuits == 0)
        return false;
    --pendingQuits;
    event = WindowEvent{};
    event.kind = WindowEvent::Kind::quit;
    return true;
}

void postQuit() {
    ++capture::captureState().pendingQuits;
}

void swapBuffers(WindowHandle window) {
    if (!window || !window->sdl)
        return;
    capture::presentCapturedFrame(window->width, window->height);
    SDL_GL_SwapWindow(window->sdl);
}

} // namespace platform
