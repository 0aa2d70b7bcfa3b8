// The capture program's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class CaptureMode { help, video, stills, bench };

struct CaptureOptions {
    CaptureMode mode = CaptureMode::help;
    int framesPerSecond = 60;              // 1 to 1000
    std::string output;                    // video: path ending in .mp4 or .mkv
    std::string stillsDirectory;           // stills
    std::vector<std::uint32_t> stillTimes; // stills: demo times in ms, 0 to 62000, as given
    std::string dataDirectory;             // --data: where the data files are ("" = not given)
};

// The --help text.
extern const char* const captureUsage;

// Parses argv. False with a one-line reason in `error` for an unknown option, a
// bad value, a missing or extra argument.
bool parseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error);
