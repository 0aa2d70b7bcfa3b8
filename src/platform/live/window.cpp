// Live window backend: an SDL window with an OpenGL context on the desktop
// (X11 or Wayland), SDL's event queue and display modes. This file holds all the
// window-system code of the live show.
#include "platform/window.h"

#include "platform/live/live_state.h"
#include "platform/live/session_end.h"
#include "platform/report_error.h"
#include "platform/sdl/sdl_window.h"

#include <GL/gl.h>

#include <cstring>

namespace platform::window {

namespace {

bool onWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "wayland") == 0;
}

// SDL's video drivers that put nothing on a screen. SDL falls back to the
// offscreen one when no desktop answers, and the show would then play unseen.
bool showsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

// The window-system step: SDL's video subsystem on a driver that shows something.
bool openVideo(live::LiveState& state) {
    // Signals are the show's (session_end.cpp), not SDL's.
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
    state.window.videoOpen = true;
    watchDisplayConnection();
    return true;
}

bool readDisplayMode() {
    SDL_DisplayMode current{};
    if (SDL_GetCurrentDisplayMode(0, &current) != 0) {
        reportSdlError("window", "display mode");
        return false;
    }
    return true;
}

// Picks the full-screen mode of the window made afterwards; only the size is
// binding: desktops report 32-bit modes as 24 bits per pixel.
bool switchDisplayMode(live::LiveState& state, int width, int height) {
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest{};
    if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) || closest.w != width ||
        closest.h != height) {
        reportError("window", "no %dx%d display mode", width, height);
        return false;
    }
    state.fullscreenMode = closest;
    state.fullscreenModeChosen = true;
    SDL_DisplayMode output{};
    state.fullscreenModeEmulated = onWayland() && SDL_GetDesktopDisplayMode(0, &output) == 0 &&
                                   (output.w != closest.w || output.h != closest.h);
    return true;
}

// A full-screen window in a mode SDL can only emulate covers the output at the
// output's own size; the show then draws on the stage, which each swap scales
// to fit.
bool coversOutput(const NativeWindow& window) {
    const live::LiveState& state = live::liveState();
    return window.fullscreen && state.fullscreenModeEmulated && !state.stageFailed;
}

// Makes the SDL window: hidden and borderless on the switched display when full
// screen (shown once its context is current), otherwise bordered and visible.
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
    watchWindow(window.sdl);
    const live::LiveState& state = live::liveState();
    if (window.fullscreen && !coversOutput(window) && state.fullscreenModeChosen &&
        SDL_SetWindowDisplayMode(window.sdl, &state.fullscreenMode) != 0)
        reportSdlError("window", "set display mode");
    return true;
}

// The stage for a window that covers the output. Without one the window falls
// back to the emulated mode, which SDL stretches over the output.
void makeStage(live::LiveState& state) {
    NativeWindow& window = state.window.window;
    if (state.stage.made() || !coversOutput(window) ||
        state.stage.create(window.width, window.height))
        return;
    state.stageFailed = true;
    if (SDL_SetWindowDisplayMode(window.sdl, &state.fullscreenMode) != 0)
        reportSdlError("window", "set display mode");
    if (SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN) != 0)
        reportSdlError("window", "full screen");
}

// What present() takes off the queue. A close request names the show's window,
// or one already destroyed (the window made before it was remade for GL),
// which only asks for the quit.
enum class Event { none, quit, escape, closeRequest, closeRequestOfGoneWindow, other };

bool isShowWindow(const live::LiveState& state, Uint32 sdlId) {
    SDL_Window* sdl = state.window.window.sdl;
    return sdl && SDL_GetWindowID(sdl) == sdlId;
}

Event takeEvent(const live::LiveState& state) {
    // A terminating signal is the quit message; a window that another program
    // destroyed is closed as on a close request. Both go before what waits in
    // SDL's queue, so the show ends at the next frame.
    if (takeSignalledQuit())
        return Event::quit;
    const Uint32 lostId = takeLostWindow();
    if (lostId != 0 && isShowWindow(state, lostId))
        return Event::closeRequest;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return Event::none;
    SDL_Event e;
    const bool taken = SDL_PollEvent(&e);
    // Reading the queue is where a Wayland compositor's departure shows (SDL
    // turns it into a quit); it ends the process here.
    endIfCompositorLost();
    if (!taken)
        return Event::none;
    switch (e.type) {
    case SDL_QUIT:
        return Event::quit;
    case SDL_KEYDOWN:
        return e.key.keysym.sym == SDLK_ESCAPE ? Event::escape : Event::other;
    case SDL_WINDOWEVENT:
        if (e.window.event != SDL_WINDOWEVENT_CLOSE)
            return Event::other;
        return isShowWindow(state, e.window.windowID) ? Event::closeRequest
                                                      : Event::closeRequestOfGoneWindow;
    default:
        return Event::other;
    }
}

