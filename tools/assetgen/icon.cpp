// The application icon: the outline scene's hexagon, standing on a corner, as
// a white rim around spectrum bars, on a transparent ground (8-bit RGBA PNG).
#include "assetgen.h"

#include "canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr float cos30 = 0.8660254f;
// Samples per pixel along each axis: the coverage of every shape edge.
constexpr int samplesPerAxis = 8;

// The hexagon and its bars in pixel units, y down, origin at the icon's centre.
// Widths are whole pixels and the rim's vertical sides and the bars' sides lie
// on pixel edges, so the small sizes stay sharp instead of blurred.
struct Layout {
    float rim;       // width of the white rim
    float rimCentre; // distance from the centre to the middle of the rim's sides
    float glow;      // reach of the light outside the rim (1/e)
    float floor;     // row of the bars' base: the hexagon's lowest inner point
    float ceiling;   // row of the hexagon's highest inner point
    float segment;   // height of one lit segment plus its gap; 0 = no segments
    struct Bar {
        float left, right, top;
    };
    std::vector<Bar> bars;
};

Layout layoutFor(int size) {
    Layout l;
    l.rim = std::max(1.f, std::round(size / 18.f));
    const float outer = std::floor(size / 2.f * 0.85f); // outer edge of the vertical sides
    l.rimCentre = outer - l.rim / 2;
    l.glow = size * 0.035f;
    const float inner = outer - l.rim; // inner edge of the vertical sides
    l.ceiling = -inner / cos30;        // the inner corners, up and down
    l.floor = inner / cos30;
    l.segment = size >= 128 ? std::round(size / 32.f) : 0;

    // A few bars at a spectrum's levels (0 = base, 1 = the top corner): fewer and
    // wider bars where pixels are few.
    static const std::vector<float> few = {0.5f, 0.85f, 0.4f},
                                    some = {0.45f, 0.8f, 0.6f, 0.9f, 0.4f},
                                    many = {0.35f, 0.65f, 0.9f, 0.55f, 0.8f, 0.45f, 0.3f};
    const std::vector<float>& levels = size < 32 ? few : size < 64 ? some : many;
    const int count = int(levels.size());
    const float gap = std::max(1.f, std::round(size / 40.f));
    const float span = 2 * (inner - gap); // between the rim's sides, a gap on each side
    const float width = std::floor((span - (count - 1) * gap) / count);
    const float total = count * width + (count - 1) * gap;
    float left = -std::floor(total / 2);
    for (float level : levels) {
        const float top = std::round(l.floor - level * (l.floor - l.ceiling));
        l.bars.push_back({left, left + width, top});
        left += width + gap;
    }
    return l;
}

// How far a point lies outside the hexagon through whose sides' middles the
// distance `apothem` runs (negative inside): the largest of the distances along
// the normals of its three pairs of sides, which makes mitred corners.
float hexagonDistance(float x, float y, float apothem) {
    const float across = std::abs(x);
    const float slanted = std::max(std::abs(0.5f * x + cos30 * y), std::abs(0.5f * x - cos30 * y));
    return std::max(across, slanted) - apothem;
}

// The LED column's colour at `level` (0 = base, 1 = ceiling), as in the meter texture.
Rgb meterColour(float level) {
    return level < 0.55f  ? mix(hexColour(0x1fff4f), hexColour(0xb8ff2f), level / 0.55f)
           : level < 0.8f ? mix(hexColour(0xffe02f), hexColour(0xff8f1f), (level - 0.55f) / 0.25f)
                          : mix(hexColour(0xff4f1f), hexColour(0xff1f3f), (level - 0.8f) / 0.2f);
}

struct Rgba {
    Rgb colour;
    float alpha;
};

Rgba sampleAt(const Layout& l, float x, float y) {
    const float d = hexagonDistance(x, y, l.rimCentre);
    if (std::abs(d) <= l.rim / 2)
        return {{1, 1, 1}, 1};
    if (d > 0) // the light of the rim, fading out on the transparent ground
        return {hexColour(0x9fc8ff), 0.7f * std::exp(-std::pow((d - l.rim / 2) / l.glow, 2.f))};
    for (const Layout::Bar& bar : l.bars) {
        if (x < bar.left || x >= bar.right || y < bar.top)
            continue;
        const bool lit = l.segment == 0 || std::fmod(l.floor - y, l.segment) < l.segment - 1;
        if (lit)
            return {meterColour((l.floor - y) / (l.floor - l.ceiling)), 1};
    }
    // The show's black screen, lit a little towards the top.
    return {mix(hexColour(0x05070d), hexColour(0x1a2238), (l.floor - y) / (l.floor - l.ceiling)),
            1};
}

void putBigEndian(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void putChunk(Bytes& png, const char type[4], const Bytes& data) {
    putBigEndian(png, static_cast<uint32_t>(data.size()));
    const size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBigEndian(png, static_cast<uint32_t>(crc32(0, &png[typeAt], 4 + data.size())));
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255));
}

} // namespace

Bytes makeIcon(int size) {
    const Layout layout = layoutFor(size);
    // Each pixel is the mean of a grid of samples, colours weighted by their
    // alpha so the transparent ground lends the edges no colour.
    Bytes raw; // PNG scanlines: filter type 0, then RGBA
    for (int py = 0; py < size; ++py) {
        raw.push_back(0);
        for (int px = 0; px < size; ++px) {
            Rgb sum;
            float alpha = 0;
            for (int sy = 0; sy < samplesPerAxis; ++sy)
                for (int sx = 0; sx < samplesPerAxis; ++sx) {
                    const float x = px + (sx + 0.5f) / samplesPerAxis - size / 2.f;
                    const float y = py + (sy + 0.5f) / samplesPerAxis - size / 2.f;
                    const Rgba s = sampleAt(layout, x, y);
                    sum = sum + s.colour * s.alpha;
                    alpha += s.alpha;
                }
            const Rgb colour = alpha > 0 ? sum * (1 / alpha) : Rgb{};
            raw.insert(raw.end(), {toByte(colour.r), toByte(colour.g), toByte(colour.b),
                                   toByte(alpha / (samplesPerAxis * samplesPerAxis))});
        }
    }
    uLongf packedSize = compressBound(raw.size());
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), raw.size(), 9) != Z_OK) {
        std::fprintf(stderr, "assetgen: icon: zlib failed\n");
        std::exit(1);
    }
    packed.resize(packedSize);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBigEndian(header, static_cast<uint32_t>(size));
    putBigEndian(header, static_cast<uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, deflate, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}
