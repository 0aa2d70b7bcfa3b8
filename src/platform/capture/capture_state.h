// State shared by the capture backend's services, window and audio files: the
// virtual clock, the frame sink, the debug-output target, the window and the
// queued quit messages. Backend-internal.
#pragma once

#include "platform/capture/capture_control.h"
#include "platform/sdl/sdl_window.h"
#include "platform/services.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::capture {

struct CaptureState {
    FrameRate rate;
    FrameTimeline timeline; // null: frameTimeMs(index, rate)
    FrameSink sink;
    bool sinkWantsPixels = false;
    PixelOrder sinkPixelOrder = PixelOrder::rgba;
    std::FILE* debugOutput = stderr;

    // Frames presented so far in the current phase: loading frames until the
    // music starts, video frames after it.
    std::uint64_t framesPresented = 0;
    bool musicStarted = false;
    // Virtual tick counter value at the music start (ms); demo time 0.
    std::uint32_t musicStartTick = 0;
    std::vector<std::uint8_t> pixels; // read-back buffer, in sinkPixelOrder

    // The frame size set by setFrameSize; 0 x 0: the window's requested size.
    int frameWidth = 0;
    int frameHeight = 0;
    // The size the show asked for in the current open(), which a window at the
    // frame size is tried against when it cannot be made.
    int requestedWidth = 0;
    int requestedHeight = 0;
    // Why the current open() could make no window at the frame size; "" when
    // it could (frameSizeRefusal()).
    std::string frameSizeRefusal;

    TickSource tickSource = nullptr; // null: the virtual clock
    sdl::WindowState window;
    // Quit messages posted and not yet taken by present().
    int pendingQuits = 0;
};

// The one state of the backend, made on first use.
CaptureState& captureState();

// The virtual tick counter: frameTimeMs(frames, rate) while loading, from 0;
// after the music start, musicStartTick plus the timeline's demo time of the
// next video frame. Sleeps do not move it.
std::uint32_t virtualTicks();

// Marks the music start: demo time 0 is now, and the frames presented from
// here on are video frames. Only the first call counts.
void startMusicClock();

// Reads the frame just drawn (when the sink wants pixels), hands it to the
// sink and advances the virtual clock by one frame.
void presentCapturedFrame(int width, int height);

} // namespace platform::capture
