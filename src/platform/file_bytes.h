// Data-file reading shared by every loader (JPEG pictures, .glf fonts, .ebr
// models, the music): regular files only, a size limit, no allocation failure
// escaping, and bounds-checked little-endian fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

// Why a data file gave no bytes.
enum class FileProblem {
    none,
    missing,        // no such file, or it cannot be opened for another reason
    denied,         // there, but the user may not read it (or reach it)
    notRegularFile, // a directory, FIFO, device or socket
    tooLarge,       // over maxDataFileBytes
    outOfMemory,    // its bytes could not be allocated
};

// Words for a debug line: "cannot be read (permission denied)", "not a
// regular file", "larger than 1 GiB", ...
const char* describeFileProblem(FileProblem problem);

// The largest data file a loader reads whole, in bytes. The show's own files
// are far smaller (the largest, the music, is about 1 MB); a bigger one is
// refused instead of filling memory.
constexpr std::uint64_t maxDataFileBytes = std::uint64_t{1} << 30;

// Opens `path` for binary reading when it names a regular file (symbolic links
// followed). Never blocks: a FIFO without a writer or a device is refused
// without being read. Null otherwise, with the reason in `problem`.
std::FILE* openRegularFile(const char* path, FileProblem& problem);

// True when `path` names a directory (symbolic links followed).
bool isDirectory(const char* path);

// The whole content of the regular file at `path`. Empty, with the reason in
// `problem`, when it cannot be had; a read error part-way gives the bytes read
// so far (problem none), as a file cut short would.
std::vector<unsigned char> readWholeFile(const char* path, FileProblem& problem);

// Fixed-size fields of the little-endian file formats, at any alignment: read
// here by the show's loaders, written by the data-file generator and the tests.
inline std::uint32_t readU32le(const unsigned char* b) {
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}
inline std::int32_t readI32le(const unsigned char* b) {
    return static_cast<std::int32_t>(readU32le(b));
}
inline float readF32le(const unsigned char* b) {
    const std::uint32_t bits = readU32le(b);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
inline void writeU32le(unsigned char* b, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(value >> 8 * i);
}
inline void appendI32le(std::vector<unsigned char>& out, std::int32_t value) {
    out.resize(out.size() + 4);
    writeU32le(out.data() + out.size() - 4, static_cast<std::uint32_t>(value));
}
inline void appendF32le(std::vector<unsigned char>& out, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendI32le(out, static_cast<std::int32_t>(bits));
}

// A cursor over a file's bytes that never reads past their end: a field that
// does not fit reads as 0 and leaves the cursor at the end. Loaders check
// left() against what a header announces before trusting it.
class ByteCursor {
  public:
    explicit ByteCursor(const std::vector<unsigned char>& bytes)
        : data(bytes.data()), size(bytes.size()) {}

    std::size_t left() const { return size - at; }
    // Moves on `count` bytes, or to the end when fewer are left.
    void skip(std::size_t count) { at += count < left() ? count : left(); }
    std::int32_t i32() { return fits(4) ? readI32le(data + advance(4)) : 0; }
    float f32() { return fits(4) ? readF32le(data + advance(4)) : 0.0f; }

  private:
    bool fits(std::size_t count) {
        if (count <= left())
            return true;
        at = size;
        return false;
    }
    std::size_t advance(std::size_t count) {
        const std::size_t from = at;
        at += count;
        return from;
    }

    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
};

} // namespace platform
