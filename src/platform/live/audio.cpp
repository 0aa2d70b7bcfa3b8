// Live audio backend: one SDL output device at 44100 Hz stereo, fed by SDL's
// audio thread from the playing streams. The device keeps about 0.2 s of
// sound queued, so a busy machine does not starve a sound server, and the
// spectrum is taken from the sound that is leaving the speakers now.
#include "platform/audio.h"

#include "platform/playback_stream.h"
#include "platform/report_error.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Frames per device buffer (93 ms). SDL fills the next buffer while the sound
// server plays what it holds of the last ones, so a busy machine may stall the
// show's threads for about this long without a dropout (512 frames were far
// too few). It is also the most the music can start late: SDL may hand the
// device one buffer of silence before the first one with music.
constexpr int deviceBufferFrames = 4096;

// How long the first device buffer waits for the music to start: a stream
// played and then positioned, as the music is started. The device opens just
// before that; without the wait its first buffers would be silence, and the
// music would be heard that much late. Waiting for the position too keeps the
// first buffer from playing the track's start before a seek back to it.
constexpr std::chrono::milliseconds firstBufferWait{250};

using Clock = std::chrono::steady_clock;

// The one place where the main thread and the audio thread meet: `lock` guards
// everything here but `device`, which only the main thread touches; nothing
// else is shared.
struct AudioState {
    std::mutex lock;
    std::condition_variable streamStarted; // signalled under `lock` when started
    SDL_AudioDeviceID device = 0;
    int bufferFrames = 0; // frames per device buffer, as SDL granted them
    std::vector<std::unique_ptr<PlaybackStream>> streams; // handle = index + 1
    bool anyStarted = false;                              // a playing stream was positioned
    bool firstBufferDone = false;                         // audio thread only
    Clock::time_point lastBufferTime;                     // when the newest buffer was mixed
    bool anyBufferMixed = false;                          // lastBufferTime is set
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

// Frames mixed but not yet heard, `now`. SDL mixes a buffer as soon as the
// output has taken the last of the one before; the output then holds about
// three fifths of a buffer (measured with bench/spectrum_sync on PipeWire,
// which SDL reaches through its PulseAudio driver), so the newest buffer's
// first frame is heard that long after it was mixed, and one frame leaves per
// 1/44100 s after that. 0 before anything was mixed. Called under `lock`.
int framesNotHeard(const AudioState& state, Clock::time_point now) {
    if (!state.anyBufferMixed)
        return 0;
    const int queued = state.bufferFrames * 3 / 5;
    const double elapsed = std::chrono::duration<double>(now - state.lastBufferTime).count();
    const int left = state.bufferFrames + queued - static_cast<int>(elapsed * audioOutputRate);
    return std::clamp(left, queued, state.bufferFrames + queued);
}

// Runs on SDL's audio thread whenever the device wants `bytes` more bytes: mixes
// every stream (each renders silence until played) into the device buffer,
// clipping the sum. Never fails; with no stream it writes silence. The first
// buffer waits up to firstBufferWait for the music to start, so that the music
// is at the head of the output.
void SDLCALL fillDeviceBuffer(void*, Uint8* out, int bytes) {
    AudioState& state = audioState();
    const int frames = bytes / audioBytesPerFrame;
    auto* samples = reinterpret_cast<std::int16_t*>(out);
    std::unique_lock<std::mutex> guard(state.lock);
    if (!state.firstBufferDone) {
        state.streamStarted.wait_for(guard, firstBufferWait, [&] { return state.anyStarted; });
        state.firstBufferDone = true;
    }
    state.lastBufferTime = Clock::now();
    state.anyBufferMixed = true;
    std::fill(samples, samples + 2 * frames, 0);
    state.mixBuffer.resize(2 * static_cast<size_t>(frames));
    for (auto& stream : state.streams) {
        stream->render(state.mixBuffer.data(), frames);
        for (int i = 0; i < 2 * frames; ++i)
            samples[i] = static_cast<std::int16_t>(
                std::clamp(samples[i] + state.mixBuffer[i], -32768, 32767));
    }
}

// ALSA's library writes every step of a failed device search to stderr
// ("ALSA lib ... cannot find card '0'", eight lines with no sound card) while
// SDL looks for a device through it; SDL's own error says what failed, and the
// show reports that in one line. SDL loads the same libasound, which has one
// handler for the process.
extern "C" void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// SDL's drivers that reach a sound card without a sound server.
bool isDeviceDriver(const char* driver) {
    return driver && (std::strcmp(driver, "alsa") == 0 || std::strcmp(driver, "dsp") == 0 ||
                      std::strcmp(driver, "sndio") == 0);
}

// Says why no output opened, in one line: where SDL fell through to a sound
// card's driver (no sound server answered) and that driver knows no output
// device, none was found; otherwise SDL's error.
void reportNoOutput() {
    if (isDeviceDriver(SDL_GetCurrentAudioDriver()) && SDL_GetNumAudioDevices(0) <= 0)
        reportError("audio", "no sound server or sound device was found (%s)", SDL_GetError());
    else
        reportSdlError("audio", nullptr);
}

// Closes the device and SDL's sound driver, ending their threads. SDL's
// drivers watch for devices on a thread of the lowest priority; left to the
// process's exit, that thread is often its last one and frees the whole
// process's memory at that priority: on a busy machine the show took 2 to
// 100 s to end after Escape. Called once no device opens, or at the exit
// (the show never stops its music, and the window has closed by then).
void quitSdlAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

bool openAudioOutput() {
    AudioState& state = audioState();
    if (state.device != 0)
        return true;
    snd_lib_error_set_handler(dropAlsaMessage);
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
    // No allowed changes but the buffer size: SDL converts to whatever the
    // hardware needs.
    SDL_AudioSpec have{};
    state.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (state.device == 0) {
        reportNoOutput();
        quitSdlAudio(); // its device watching would go on for nothing
        return false;
    }
    std::atexit(quitSdlAudio);
    // Runs from now on (at once, so that SDL hands the device as little
    // silence as it can before the first buffer waits for the music).
    SDL_PauseAudioDevice(state.device, 0);
    std::lock_guard<std::mutex> guard(state.lock);
    state.bufferFrames = have.samples;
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
    if (!stream || !stream->seek(bytePosition / audioBytesPerFrame))
        return false;
    if (stream->isPlaying()) {
        state.anyStarted = true;
        state.streamStarted.notify_all();
    }
    return true;
}

bool getAudioStreamSpectrum(AudioStreamHandle handle, float* magnitudes) {
    AudioState& state = audioState();
    float samples[spectrumFrames];
    {
        std::lock_guard<std::mutex> guard(state.lock);
        PlaybackStream* stream = findStream(state, handle);
        if (!stream)
            return false;
        stream->playedSamples(samples, framesNotHeard(state, Clock::now()));
    }
    computeSpectrum(samples, magnitudes);
    return true;
}

} // namespace platform
