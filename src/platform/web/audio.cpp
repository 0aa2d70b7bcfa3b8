// Web audio backend: the music is decoded by the shared stream code (libvorbis
// compiled to wasm) and handed whole to the page's AudioContext, which plays
// it; the show's clock is then the audio clock (services.cpp), and the
// spectrum is that of the frames the audio clock says are heard now, rendered
// by the stream as the capture backend renders it. In the still mode there is
// no sound: the position follows the virtual clock, as in a capture.
#include "platform/audio.h"

#include "platform/clocked_stream.h"
#include "platform/playback_stream.h"
#include "platform/report_error.h"
#include "platform/web/web_page.h"
#include "platform/web/web_state.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace {

struct WebStream : ClockedStream {
    std::string path;
};

struct AudioState {
    bool outputOpen = false;             // the page's AudioContext runs
    std::vector<WebStream> streams;      // handle = index + 1
    std::vector<std::int16_t> pageMusic; // the whole music as the page plays it
    AudioStreamHandle pageMusicOf = 0;   // the stream pageMusic was decoded from
};

AudioState& audioState() {
    static AudioState state;
    return state;
}

WebStream* findStream(AudioStreamHandle handle) {
    auto& streams = audioState().streams;
    if (handle == 0 || handle > streams.size())
        return nullptr;
    return &streams[handle - 1];
}

// The whole music of `s`, decoded once from its file's start.
const std::vector<std::int16_t>& pageMusicOf(AudioStreamHandle handle, const WebStream& s) {
    AudioState& state = audioState();
    if (state.pageMusicOf == handle)
        return state.pageMusic;
    state.pageMusic.clear();
    state.pageMusicOf = handle;
    const std::unique_ptr<PlaybackStream> whole = PlaybackStream::open(s.path.c_str());
    if (!whole)
        return state.pageMusic;
    whole->play();
    constexpr int chunkFrames = 1 << 16;
    for (;;) {
        const std::size_t at = state.pageMusic.size();
        state.pageMusic.resize(at + 2 * chunkFrames);
        const int music = whole->render(&state.pageMusic[at], chunkFrames);
        state.pageMusic.resize(at + 2 * static_cast<std::size_t>(music));
        if (music < chunkFrames)
            return state.pageMusic;
    }
}

// Starts the page's sound at the stream's position and the audio clock with it.
void startPageMusic(AudioStreamHandle handle, WebStream& s) {
    web::WebState& web = web::webState();
    s.anchorNow();
    if (!audioState().outputOpen)
        return;
    const std::vector<std::int16_t>& music = pageMusicOf(handle, s);
    const std::uint64_t frames = music.size() / 2;
    const std::uint64_t from = std::min(s.renderedFrames, frames);
    if (!web::playPageMusic(music.data() + 2 * from, frames - from)) {
        reportError("audio", "the page could not play the music");
        return;
    }
    web.audioClockBase = s.anchorTick;
    web.audioClock = true;
}

} // namespace

// In the still mode this is where demo time 0 is set; in the real page it
// asks the viewer for the click that lets the browser start sound.
bool openAudioOutput() {
    if (web::stillMode()) {
        web::startVirtualMusicClock();
        return true;
    }
    AudioState& state = audioState();
    if (!state.outputOpen) {
        state.outputOpen = web::waitForSoundStart();
        if (!state.outputOpen)
            reportError("audio", "the browser plays no sound here (no AudioContext runs)");
    }
    return state.outputOpen;
}

AudioStreamHandle openAudioStream(const char* path) {
    std::unique_ptr<PlaybackStream> stream = PlaybackStream::open(path);
    if (!stream)
        return 0;
    auto& streams = audioState().streams;
    streams.push_back(WebStream{{std::move(stream)}, path});
    return static_cast<AudioStreamHandle>(streams.size());
}

bool playAudioStream(AudioStreamHandle handle) {
    WebStream* s = findStream(handle);
    if (!s)
        return false;
    if (web::stillMode())
        web::startVirtualMusicClock();
    if (!s->playing) {
        s->stream->play();
        s->playing = true;
        if (web::stillMode()) {
            s->anchorNow();
        } else {
            startPageMusic(handle, *s);
        }
    }
    return true;
}

bool setAudioStreamPosition(AudioStreamHandle handle, std::uint64_t bytePosition) {
    WebStream* s = findStream(handle);
    if (!s)
        return false;
    if (!s->seekTo(bytePosition / audioBytesPerFrame))
        return false;
    if (s->playing && !web::stillMode()) {
        startPageMusic(handle, *s);
    } else {
        s->anchorNow();
    }
    return true;
}

bool getAudioStreamSpectrum(AudioStreamHandle handle, float* magnitudes) {
    WebStream* s = findStream(handle);
    if (!s)
        return false;
    s->spectrumNow(magnitudes);
    return true;
}

} // namespace platform
