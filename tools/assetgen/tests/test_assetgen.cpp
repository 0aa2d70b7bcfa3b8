// Checks the data files that assetgen writes: the same bytes on every run,
// each file readable at its intended size, the font placed around the
// loading screen's progress bar, the model inside the closing scene's view,
// and the application icons.
#include "assetgen.h"
#include "ebr_format.h"
#include "glf_format.h"
#include "scene_view.h"

#include "effects/model_scene_camera.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const files[] = {"mrv7-title.jpg", "kelvo.jpg",    "final.jpg", "vubar.jpg", "star.jpg",
                             "envmap.jpg",     "demofont.glf", "slimy.ebr", "vorn.ogg"};
// The high-resolution set in hires/, at highResolutionScale times the pixels.
const char* const hiresFiles[] = {"mrv7-title.jpg", "kelvo.jpg",  "final.jpg",   "vubar.jpg",
                                  "star.jpg",       "envmap.jpg", "demofont.glf"};
constexpr int hiresScale = highResolutionScale;

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path dataFile(const char* name) {
    return fs::path(ASSETGEN_DATA_DIR) / name;
}

std::string runAndCapture(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

} // namespace

// The build's own run is the first of the two: a second one must write the
// same bytes, for the nine files and for the high-resolution set (whose
// pictures are made on threads of their own).
TEST(Assetgen, ARerunWritesTheBuildsFilesByteForByte) {
    fs::path rerun = fs::temp_directory_path() / ("assetgen-rerun-" + std::to_string(getpid()));
    fs::create_directories(rerun / "hires");
    ASSERT_EQ(std::system((std::string(ASSETGEN_EXE) + " " + rerun.string()).c_str()), 0);
    ASSERT_EQ(
        std::system((std::string(ASSETGEN_EXE) + " --high-resolution " + (rerun / "hires").string())
                        .c_str()),
        0);
    for (const char* name : files) {
        Bytes built = readFile(dataFile(name)), again = readFile(rerun / name);
        EXPECT_FALSE(built.empty()) << name;
        EXPECT_TRUE(built == again) << name << " differs between two runs";
    }
    for (const char* name : hiresFiles) {
        Bytes built = readFile(fs::path(ASSETGEN_DATA_DIR) / "hires" / name),
              again = readFile(rerun / "hires" / name);
        EXPECT_FALSE(built.empty()) << "hires/" << name;
        EXPECT_TRUE(built == again) << "hires/" << name << " differs between two runs";
    }
    fs::remove_all(rerun);
}

TEST(Assetgen, UsageErrorsExitWithStatus2) {
    const std::string exe = ASSETGEN_EXE;
    for (const char* arguments :
         {"", " a b", " --high-resolution", " --high-resolution d 1", " --high-resolution d 5",
          " --high-resolution d 22", " --scale d"})
        EXPECT_EQ(std::system((exe + arguments + " 2>/dev/null").c_str()), 2 << 8) << arguments;
}

TEST(Assetgen, PicturesDecodeAtTheirSizes) {
    struct Expected {
        const char* name;
        int width, height;
    };
    const Expected pictures[] = {{"mrv7-title.jpg", 1024, 768}, {"kelvo.jpg", 1024, 768},
                                 {"final.jpg", 1024, 768},      {"vubar.jpg", 64, 512},
                                 {"star.jpg", 64, 64},          {"envmap.jpg", 512, 512}};
    tjhandle handle = tjInitDecompress();
    for (const auto& [folder, scale] : {std::pair{"", 1}, {"hires/", hiresScale}})
        for (const Expected& e : pictures) {
            const std::string name = std::string(folder) + e.name;
            Bytes jpeg = readFile(dataFile(name.c_str()));
            int width = 0, height = 0, subsampling = 0, colourspace = 0;
            ASSERT_EQ(tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height,
                                          &subsampling, &colourspace),
                      0)
                << name;
            EXPECT_EQ(width, e.width * scale) << name;
            EXPECT_EQ(height, e.height * scale) << name;
            std::vector<unsigned char> rgb(size_t(width) * height * 3);
            EXPECT_EQ(tjDecompress2(handle, jpeg.data(), jpeg.size(), rgb.data(), width, 0, height,
                                    TJPF_RGB, 0),
                      0)
                << name;
        }
    tjDestroy(handle);
}

