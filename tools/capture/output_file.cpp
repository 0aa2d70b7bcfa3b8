// One writer for every file the capture makes itself; see output_file.h.
#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
               std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    int reason = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        reason = errno != 0 ? errno : EIO;
    // A full disk often shows only when the buffered rest is written here.
    if (std::fclose(f) != 0 && reason == 0)
        reason = errno != 0 ? errno : EIO;
    if (reason != 0) {
        error = path + ": " + std::strerror(reason);
        std::remove(path.c_str());
        return false;
    }
    return true;
}
