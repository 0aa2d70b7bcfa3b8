// Live window backend: an SDL window with an OpenGL context on the desktop
// (X11 or Wayland), SDL's event queue and display modes. This file holds all the
// window-system code of the live show.
#include "platform/window.h"

#include "platform/live/live_state.h"
#include "platform/live/mode_keeper.h"
#include "platform/live/screen_fit.h"
#include "platform/live/session_end.h"
#include "platform/report_error.h"
#include "platform/sdl/sdl_window.h"

#include <GL/gl.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace platform::window {

namespace {

bool onDriver(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, name) == 0;
}
bool onWayland() {
    return onDriver("wayland");
}
bool onX11() {
    return onDriver("x11");
}

// SDL's video drivers that put nothing on a screen. SDL falls back to the
// offscreen one when no desktop answers, and the show would then play unseen.
bool showsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

// Hints for SDL's video subsystem, set before it starts.
void setVideoHints() {
    // Signals are the show's (session_end.cpp), not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A close request is reported to the show, which destroys the window; SDL
    // must not turn it into a quit by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A full-screen show that loses the keyboard focus (to its own message
    // box, to another show, to another window) stays full screen in its mode
    // and goes on being seen where nothing covers it. SDL would minimise it
    // and give the mode back, and a show minimised behind its own message box
    // would play hidden to its end.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

// A compositor places the X windows of Xwayland on the output it likes (sway:
// the focused one), whatever output they ask for; only its own protocol
// names one. So where a display other than the first was asked for and SDL
// picked X11 on Xwayland, the show moves to SDL's Wayland driver, when the
// compositor answers it (otherwise it stays on X11).
void moveToWaylandForDisplay(int display) {
    if (display == 0 || SDL_GetHint(SDL_HINT_VIDEODRIVER) || !onX11() || !live::xServerIsXwayland())
        return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
}

// Starts SDL's video subsystem on a driver that shows something; false, with
// the subsystem closed again, when that fails. `why` gets the reason.
bool startVisibleVideo(const char*& why) {
    setVideoHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = nullptr; // SDL's error
        return false;
    }
    // An invisible driver counts only when asked for by name (SDL_VIDEODRIVER).
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && showsNothing(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        why = "video: no display to show the window on";
        return false;
    }
    moveToWaylandForDisplay(live::liveState().screen.display);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        why = nullptr;
        return false;
    }
    return true;
}

// The window-system step.
bool openVideo(live::LiveState& state) {
    const char* why = nullptr;
    if (!startVisibleVideo(why)) {
        if (why)
            reportError("window", "%s", why);
        else
            reportSdlError("window", "video");
        return false;
    }
    state.window.videoOpen = true;
    watchDisplayConnection();
    return true;
}

bool readDisplayMode(int display) {
    SDL_DisplayMode current{};
    if (SDL_GetCurrentDisplayMode(display, &current) != 0) {
        reportSdlError("window", "display mode");
        return false;
    }
    return true;
}

// Picks the full-screen mode of the window made afterwards; only the size is
// binding: desktops report 32-bit modes as 24 bits per pixel. Where the
// display has no mode of that size, where the switch would only be emulated
// (Xwayland), or where desktop full screen was asked for, the window covers
// the output at the desktop's size instead. Never fails.
void chooseFullScreenMode(live::LiveState& state, int width, int height) {
    const int display = state.screen.display;
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(display, &desktop);
    if (state.screen.desktopFullScreen || (onX11() && live::xServerIsXwayland())) {
        state.coversOutput = true;
        return;
    }
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest{};
    if (!SDL_GetClosestDisplayMode(display, &wanted, &closest) || closest.w != width ||
        closest.h != height) {
        reportError("window", "no %dx%d display mode; the show covers the screen at %dx%d", width,
                    height, desktop.w, desktop.h);
        state.coversOutput = true;
        return;
    }
    state.fullscreenMode = closest;
    state.fullscreenModeChosen = true;
    state.coversOutput = onWayland() && (desktop.w != closest.w || desktop.h != closest.h);
}

// A full-screen window that covers the output at the output's own size.
bool coversOutput(const NativeWindow& window) {
    return window.fullscreen && live::liveState().coversOutput;
}

