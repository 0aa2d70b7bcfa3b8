// State shared by the web backend's window, services and audio: the canvas's
// WebGL context, the clocks (the page's real one, the audio clock once the
// music plays, or the virtual clock of the still mode) and the queued quit
// messages. Backend-internal; every call comes from the show's one thread.
#pragma once

#include "platform/services.h"

#include <emscripten/html5.h>

#include <cstdint>
#include <vector>

namespace platform {

// The window behind a WindowHandle: the page's canvas.
struct NativeWindow {
    const char* title = nullptr;
    bool hasContext = false;
};

namespace web {

struct WebState {
    NativeWindow window;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    int pendingQuits = 0;
    TickSource tickSource = nullptr; // null: the backend's own clock

    // The still mode (index.html?at=MS,...): demo times to stop at, rising;
    // empty for the real page, which runs on the page's and the audio clock.
    std::vector<std::uint32_t> stops;
    std::size_t nextStop = 0;
    std::uint64_t framesPresented = 0; // in the current phase: loading, then the show
    std::uint64_t gridFrames = 0;      // show frames on the 60 fps grid presented so far
    bool musicStarted = false;         // the virtual clock's demo time 0 is set
    std::uint32_t musicStartTick = 0;

    // The real page's clock while music plays: the tick at the music's start
    // plus what the audio clock says has been heard of it.
    bool audioClock = false;
    double audioClockBase = 0; // ms
};

// The one state of the backend, made on first use (reading the page's stops).
WebState& webState();

bool stillMode();

// The virtual clock (the still mode): 60 frames a second from 0 while
// loading; after the music start the demo time of the next frame: the next
// point of the 60 fps grid or the next stop, whichever comes first.
std::uint32_t virtualTicks();

// Marks the music start on the virtual clock; only the first call counts.
void startVirtualMusicClock();

// Advances the virtual clock past the frame just presented; at a stop, waits
// for the page to take its still.
void advanceVirtualClock();

} // namespace web

} // namespace platform
