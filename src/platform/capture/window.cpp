// Capture window backend: SDL's offscreen video driver (an EGL pbuffer, llvmpipe
// when there is no GPU), a virtual display of the capture's frame size that
// takes any full-screen mode, and a present that hands each frame to the
// capture sink. No desktop is ever touched.
#include "platform/window.h"

#include "platform/capture/capture_state.h"
#include "platform/report_error.h"
#include "platform/sdl/sdl_window.h"

#include <GL/gl.h>

#include <string>

namespace platform::window {

namespace {

bool openVideo(capture::CaptureState& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SIGINT and SIGTERM belong to the capture program, which stops the capture
    // cleanly; SDL would turn them into quit events that nothing reads here.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reportSdlError("capture window", "offscreen video");
        return false;
    }
    state.window.videoOpen = true;
    return true;
}

// The window is never shown: its surface is the offscreen framebuffer. One
// that cannot be made at a frame size of the capture's own is tried at the
// size the show asked for: when that works (and is destroyed again), the
// frame size is to blame, and the reason is kept for frameSizeRefusal()
// instead of being reported.
bool makeWindow(NativeWindow& window, bool withGL) {
    const Uint32 flags = SDL_WINDOW_HIDDEN | (withGL ? SDL_WINDOW_OPENGL : 0);
    window.sdl = SDL_CreateWindow(window.title, 0, 0, window.width, window.height, flags);
    if (window.sdl)
        return true;
    const std::string reason = SDL_GetError();
    capture::CaptureState& state = capture::captureState();
    if (window.width != state.requestedWidth || window.height != state.requestedHeight) {
        if (SDL_Window* requested = SDL_CreateWindow(window.title, 0, 0, state.requestedWidth,
                                                     state.requestedHeight, flags)) {
            SDL_DestroyWindow(requested);
            state.frameSizeRefusal = reason.empty() ? "refused" : reason;
            return false;
        }
    }
    reportError("capture window", "%s: %s", withGL ? "create OpenGL window" : "create window",
                reason.c_str());
    return false;
}

} // namespace

OpenResult open(const Request& request) {
    capture::CaptureState& state = capture::captureState();
    OpenResult result;
    if (!openVideo(state)) {
        result.failedStep = Step::windowSystem;
        return result;
    }
    // The virtual display's mode is always read and switched to; the window
    // covers it at the frame size.
    sdl::beginWindow(state.window, request);
    state.requestedWidth = request.width;
    state.requestedHeight = request.height;
    state.frameSizeRefusal.clear();
    if (state.frameWidth > 0) {
        state.window.window.width = state.frameWidth;
        state.window.window.height = state.frameHeight;
    }
    if (!makeWindow(state.window.window, false)) {
        result.failedStep = Step::createWindow;
        return result;
    }
    result.window = &state.window.window;
    result.opened =
        sdl::addCurrentContext(state.window, request.format, makeWindow, result.failedStep);
    // The OpenGL window (the pbuffer) refused at the frame size: a window of
    // that size cannot be made, which the show reports with no message box.
    if (!result.opened && !state.frameSizeRefusal.empty())
        result.failedStep = Step::createWindow;
    return result;
}

FrameSize frameSize() {
    const NativeWindow& window = capture::captureState().window.window;
    return window.sdl ? FrameSize{window.width, window.height} : FrameSize{};
}

bool present() {
    capture::CaptureState& state = capture::captureState();
    // Events are only ever the quit messages posted by postQuit().
    if (state.pendingQuits > 0) {
        --state.pendingQuits;
        return false;
    }
    glFlush();
    const NativeWindow& window = state.window.window;
    if (window.sdl) {
        capture::presentCapturedFrame(window.width, window.height);
        SDL_GL_SwapWindow(window.sdl);
    }
    return true;
}

void postQuit() {
    ++capture::captureState().pendingQuits;
}

void close() {
    capture::CaptureState& state = capture::captureState();
    sdl::destroyWindowAndContext(state.window);
    sdl::closeVideo(state.window);
}

} // namespace platform::window
