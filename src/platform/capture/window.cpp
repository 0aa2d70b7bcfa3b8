// Capture window backend: SDL's offscreen video driver (an EGL pbuffer, llvmpipe
// when there is no GPU), a virtual 1024 x 768 display, and a present that hands
// each frame to the capture sink. No desktop is ever touched.
#include "platform/window.h"

#include "platform/capture/capture_state.h"
#include "platform/sdl_window.h"

#include <cstdio>

namespace platform {

namespace {

// Events are only ever the quit messages posted by postQuit().
int pendingQuits = 0;

void reportCaptureError(const char* what) {
    std::fprintf(stderr, "capture window: %s: %s\n", what, SDL_GetError());
}

} // namespace

bool registerWindowClass(const char*) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reportCaptureError("offscreen video");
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
        std::fprintf(stderr, "capture window: only %dx%d can be captured, not %dx%d\n",
                     capture::frameWidth, capture::frameHeight, mode.width, mode.height);
        return false;
    }
    return true;
}

void hideCursor() {}

WindowHandle createWindow(const char* title, int width, int height, bool) {
    NativeWindow* window = makeWindowHandle(title, width, height, false);
    window->sdl = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_HIDDEN);
    if (!window->sdl) {
        reportCaptureError("create window");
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
        reportCaptureError("create OpenGL window");
        return false;
    }
    return true;
}

void showWindow(WindowHandle) {}

bool takeEvent(WindowEvent& event) {
    if (pendingQuits == 0)
        return false;
    --pendingQuits;
    event = WindowEvent{};
    event.kind = WindowEvent::Kind::quit;
    return true;
}

void postQuit() {
    ++pendingQuits;
}

void swapBuffers(WindowHandle window) {
    if (!window || !window->sdl)
        return;
    capture::presentCapturedFrame(window->width, window->height);
    SDL_GL_SwapWindow(window->sdl);
}

} // namespace platform
