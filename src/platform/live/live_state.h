// State shared by the live backend's window and services files: the windows
// made so far, the chosen full-screen mode, the stage, the tick source and the
// Escape latch. Backend-internal; the audio file keeps its own (it shares a thread).
#pragma once

#include "platform/live/stage.h"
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
    // True on Wayland when that mode is not the output's own, which SDL would
    // emulate by stretching the picture over the output. Full-screen windows
    // then cover the output at its own size and the show draws on the stage.
    bool fullscreenModeEmulated = false;

    // The stage, made for stageContext the first time that context is made
    // current on the full-screen stageWindow; both null while there is none.
    Stage stage;
    NativeWindow* stageWindow = nullptr;
    NativeGLContext* stageContext = nullptr;
    // The stage could not be made: windows show the emulated mode, stretched,
    // and no stage is tried again.
    bool stageFailed = false;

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
