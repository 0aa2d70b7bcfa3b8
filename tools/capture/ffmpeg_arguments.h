// The ffmpeg command line of a capture's video: raw BGRA frames on ffmpeg's
// stdin, the music beside them, encoded as the output's extension and the
// capture's options say, with the show's chapters, title and cover. Pure:
// runs nothing.
#pragma once

#include "platform/capture/capture_control.h"

#include <cstdint>
#include <string>
#include <vector>

struct VideoSettings {
    // .mp4: H.264 + AAC; .mkv: H.264 + the Vorbis track copied (FLAC for a
    // clip or a decoded track). The extension's case does not matter.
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
    bool tenBit = false;           // H.264 High 10 (yuv420p10le) instead of High (yuv420p)
    std::string musicPath;         // the track; empty for a silent video
    std::uint32_t musicFromMs = 0; // where in the track the first frame is (a clip)
    bool musicDecoded = false;     // the track is the show's output as PCM: never copied
    bool clip = false;             // the video is part of the show
    std::uint64_t frames = 0;      // frames of the video: the music is trimmed to them
    std::uint32_t fromMs = 0;      // demo time of the first frame, for the chapters
    // A JPEG picture attached as the cover (not to a streamable MP4); "" for none.
    std::string coverPath;
    std::string creationTime; // ISO 8601 UTC, as SOURCE_DATE_EPOCH gives it; "" for none
    // The output cannot seek (a FIFO or a character device): MP4 is then
    // written as fragments after an empty header.
    bool streamable = false;
};

// The length of a video of `frames` frames at `rate`: the end of its last
// frame, in microseconds rounded up.
std::uint64_t videoLengthUs(std::uint64_t frames, platform::capture::FrameRate rate);

// One chapter of a video: a scene of the schedule, in microseconds of the
// video's own time.
struct Chapter {
    std::uint64_t startUs = 0;
    std::uint64_t endUs = 0;
    std::string title;
};

// The chapters of a video of `frames` frames at `rate` whose frame j shows
// demo time fromMs + frameTimeMs(j, rate): one per scene window that some
// frame shows, named as the schedule names it, from the start of the first
// frame that shows it to the start of the next chapter (the last to the
// video's end). A scene that no frame shows (shorter than a frame) has none.
std::vector<Chapter> sceneChapters(std::uint32_t fromMs, platform::capture::FrameRate rate,
                                   std::uint64_t frames);

// The ffmpeg command line that turns raw frames on its stdin into `outputFile`
// as `settings` say (the output named as a plain file, whatever it holds), or
// into its stdout when `outputFile` is empty.
std::vector<std::string> ffmpegArguments(const VideoSettings& settings,
                                         const std::string& outputFile);

// True for an MP4 with a cover: ffmpegArguments() then writes it without the
// cover, and coverArguments() adds it. ffmpeg's -shortest, which ends a
// stopped capture's sound with its last frame, would end the whole video
// with the cover's one picture.
bool needsCoverPass(const VideoSettings& settings);
// The ffmpeg command line that copies the MP4 `video` (its chapters and tags
// with it) to `outputFile` with settings.coverPath as its attached picture,
// the index at the front for playing while downloading.
std::vector<std::string> coverArguments(const VideoSettings& settings, const std::string& video,
                                        const std::string& outputFile);

// The ffmpeg command line that copies `video`, a capture cut short after its
// first `frames` frames, to `outputFile` with the chapters of those frames
// (the first pass was given those of the whole clip, which also set an MP4's
// length), its streams, tags and attachments as they are.
std::vector<std::string> partialArguments(const VideoSettings& settings, std::uint64_t frames,
                                          const std::string& video, const std::string& outputFile);

// True when the output name ends in .mp4 or .mkv, in any case.
bool isVideoName(const std::string& path);
