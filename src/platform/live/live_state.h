// State shared by the live backend's window and services files: the window, the chosen full-screen
// mode, the stage, the tick source and the Escape latch. Backend-internal; the audio file keeps its
// own (it shares a thread).
#pragma once

#include "platform/live/stage.h"
#include "platform/sdl/sdl_window.h"
#include "platform/services.h"

#include <SDL.h>

namespace platform::live {

struct LiveState {
    sdl::WindowState window;

    // The full-screen mode chosen when the display was switched; applied to
    // the full-screen window when it is made.
    SDL_DisplayMode fullscreenMode{};
    bool fullscreenModeChosen = false;
    // True on Wayland when that mode is not the output's own, which SDL would
    // emulate by stretching the picture over the output. Full-screen windows
    // then cover the output at its own size and the show draws on the stage.
    bool fullscreenModeEmulated = false;

    // The stage of the window's context, made when the context is made current
    // on a full-screen window that covers the output.
    Stage stage;
    // The stage could not be made: the window shows the emulated mode,
    // stretched, and no stage is tried again.
    bool stageFailed = false;

    TickSource tickSource = nullptr; // null: SDL's millisecond clock

    // Latched by an SDL event watch when an Escape key-down event is queued, so
    // a press between two queries is reported even if the key is up again.
    bool escapePressedSinceQuery = false;
    bool escapeWatchInstalled = false;
};

// The one state of the backend, made on first use.
LiveState& liveState();

} // namespace platform::live