// Makes the SDL window on the chosen display: hidden and borderless when full
// screen (shown once its context is current), otherwise bordered, resizable
// and visible. Its drawable has the output's pixels on a scaled (HiDPI) output.
bool makeSdlWindow(NativeWindow& window, bool withGL) {
    live::LiveState& state = live::liveState();
    const int display = state.screen.display;
    Uint32 flags = (withGL ? SDL_WINDOW_OPENGL : 0) | SDL_WINDOW_ALLOW_HIGHDPI;
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    SDL_Rect place{centred, centred, window.width, window.height};
    if (window.fullscreen) {
        flags |= (coversOutput(window) ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN) |
                 SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(display, &bounds);
        place.x = bounds.x;
        place.y = bounds.y;
        // Made at the output's size: with no window manager to make it full
        // screen (a bare X server), SDL leaves an X window at the size it was made.
        if (coversOutput(window) && bounds.w > 0 && bounds.h > 0) {
            place.w = bounds.w;
            place.h = bounds.h;
        }
    } else {
        flags |= SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
        // A Wayland window names its output only when it asks for full screen
        // there: it is shown full screen on its display, and leaves full
        // screen after its first frame on the output the compositor gave it.
        state.placingOnOutput = onWayland() && display != 0;
        if (state.placingOnOutput)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window.sdl = SDL_CreateWindow(window.title, place.x, place.y, place.w, place.h, flags);
    if (!window.sdl) {
        reportSdlError("window", "create window");
        return false;
    }
    watchWindow(window.sdl);
    if (window.fullscreen && !coversOutput(window) && state.fullscreenModeChosen &&
        SDL_SetWindowDisplayMode(window.sdl, &state.fullscreenMode) != 0)
        reportSdlError("window", "set display mode");
    return true;
}

FrameSize drawableSize(const NativeWindow& window) {
    FrameSize size;
    SDL_GL_GetDrawableSize(window.sdl, &size.width, &size.height);
    return size;
}

// The size the resolution asks frames to be drawn at; none (0 x 0) for a
// native one.
FrameSize stagedSize(const live::LiveState& state) {
    switch (state.resolution.kind) {
    case live::Resolution::Kind::native:
        break;
    case live::Resolution::Kind::original:
        return {state.window.window.width, state.window.window.height};
    case live::Resolution::Kind::fixed:
        return {state.resolution.width, state.resolution.height};
    }
    return {};
}

// Whether the next frame is drawn on the stage: while the window's drawable
// (in pixels) is not of the staged size. A window made to cover the output has
// the output's size from its creation on.
bool wantsStage(const live::LiveState& state) {
    const FrameSize staged = stagedSize(state);
    if (staged.width == 0)
        return false;
    const FrameSize drawable = drawableSize(state.window.window);
    if (drawable.width <= 0 || drawable.height <= 0)
        return state.stage.made();
    return drawable.width != staged.width || drawable.height != staged.height;
}

// Whether GL draws on the CPU (Mesa's llvmpipe or softpipe), where a GL
// scaled copy of the stage costs more than a read-back and a CPU scale.
bool softwareRasteriser() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
}

// Puts the stage on the X window by the CPU scaler from the next frame on,
// where the server lets it; otherwise the GL copy stays.
void startShmScaler(live::LiveState& state, const FrameSize& staged) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(state.window.window.sdl, &info) && info.subsystem == SDL_SYSWM_X11)
        state.shmScaler.start(info.info.x11.window, staged.width, staged.height);
}

// Whether the staged picture fits the drawable at a whole number of pixels
// per pixel, where the stage's copy gives whole blocks of pixels and a
// compositor would blend them.
bool wholeNumberScale(const live::LiveState& state) {
    const FrameSize staged = stagedSize(state);
    const FrameSize drawable = drawableSize(state.window.window);
    const PictureRect to = fitPicture(staged.width, staged.height, drawable.width, drawable.height);
    return staged.width > 0 && to.width % staged.width == 0 && to.height % staged.height == 0;
}

// On Wayland: while frames are wanted at the staged size, but for whole-number
// scales, the compositor scales the window's own buffer (no stage); once they
// are not, the buffer is given the drawable's size again. False where the
// compositor does not scale it: the stage does, if any.
bool scaleByCompositor(live::LiveState& state, bool wanted) {
    live::CompositorScaler& scaler = state.compositorScaler;
    NativeWindow& window = state.window.window;
    if (!wanted || wholeNumberScale(state)) {
        const FrameSize drawable = drawableSize(window);
        scaler.stop(drawable.width, drawable.height);
        return false;
    }
    if (!scaler.started() && !state.compositorScalerFailed) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        state.compositorScalerFailed =
            !SDL_GetWindowWMInfo(window.sdl, &info) || info.subsystem != SDL_SYSWM_WAYLAND ||
            !scaler.start(info.info.wl.display, info.info.wl.surface, info.info.wl.egl_window);
    }
    if (!scaler.started())
        return false;
    if (state.stage.made())
        state.stage.destroy();
    FrameSize windowSize;
    SDL_GetWindowSize(window.sdl, &windowSize.width, &windowSize.height);
    scaler.fit(stagedSize(state), windowSize, drawableSize(window));
    return true;
}

