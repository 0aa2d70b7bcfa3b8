// The ffmpeg command line of a capture's video: raw BGRA frames on ffmpeg's
// stdin, the music beside them, encoded as the output's extension and the
// capture's options say. Pure: runs nothing.
#pragma once

#include "platform/capture/capture_control.h"

#include <cstdint>
#include <string>
#include <vector>

struct VideoSettings {
    // .mp4: H.264 yuv420p + AAC; .mkv: H.264 + the Vorbis track copied (FLAC
    // for a clip). The extension's case does not matter.
    std::string path;
    platform::capture::FrameRate rate;
    int width = 0; // of the frames handed in
    int height = 0;
    int scale = 1; // 1 to 4: ffmpeg enlarges each frame by nearest neighbour
    int crf = 20;  // x264's constant rate factor, 0 to 51
    std::string preset = "superfast";
    // Decoded frames equal the frames handed in: FFV1 in .mkv, x264 RGB with
    // quantiser 0 in .mp4.
    bool lossless = false;
    std::string musicPath;         // the track; empty for a silent video
    std::uint32_t musicFromMs = 0; // where in the track the first frame is (a clip)
    bool clip = false;             // the video is part of the show
    std::uint64_t frames = 0;      // frames of the video: the music is trimmed to them
};

// The ffmpeg command line that turns raw frames on its stdin into `outputFile`
// as `settings` say (the output named as a plain file, whatever it holds).
std::vector<std::string> ffmpegArguments(const VideoSettings& settings,
                                         const std::string& outputFile);

// True when the output name ends in .mp4 or .mkv, in any case.
bool isVideoName(const std::string& path);
