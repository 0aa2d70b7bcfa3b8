// Encodes captured frames to a video file through the ffmpeg program: raw BGRA
// frames (the framebuffer's own order, read back without conversion), flipped
// upright, go down a pipe from a writer thread, so the show's thread renders
// the next frame while ffmpeg takes the last one. ffmpeg writes under a
// temporary name beside the output; only a complete video is renamed to the
// output name. A FIFO or a character device as output is written directly.
// Nothing here waits on ffmpeg past a stop signal: every wait also watches the
// stop descriptor, which becomes readable when one came.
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
    // `stopFd`: a descriptor that becomes readable (and stays so until read)
    // when the capture is asked to stop.
    explicit VideoEncoder(int stopFd) : stopFd(stopFd) {}
    // Ends ffmpeg and its process group if it still runs and removes the
    // temporary files.
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Before rendering: finds ffmpeg and checks the output. A symbolic link is
    // followed to the file it names; a directory, a loop of links, a name
    // that cannot be looked up or that the file system does not take, fails;
    // a FIFO or character device is to be written directly; otherwise the
    // temporary file is made beside the output, so an unwritable directory
    // fails at once. False with a reason in `error`.
    bool reserve(const std::string& path, std::string& error);
    // True when the output cannot seek (a FIFO or character device): the
    // video must be written in a streamable form.
    bool streamable() const { return direct; }
    // Starts the ffmpeg that reserve() found, writing the temporary file (or
    // the output itself: a FIFO once it has a reader, waited for until a
    // stop is asked), and the writer thread. False with a reason; false with
    // `error` empty when a stop was asked.
    bool start(const VideoSettings& settings, std::string& error);
    // Queues one frame of width x height BGRA pixels, bottom row first. Blocks
    // while the queue is full. False once ffmpeg no longer takes frames or a
    // stop was asked.
    bool addFrame(const std::uint8_t* bgraBottomUp);
    // Sends the queued frames, closes the pipe and waits for ffmpeg to finish
    // the file. False with a reason in `error` when anything failed on the
    // way (a FIFO's reader that went away before the end, whatever ffmpeg
    // made of it); false with `error` empty when a stop was asked meanwhile.
    bool finish(std::string& error);
    // Renames the finished video to the output name. False with a reason.
    bool commit(std::string& error);
    // For a capture that failed after ffmpeg ended: with `keep`, a video that
    // ffmpeg finished cleanly goes to the output name with ".partial" added
    // and its name is returned (with the chapters of the frames it holds
    // when it holds fewer than planned); otherwise the temporary file is
    // removed and "" returned.
    std::string discard(bool keep);
    // For an interrupted capture. Without `keep`: ends ffmpeg's process group
    // at once and removes the temporary file. With `keep`: closes the pipe,
    // says on stderr that it is finishing, and gives ffmpeg up to
    // keepPartialSeconds to finish the file, kept as by discard(true); a
    // further stop signal or the time running out ends it as without. Returns
    // the name of the kept file, or "".
    std::string stop(bool keep);

    static constexpr int keepPartialSeconds = 5;

  private:
    // The output part of reserve(): the file `path` leads to, refused when it
    // cannot be written, and the temporary file beside it (none for a FIFO or
    // device, written directly).
    bool reserveOutput(const std::string& path, std::string& error);
    // Makes an empty file after temporaryPattern; false with errno set.
    bool makeTemporary(std::string& path);
    // Starts ffmpeg with `args` in a process group of its own, its stdin from
    // `input` (/dev/null when negative), its stdout to outputFd when that is
    // open and its stderr to ffmpegLog.
    bool spawnFfmpeg(std::vector<std::string> args, int input, std::string& error);
    // Opens the FIFO or device output into outputFd, blocking; a FIFO once it
    // has a reader, which is looked for every 20 ms until a stop is asked.
    bool openOutput(std::string& error);
    // True when the output is a FIFO that no reader holds open any more
    // (outputFd keeps a reader from seeing the end before it is closed).
    bool readerWentAway() const;
    void closeOutput();
    bool addCover(std::string& error);
    // Gives the finished temporary file of a capture cut short the chapters
    // of the frames it holds, within keepPartialSeconds. False, that file
    // left as it was, when the copy fails or a stop is asked.
    bool trimChapters();
    void removePass();
    void writeFrames();
    bool writeAll(const std::uint8_t* data, size_t size);
    // Waits until ffmpeg exits, a stop is asked or `seconds` pass (< 0: no
    // limit); true once it exited, with its status noted.
    bool waitForFfmpeg(int seconds);
    void killFfmpeg();
    void closeQueue(bool dropQueued);
    // Closes ffmpeg's message log and returns the last line ffmpeg wrote to
    // it, or "" when it wrote none.
    std::string closeFfmpegLog();

    // Frames in flight between the show's thread and the writer: enough to ride
    // out a slow frame, few enough to keep memory small (3 MB each).
    static constexpr int queueFrames = 4;

    const int stopFd;
    VideoSettings settings;
    std::string program;          // ffmpeg's path, found by reserve()
    std::string outputPath;       // the file written: a symbolic link's target
    std::string temporaryPath;    // "" once renamed or removed, and for a direct output
    std::string temporaryPattern; // for mkstemp: beside the output, within NAME_MAX
    std::string passPath;         // a second pass's copy (the cover, the chapters) while made
    inline static const std::string temporarySuffix = ".tmp-XXXXXX";
    bool direct = false;      // the output is a FIFO or character device
    bool fifo = false;        // the output is a FIFO
    int outputFd = -1;        // a direct output, open while ffmpeg writes it (its stdout)
    bool addingCover = false; // the ffmpeg that runs copies the whole video with its cover
    bool ffmpegSucceeded = false;
    int ffmpegStatus = 0;
    pid_t ffmpeg = -1; // also the id of its process group; -1 once reaped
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
    bool writeFailed = false;     // ffmpeg stopped reading, or a stop was asked
    std::uint64_t framesSent = 0; // frames written whole down the pipe
};
