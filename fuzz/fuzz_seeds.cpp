// Writes the fuzz targets' seed corpora: small well-formed files of each
// format, made with the tests' file builders and the JPEG encoder.
// Usage: fuzz_seeds DIR  (creates DIR/model, DIR/glf_font, DIR/texture)
#include "platform/image_encoder.h"
#include "support/asset_files.h"

#include <cstdio>
#include <filesystem>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const char* sub : {"model", "glf_font", "texture"})
        std::filesystem::create_directories(root / sub);

    const EbrMesh triangle{"abcd", {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}}, {0, 1, 2}};
    const EbrMesh quad{
        "",
        {{0, 0, 0, 0, 0}, {2, 0, 0, 1, 0}, {2, 2, 0, 1, 1}, {0, 2, 0, 0, 1}, {9, 9, 9, 0, 0}},
        {0, 1, 2, 0, 2, 3}};
    writeFile((root / "model/one.ebr").string(), encodeEbr({triangle}));
    writeFile((root / "model/two.ebr").string(), encodeEbr({triangle, quad}));
    writeFile((root / "model/none.ebr").string(), encodeEbr({}));

    writeFile((root / "glf_font/ascii.glf").string(), encodeGlf(sampleGlf(32, 95, 5, 3)));
    writeFile((root / "glf_font/abc.glf").string(), encodeGlf(sampleGlf('A', 3, 2, 2)));
    writeFile((root / "glf_font/signed.glf").string(), encodeGlf(sampleGlf(-128, 8, 1, 1)));
    // Shaped like the show's fonts, the original and the high-resolution one
    // (every code from -128 to 126; the atlas twice as large each way), small.
    writeFile((root / "glf_font/original.glf").string(), encodeGlf(sampleGlf(-128, 255, 32, 16)));
    writeFile((root / "glf_font/hires.glf").string(), encodeGlf(sampleGlf(-128, 255, 64, 32)));

    // 64x48 and 128x96: 4:3 like the show's pictures, and twice as large
    // each way like their high-resolution files.
    for (auto [w, h] :
         {std::pair{8, 8}, std::pair{33, 17}, std::pair{64, 48}, std::pair{128, 96}}) {
        std::vector<unsigned char> rgb;
        for (int i = 0; i < w * h; ++i)
            rgb.insert(rgb.end(), {static_cast<unsigned char>(i * 5), 40, 200});
        const auto name = "picture" + std::to_string(w) + "x" + std::to_string(h) + ".jpg";
        if (!platform::encodeJpegFile((root / "texture" / name).string().c_str(), rgb.data(), w, h,
                                      75))
            return 1;
    }
    // Pictures of other kinds people use: CMYK (YCCK with the Adobe marker)
    // and a phone photo's EXIF orientation block, in both TIFF byte orders.
    std::vector<unsigned char> cmyk(16 * 8 * 4);
    for (std::size_t i = 0; i < cmyk.size(); ++i)
        cmyk[i] = static_cast<unsigned char>(i * 7);
    if (!platform::encodeCmykJpegFile((root / "texture/cmyk.jpg").string().c_str(), cmyk.data(), 16,
                                      8, 75))
        return 1;
    const std::string plain = (root / "texture/picture8x8.jpg").string();
    std::vector<unsigned char> jpeg;
    if (std::FILE* f = std::fopen(plain.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            jpeg.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    if (jpeg.size() < 2)
        return 1;
    const std::vector<std::vector<unsigned char>> exifBlocks = {
        {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0},
        {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0},
    };
    for (std::size_t i = 0; i < exifBlocks.size(); ++i) {
        const auto& tiff = exifBlocks[i];
        std::vector<unsigned char> tagged(jpeg.begin(), jpeg.begin() + 2); // SOI
        tagged.insert(tagged.end(), {0xFF, 0xE1, 0, static_cast<unsigned char>(8 + tiff.size()),
                                     'E', 'x', 'i', 'f', 0, 0});
        tagged.insert(tagged.end(), tiff.begin(), tiff.end());
        tagged.insert(tagged.end(), jpeg.begin() + 2, jpeg.end());
        writeFile((root / ("texture/exif" + std::to_string(i) + ".jpg")).string(), tagged);
    }
    return 0;
}
