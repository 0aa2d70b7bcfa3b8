// The capture backend's virtual clock and frame hand-over.
#include "platform/capture/capture_state.h"

#include <GL/gl.h>

#include <algorithm>

namespace platform::capture {

// Time here is a count of presented frames, with no real clock read. Ticks are recomputed from
// that count on each call, presenting a frame raises it, and the music start saves the current
// tick and restarts the count at zero. The setters and the clock share one static state without
// locking.
CaptureState& captureState() {
    static CaptureState state;
    return state;
}

std::uint32_t virtualTicks() {
    const CaptureState& state = captureState();
    if (!state.musicStarted) {
        return static_cast<std::uint32_t>(frameTimeMs(state.framesPresented, state.rate));
    }
    const std::uint64_t index = state.framesPresented;
    const std::uint32_t demoTime = state.timeline
                                       ? state.timeline(index)
                                       : static_cast<std::uint32_t>(frameTimeMs(index, state.rate));
    return state.musicStartTick + demoTime;
}

void startMusicClock() {
    CaptureState& state = captureState();
    if (state.musicStarted)
        return;
    // The tick is read before the flag and the count change, because virtualTicks() depends on
    // both. After 90 loading frames at 60 per second it saves 1500, and video frame 0 also reads
    // 1500, so the counter does not jump.
    state.musicStartTick = virtualTicks();
    state.musicStarted = true;
    state.framesPresented = 0;
}

void presentCapturedFrame(int width, int height) {
    CaptureState& state = captureState();
    if (state.sink) {
        CapturedFrame frame;
        if (state.sinkWantsPixels && width > 0 && height > 0) {
            state.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            // Whatever pixel-store state the show left, read tightly packed rows.
            glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
            // Four-byte pixels make each row a multiple of 4, so this alignment adds no padding.
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            glPixelStorei(GL_PACK_SKIP_ROWS, 0);
            glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
            glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
            glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
            const GLenum format = state.sinkPixelOrder == PixelOrder::bgra ? GL_BGRA : GL_RGBA;
            glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, state.pixels.data());
            glPopClientAttrib();
            frame.pixels = state.pixels.data();
        } else {
            glFinish();
        }
        frame.width = width;
        frame.height = height;
        frame.clockStarted = state.musicStarted;
        // Unsigned subtraction gives back the timeline's value even if the tick sum wrapped.
        frame.demoTime = state.musicStarted ? virtualTicks() - state.musicStartTick : 0;
        frame.index = state.framesPresented;
        state.sink(frame);
    }
    // Counted after the sink returns, so ticks read inside it still belong to this frame; frames
    // count without a sink too.
    ++state.framesPresented;
}

void setFrameRate(FrameRate rate) {
    // A new rate also rescales frames already counted in this phase: 120 frames read 2000 ms at 60
    // per second, 4000 at 30.
    captureState().rate = FrameRate{std::max(rate.frames, 1u), std::max(rate.seconds, 1u)};
}

void setFrameTimeline(FrameTimeline timeline) {
    captureState().timeline = std::move(timeline);
}

void setFrameSink(FrameSink sink, bool wantsPixels, PixelOrder order) {
    CaptureState& state = captureState();
    state.sink = std::move(sink);
    state.sinkWantsPixels = wantsPixels;
    state.sinkPixelOrder = order;
}

void setFrameSize(int width, int height) {
    CaptureState& state = captureState();
    const bool sized = width > 0 && height > 0;
    state.frameWidth = sized ? width : 0;
    state.frameHeight = sized ? height : 0;
}

const char* frameSizeRefusal() {
    return captureState().frameSizeRefusal.c_str();
}

void setDebugOutput(std::FILE* out) {
    captureState().debugOutput = out;
}

} // namespace platform::capture
