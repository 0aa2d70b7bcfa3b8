// Builders for the show's binary data files (.ebr meshes, .glf fonts) and a
// scratch directory, so tests and fuzz seeds write real files byte by byte.
#pragma once

#include "ebr_format.h"
#include "glf_format.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The files themselves are written with the generator's encodeEbr and
// encodeGlf, from EbrMesh and GlfFile records.

// A well-formed font of `count` glyphs from code `first`: glyph i is
// (i + 1) wide, 2 high, with distinct texture coordinates; texels a ramp.
GlfFile sampleGlf(std::int32_t first, std::int32_t count, std::int32_t texWidth,
                  std::int32_t texHeight);

// Broken variants of a valid file: `bytes` with the little-endian 32-bit
// integer at `offset` replaced by `value`, and `bytes` cut to its first `size`.
std::vector<unsigned char> withInt32(std::vector<unsigned char> bytes, std::size_t offset,
                                     std::int32_t value);
std::vector<unsigned char> cutTo(const std::vector<unsigned char>& bytes, std::size_t size);

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);

// A fresh directory under the system temp directory, removed with its
// contents on destruction.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string path(const std::string& name) const { return dir + "/" + name; }
    const std::string& root() const { return dir; }

  private:
    std::string dir;
};

// Writes a one-mesh .ebr file into `dir`: a cube of half-size `h` around the
// origin whose faces wind counter-clockwise seen from inside, so a camera
// within it sees them all, or with `outward` seen from outside. Returns its path.
std::string writeCube(const ScratchDir& dir, float h, bool outward = false);
