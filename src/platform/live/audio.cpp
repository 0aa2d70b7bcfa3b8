// Live audio backend: one SDL output device at 44100 Hz stereo, fed by SDL's
// audio thread from the playing streams.
#include "platform/audio.h"

#include "platform/playback_stream.h"
#include "platform/report_error.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Frames per device buffer: about 12 ms, so the music is heard soon after play.
constexpr int deviceBufferFrames = 512;

// The one place where the main thread and the audio thread meet: `lock` guards
// `streams` and everything inside them; nothing else is shared.
struct AudioState {
    std::mutex lock;
    SDL_AudioDeviceID device = 0;
    std::vector<std::unique_ptr<PlaybackStream>> streams; // handle = index + 1
    std::vector<std::int16_t> mixBuffer;                  // audio thread only
};

// Made on first use and never destroyed, so the audio thread can run on safely
// while the process exits.
AudioState& audioState() {
    static AudioState* state = new AudioState;
    return *state;
}

PlaybackStream* findStream(AudioState& state, AudioStreamHandle handle) {
    if (handle == 0 || handle > state.streams.size())
        return nullptr;
    return state.streams[handle - 1].get();
}

// Runs on SDL's audio thread whenever the device wants `bytes` more bytes: mixes
// every stream (each renders silence until played) into the device buffer,
// clipping the sum. Never fails; with no stream it writes silence.
void SDLCALL fillDeviceBuffer(void*, Uint8* out, int bytes) {
    AudioState& state = audioState();
    const int frames = bytes / audioBytesPerFrame;
    auto* samples = reinterpret_cast<std::int16_t*>(out);
    std::lock_guard<std::mutex> guard(state.lock);
    std::fill(samples, samples + 2 * frames, 0);
    state.mixBuffer.resize(2 * static_cast<size_t>(frames));
    for (auto& stream : state.streams) {
        stream->render(state.mixBuffer.data(), frames);
        for (int i = 0; i < 2 * frames; ++i)
            samples[i] = static_cast<std::int16_t>(
                std::clamp(samples[i] + state.mixBuffer[i], -32768, 32767));
    }
}

} // namespace

bool openAudioOutput() {
    AudioState& state = audioState();
    if (state.device != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reportSdlError("audio", nullptr);
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = audioOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = deviceBufferFrames;
    want.callback = fillDeviceBuffer;
    // No allowed changes: SDL converts to whatever the hardware needs.
    SDL_AudioSpec have{};
    state.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (state.device == 0) {
        reportSdlError("audio", nullptr);
        return false;
    }
    // Runs from now on; streams render silence until they are played.
    SDL_PauseAudioDevice(state.device, 0);
    return true;
}

AudioStreamHandle openAudioStream(const char* path) {
    std::unique_ptr<PlaybackStream> stream = PlaybackStream::open(path);
    if (!stream)
        return 0;
    AudioState& state = audioState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.streams.push_back(std::move(stream));
    return static_cast<AudioStreamHandle>(state.streams.size());
}

bool playAudioStream(AudioStreamHandle handle) {
    AudioState& state = audioState();
    std::lock_guard<std::mutex> guard(state.lock);
    PlaybackStream* stream = findStream(state, handle);
    if (!stream)
        return false;
    stream->play();
    return true;
}

bool setAudioStreamPosition(AudioStreamHandle handle, std::uint64_t bytePosition) {
    AudioState& state = audioState();
    std::lock_guard<std::mutex> guard(state.lock);
    PlaybackStream* stream = findStream(state, handle);
    return stream && stream->seek(bytePosition / audioBytesPerFrame);
}

bool getAudioStreamSpectrum(AudioStreamHandle handle, float* magnitudes) {
    AudioState& state = audioState();
    float samples[spectrumFrames];
    {
        std::lock_guard<std::mutex> guard(state.lock);
        PlaybackStream* stream = findStream(state, handle);
        if (!stream)
            return false;
        stream->playedSamples(samples);
    }
    computeSpectrum(samples, magnitudes);
    return true;
}

} // namespace platform