// The high-resolution pictures are the same pictures: averaged over each
// block of scale x scale pixels, each is close to the original file (RMS
// difference over the channels, 0..1). Measured 0.004 (the star) to 0.021
// (the closing picture).
TEST(Assetgen, HiresPicturesAveragedDownAreTheOriginals) {
    tjhandle handle = tjInitDecompress();
    auto decode = [&](const fs::path& path, int& width, int& height) {
        Bytes jpeg = readFile(path);
        int subsampling = 0, colourspace = 0;
        std::vector<unsigned char> rgb;
        if (tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                                &colourspace) == 0) {
            rgb.resize(size_t(width) * height * 3);
            tjDecompress2(handle, jpeg.data(), jpeg.size(), rgb.data(), width, 0, height, TJPF_RGB,
                          0);
        }
        return rgb;
    };
    for (const char* name :
         {"mrv7-title.jpg", "kelvo.jpg", "final.jpg", "vubar.jpg", "star.jpg", "envmap.jpg"}) {
        int w = 0, h = 0, hw = 0, hh = 0;
        const std::vector<unsigned char> original = decode(dataFile(name), w, h);
        const std::vector<unsigned char> sharp =
            decode(fs::path(ASSETGEN_DATA_DIR) / "hires" / name, hw, hh);
        ASSERT_TRUE(hw == w * hiresScale && hh == h * hiresScale && w > 0) << name;
        double sum = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    double block = 0;
                    for (int dy = 0; dy < hiresScale; ++dy)
                        for (int dx = 0; dx < hiresScale; ++dx)
                            block +=
                                sharp[(size_t(y * hiresScale + dy) * hw + x * hiresScale + dx) * 3 +
                                      c];
                    const double d = (block / (hiresScale * hiresScale) -
                                      original[(size_t(y) * w + x) * 3 + c]) /
                                     255;
                    sum += d * d;
                }
        const double rmse = std::sqrt(sum / (double(w) * h * 3));
        EXPECT_LT(rmse, 0.035) << name;
    }
    tjDestroy(handle);
}

// The high-resolution font is the original one at highResolutionScale times
// the texels: the same glyph records, so that text is laid out alike, over an
// atlas as many times as large each way.
TEST(Assetgen, HiresFontHasTheOriginalsGlyphRecords) {
    GlfFile original, sharp;
    ASSERT_EQ(decodeGlf(readFile(dataFile("demofont.glf")), original), "");
    ASSERT_EQ(decodeGlf(readFile(fs::path(ASSETGEN_DATA_DIR) / "hires" / "demofont.glf"), sharp),
              "");
    EXPECT_EQ(sharp.texWidth, original.texWidth * hiresScale);
    EXPECT_EQ(sharp.texHeight, original.texHeight * hiresScale);
    ASSERT_EQ(sharp.firstChar, original.firstChar);
    ASSERT_EQ(sharp.glyphs.size(), original.glyphs.size());
    for (size_t i = 0; i < original.glyphs.size(); ++i) {
        const GlfGlyph &a = original.glyphs[i], &b = sharp.glyphs[i];
        EXPECT_TRUE(a.width == b.width && a.height == b.height && a.s0 == b.s0 && a.t0 == b.t0 &&
                    a.s1 == b.s1 && a.t1 == b.t1)
            << "code " << original.firstChar + int(i);
    }
}

TEST(Assetgen, StarSpriteHasBlackCornersAndBrightCentre) {
    // The sprites are drawn opaque, so anything but black at the edge shows as a square.
    Bytes jpeg = readFile(dataFile("star.jpg"));
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> rgb(64 * 64 * 3);
    ASSERT_EQ(tjDecompress2(handle, jpeg.data(), jpeg.size(), rgb.data(), 64, 0, 64, TJPF_RGB, 0),
              0);
    tjDestroy(handle);
    auto luma = [&](int x, int y) { return rgb[(y * 64 + x) * 3 + 1]; };
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {32, 0}, {0, 32}})
        EXPECT_LE(luma(x, y), 6) << x << "," << y;
    EXPECT_GE(luma(32, 32), 240);
}

