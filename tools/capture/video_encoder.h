// Encodes captured frames to a video file through the ffmpeg program: raw BGRA
// frames (the framebuffer's own order, read back without conversion), flipped
// upright, go down a pipe from a writer thread, so the show's thread renders
// the next frame while ffmpeg takes the last one. ffmpeg writes under a
// temporary name beside the output; only a complete video is renamed to the
// output name.
#pragma once

#include "ffmpeg_arguments.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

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
    // Starts the ffmpeg that reserve() found, writing the temporary file, and
    // the writer thread. False with a reason in `error`.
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
    std::string program; // ffmpeg's path, found by reserve()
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
