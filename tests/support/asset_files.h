// Builders for the show's binary data files (.ebr meshes, .glf fonts) and a
// scratch directory, so tests and fuzz seeds write real files byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Little-endian byte sink.
struct ByteWriter {
    std::vector<unsigned char> bytes;
    ByteWriter& i32(std::int32_t value);
    ByteWriter& f32(float value);
    ByteWriter& raw(const std::string& text);
};

// One .ebr mesh block: `vertices` holds x, y, z, u, v per vertex, `indices`
// three per triangle. The counts written are the real sizes unless overridden.
struct EbrMesh {
    std::string name;
    std::vector<float> vertices;
    std::vector<std::int32_t> indices;
};
std::vector<unsigned char> ebrBytes(const std::vector<EbrMesh>& meshes);

// A .glf font: header fields as written (the two ignored ones included), six
// floats per glyph record and 2 × texWidth × texHeight texel bytes.
struct GlfFile {
    std::int32_t ignored0 = 0;
    std::int32_t texWidth = 0;
    std::int32_t texHeight = 0;
    std::int32_t firstChar = 0;
    std::int32_t lastChar = -1;
    std::int32_t ignored1 = 0;
    std::vector<float> glyphs;
    std::vector<unsigned char> texels;
};
std::vector<unsigned char> glfBytes(const GlfFile& font);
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
