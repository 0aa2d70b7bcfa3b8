// ClockedStream: a stream's position follows the tick count; see clocked_stream.h.
#include "platform/clocked_stream.h"

#include "platform/audio.h"
#include "platform/services.h"
#include "platform/spectrum.h"

#include <algorithm>

namespace platform {

// Ties the current tick to renderedFrames. Needed after a successful seekTo, or catchUp would go
// on counting from the old position.
void ClockedStream::anchorNow() {
    anchorTick = tickCount();
    anchorFrame = renderedFrames;
}

bool ClockedStream::seekTo(std::uint64_t frame) {
    // Play up to the present first, so the history holds what was heard before the jump.
    catchUp();
    if (!stream->seek(frame))
        return false;
    renderedFrames = frame;
    return true;
}

void ClockedStream::catchUp() {
    if (!playing)
        return;
    const std::uint32_t elapsedMs = tickCount() - anchorTick;
    // Counted from the anchor, not summed per call, so rounding never builds up: 10 ms gives 441
    // frames, 1 ms gives 44.
    const std::uint64_t now = anchorFrame + std::uint64_t{elapsedMs} * audioOutputRate / 1000;
    constexpr int chunkFrames = 4096;
    static std::int16_t scratch[2 * chunkFrames];
    while (renderedFrames < now) {
        const int frames =
            static_cast<int>(std::min<std::uint64_t>(chunkFrames, now - renderedFrames));
        // The samples are dropped; what counts is the played history render fills for spectrumNow.
        // Past the music's end it is silence, so the full count still holds.
        stream->render(scratch, frames);
        renderedFrames += static_cast<std::uint64_t>(frames);
    }
}

void ClockedStream::spectrumNow(float* magnitudes) {
    catchUp();
    float samples[spectrumFrames];
    stream->playedSamples(samples);
    computeSpectrum(samples, magnitudes);
}

} // namespace platform
