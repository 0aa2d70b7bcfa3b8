// The music module's state and its calls into the audio layer.
#include "music/music.h"

#include "platform/audio.h"

float SpectrumBuffer[1024];
std::uint32_t musicStream = 0;
platform::WindowHandle musicWindow = nullptr;

namespace {

// Bytes per second of music in the output format: 44100 frames of two 16-bit samples.
constexpr double bytesPerSecond = 176400.0;

void reportMusicFailure(const char* text) {
    platform::showMessageBox(musicWindow, text, "BASS");
}

} // namespace

void initMusic(platform::WindowHandle window) {
    musicWindow = window;
    if (!platform::openAudioOutput())
        reportMusicFailure("BASS error");
}

void openMusicStream(const char* file) {
    musicStream = platform::openAudioStream(file);
    if (musicStream == 0)
        reportMusicFailure("BASS error, file not found?");
}

void playMusic(double seconds) {
    if (!platform::playAudioStream(musicStream))
        reportMusicFailure("BASS error, can not play stream?");
    // Set after the start; a failure stays quiet. Truncated toward zero into
    // 32 bits; out-of-range times are clamped rather than wrapped.
    const double bytes = seconds * bytesPerSecond;
    const auto position = bytes <= 0.0            ? 0u
                          : bytes >= 4294967295.0 ? 0xFFFFFFFFu
                                                  : static_cast<std::uint32_t>(bytes);
    platform::setAudioStreamPosition(musicStream, position);
}

std::uint32_t getMusicSpectrum(float* buffer) {
    if (!platform::getAudioStreamSpectrum(musicStream, buffer))
        return 0xFFFFFFFFu;
    return platform::spectrumBins * sizeof(float);
}
