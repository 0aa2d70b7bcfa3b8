// ffmpeg process and frame pipe; see video_encoder.h.
#include "video_encoder.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

bool writeAll(int fd, const std::uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

} // namespace

VideoEncoder::~VideoEncoder() {
    std::string ignored;
    finish(ignored);
}

bool VideoEncoder::start(const VideoSettings& videoSettings, std::string& error) {
    settings = videoSettings;
    const bool mkv = endsWith(settings.path, ".mkv");
    // The show's length in microseconds, rounded up, so the music ends with the last frame.
    const std::uint64_t lengthUs =
        (settings.frames * 1000000 + static_cast<std::uint64_t>(settings.framesPerSecond) - 1) /
        static_cast<std::uint64_t>(settings.framesPerSecond);
    std::vector<std::string> args = {
        "ffmpeg",       "-nostdin",
        "-hide_banner", "-loglevel",
        "error",        "-y",
        "-f",           "rawvideo",
        "-pix_fmt",     "bgra",
        "-video_size",  std::to_string(settings.width) + "x" + std::to_string(settings.height),
        "-framerate",   std::to_string(settings.framesPerSecond),
        "-i",           "pipe:0"};
    if (!settings.musicPath.empty())
        args.insert(args.end(), {"-i", settings.musicPath, "-map", "0:v:0", "-map", "1:a:0"});
    // Renderer and encoder share two cores: superfast takes about a quarter
    // less CPU than veryfast at a higher PSNR (53 dB against 50 dB on the show)
    // for a file about 1.75 times the size.
    args.insert(args.end(),
                {"-c:v", "libx264", "-preset", "superfast", "-crf", "20", "-pix_fmt", "yuv420p"});
    if (!settings.musicPath.empty()) {
        if (mkv)
            args.insert(args.end(), {"-c:a", "copy"});
        else
            args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
    }
    args.insert(args.end(), {"-t", std::to_string(lengthUs) + "us"});
    if (!mkv)
        args.insert(args.end(), {"-movflags", "+faststart"});
    args.push_back(settings.path);

    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&ffmpeg, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (spawned != 0) {
        ::close(fds[1]);
        ffmpeg = -1;
        error = std::string("cannot run ffmpeg: ") + std::strerror(spawned);
        return false;
    }
    pipeFd = fds[1];
    writer = std::thread(&VideoEncoder::writeFrames, this);
    return true;
}

bool VideoEncoder::addFrame(const std::uint8_t* bgraBottomUp) {
    const size_t rowBytes = static_cast<size_t>(settings.width) * 4;
    std::vector<std::uint8_t> frame;
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return writeFailed || !free.empty() || buffers < queueFrames; });
        if (writeFailed)
            return false;
        if (!free.empty()) {
            frame = std::move(free.back());
            free.pop_back();
        } else {
            ++buffers;
        }
    }
    frame.resize(rowBytes * static_cast<size_t>(settings.height));
    for (int y = 0; y < settings.height; ++y)
        std::memcpy(&frame[static_cast<size_t>(y) * rowBytes],
                    bgraBottomUp + static_cast<size_t>(settings.height - 1 - y) * rowBytes,
                    rowBytes);
    {
        std::lock_guard<std::mutex> guard(lock);
        full.push_back(std::move(frame));
    }
    changed.notify_all();
    return true;
}

// Runs on the writer thread: takes queued frames, oldest first, down the pipe
// until finish() closes the queue. A failed write (ffmpeg gone) marks the
// encoder failed and drops the rest.
void VideoEncoder::writeFrames() {
    for (;;) {
        std::vector<std::uint8_t> frame;
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [&] { return closing || !full.empty(); });
            if (full.empty())
                return;
            frame = std::move(full.front());
            full.pop_front();
        }
        const bool ok = !writeFailed && writeAll(pipeFd, frame.data(), frame.size());
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!ok)
                writeFailed = true;
            free.push_back(std::move(frame));
        }
        changed.notify_all();
    }
}

bool VideoEncoder::finish(std::string& error) {
    if (ffmpeg < 0)
        return false;
    {
        std::lock_guard<std::mutex> guard(lock);
        closing = true;
    }
    changed.notify_all();
    writer.join();
    ::close(pipeFd);
    pipeFd = -1;
    int status = 0;
    while (waitpid(ffmpeg, &status, 0) < 0 && errno == EINTR) {
    }
    ffmpeg = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "ffmpeg failed making " + settings.path;
        return false;
    }
    if (writeFailed) {
        error = "ffmpeg stopped taking frames";
        return false;
    }
    return true;
}
