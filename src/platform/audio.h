// The audio stand-in: one output device, music streams decoded from Ogg Vorbis
// files, playback from a byte position, and the spectrum of what is being heard.
// Each backend (live: a sound device fed from SDL's audio thread; capture: no
// device, the playing position follows the virtual clock) implements every
// function here on the shared stream code of playback_stream.h.
// All calls come from the show's one thread.
#pragma once

#include <cstdint>

namespace platform {

// Output format of every stream: 44100 frames per second, 2 channels of signed
// 16-bit samples, so 176400 bytes per second of music.
constexpr int audioOutputRate = 44100;
constexpr int audioBytesPerFrame = 4;

// A stream handle; 0 means "no stream".
using AudioStreamHandle = std::uint32_t;

// Number of spectrum magnitudes written per call, bin 0 (DC) first.
constexpr int spectrumBins = 256;

// Opens the sound output. False when no device can be opened; streams can still
// be opened and played then, and play in silence.
bool openAudioOutput();

// Opens an Ogg Vorbis file as a stream, decoded to the output format whatever its
// own rate and channel count. 0 when the file is missing or not Ogg Vorbis.
AudioStreamHandle openAudioStream(const char* path);

// Starts the stream at its current position (the file's start when just opened).
// False for an unknown handle. The music is started by a play and then a
// position; the live device holds back its first buffer (up to 250 ms) until a
// playing stream has been positioned, so the music leads the output.
bool playAudioStream(AudioStreamHandle stream);

// Moves the stream so that output byte `bytePosition` (in the output format;
// frame = bytePosition / 4) is played next. False for an unknown handle or a
// position past the end of the music.
bool setAudioStreamPosition(AudioStreamHandle stream, std::uint64_t bytePosition);

// Writes the spectrumBins magnitudes of the music now being heard: the mono mix
// of the 512 frames that the output is reckoned to play now, of those handed
// to it (the live device goes on taking sound at its pace where nothing is
// heard: SDL's dummy driver, a sound server gone), Hann window, real FFT; a
// full-scale sine at a bin's centre frequency reads about 1.0 in that bin. All
// zero before the stream plays. False for an unknown handle; nothing is written.
bool getAudioStreamSpectrum(AudioStreamHandle stream, float* magnitudes);

} // namespace platform
