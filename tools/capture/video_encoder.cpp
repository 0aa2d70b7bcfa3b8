// ffmpeg process, frame pipe and the temporary output file; see video_encoder.h.
#include "video_encoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// The executable `name` on PATH, or "" when there is none.
std::string findOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    for (;;) {
        const size_t to = dirs.find(':', from);
        std::string dir =
            dirs.substr(from, to == std::string::npos ? std::string::npos : to - from);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (to == std::string::npos)
            return "";
        from = to + 1;
    }
}

} // namespace

VideoEncoder::~VideoEncoder() {
    if (ffmpeg > 0)
        killFfmpeg();
    closeQueue(true);
    if (pipeFd >= 0)
        ::close(pipeFd);
    closeOutput();
    discard(false);
    if (ffmpegLog)
        std::fclose(ffmpegLog);
}

bool VideoEncoder::reserve(const std::string& path, std::string& error) {
    program = findOnPath("ffmpeg");
    if (program.empty()) {
        error = "ffmpeg was not found (install the ffmpeg package)";
        return false;
    }
    return reserveOutput(path, error);
}

bool VideoEncoder::start(const VideoSettings& videoSettings, std::string& error) {
    settings = videoSettings;
    ffmpegLog = std::tmpfile();
    if (!ffmpegLog) {
        error = std::string("cannot start ffmpeg: no temporary file for its messages: ") +
                std::strerror(errno);
        return false;
    }
    if (direct && !openOutput(error))
        return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        return false;
    }
    const bool spawned =
        spawnFfmpeg(ffmpegArguments(settings, direct ? "" : temporaryPath), fds[0], error);
    ::close(fds[0]);
    if (!spawned) {
        ::close(fds[1]);
        return false;
    }
    // Non-blocking, so that the writer can wait on the pipe and the stop
    // descriptor at once.
    pipeFd = fds[1];
    fcntl(pipeFd, F_SETFL, fcntl(pipeFd, F_GETFL) | O_NONBLOCK);
    writer = std::thread(&VideoEncoder::writeFrames, this);
    return true;
}

bool VideoEncoder::spawnFfmpeg(std::vector<std::string> args, int input, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(ffmpegLog), STDERR_FILENO);
    // ffmpeg gets a process group of its own: Ctrl+C in a terminal reaches
    // only this program, which decides how ffmpeg ends, and ending the group
    // also ends whatever ffmpeg (or a wrapper script) started. It gets the
    // default signal handling, whatever this program ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned =
        posix_spawn(&ffmpeg, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        ffmpeg = -1;
        error = std::string("cannot run ffmpeg: ") + std::strerror(spawned);
        return false;
    }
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

// Writes all of `data` down the pipe, waiting while it is full; false when
// ffmpeg is gone or a stop was asked.
bool VideoEncoder::writeAll(const std::uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(pipeFd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno != EAGAIN)
            return false;
        pollfd fds[2] = {{pipeFd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return false;
        if (fds[1].revents & POLLIN)
            return false;
    }
    return true;
}

// Runs on the writer thread: takes queued frames, oldest first, down the pipe
// until closeQueue(). A failed write (ffmpeg gone, or a stop asked) marks the
// encoder failed and drops the rest.
void VideoEncoder::writeFrames() {
    for (;;) {
        std::vector<std::uint8_t> frame;
        bool failedBefore = false;
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [&] { return closing || !full.empty(); });
            if (full.empty())
                return;
            frame = std::move(full.front());
            full.pop_front();
            failedBefore = writeFailed;
        }
        const bool ok = !failedBefore && writeAll(frame.data(), frame.size());
        {
            std::lock_guard<std::mutex> guard(lock);
            if (ok)
                ++framesSent;
            else
                writeFailed = true;
            free.push_back(std::move(frame));
        }
        changed.notify_all();
    }
}

// Ends the writer thread once it has sent the queued frames, or at once with
// `dropQueued`.
void VideoEncoder::closeQueue(bool dropQueued) {
    {
        std::lock_guard<std::mutex> guard(lock);
        closing = true;
        if (dropQueued) {
            writeFailed = true;
            full.clear();
        }
    }
    changed.notify_all();
    if (writer.joinable())
        writer.join();
}

bool VideoEncoder::waitForFfmpeg(int seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(ffmpeg, &status, WNOHANG);
        if (done == ffmpeg || (done < 0 && errno != EINTR)) {
            ffmpegStatus = status;
            ffmpegSucceeded = done == ffmpeg && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            ffmpeg = -1;
            return true;
        }
        if (seconds >= 0 && Clock::now() >= end)
            return false;
        // A child's exit wakes no descriptor here, so look again every 20 ms;
        // a stop signal ends the wait at once.
        pollfd stop = {stopFd, POLLIN, 0};
        if (poll(&stop, 1, 20) > 0 && (stop.revents & POLLIN))
            return false;
    }
}

// Ends ffmpeg and everything in its process group at once, and reaps it.
void VideoEncoder::killFfmpeg() {
    kill(-ffmpeg, SIGKILL);
    int status = 0;
    while (waitpid(ffmpeg, &status, 0) < 0 && errno == EINTR) {
    }
    ffmpegStatus = status;
    ffmpegSucceeded = false;
    ffmpeg = -1;
}

