// Encodes captured frames to a video file through the ffmpeg program: raw BGRA
// frames (the framebuffer's own order, read back without conversion), flipped upright, go down a
// pipe from a writer thread, so the show's thread renders the next frame while ffmpeg takes the
// last one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct VideoSettings {
    std::string path; // .mp4: H.264 yuv420p + AAC; .mkv: H.264 + the Vorbis track copied
    int framesPerSecond = 60;
    int width = 0;
    int height = 0;
    std::string musicPath;    // the track from its start; empty for a silent video
    std::uint64_t frames = 0; // frames of the show: the music is trimmed to their length
};

class VideoEncoder {
  public:
    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Starts ffmpeg and the writer thread. False with a reason in `error`.
    bool start(const VideoSettings& settings, std::string& error);
    // Queues one frame of width x height BGRA pixels, bottom row first. Blocks
    // while the queue is full. False once ffmpeg no longer takes frames.
    bool addFrame(const std::uint8_t* bgraBottomUp);
    // Sends the queued frames, closes the pipe and waits for ffmpeg. False with
    // a reason in `error` when anything failed on the way.
    bool finish(std::string& error);

  private:
    void writeFrames();

    // Frames in flight between the show's thread and the writer: enough to ride
    // out a slow frame, few enough to keep memory small (3 MB each).
    static constexpr int queueFrames = 4;

    VideoSettings settings;
    pid_t ffmpeg = -1;
    int pipeFd = -1;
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
