// The video's output file: the file a path leads to, the temporary file
// beside it that ffmpeg writes, a FIFO or device written directly, and the
// rename that puts the finished video in place; see video_encoder.h.
#include "video_encoder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The directory part of `path` with its slash ("" for a bare name).
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// `path` with the symbolic links at its end followed, as open() follows them:
// the file that writing to `path` reaches, existing or not. A loop of links
// is left as it is, a link still (reserve() refuses it).
std::string followLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return path;
        target[n] = '\0';
        path = target[0] == '/' ? target : directoryOf(path) + target;
    }
    return path;
}

} // namespace

bool VideoEncoder::reserveOutput(const std::string& path, std::string& error) {
    outputPath = followLinks(path);
    struct stat info;
    const bool exists = stat(outputPath.c_str(), &info) == 0;
    // Only a file that is not there yet may fail to be found: a loop of
    // links, or a name that cannot be looked up (a directory on the way that
    // is a file or may not be searched), is refused with the system's reason
    // and never replaced by the video.
    if (!exists && errno != ENOENT) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (exists) {
        if (S_ISDIR(info.st_mode)) {
            error = "cannot write " + path + ": " + std::strerror(EISDIR);
            return false;
        }
        if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
            // Written as it is: replacing a FIFO would leave its reader waiting.
            direct = true;
            fifo = S_ISFIFO(info.st_mode);
            if (access(outputPath.c_str(), W_OK) != 0) {
                error = "cannot write " + path + ": " + std::strerror(errno);
                return false;
            }
            return true;
        }
    }
    // The temporary name is the output's name cut to leave room for the
    // suffix, so that any name the file system takes can be written.
    const std::string directory = directoryOf(outputPath);
    const std::string name = outputPath.substr(directory.size());
    const long nameMax = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    const size_t longest = nameMax > 0 ? static_cast<size_t>(nameMax) : NAME_MAX;
    if (name.size() > longest) {
        error = "cannot write " + path + ": " + std::strerror(ENAMETOOLONG);
        return false;
    }
    temporaryPattern = directory +
                       name.substr(0, std::min(name.size(), longest - temporarySuffix.size())) +
                       temporarySuffix;
    if (!makeTemporary(temporaryPath)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool VideoEncoder::makeTemporary(std::string& path) {
    std::string name = temporaryPattern;
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file private; the video gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    ::close(fd);
    path = name;
    return true;
}

bool VideoEncoder::openOutput(std::string& error) {
    // Without O_NONBLOCK a FIFO's open() would wait for a reader past any
    // stop signal; with it, it fails with ENXIO while there is none.
    while ((outputFd = ::open(outputPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
        if (errno != ENXIO || !fifo) {
            error = "cannot write " + settings.path + ": " + std::strerror(errno);
            return false;
        }
        pollfd stop = {stopFd, POLLIN, 0};
        if (poll(&stop, 1, 20) > 0 && (stop.revents & POLLIN))
            return false;
    }
    // ffmpeg writes it blocking, as any output.
    fcntl(outputFd, F_SETFL, fcntl(outputFd, F_GETFL) & ~O_NONBLOCK);
    return true;
}

bool VideoEncoder::readerWentAway() const {
    // Linux reports POLLERR on a pipe's write end once it has no reader.
    pollfd output = {outputFd, POLLOUT, 0};
    return fifo && outputFd >= 0 && poll(&output, 1, 0) > 0 && (output.revents & POLLERR);
}

void VideoEncoder::closeOutput() {
    if (outputFd >= 0)
        ::close(outputFd);
    outputFd = -1;
}

bool VideoEncoder::commit(std::string& error) {
    if (direct)
        return true;
    if (std::rename(temporaryPath.c_str(), outputPath.c_str()) != 0) {
        error = "cannot write " + settings.path + ": " + std::strerror(errno);
        return false;
    }
    temporaryPath.clear();
    return true;
}
