// Byte builders for test data files; see asset_files.h.
#include "support/asset_files.h"

#include "platform/file_bytes.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

// Builds binary test inputs as in-memory values, then puts them on disk. Font records and the
// patched or shortened byte vectors touch no file; writeCube encodes its mesh with encodeEbr and
// passes the bytes to writeFile. Paths made from a ScratchDir hold only while that object lives,
// since its destructor removes the whole tree.
GlfFile sampleGlf(std::int32_t first, std::int32_t count, std::int32_t texWidth,
                  std::int32_t texHeight) {
    GlfFile font;
    font.texWidth = texWidth;
    font.texHeight = texHeight;
    font.firstChar = first;
    font.lastChar = first + count - 1;
    for (std::int32_t i = 0; i < count; ++i) {
        // Glyph i starts at i / 128 and is half a step wide, so neighbours never overlap: glyph 3
        // spans 6/256 to 7/256.
        const float s = i / 128.0f;
        font.glyphs.push_back({float(i + 1), 2.0f, s, 0.25f, s + 1 / 256.0f, 0.75f});
    }
    // Two bytes per texel; the cast wraps the ramp at 256, so byte 37 (259) is stored as 3.
    for (std::int32_t i = 0; i < 2 * texWidth * texHeight; ++i)
        font.texels.push_back(static_cast<unsigned char>(i * 7));
    return font;
}

std::vector<unsigned char> withInt32(std::vector<unsigned char> bytes, std::size_t offset,
                                     std::int32_t value) {
    // Testing the offset first keeps the unsigned subtraction from wrapping. In 10 bytes, offset 6
    // is the last accepted.
    if (offset > bytes.size() || bytes.size() - offset < 4)
        throw std::out_of_range("withInt32: no 32-bit field at that offset");
    platform::writeU32le(bytes.data() + offset, static_cast<std::uint32_t>(value));
    return bytes;
}

std::vector<unsigned char> cutTo(const std::vector<unsigned char>& bytes, std::size_t size) {
    return std::vector<unsigned char>(bytes.begin(), bytes.begin() + size);
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open also sets the stream's error state, so this covers both steps.
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "moravelle7-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, hence the writable string.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    dir = pattern;
}

ScratchDir::~ScratchDir() {
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::string writeCube(const ScratchDir& dir, float h, bool outward) {
    EbrMesh cube{"cube", {}, {}};
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: vertex 5 is (h, -h, h).
    for (int i = 0; i < 8; ++i)
        cube.vertices.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h, 0.0f, 0.0f});
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : faces)
        if (outward)
            cube.indices.insert(cube.indices.end(), {q[0], q[3], q[2], q[0], q[2], q[1]});
        else
            cube.indices.insert(cube.indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    const std::string path = dir.path(outward ? "cube.ebr" : "inside_out_cube.ebr");
    writeFile(path, encodeEbr({cube}));
    return path;
}
