// State shared by the live backend's window and services files: the screen chosen, the window, the
// chosen full-screen mode, the stage, the tick source, the Escape latch and the debug switch.
// Backend-internal; the audio file keeps its own (it shares a thread).
#pragma once

#include "platform/live/compositor_scaler.h"
#include "platform/live/live_control.h"
#include "platform/live/shm_scaler.h"
#include "platform/live/stage.h"
#include "platform/sdl/sdl_window.h"
#include "platform/services.h"

#include <SDL.h>

#include <chrono>

namespace platform::live {

struct LiveState {
    ScreenChoice screen;
    sdl::WindowState window;

    // The full-screen mode chosen when the display was switched; applied to
    // the full-screen window when it is made.
    SDL_DisplayMode fullscreenMode{};
    bool fullscreenModeChosen = false;
    // A full-screen window covers the output at the output's own size, with
    // no mode switch: asked for (desktop full screen), no mode of the show's
    // size, or a mode SDL can only emulate by stretching (Wayland).
    bool coversOutput = false;
    // A window (not full screen) made full screen to reach its output on
    // Wayland, until its first frame is shown.
    bool placingOnOutput = false;

    Resolution resolution;
    // The stage of the window's context, in use while the window's drawable
    // is not of the size the resolution asks for (never for a native one).
    Stage stage;
    // The stage could not be made: the show draws at the drawable's size, as
    // for a native resolution, and no stage is tried again.
    bool stageFailed = false;
    // On Wayland, in place of the stage: the window's buffer at the staged
    // size grown to the window's shape, scaled by the compositor, while it is
    // started. Failed:
    // the compositor offers no viewporter; the stage is used instead.
    CompositorScaler compositorScaler;
    bool compositorScalerFailed = false;
    // On X11 with a software rasteriser, the stage is scaled on the CPU and
    // put on the window by the scaler (no buffer swap) while it is started.
    ShmScaler shmScaler;
    // When vsync is on and the window's pictures are put by the scaler: the
    // display's next refresh (the clock's epoch before the first picture).
    std::chrono::steady_clock::time_point nextRefresh{};
    // The frame size and drawable size last reported on the debug trace.
    int reportedFrameWidth = 0, reportedFrameHeight = 0;
    int reportedDrawableWidth = 0, reportedDrawableHeight = 0;

    bool vsync = true; // see setVsync

    TickSource tickSource = nullptr; // null: SDL's millisecond clock

    // Latched by an SDL event watch when an Escape key-down event is queued, so
    // a press between two queries is reported even if the key is up again.
    bool escapePressedSinceQuery = false;
    bool escapeWatchInstalled = false;

    bool debugTrace = true; // debugTrace writes to stderr
};

// The one state of the backend, made on first use.
LiveState& liveState();

} // namespace platform::live
