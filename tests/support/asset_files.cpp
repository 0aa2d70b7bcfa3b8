// Byte builders for test data files; see asset_files.h.
#include "support/asset_files.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

ByteWriter& ByteWriter::i32(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(u >> shift));
    return *this;
}

ByteWriter& ByteWriter::f32(float value) {
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return i32(bits);
}

ByteWriter& ByteWriter::raw(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
}

std::vector<unsigned char> ebrBytes(const std::vector<EbrMesh>& meshes) {
    ByteWriter out;
    out.i32(static_cast<std::int32_t>(meshes.size()));
    for (const EbrMesh& mesh : meshes) {
        out.i32(static_cast<std::int32_t>(mesh.vertices.size() / 5))
            .i32(static_cast<std::int32_t>(mesh.indices.size() / 3))
            .i32(static_cast<std::int32_t>(mesh.name.size()))
            .raw(mesh.name);
        for (float f : mesh.vertices)
            out.f32(f);
        for (std::int32_t i : mesh.indices)
            out.i32(i);
    }
    return out.bytes;
}

std::vector<unsigned char> glfBytes(const GlfFile& font) {
    ByteWriter out;
    out.i32(font.ignored0).i32(font.texWidth).i32(font.texHeight);
    out.i32(font.firstChar).i32(font.lastChar).i32(font.ignored1);
    for (float f : font.glyphs)
        out.f32(f);
    out.bytes.insert(out.bytes.end(), font.texels.begin(), font.texels.end());
    return out.bytes;
}

GlfFile sampleGlf(std::int32_t first, std::int32_t count, std::int32_t texWidth,
                  std::int32_t texHeight) {
    GlfFile font;
    font.texWidth = texWidth;
    font.texHeight = texHeight;
    font.firstChar = first;
    font.lastChar = first + count - 1;
    for (std::int32_t i = 0; i < count; ++i) {
        const float s = i / 128.0f;
        font.glyphs.insert(font.glyphs.end(),
                           {float(i + 1), 2.0f, s, 0.25f, s + 1 / 256.0f, 0.75f});
    }
    for (std::int32_t i = 0; i < 2 * texWidth * texHeight; ++i)
        font.texels.push_back(static_cast<unsigned char>(i * 7));
    return font;
}

std::vector<unsigned char> withInt32(std::vector<unsigned char> bytes, std::size_t offset,
                                     std::int32_t value) {
    for (int b = 0; b < 4; ++b)
        bytes.at(offset + b) =
            static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> 8 * b);
    return bytes;
}

std::vector<unsigned char> cutTo(const std::vector<unsigned char>& bytes, std::size_t size) {
    return std::vector<unsigned char>(bytes.begin(), bytes.begin() + size);
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "moravelle7-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    dir = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
