// One music stream as both audio backends play it: Ogg Vorbis decoding (a chained
// file link after link, each at its own rate and channel count), conversion to
// the output format, the playing flag and position, and the ring of the last
// frames handed to the output for the spectrum. Not thread-safe: a backend that
// renders on another thread guards every call with its one lock.
#pragma once

#include "platform/spectrum.h"

#include <cstdint>
#include <memory>

namespace platform {

class PlaybackStream {
  public:
    // Opens the file; null when it is missing, not a regular file or not Ogg
    // Vorbis (a debug line then names the reason, such as "Ogg Opus, not Ogg
    // Vorbis"; a missing file gets none).
    static std::unique_ptr<PlaybackStream> open(const char* path);
    ~PlaybackStream();
    PlaybackStream(const PlaybackStream&) = delete;
    PlaybackStream& operator=(const PlaybackStream&) = delete;

    void play() { playing = true; }
    bool isPlaying() const { return playing; }

    // Makes output frame `frame` (44100 Hz) the next one rendered. False, with the
    // position unchanged, when it lies past the end of the music.
    bool seek(std::uint64_t frame);

    // Writes `frames` stereo 16-bit frames at 44100 Hz into `out`: the music from
    // the current position while playing, silence before play and after the end.
    // Records what it wrote for playedSamples(). Returns the number of frames
    // of music written, the rest being silence.
    int render(std::int16_t* out, int frames);

    // Number of Ogg Vorbis links in the file: 1, or more for a chained file.
    int linkCount() const;
    // Channels of the first link (1 to 255).
    int firstLinkChannels() const;
    // Sample rate of the first link in Hz.
    long firstLinkRate() const;

    // Frames of rendered sound kept for playedSamples: enough to reach back
    // over a sound server's output latency (0.74 s).
    static constexpr int playedHistoryFrames = 32768;

    // Copies the mono mix of spectrumFrames rendered frames, oldest first, into
    // `samples` (full scale +-1.0; zeros where nothing was rendered), ready for
    // computeSpectrum. The block ends `framesBack` frames before the newest
    // rendered frame: 0 for the newest, up to playedHistoryFrames -
    // spectrumFrames (larger values are clamped).
    void playedSamples(float* samples, int framesBack = 0) const;

  private:
    PlaybackStream() = default;
    bool convertMore();

    struct Decoder;
    std::unique_ptr<Decoder> decoder;
    bool playing = false;
    bool decoderAtEnd = false;
    float played[playedHistoryFrames] = {}; // ring of mono samples
    int playedNext = 0;                     // index of the oldest sample in `played`
};

} // namespace platform
