// Capture audio backend: no device. Streams are decoded on the show's thread,
// and a playing stream's "now playing" position follows the virtual clock, so
// the spectrum of a frame is that of the music at the frame's demo time.
#include "platform/audio.h"

#include "platform/capture/capture_state.h"
#include "platform/playback_stream.h"
#include "platform/services.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct CapturedStream {
    std::unique_ptr<PlaybackStream> stream;
    bool playing = false;
    // The position follows the clock from this anchor: output frame
    // anchorFrame was playing at tick anchorTick.
    std::uint32_t anchorTick = 0;
    std::uint64_t anchorFrame = 0;
    std::uint64_t renderedFrames = 0; // output frames rendered so far (position)
};

// Only the show's thread calls in: no lock.
std::vector<CapturedStream>& capturedStreams() {
    static std::vector<CapturedStream> streams; // handle = index + 1
    return streams;
}

CapturedStream* findStream(AudioStreamHandle handle) {
    auto& streams = capturedStreams();
    if (handle == 0 || handle > streams.size())
        return nullptr;
    return &streams[handle - 1];
}

// Renders the stream up to the frame that the clock says is playing now, so
// that its ring of played samples ends there. Before play nothing moves.
void catchUp(CapturedStream& s) {
    if (!s.playing)
        return;
    const std::uint32_t elapsedMs = tickCount() - s.anchorTick;
    const std::uint64_t now = s.anchorFrame + std::uint64_t{elapsedMs} * audioOutputRate / 1000;
    constexpr int chunkFrames = 4096;
    static std::int16_t scratch[2 * chunkFrames];
    while (s.renderedFrames < now) {
        const int frames =
            static_cast<int>(std::min<std::uint64_t>(chunkFrames, now - s.renderedFrames));
        s.stream->render(scratch, frames);
        s.renderedFrames += static_cast<std::uint64_t>(frames);
    }
}

} // namespace

// The music start: this is where the capture's demo time 0 is set, so the
// video starts with the music whether or not the file then opens.
bool openAudioOutput() {
    capture::startMusicClock();
    return true;
}

AudioStreamHandle openAudioStream(const char* path) {
    std::unique_ptr<PlaybackStream> stream = PlaybackStream::open(path);
    if (!stream)
        return 0;
    auto& streams = capturedStreams();
    streams.push_back(CapturedStream{std::move(stream)});
    return static_cast<AudioStreamHandle>(streams.size());
}

bool playAudioStream(AudioStreamHandle handle) {
    CapturedStream* s = findStream(handle);
    if (!s)
        return false;
    capture::startMusicClock();
    if (!s->playing) {
        s->stream->play();
        s->playing = true;
        s->anchorTick = tickCount();
        s->anchorFrame = s->renderedFrames;
    }
    return true;
}

bool setAudioStreamPosition(AudioStreamHandle handle, std::uint64_t bytePosition) {
    CapturedStream* s = findStream(handle);
    if (!s)
        return false;
    catchUp(*s);
    const std::uint64_t frame = bytePosition / audioBytesPerFrame;
    if (!s->stream->seek(frame))
        return false;
    s->anchorTick = tickCount();
    s->anchorFrame = frame;
    s->renderedFrames = frame;
    return true;
}

bool getAudioStreamSpectrum(AudioStreamHandle handle, float* magnitudes) {
    CapturedStream* s = findStream(handle);
    if (!s)
        return false;
    catchUp(*s);
    float samples[spectrumFrames];
    s->stream->playedSamples(samples);
    computeSpectrum(samples, magnitudes);
    return true;
}

namespace capture {

bool decodeMusic(const char* path, std::uint64_t first, std::uint64_t frames,
                 std::vector<std::int16_t>& samples, std::uint64_t* musicFrames) {
    std::unique_ptr<PlaybackStream> stream = PlaybackStream::open(path);
    if (!stream)
        return false;
    samples.assign(2 * frames, 0);
    if (musicFrames)
        *musicFrames = 0;
    // A start past the music's end leaves the silence as it is.
    if (!stream->seek(first))
        return true;
    stream->play();
    constexpr std::uint64_t chunkFrames = 1 << 16;
    for (std::uint64_t done = 0; done < frames;) {
        const int n = static_cast<int>(std::min(chunkFrames, frames - done));
        const int music = stream->render(&samples[2 * done], n);
        if (musicFrames)
            *musicFrames += static_cast<std::uint64_t>(music);
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool musicPlaysUnconverted(const char* path) {
    const std::unique_ptr<PlaybackStream> stream = PlaybackStream::open(path);
    return stream && stream->linkCount() == 1 && stream->firstLinkChannels() == 2 &&
           stream->firstLinkRate() == audioOutputRate;
}

} // namespace capture

} // namespace platform
