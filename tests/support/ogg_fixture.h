// Test fixture files: Ogg Vorbis tracks encoded with oggenc from samples that a
// test computes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// `name` in this test process's own temporary directory, where the fixtures
// go too: test programs that run side by side (the suite runs the sanitizer
// build's beside the release build's) never share a file.
std::string scratchPath(const std::string& name);

// Writes `seconds` at `rate` frames per second of `channels` channels,
// sample(frame, channel) in -1..1, to scratchPath(<name>.ogg) and returns the
// path; empty when encoding failed.
std::string makeOggFixture(const std::string& name, double seconds,
                           const std::function<double(std::int64_t frame, int channel)>& sample,
                           int rate = 44100, int channels = 2);
