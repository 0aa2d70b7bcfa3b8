// Live window backend: an SDL window with an OpenGL context on the desktop
// (X11 or Wayland), SDL's event queue and display modes. This file holds all the
// window-system code of the live show.
#include "platform/window.h"

#include "platform/live/live_state.h"
#include "platform/live/session_end.h"
#include "platform/report_error.h"
#include "platform/sdl_window.h"

#include <cstring>

namespace platform {

namespace {

bool onWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "wayland") == 0;
}

// A full-screen window in a mode SDL can only emulate covers the output at the
// output's own size; the show then draws on the stage, which each swap scales
// to fit.
bool coversOutput(const NativeWindow& window) {
    const live::LiveState& state = live::liveState();
    return window.fullscreen && state.fullscreenModeEmulated && !state.stageFailed;
}

// Makes the SDL window for `window`; `withGL` gives it a visual matching the GL
// attributes set so far.
bool makeSdlWindow(NativeWindow& window, bool withGL) {
    Uint32 flags = withGL ? SDL_WINDOW_OPENGL : 0;
    if (window.fullscreen)
        flags |= (coversOutput(window) ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN) |
                 SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_SHOWN;
    window.sdl = SDL_CreateWindow(window.title, 0, 0, window.width, window.height, flags);
    if (!window.sdl) {
        reportSdlError("window", "create window");
        return false;
    }
    SDL_SetWindowData(window.sdl, "platform", &window);
    watchWindow(window.sdl);
    const live::LiveState& state = live::liveState();
    if (window.fullscreen && !coversOutput(window) && state.fullscreenModeChosen &&
        SDL_SetWindowDisplayMode(window.sdl, &state.fullscreenMode) != 0)
        reportSdlError("window", "set display mode");
    return true;
}

// Without a stage the window falls back to the emulated mode, which SDL
// stretches over the output.
void showEmulatedMode(NativeWindow& window) {
    live::LiveState& state = live::liveState();
    state.stageFailed = true;
    if (SDL_SetWindowDisplayMode(window.sdl, &state.fullscreenMode) != 0)
        reportSdlError("window", "set display mode");
    if (SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN) != 0)
        reportSdlError("window", "full screen");
}

// SDL's video drivers that put nothing on a screen. SDL falls back to the
// offscreen one when no desktop answers, and the show would then play unseen.
bool showsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

} // namespace

bool registerWindowClass(const char*) {
    // Signals are the show's (session_end.cpp), not SDL's.
    installSignalHandlers();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A close request is reported to the show, which destroys the window; SDL
    // must not turn it into a quit by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reportSdlError("window", "video");
        return false;
    }
    // An invisible driver counts only when asked for by name (SDL_VIDEODRIVER).
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && showsNothing(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        reportError("window", "video: no display to show the window on");
        return false;
    }
    watchDisplayConnection();
    return true;
}

bool readDisplayMode(DisplayMode& mode) {
    SDL_DisplayMode current{};
    if (SDL_GetCurrentDisplayMode(0, &current) != 0) {
        reportSdlError("window", "display mode");
        return false;
    }
    mode.width = current.w;
    mode.height = current.h;
    mode.bits = static_cast<int>(SDL_BITSPERPIXEL(current.format));
    return true;
}

bool switchDisplayMode(const DisplayMode& mode) {
    // Only the size is binding: desktops report 32-bit modes as 24 bits per pixel.
    SDL_DisplayMode wanted{};
    wanted.w = mode.width;
    wanted.h = mode.height;
    SDL_DisplayMode closest{};
    if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) || closest.w != mode.width ||
        closest.h != mode.height) {
        reportError("window", "no %dx%d display mode", mode.width, mode.height);
        return false;
    }
    live::LiveState& state = live::liveState();
    state.fullscreenMode = closest;
    state.fullscreenModeChosen = true;
    SDL_DisplayMode output{};
    state.fullscreenModeEmulated = onWayland() && SDL_GetDesktopDisplayMode(0, &output) == 0 &&
                                   (output.w != closest.w || output.h != closest.h);
    return true;
}

void hideCursor() {
    SDL_ShowCursor(SDL_DISABLE);
}

WindowHandle createWindow(const char* title, int width, int height, bool fullscreen) {
    NativeWindow* window = makeWindowHandle(title, width, height, fullscreen);
    return makeSdlWindow(*window, false) ? window : nullptr;
}

bool setPixelFormat(WindowHandle window, int formatNumber) {
    if (!window || !window->sdl || formatNumber != 1)
        return false;
    // SDL fixes a window's visual when the window is made: remake it, same size
    // and place, with the attributes chosen above.
    SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
    return makeSdlWindow(*window, true);
}

