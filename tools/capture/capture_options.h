// The capture program's command line.
#pragma once

#include "platform/capture/capture_control.h"

#include <cstdint>
#include <string>
#include <vector>

enum class CaptureMode { help, version, video, stills, frames, bench };

struct CaptureOptions {
    CaptureMode mode = CaptureMode::help;
    platform::capture::FrameRate rate;     // N/M from 1 to 1000 frames per second
    std::string output;                    // video: path ending in .mp4 or .mkv, any case
    std::string stillsDirectory;           // stills
    std::vector<std::uint32_t> stillTimes; // stills: demo times in ms, 0 to 62000, as given
    std::string framesDirectory;           // frames: every frame as a PNG, and audio.wav
    std::string dataDirectory;             // --data: where the data files are ("" = not given)
    // --size: the frame in pixels, the show's picture drawn at that size;
    // 0 x 0 when not given (the show's own 1024 x 768).
    int width = 0;
    int height = 0;
    // Video and frames: the demo times in ms (0 to 62000) of the first and last
    // frame that is written; the show still runs from its start.
    std::uint32_t fromMs = 0;
    std::uint32_t toMs = 0; // set to the show's end unless given
    // Video only.
    int crf = 20;                     // x264's constant rate factor, 0 to 51
    std::string preset = "superfast"; // x264's preset
    bool lossless = false;
    bool tenBit = false; // H.264 High 10
    int scale = 1;       // 1 (none) or 2 to 4 given, nearest neighbour of the 1024 x 768 frame
    bool keepPartial = false;
};

// The --help text.
extern const char* const captureUsage;

// Parses argv. False with a one-line reason in `error` for an unknown option, a
// bad value, a missing or extra argument, or options that do not go together.
// Options are read in order: --help or --version ends the reading where it
// stands, so a fault before it is reported and anything after it is not read.
bool parseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error);
