// The opaque window and context handles of both backends, which both make SDL
// windows: the live one on the desktop, the capture one on the offscreen driver.
#pragma once

#include "platform/window.h"

#include <SDL.h>

#include <memory>
#include <vector>

namespace platform {

struct NativeWindow {
    SDL_Window* sdl = nullptr; // null once destroyed
    const char* title = nullptr;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
};

struct NativeGLContext {
    SDL_GLContext sdl = nullptr;
};

// The window-system state that the shared window code keeps; each backend
// holds one inside its own state struct.
struct SdlWindowState {
    // Every handle made since the window system was opened.
    std::vector<std::unique_ptr<NativeWindow>> handles;
    // References that choosePixelFormat took on SDL's OpenGL library. SDL frees
    // its driver data only when the last one is given back, which the video
    // subsystem's shutdown does not do by itself.
    int glLibraryLoads = 0;
};

// The backend's SdlWindowState; each backend defines it beside its state.
SdlWindowState& sdlWindowState();

// Makes a window handle with no SDL window yet. Handles outlive destroyWindow,
// so a handle kept after it stays safe to pass; all of them are freed when
// unregisterWindowClass closes the window system.
NativeWindow* makeWindowHandle(const char* title, int width, int height, bool fullscreen);

// The SDL steps of makeCurrent, deleteContext, destroyWindow and
// unregisterWindowClass, with their contracts (window.h). Each backend's
// functions of those names call them, with what the backend keeps beside the
// context or the window system before or after.
bool makeSdlContextCurrent(WindowHandle window, GLContextHandle context);
void deleteSdlContext(GLContextHandle context);
void destroySdlWindow(WindowHandle window);
void closeSdlVideo();

} // namespace platform