TEST(Assetgen, FontCoversTheShowsCodesAndSitsAroundTheProgressBar) {
    GlfFile font;
    ASSERT_EQ(decodeGlf(readFile(dataFile("demofont.glf")), font), "");
    EXPECT_EQ(font.firstChar, -128);
    EXPECT_EQ(font.lastChar, 126);
    auto glyph = [&](int code) { return font.glyphs[size_t(code - font.firstChar)]; };
    for (int code = 33; code <= 126; ++code)
        EXPECT_GT(glyph(code).width, 0) << code;
    EXPECT_GT(glyph(-26).width, 0) << "0xE6 (ae) is printed by the entries warning";
    EXPECT_EQ(glyph(10).width, 0);

    // Screen rows (1024 x 768 space, y up) of the loading screen: the bar
    // spans NDC y -0.85 .. -0.9 plus its lower border line of 0.003.
    auto ndcToRow = [](double ndc) { return (ndc + 1) / 2 * 768; };
    const double barTop = ndcToRow(-0.85), barBottom = ndcToRow(-0.9 - 0.003);
    const double scale = 1.5 * 18; // printText size 1.5
    // Title at y = -2.5: its whole cell (quads write depth) must end above the bar.
    double titlePen = (-2.5 + 6) * scale;
    for (unsigned char c : std::string("Loading demo data Entries skulle v\xE6rt minst 17"))
        EXPECT_GT(titlePen - glyph(static_cast<signed char>(c)).height * scale, barTop) << c;
    // Caption at y = -4.5: its first inked texel row must lie below the bar.
    double captionPen = (-4.5 + 6) * scale;
    for (unsigned char c : std::string("Models...TexturesImages...Misc...Precalcing...Music...")) {
        GlfGlyph g = glyph(static_cast<signed char>(c));
        int x0 = int(std::lround(g.s0 * font.texWidth)),
            x1 = int(std::lround(g.s1 * font.texWidth));
        int y0 = int(std::lround(g.t0 * font.texHeight)),
            y1 = int(std::lround(g.t1 * font.texHeight));
        int firstInk = y1;
        for (int y = y0; y < y1 && firstInk == y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (font.texels[(size_t(y) * font.texWidth + x) * 2 + 1] > 16) {
                    firstInk = y;
                    break;
                }
        ASSERT_LT(firstInk, y1) << c << " has no ink";
        double inkTop = captionPen - g.height * scale * (firstInk - y0) / double(y1 - y0);
        EXPECT_LT(inkTop, barBottom) << c;
        EXPECT_GT(captionPen - g.height * scale, 0) << "caption leaves the screen";
    }
}

TEST(Assetgen, ModelIsAClosedOutwardMeshThatStaysInView) {
    std::vector<EbrMesh> meshes;
    ASSERT_EQ(decodeEbr(readFile(dataFile("slimy.ebr")), meshes), "");
    size_t triangles = 0;
    for (const EbrMesh& mesh : meshes) {
        EXPECT_EQ(checkClosedOutward(mesh), "") << mesh.name;
        triangles += mesh.indices.size() / 3;
    }
    EXPECT_GE(triangles, 10000u);
    EXPECT_LE(triangles, 60000u);
    // Every vertex over the closing scene's spin (its time runs 20001..27000 ms).
    double widest = 0;
    for (int time = 20001; time <= 27000; time += 25) {
        ModelSceneView view(modelSceneCamera::spinDegrees(time));
        for (const EbrMesh& mesh : meshes)
            for (const EbrVertex& v : mesh.vertices) {
                ScenePoint p = view.project(v.x, v.y, v.z);
                ASSERT_GT(p.eyeDepth, 50) << "too close to the near plane at " << time;
                ASSERT_LT(std::abs(p.ndcX), 0.97) << "leaves the view at " << time;
                ASSERT_LT(std::abs(p.ndcY), 0.97) << "leaves the view at " << time;
                widest = std::max({widest, std::abs(p.ndcX), std::abs(p.ndcY)});
            }
    }
    EXPECT_GT(widest, 0.6) << "the model should fill a good part of the view";
}

TEST(Assetgen, MusicIsAcceptedByOgginfoAndLastsLongEnough) {
    std::string report = runAndCapture("ogginfo " + dataFile("vorn.ogg").string() + " 2>&1");
    EXPECT_EQ(report.find("WARNING"), std::string::npos) << report;
    EXPECT_EQ(report.find("ERROR"), std::string::npos) << report;
    EXPECT_NE(report.find("Rate: 44100"), std::string::npos) << report;
    EXPECT_NE(report.find("Channels: 2"), std::string::npos) << report;
    size_t at = report.find("Playback length: ");
    ASSERT_NE(at, std::string::npos) << report;
    int minutes = 0;
    double seconds = 0;
    ASSERT_EQ(std::sscanf(report.c_str() + at, "Playback length: %dm:%lfs", &minutes, &seconds), 2);
    EXPECT_GE(minutes * 60 + seconds, 63.0);
}

namespace {

uint32_t bigEndian(const Bytes& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The RGBA pixels of an 8-bit RGBA PNG written without filters, or a reason
// why the file is not one: chunk lengths and CRCs are checked as a viewer would.
std::string decodeIconPng(const Bytes& png, int& width, int& height, Bytes& rgba) {
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 8 || !std::equal(signature.begin(), signature.end(), png.begin()))
        return "no PNG signature";
    Bytes packed;
    bool ended = false;
    for (size_t at = 8; !ended;) {
        if (at + 12 > png.size())
            return "truncated chunk";
        const uint32_t length = bigEndian(png, at);
        if (length > png.size() - at - 12)
            return "chunk longer than the file";
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        if (crc32(0, &png[at + 4], 4 + length) != bigEndian(png, at + 8 + length))
            return "bad CRC in " + type;
        const Bytes data(png.begin() + at + 8, png.begin() + at + 8 + length);
        if (type == "IHDR") {
            width = int(bigEndian(data, 0));
            height = int(bigEndian(data, 4));
            if (data[8] != 8 || data[9] != 6 || data[12] != 0)
                return "not 8-bit RGBA without interlace";
        } else if (type == "IDAT") {
            packed.insert(packed.end(), data.begin(), data.end());
        }
        ended = type == "IEND";
        at += 12 + length;
    }
    Bytes raw(size_t(height) * (width * 4 + 1));
    uLongf rawSize = raw.size();
    if (uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK ||
        rawSize != raw.size())
        return "image data does not inflate to width x height";
    rgba.clear();
    for (int y = 0; y < height; ++y) {
        const auto row = raw.begin() + y * (width * 4 + 1);
        if (*row != 0)
            return "filtered scanline";
        rgba.insert(rgba.end(), row + 1, row + 1 + width * 4);
    }
    return "";
}

} // namespace

// Each icon is a valid PNG at its size that reads as the show's hexagon: a
// shape standing on a corner, filling most of the square, on a transparent
// ground, with a white rim and coloured bars on a dark inside, at every size
// from 16 pixels up.
TEST(Assetgen, IconsAreTheHexagonAtEachSize) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const fs::path path =
            fs::path(ASSETGEN_ICON_DIR) / ("moravelle7-" + std::to_string(size) + ".png");
        int width = 0, height = 0;
        Bytes rgba;
        ASSERT_EQ(decodeIconPng(readFile(path), width, height, rgba), "") << path;
        ASSERT_EQ(width, size);
        ASSERT_EQ(height, size);
        const auto pixel = [&](int x, int y) { return &rgba[(size_t(y) * size + x) * 4]; };
        // The rim's light outside it is at most 70 % opaque.
        const auto opaque = [&](int x, int y) { return pixel(x, y)[3] >= 192; };

        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(pixel(corner % 2 * (size - 1), corner / 2 * (size - 1))[3], 0)
                << path << " corner " << corner;

        // Opaque extent across the middle rows and down the middle columns: a
        // hexagon on its corner is 2 / sqrt(3) times as tall as it is wide.
        int across = 0, down = 0;
        for (int i = 0; i < size; ++i) {
            across += opaque(i, size / 2);
            down += opaque(size / 2, i);
        }
        EXPECT_GE(across, size * 0.7) << path;
        EXPECT_NEAR(double(down) / across, 2 / std::sqrt(3.0), 2.5 / across) << path;

        // The rim: the first opaque pixel from the left on the middle row is white.
        int x = 0;
        while (x < size && !opaque(x, size / 2))
            ++x;
        ASSERT_LT(x, size) << path;
        for (int c = 0; c < 3; ++c)
            EXPECT_GE(pixel(x, size / 2)[c], 200) << path << " rim channel " << c;

        // Inside: a dark ground and bright, saturated bars, each a good share of it.
        int dark = 0, bars = 0, inside = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint8_t* p = pixel(x, y);
                if (p[3] < 255)
                    continue;
                const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
                ++inside;
                dark += high < 60;
                bars += high > 180 && high - low > 120;
            }
        EXPECT_GT(dark, inside / 5) << path;
        EXPECT_GT(bars, inside / 6) << path;
    }
}
