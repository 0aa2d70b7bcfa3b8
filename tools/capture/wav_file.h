// A small WAV writer for the music beside --frames (16-bit stereo PCM).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes interleaved stereo 16-bit samples at `rate` Hz as a WAV file. False
// with a reason in `error` as writeFile gives it.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int rate,
              std::string& error);