// Makes or drops the stage for the next frame, at the opening and after each
// swap. Without one (no framebuffer objects) the show draws at the drawable's
// size instead.
void updateStage(live::LiveState& state) {
    NativeWindow& window = state.window.window;
    if (!window.sdl || state.stageFailed || SDL_GL_GetCurrentContext() != state.window.context ||
        isWindowLost(window.sdl))
        return;
    const bool wanted = wantsStage(state);
    if (onWayland() && scaleByCompositor(state, wanted))
        return;
    if (!wanted && state.stage.made())
        state.stage.destroy();
    const FrameSize staged = stagedSize(state);
    if (wanted && !state.stage.made() && !state.stage.create(staged.width, staged.height))
        state.stageFailed = true;
    if (!state.stage.made())
        state.shmScaler.stop();
    else if (!state.shmScaler.started() && onX11() && softwareRasteriser())
        startShmScaler(state, staged);
}

// The next frame's size: the stage's, or else the drawable's.
FrameSize nextFrameSize(const live::LiveState& state) {
    if (!state.window.window.sdl)
        return {};
    if (state.compositorScaler.started())
        return state.compositorScaler.frameSize();
    return state.stage.made() ? stagedSize(state) : drawableSize(state.window.window);
}

// With the debug trace on, one line each time the size the show draws at or
// the drawable's changes.
void reportFrameSize(live::LiveState& state) {
    const FrameSize frame = nextFrameSize(state);
    if (frame.width <= 0)
        return;
    const FrameSize drawable = drawableSize(state.window.window);
    if (frame.width == state.reportedFrameWidth && frame.height == state.reportedFrameHeight &&
        drawable.width == state.reportedDrawableWidth &&
        drawable.height == state.reportedDrawableHeight)
        return;
    state.reportedFrameWidth = frame.width;
    state.reportedFrameHeight = frame.height;
    state.reportedDrawableWidth = drawable.width;
    state.reportedDrawableHeight = drawable.height;
    char line[160];
    if (state.compositorScaler.started())
        std::snprintf(line, sizeof line,
                      "window: the show draws at %dx%d (%dx%d and bars), scaled by the compositor "
                      "to the %dx%d window\n",
                      frame.width, frame.height, stagedSize(state).width, stagedSize(state).height,
                      drawable.width, drawable.height);
    else if (state.shmScaler.started())
        std::snprintf(
            line, sizeof line,
            "window: the show draws at %dx%d, scaled on the CPU (%s) to the %dx%d "
            "window\n",
            frame.width, frame.height,
            live::ShmScaler::blends(frame.width, frame.height, drawable.width, drawable.height)
                ? "bilinear"
                : "whole pixels",
            drawable.width, drawable.height);
    else if (state.stage.made())
        std::snprintf(line, sizeof line,
                      "window: the show draws at %dx%d, scaled sharp to the %dx%d window\n",
                      frame.width, frame.height, drawable.width, drawable.height);
    else
        std::snprintf(line, sizeof line,
                      "window: the show draws at the window's own %dx%d pixels\n", frame.width,
                      frame.height);
    debugTrace(line);
}

// Sets the context's swap interval from the vsync choice; with the debug
// trace on, says which interval holds. A driver that takes neither -1 nor 1
// (or 0) keeps its own default, said so on the trace.
void setSwapInterval(const live::LiveState& state) {
    const bool set = state.vsync ? SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0
                                 : SDL_GL_SetSwapInterval(0) == 0;
    char line[160];
    if (set)
        std::snprintf(line, sizeof line, "window: swap interval %d (%s)\n",
                      SDL_GL_GetSwapInterval(),
                      state.vsync ? "in step with the display" : "--no-vsync");
    else
        std::snprintf(line, sizeof line, "window: swap interval left to the driver (%s)\n",
                      SDL_GetError());
    debugTrace(line);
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

// Holds a picture put by the CPU scaler until the display's next refresh, as
// the swap interval holds a swap: the display mode's refresh rate, counted
// from the first picture. A picture that comes late is let go at once and
// starts the count again. Where the display names no rate (Xvfb), none.
void waitForRefresh(live::LiveState& state) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(state.window.window.sdl);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    if (state.nextRefresh > now)
        std::this_thread::sleep_until(state.nextRefresh);
    else
        state.nextRefresh = now;
    state.nextRefresh += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / mode.refresh_rate));
}

