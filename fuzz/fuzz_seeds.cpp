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

    const EbrMesh triangle{"abcd", {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, {0, 1, 2}};
    const EbrMesh quad{"",
                       {0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 2, 2, 0, 1, 1, 0, 2, 0, 0, 1, 9, 9, 9, 0, 0},
                       {0, 1, 2, 0, 2, 3}};
    writeFile((root / "model/one.ebr").string(), ebrBytes({triangle}));
    writeFile((root / "model/two.ebr").string(), ebrBytes({triangle, quad}));
    writeFile((root / "model/none.ebr").string(), ebrBytes({}));

    writeFile((root / "glf_font/ascii.glf").string(), glfBytes(sampleGlf(32, 95, 5, 3)));
    writeFile((root / "glf_font/abc.glf").string(), glfBytes(sampleGlf('A', 3, 2, 2)));
    writeFile((root / "glf_font/signed.glf").string(), glfBytes(sampleGlf(-128, 8, 1, 1)));

    for (auto [w, h] : {std::pair{8, 8}, std::pair{33, 17}}) {
        std::vector<unsigned char> rgb;
        for (int i = 0; i < w * h; ++i)
            rgb.insert(rgb.end(), {static_cast<unsigned char>(i * 5), 40, 200});
        const auto name = "picture" + std::to_string(w) + "x" + std::to_string(h) + ".jpg";
        if (!platform::encodeJpegFile((root / "texture" / name).string().c_str(), rgb.data(), w, h,
                                      75))
            return 1;
    }
    return 0;
}