bool makeCurrent(WindowHandle window, GLContextHandle context) {
    if (!makeSdlContextCurrent(window, context))
        return false;
    live::LiveState& state = live::liveState();
    if (context && !state.stage.made() && coversOutput(*window)) {
        if (state.stage.create(window->width, window->height)) {
            state.stageWindow = window;
            state.stageContext = context;
        } else {
            showEmulatedMode(*window);
        }
    }
    return true;
}

void deleteContext(GLContextHandle context) {
    live::LiveState& state = live::liveState();
    if (context && context == state.stageContext) {
        // The stage's objects go with their context.
        state.stage.forget();
        state.stageWindow = nullptr;
        state.stageContext = nullptr;
    }
    deleteSdlContext(context);
}

void destroyWindow(WindowHandle window) {
    live::LiveState& state = live::liveState();
    if (window && window == state.stageWindow) {
        // Deleted while its context is current on the window (a close request);
        // otherwise (the show's teardown, a lost window) no GL call can reach
        // it, and deleting the context frees it.
        if (SDL_GL_GetCurrentWindow() == window->sdl &&
            SDL_GL_GetCurrentContext() == state.stageContext->sdl)
            state.stage.destroy();
        else
            state.stage.forget();
        state.stageWindow = nullptr;
        state.stageContext = nullptr;
    }
    destroySdlWindow(window);
}

void unregisterWindowClass(const char*) {
    endIfCompositorLostBeforeClosing();
    closeSdlVideo();
}

void showWindow(WindowHandle window) {
    if (!window || !window->sdl)
        return;
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
}

bool takeEvent(WindowEvent& event) {
    // A terminating signal is the quit message; a window that another program
    // destroyed is closed as on a close request. Both go before what waits in
    // SDL's queue, so the show ends at the next frame.
    if (takeSignalledQuit()) {
        event = WindowEvent{};
        event.kind = WindowEvent::Kind::quit;
        return true;
    }
    // A window the show has destroyed itself is no longer found.
    const Uint32 lostId = takeLostWindow();
    if (SDL_Window* lost = lostId != 0 ? SDL_GetWindowFromID(lostId) : nullptr) {
        event = WindowEvent{};
        event.kind = WindowEvent::Kind::closeRequest;
        event.window = static_cast<NativeWindow*>(SDL_GetWindowData(lost, "platform"));
        return true;
    }
    SDL_Event e;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    const bool taken = SDL_PollEvent(&e);
    // Reading the queue is where a Wayland compositor's departure shows (SDL
    // turns it into a quit); it ends the process here.
    endIfCompositorLost();
    if (!taken)
        return false;
    event = WindowEvent{};
    switch (e.type) {
    case SDL_QUIT:
        event.kind = WindowEvent::Kind::quit;
        break;
    case SDL_KEYDOWN:
        event.kind = WindowEvent::Kind::keyDown;
        // Virtual key codes: SDL's keycodes for Escape and the printable keys
        // already match them.
        event.key = e.key.keysym.sym;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            event.kind = WindowEvent::Kind::closeRequest;
            // Only windows made here exist; the handle is found by SDL's id.
            SDL_Window* sdl = SDL_GetWindowFromID(e.window.windowID);
            event.window =
                sdl ? static_cast<NativeWindow*>(SDL_GetWindowData(sdl, "platform")) : nullptr;
        }
        break;
    default:
        break;
    }
    return true;
}

void postQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void swapBuffers(WindowHandle window) {
    if (!window || !window->sdl)
        return;
    live::LiveState& state = live::liveState();
    // The stage is scaled to the drawable's size of the moment: the compositor
    // may not have made the window full screen yet.
    const bool staged =
        window == state.stageWindow && SDL_GL_GetCurrentContext() == state.stageContext->sdl;
    if (!isWindowLost(window->sdl)) {
        if (staged) {
            int drawableWidth = 0, drawableHeight = 0;
            SDL_GL_GetDrawableSize(window->sdl, &drawableWidth, &drawableHeight);
            state.stage.beginPresent(drawableWidth, drawableHeight);
        }
        SDL_GL_SwapWindow(window->sdl);
        if (staged)
            state.stage.endPresent();
    }
    // On Wayland every later swap would wait its full timeout on the dead connection.
    endIfCompositorLost();
    // Once the window is gone the context is let go, so that the frames drawn
    // until the show takes the loss are drawn nowhere.
    if (isWindowLost(window->sdl))
        SDL_GL_MakeCurrent(window->sdl, nullptr);
}

} // namespace platform
