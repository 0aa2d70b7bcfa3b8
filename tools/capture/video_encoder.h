// Encodes captured frames to a video file through the ffmpeg program: raw BGRA
// frames (the framebuffer's own order, read back without conversion), flipped upright, go down a
// pipe from a writer thread, so the show's thread renders the next frame while ffmpeg takes the
// last one. ffmpeg writes under a temporary name beside the output; only a
// complete video is renamed to the output name.
#pragma once

#include "platform/capture/capture_control.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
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

class VideoEncoder {
  public:
    VideoEncoder() = default;
    // Stops ffmpeg if it still runs and removes the temporary file.
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Before rendering: finds ffmpeg and makes the temporary file beside
    // `path`, so a missing ffmpeg or an unwritable directory fails at once.
    // False with a reason in `error`.
    bool reserve(const std::string& path, std::string& error);
    // Starts ffmpeg on the temporary file and the writer thread. False with a
    // reason in `error`.
    bool start(const VideoSettings& settings, std::string& error);
    // Queues one frame of width x height BGRA pixels, bottom row first. Blocks
    // while the queue is full. False once ffmpeg no longer takes frames.
    bool addFrame(const std::uint8_t* bgraBottomUp);
    // Sends the queued frames, closes the pipe and waits for ffmpeg to finish
    // the file. False with a reason in `error` when anything failed on the way.
    bool finish(std::string& error);
    // Renames the finished video to the output name. False with a reason.
    bool commit(std::string& error);
    // For a capture that did not complete: with `keep`, a video that ffmpeg
    // finished cleanly goes to the output name with ".partial" added and its
    // name is returned; otherwise the temporary file is removed and "" returned.
    std::string discard(bool keep);

  private:
    void writeFrames();
    std::string ffmpegReason();

    // Frames in flight between the show's thread and the writer: enough to ride
    // out a slow frame, few enough to keep memory small (3 MB each).
    static constexpr int queueFrames = 4;

    VideoSettings settings;
    std::string outputPath;
    std::string temporaryPath; // "" once renamed or removed
    bool ffmpegSucceeded = false;
    pid_t ffmpeg = -1;
    int pipeFd = -1;
    std::FILE* ffmpegLog = nullptr; // ffmpeg's stderr, for the reason of a failure
    std::thread writer;

    // Shared by the show's thread and the writer thread, under `lock`.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<std::uint8_t>> full;  // frames waiting to be written
    std::vector<std::vector<std::uint8_t>> free; // spare buffers
    int buffers = 0;                             // buffers made so far
    bool closing = false;
    bool writeFailed = false;
};
