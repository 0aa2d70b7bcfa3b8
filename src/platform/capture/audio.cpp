// Capture audio backend: no device. Streams are decoded on the show's thread,
// and a playing stream's "now playing" position follows the virtual clock, so
// the spectrum of a frame is that of the music at the frame's demo time.
#include "platform/audio.h"

#include "platform/capture/capture_state.h"
#include "platform/clocked_stream.h"
#include "platform/playback_stream.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

// Only the show's thread calls in: no lock.
std::vector<ClockedStream>& capturedStreams() {
    static std::vector<ClockedStream> streams; // handle = index + 1
    return streams;
}

ClockedStream* findStream(AudioStreamHandle handle) {
    auto& streams = capturedStreams();
    if (handle == 0 || handle > streams.size())
        return nullptr;
    return &streams[handle - 1];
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
    streams.push_back(ClockedStream{std::move(stream)});
    return static_cast<AudioStreamHandle>(streams.size());
}

bool playAudioStream(AudioStreamHandle handle) {
    ClockedStream* s = findStream(handle);
    if (!s)
        return false;
    capture::startMusicClock();
    if (!s->playing) {
        s->stream->play();
        s->playing = true;
        s->anchorNow();
    }
    return true;
}

bool setAudioStreamPosition(AudioStreamHandle handle, std::uint64_t bytePosition) {
    ClockedStream* s = findStream(handle);
    if (!s)
        return false;
    if (!s->seekTo(bytePosition / audioBytesPerFrame))
        return false;
    s->anchorNow();
    return true;
}

bool getAudioStreamSpectrum(AudioStreamHandle handle, float* magnitudes) {
    ClockedStream* s = findStream(handle);
    if (!s)
        return false;
    s->spectrumNow(magnitudes);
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
