// Regular-file checks and whole-file reading for the data-file loaders.
#include "platform/file_bytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

namespace platform {

namespace {

// Why a path could not be looked at or opened, from errno.
FileProblem openFailure() {
    return errno == EACCES || errno == EPERM ? FileProblem::denied : FileProblem::missing;
}

} // namespace

const char* describeFileProblem(FileProblem problem) {
    switch (problem) {
    case FileProblem::none:
        break;
    case FileProblem::missing:
        return "cannot be opened";
    case FileProblem::denied:
        return "cannot be read (permission denied)";
    case FileProblem::notRegularFile:
        return "not a regular file";
    case FileProblem::tooLarge:
        return "larger than 1 GiB";
    case FileProblem::outOfMemory:
        return "too large for the memory left";
    }
    return "read";
}

bool isDirectory(const char* path) {
    struct stat info {};
    return path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::FILE* openRegularFile(const char* path, FileProblem& problem) {
    // The path is looked at before it is opened, so a device is never opened,
    // and the opened file is looked at again in case the path changed between.
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    struct stat info {};
    if (!path) {
        problem = FileProblem::missing;
        return nullptr;
    }
    if (::stat(path, &info) != 0) {
        problem = openFailure();
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = FileProblem::notRegularFile;
        return nullptr;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = openFailure();
        return nullptr;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = FileProblem::notRegularFile;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        problem = FileProblem::outOfMemory;
        return nullptr;
    }
    problem = FileProblem::none;
    return file;
}

std::vector<unsigned char> readWholeFile(const char* path, FileProblem& problem) {
    std::vector<unsigned char> bytes;
    std::FILE* file = openRegularFile(path, problem);
    if (!file)
        return bytes;
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0 || info.st_size < 0) {
        std::fclose(file);
        return bytes; // an unreadable file reads as an empty one
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxDataFileBytes) {
        std::fclose(file);
        problem = FileProblem::tooLarge;
        return bytes;
    }
    // The one allocation of a loader that a file's size decides; a failure is
    // a refused file, never an exception that ends the show.
    try {
        bytes.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        problem = FileProblem::outOfMemory;
        return bytes;
    }
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

} // namespace platform
