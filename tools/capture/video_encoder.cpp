// ffmpeg process, frame pipe and the temporary output file; see video_encoder.h.
#include "video_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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
    std::string ignored;
    finish(ignored);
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
    outputPath = path;
    std::string name = path + ".tmp-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the video gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    ::close(fd);
    temporaryPath = name;
    return true;
}

bool VideoEncoder::start(const VideoSettings& videoSettings, std::string& error) {
    settings = videoSettings;
    std::vector<std::string> args = ffmpegArguments(settings, temporaryPath);
    ffmpegLog = std::tmpfile();
    int fds[2];
    if (!ffmpegLog || pipe(fds) != 0) {
        error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(ffmpegLog), STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // ffmpeg gets a process group of its own, so Ctrl+C in a terminal reaches
    // only this program, which then closes the pipe and lets ffmpeg finish the
    // file; and default signal handling, whatever this program ignores.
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

// The last line ffmpeg wrote to its stderr, or "" when it wrote none.
std::string VideoEncoder::ffmpegReason() {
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
    return last;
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
    ffmpegSucceeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::string reason = ffmpegReason();
    std::fclose(ffmpegLog);
    ffmpegLog = nullptr;
    if (!ffmpegSucceeded) {
        error = "ffmpeg failed making " + outputPath;
        if (WIFSIGNALED(status))
            error +=
                std::string(": ffmpeg was killed by signal ") + std::to_string(WTERMSIG(status));
        else if (!reason.empty())
            error += ": " + reason;
        return false;
    }
    if (writeFailed) {
        error = "ffmpeg stopped taking frames for " + outputPath;
        return false;
    }
    return true;
}

bool VideoEncoder::commit(std::string& error) {
    if (std::rename(temporaryPath.c_str(), outputPath.c_str()) != 0) {
        error = "cannot write " + outputPath + ": " + std::strerror(errno);
        return false;
    }
    temporaryPath.clear();
    return true;
}

std::string VideoEncoder::discard(bool keep) {
    if (temporaryPath.empty())
        return "";
    std::string kept;
    if (keep && ffmpegSucceeded) {
        kept = outputPath + ".partial";
        if (std::rename(temporaryPath.c_str(), kept.c_str()) != 0)
            kept.clear();
    }
    if (kept.empty())
        std::remove(temporaryPath.c_str());
    temporaryPath.clear();
    return kept;
}