void swap(live::LiveState& state) {
    SDL_Window* sdl = state.window.window.sdl;
    if (!sdl)
        return;
    // The stage is scaled to the drawable's size of the moment.
    const bool staged = state.stage.made() && SDL_GL_GetCurrentContext() == state.window.context;
    if (!isWindowLost(sdl)) {
        int drawableWidth = 0, drawableHeight = 0;
        SDL_GL_GetDrawableSize(sdl, &drawableWidth, &drawableHeight);
        if (staged && state.shmScaler.started()) {
            state.shmScaler.present(drawableWidth, drawableHeight);
            if (state.vsync)
                waitForRefresh(state);
        } else {
            if (staged)
                state.stage.beginPresent(drawableWidth, drawableHeight);
            SDL_GL_SwapWindow(sdl);
            if (staged)
                state.stage.endPresent();
        }
        checkWindowAfterSwap(sdl);
    }
    // On Wayland every later swap would wait its full timeout on the dead connection.
    endIfCompositorLost();
    // Once the window is gone the context is let go, so that the frames drawn
    // until the show takes the loss are drawn nowhere.
    if (isWindowLost(sdl))
        SDL_GL_MakeCurrent(sdl, nullptr);
}

// After the first frame of a window made full screen to reach its output:
// once the compositor has taken the frame (a round trip), it has put the
// window on that output, where the window stays out of full screen.
void leaveFullScreenOnOutput(live::LiveState& state) {
    SDL_Window* sdl = state.window.window.sdl;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdl, &info) && info.subsystem == SDL_SYSWM_WAYLAND)
        wl_display_roundtrip(info.info.wl.display);
    SDL_SetWindowFullscreen(sdl, 0);
    state.placingOnOutput = false;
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
    state.shmScaler.stop();
    const FrameSize drawable = drawableSize(window);
    state.compositorScaler.stop(drawable.width, drawable.height);
    if (SDL_GL_GetCurrentWindow() == window.sdl)
        SDL_GL_MakeCurrent(window.sdl, nullptr);
    live::stopFollowingScreen();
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
        if (!readDisplayMode(state.screen.display)) {
            result.failedStep = Step::readDisplayMode;
            return result;
        }
        chooseFullScreenMode(state, request.width, request.height);
        // The mode switch comes with the window.
        if (state.fullscreenModeChosen && !state.coversOutput && onX11())
            live::startModeKeeper();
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
    setSwapInterval(state);
    SDL_ShowWindow(state.window.window.sdl);
    SDL_RaiseWindow(state.window.window.sdl);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(state.window.window.sdl, &info) && info.subsystem == SDL_SYSWM_X11) {
        live::keepModeWithWindow(info.info.x11.window);
        if (coversOutput(state.window.window))
            live::followScreenSize(info.info.x11.window);
    }
    updateStage(state);
    reportFrameSize(state);
    result.opened = true;
    return result;
}

FrameSize frameSize() {
    return nextFrameSize(live::liveState());
}

bool present() {
    live::LiveState& state = live::liveState();
    const Event event = takeEvent(state);
    if (event == Event::quit)
        return false;
    glFlush();
    swap(state);
    if (state.placingOnOutput && state.window.window.sdl)
        leaveFullScreenOnOutput(state);
    if (state.window.window.sdl && !isWindowLost(state.window.window.sdl))
        live::refitToScreen();
    updateStage(state);
    reportFrameSize(state);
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
    state.shmScaler.stop();
    if (state.window.window.sdl) {
        const FrameSize drawable = drawableSize(state.window.window);
        state.compositorScaler.stop(drawable.width, drawable.height);
    }
    live::stopFollowingScreen();
    sdl::destroyWindowAndContext(state.window);
    // A compositor gone by now is told before SDL closes the connection.
    if (state.window.videoOpen)
        endIfCompositorLostBeforeClosing();
    sdl::closeVideo(state.window);
    // SDL has set the display's mode back by now.
    live::stopModeKeeper();
}

} // namespace platform::window

int platform::live::countDisplays() {
    const char* why = nullptr;
    if (!window::startVisibleVideo(why))
        return -1;
    const int count = SDL_GetNumVideoDisplays();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return count;
}
