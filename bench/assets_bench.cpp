// Asset loading times: a 1024 × 768 JPEG into a mipmapped texture against its
// decode alone (and the rest: texel packing and GLU's mipmap build), and a
// 40 000-triangle model with its normals. Prints medians.
// Usage: assets_bench [RUNS]  (default 25)
#include "assets/model.h"
#include "assets/texture.h"
#include "platform/image_decoder.h"
#include "platform/image_encoder.h"
#include "platform/offscreen_context.h"
#include "support/asset_files.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Median wall time of `runs` calls, in milliseconds.
double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        // The clock is read while the argument is evaluated, before push_back runs, so growth of
        // the vector is not counted.
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    // Only the middle element needs its sorted place: with 25 runs that is index 12, the 13th
    // smallest, and an even count gives the upper middle value. There must be at least one sample,
    // which main ensures.
    std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
    return ms[ms.size() / 2];
}

// A photo-like 1024 × 768 picture: smooth gradients with fine ripples.
void writePicture(const std::string& path) {
    std::vector<unsigned char> rgb;
    rgb.reserve(1024 * 768 * 3);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const double ripple = 40 * std::sin(x * 0.11) * std::cos(y * 0.07);
            // The ripple swings up to 40 either way, so the sum can leave 0 to 255; converting
            // such a double to unsigned char unclamped would be undefined.
            rgb.push_back(static_cast<unsigned char>(std::clamp(x / 4.0 + ripple, 0.0, 255.0)));
            rgb.push_back(static_cast<unsigned char>(std::clamp(y / 3.0 - ripple, 0.0, 255.0)));
            rgb.push_back(static_cast<unsigned char>((x ^ y) & 0xff));
        }
    if (!platform::encodeJpegFile(path.c_str(), rgb.data(), 1024, 768, 90)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// A closed-ish wavy tube of 200 × 100 quads: 40 000 triangles, 20 301 vertices.
void writeModel(const std::string& path) {
    EbrMesh mesh{"bench", {}, {}};
    const int columns = 200, rows = 100;
    // Both loops include their upper bound. Column 200 repeats the position of column 0, so the
    // fourth value reaches 1 at the seam instead of jumping back to 0.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            const float a = 6.2831853f * c / columns, h = float(r) / rows;
            // The radius stays between 0.8 and 1.2, so the tube never collapses onto its axis.
            const float radius = 1 + 0.2f * std::sin(7 * a) * std::sin(9 * h);
            mesh.vertices.push_back(
                {radius * std::cos(a), 2 * h - 1, radius * std::sin(a), float(c) / columns, h});
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // A row holds 201 vertices. For r = 1, c = 0, i is 201 and the quad becomes triangles
            // 201, 402, 202 and 202, 402, 403, which share a diagonal and a winding.
            const int i = r * (columns + 1) + c;
            mesh.indices.insert(mesh.indices.end(), {i, i + columns + 1, i + 1, i + 1,
                                                     i + columns + 1, i + columns + 2});
        }
    writeFile(path, encodeEbr({mesh}));
}

} // namespace

int main(int argc, char** argv) {
    // atoi yields 0 for text that is no number, which becomes one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
    platform::OffscreenContext context(64, 64);
    if (!context.ok())
        return 1;
    ScratchDir dir;
    const std::string picture = dir.path("picture.jpg"), model = dir.path("model.ebr");
    // Both inputs are written before any timing starts, so encoding them is not measured.
    writePicture(picture);
    writeModel(model);

    const double decode = medianMs(runs, [&] { platform::decodeImageFile(picture.c_str()); });
    const double texture = medianMs(runs, [&] {
        GLWrapper::Texture t(picture.c_str());
        glFinish(); // the upload has really happened
        // Deletion happens inside the timed call, here and in the build measure, so both include
        // its cost.
        glDeleteTextures(1, &t.glName);
    });
    // The texture's remaining cost: reordering the texels and GLU's rescale to
    // power-of-two sides plus its mipmap chain.
    const platform::DecodedImage decoded = platform::decodeImageFile(picture.c_str());
    // The picture is decoded once outside the lambda, which keeps decoding out of this figure.
    const double build = medianMs(runs, [&] {
        int components = 0;
        const auto texels = GLWrapper::packTexels(decoded, components);
        GLuint name;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // RGB rows are read without padding. A 1024-texel row is 3072 bytes, a multiple of 4
        // anyway, but 1023 texels would take 3069.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gluBuild2DMipmaps(GL_TEXTURE_2D, components, decoded.width, decoded.height, GL_RGB,
                          GL_UNSIGNED_BYTE, texels.data());
        // Pixel store state belongs to the context and outlives the texture, so GL's default of 4
        // is put back.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glFinish();
        glDeleteTextures(1, &name);
    });
    int triangles = 0;
    const double mesh = medianMs(runs, [&] {
        Model m(model.c_str());
        triangles = m.meshCount ? m.meshes[0]->triangleCount : 0;
    });
    std::printf("runs per measure:                     %d\n", runs);
    std::printf("JPEG 1024x768 decode only:            %.2f ms (median)\n", decode);
    std::printf("JPEG 1024x768 into mipmapped texture: %.2f ms (median)\n", texture);
    // This median comes from its own runs, so it and the decode median need not add up exactly to
    // the texture's.
    std::printf("  of which texel packing + GLU mipmaps: %.2f ms (median)\n", build);
    std::printf("model of %d triangles with normals: %.2f ms (median)\n", triangles, mesh);
    return 0;
}