void swap(live::LiveState& state) {
    SDL_Window* sdl = state.window.window.sdl;
    if (!sdl)
        return;
    // The stage is scaled to the drawable's size of the moment: the compositor
    // may not have made the window full screen yet.
    const bool staged = state.stage.made() && SDL_GL_GetCurrentContext() == state.window.context;
    if (!isWindowLost(sdl)) {
        if (staged) {
            int drawableWidth = 0, drawableHeight = 0;
            SDL_GL_GetDrawableSize(sdl, &drawableWidth, &drawableHeight);
            state.stage.beginPresent(drawableWidth, drawableHeight);
        }
        SDL_GL_SwapWindow(sdl);
        if (staged)
            state.stage.endPresent();
    }
    // On Wayland every later swap would wait its full timeout on the dead connection.
    endIfCompositorLost();
    // Once the window is gone the context is let go, so that the frames drawn
    // until the show takes the loss are drawn nowhere.
    if (isWindowLost(sdl))
        SDL_GL_MakeCurrent(sdl, nullptr);
}

// A close request: the window goes, its context stays until close().
void destroyShowWindow(live::LiveState& state) {
    NativeWindow& window = state.window.window;
    if (!window.sdl)
        return;
    if (state.stage.made()) {
        // Deleted while its context is current on the window; otherwise (a
        // lost window) no GL call can reach it, and deleting the context frees it.
        if (SDL_GL_GetCurrentWindow() == window.sdl &&
            SDL_GL_GetCurrentContext() == state.window.context)
            state.stage.destroy();
        else
            state.stage.forget();
    }
    if (SDL_GL_GetCurrentWindow() == window.sdl)
        SDL_GL_MakeCurrent(window.sdl, nullptr);
    SDL_DestroyWindow(window.sdl);
    window.sdl = nullptr;
}

} // namespace

OpenResult open(const Request& request) {
    live::LiveState& state = live::liveState();
    OpenResult result;
    // SIGINT, SIGTERM and SIGHUP end the show from the first step on.
    installSignalHandlers();
    if (!openVideo(state)) {
        result.failedStep = Step::windowSystem;
        return result;
    }
    if (request.fullscreen) {
        if (!readDisplayMode()) {
            result.failedStep = Step::readDisplayMode;
            return result;
        }
        if (!switchDisplayMode(state, request.width, request.height)) {
            result.failedStep = Step::switchDisplayMode;
            return result;
        }
        SDL_ShowCursor(SDL_DISABLE);
    }
    sdl::beginWindow(state.window, request);
    if (!makeSdlWindow(state.window.window, false)) {
        result.failedStep = Step::createWindow;
        return result;
    }
    result.window = &state.window.window;
    if (!sdl::addCurrentContext(state.window, request.format, makeSdlWindow, result.failedStep))
        return result;
    makeStage(state);
    SDL_ShowWindow(state.window.window.sdl);
    SDL_RaiseWindow(state.window.window.sdl);
    result.opened = true;
    return result;
}

bool present() {
    live::LiveState& state = live::liveState();
    const Event event = takeEvent(state);
    if (event == Event::quit)
        return false;
    glFlush();
    swap(state);
    // Escape and a close request end the run; the window goes on a close request.
    if (event == Event::closeRequest)
        destroyShowWindow(state);
    if (event == Event::escape || event == Event::closeRequest ||
        event == Event::closeRequestOfGoneWindow)
        postQuit();
    return true;
}

void postQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void close() {
    live::LiveState& state = live::liveState();
    // The stage's objects go with their context.
    state.stage.forget();
    sdl::destroyWindowAndContext(state.window);
    // A compositor gone by now is told before SDL closes the connection.
    if (state.window.videoOpen)
        endIfCompositorLostBeforeClosing();
    sdl::closeVideo(state.window);
}

} // namespace platform::window