std::string VideoEncoder::closeFfmpegLog() {
    if (!ffmpegLog)
        return "";
    std::rewind(ffmpegLog);
    std::string last;
    char line[1024];
    while (std::fgets(line, sizeof line, ffmpegLog)) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (!text.empty())
            last = text;
    }
    std::fclose(ffmpegLog);
    ffmpegLog = nullptr;
    return last;
}

bool VideoEncoder::finish(std::string& error) {
    if (ffmpeg < 0)
        return false;
    closeQueue(false);
    ::close(pipeFd);
    pipeFd = -1;
    if (!waitForFfmpeg(-1))
        return false; // a stop signal: stop() ends ffmpeg
    const std::string reason = closeFfmpegLog();
    const bool readerGone = readerWentAway();
    closeOutput(); // the reader now sees the end
    if (readerGone) {
        error = "the reader of the FIFO " + settings.path + " went away before the video's end";
        return false;
    }
    if (!ffmpegSucceeded) {
        error = "ffmpeg failed making " + settings.path;
        if (WIFSIGNALED(ffmpegStatus))
            error += std::string(": ffmpeg was killed by signal ") +
                     std::to_string(WTERMSIG(ffmpegStatus));
        else if (!reason.empty())
            error += ": " + reason;
        return false;
    }
    if (writeFailed) {
        error = "ffmpeg stopped taking frames for " + settings.path;
        return false;
    }
    return !needsCoverPass(settings) || addCover(error);
}

// Copies the finished temporary MP4 into a second temporary file with the
// cover, which then takes the first one's place.
bool VideoEncoder::addCover(std::string& error) {
    if (!makeTemporary(passPath)) {
        error = "cannot add the cover to " + settings.path + ": " + std::strerror(errno);
        return false;
    }
    addingCover = true;
    ffmpegLog = std::tmpfile();
    if (!ffmpegLog || !spawnFfmpeg(coverArguments(settings, temporaryPath, passPath), -1, error)) {
        if (error.empty())
            error = std::string("cannot start ffmpeg: no temporary file for its messages: ") +
                    std::strerror(errno);
        return false;
    }
    if (!waitForFfmpeg(-1))
        return false; // a stop signal: stop() ends ffmpeg
    const std::string reason = closeFfmpegLog();
    if (!ffmpegSucceeded) {
        error = "ffmpeg failed adding the cover to " + settings.path +
                (reason.empty() ? "" : ": " + reason);
        // The video without the cover is whole: --keep-partial keeps it.
        ffmpegSucceeded = true;
        return false;
    }
    if (std::rename(passPath.c_str(), temporaryPath.c_str()) != 0) {
        error = "cannot write " + settings.path + ": " + std::strerror(errno);
        return false;
    }
    passPath.clear();
    return true;
}

void VideoEncoder::removePass() {
    if (!passPath.empty()) {
        std::remove(passPath.c_str());
        passPath.clear();
    }
}

bool VideoEncoder::trimChapters() {
    closeFfmpegLog();
    ffmpegLog = std::tmpfile();
    std::string error;
    if (!ffmpegLog || !makeTemporary(passPath) ||
        !spawnFfmpeg(partialArguments(settings, framesSent, temporaryPath, passPath), -1, error))
        return false;
    if (!waitForFfmpeg(keepPartialSeconds)) {
        killFfmpeg();
        return false;
    }
    closeFfmpegLog();
    if (!ffmpegSucceeded || std::rename(passPath.c_str(), temporaryPath.c_str()) != 0)
        return false;
    passPath.clear();
    return true;
}

std::string VideoEncoder::discard(bool keep) {
    removePass();
    if (temporaryPath.empty())
        return "";
    std::string kept;
    if (keep && ffmpegSucceeded) {
        // Without its chapters trimmed the file is still the whole video
        // ffmpeg finished, and is kept as that.
        if (framesSent < settings.frames && !trimChapters())
            removePass();
        kept = settings.path + ".partial";
        if (std::rename(temporaryPath.c_str(), (outputPath + ".partial").c_str()) != 0)
            kept.clear();
    }
    if (kept.empty())
        std::remove(temporaryPath.c_str());
    temporaryPath.clear();
    return kept;
}

std::string VideoEncoder::stop(bool keep) {
    if (ffmpeg < 0)
        return discard(keep);
    if (addingCover) {
        // The video is whole without the cover: --keep-partial keeps it so.
        killFfmpeg();
        ffmpegSucceeded = true;
        return discard(keep);
    }
    if (!keep || direct) {
        killFfmpeg();
        closeQueue(true);
        return discard(false);
    }
    // The frames still queued are dropped: only ffmpeg's own backlog is
    // encoded, and the pipe's end tells it to finish the file.
    closeQueue(true);
    if (pipeFd >= 0)
        ::close(pipeFd);
    pipeFd = -1;
    std::fprintf(stderr,
                 "moravelle7-capture: finishing %s.partial (up to %d s; Ctrl+C again stops at "
                 "once)\n",
                 settings.path.c_str(), keepPartialSeconds);
    char drained[64];
    while (::read(stopFd, drained, sizeof drained) > 0) {
    }
    if (!waitForFfmpeg(keepPartialSeconds))
        killFfmpeg();
    return discard(true);
}
