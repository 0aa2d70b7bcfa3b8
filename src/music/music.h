// The music stream and its per-frame spectrum: one Ogg Vorbis track, started
// once, and the magnitudes that the spectrum bars read.
#pragma once

#include "platform/services.h"

#include <cstdint>

// 1024 floats, zero at start; each successful fetch writes entries 0 to 255 (the
// magnitudes, bin 0 first) and never touches the rest.
extern float SpectrumBuffer[1024];

// The opened music stream (0 while none is open or opening failed) and the
// window that owns the music's message boxes.
extern std::uint32_t musicStream;
extern platform::WindowHandle musicWindow;

// Keeps `window` as the owner of later boxes and opens the sound output; a
// failure shows "BASS error" and the run goes on.
void initMusic(platform::WindowHandle window);
// Opens `file` into musicStream; a failure shows "BASS error, file not found?".
void openMusicStream(const char* file);
// Starts musicStream and then moves it to `seconds` (byte position seconds *
// 176400); a failure to start shows "BASS error, can not play stream?".
void playMusic(double seconds);
// Writes the 256 magnitudes of the music now heard into buffer[0..255]; returns
// the bytes written (1024), or 0xFFFFFFFF with nothing written when no stream
// plays.
std::uint32_t getMusicSpectrum(float* buffer);
