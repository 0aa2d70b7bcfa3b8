// A music stream heard on a clock rather than through a sound device: the
// capture's virtual clock, the web page's audio clock. What the backends that
// play so share; the show's thread alone calls in.
#pragma once

#include "platform/playback_stream.h"

#include <cstdint>
#include <memory>

namespace platform {

struct ClockedStream {
    std::unique_ptr<PlaybackStream> stream;
    bool playing = false;
    // The position follows the clock from this anchor: output frame
    // anchorFrame was heard at tick anchorTick.
    std::uint32_t anchorTick = 0;
    std::uint64_t anchorFrame = 0;
    std::uint64_t renderedFrames = 0; // output frames rendered so far (position)

    // Anchors the position at the frame rendered last, heard now.
    void anchorNow();
    // Renders the stream up to the frame the clock says is heard now, so that
    // its ring of played samples ends there. Before play nothing moves.
    void catchUp();
    // Renders up to now, then moves the stream to output frame `frame`; false
    // (the position unchanged) if the stream cannot seek there. The caller
    // anchors the clock anew.
    bool seekTo(std::uint64_t frame);
    // The spectrum (spectrumBins magnitudes) of the frames heard now.
    void spectrumNow(float* magnitudes);
};

} // namespace platform
