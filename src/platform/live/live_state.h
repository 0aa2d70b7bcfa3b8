// State shared by the live backend's window and services files: the windows
// made so far, the chosen full-screen mode, the tick source and the Escape
// latch. Backend-internal; the audio file keeps its own (it shares a thread).
#pragma once

#include "platform/sdl_window.h"
#include "platform/services.h"

#include <SDL.h>

namespace platform::live {

struct LiveState {
    SdlWindowState windows;

    // The full-screen mode chosen by switchDisplayMode; applied to full-screen
    // windows when they are made.
    SDL_DisplayMode fullscreenMode{};
    bool fullscreenModeChosen = false;

    TickSource tickSource = nullptr; // null: SDL's millisecond clock

    // Latched by an SDL event watch when an Escape key-down event is queued, so
    // a press between two queries is reported even if the key is up again.
    bool escapePressedSinceQuery = false;
    bool escapeWatchInstalled = false;
};

// The one state of the backend, made on first use: the show's window is made
// during static initialisation.
LiveState& liveState();

} // namespace platform::live
