// Canvas, noise and text rendering for the procedural pictures.
#include "canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// The colour is packed as 0xRRGGBB and higher bits are dropped: 0xFF8000 gives about 1, 0.502, 0.
Rgb hexColour(unsigned rgb) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f};
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// The edges must differ, but may come in falling order for a falling ramp. With edges 0 and 10, x
// = 2.5 gives t = 0.25 and the result 0.156.
float smoothstep(float edge0, float edge1, float x) {
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Each step can be undone on 32 bits (xor with a shifted copy, odd multiplier), so different
// inputs never collide here; 0 stays 0.
static uint32_t mixBits(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

float hash01(int x, int y, uint32_t seed) {
    // Negative coordinates wrap to unsigned, so they hash like others. y is mixed with the seed
    // before x comes in, so swapping x and y gives another value.
    uint32_t h = mixBits(uint32_t(x) * 0x9E3779B1U ^ mixBits(uint32_t(y) * 0x85EBCA77U ^ seed));
    // The upper 24 bits fit a float exactly, so the result stays below 1; all 32 could round up to
    // it.
    return (h >> 8) * (1.0f / 16777216.0f);
}

float valueNoise(float x, float y, uint32_t seed) {
    // Floor, not truncation: -0.3 must fall in cell -1 with a fraction of 0.7, or the cells around
    // 0 would mirror each other.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    // The fade has zero slope and curvature at 0 and 1, so neighbouring cells join without visible
    // creases.
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return 2 * ((a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty) - 1;
}

// Amplitudes run 0.5, 0.25 and so on, so the sum stays within 1 - 2^-octaves: 4 octaves give at
// most 0.9375 either way. The step between octaves has length 2 (1.6² + 1.2² = 4), which doubles
// the frequency as it rotates.
float fbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 0.5f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x, y, seed + 101 * i);
        // Rotate each octave a little so the lattice does not line up.
        float nx = 1.6f * x - 1.2f * y, ny = 1.2f * x + 1.6f * y;
        x = nx + 17.3f;
        y = ny - 9.1f;
        amplitude *= 0.5f;
    }
    return sum;
}

// Blurs rows or columns in place with a running sum, so the cost does not grow with the radius.
// Values beyond the ends count as 0 and the divisor stays the full width, so a line darkens
// towards its ends.
static void boxPass(std::vector<float>& values, int width, int height, int radius, bool alongX) {
    std::vector<float> line(alongX ? width : height), out(line.size());
    int lines = alongX ? height : width;
    int n = int(line.size());
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < n; ++i)
            line[i] = alongX ? values[size_t(l) * width + i] : values[size_t(i) * width + l];
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < n) ? line[i] : 0;
        for (int i = 0; i < n; ++i) {
            out[i] = sum / (2 * radius + 1);
            // Moves the window on to i + 1: with radius 2 at i = 5 it holds 3 to 7, gains 8 and
            // loses 3.
            int add = i + radius + 1, sub = i - radius;
            sum += (add < n ? line[add] : 0) - (sub >= 0 ? line[sub] : 0);
        }
        for (int i = 0; i < n; ++i)
            (alongX ? values[size_t(l) * width + i] : values[size_t(i) * width + l]) = out[i];
    }
}

// Each of the three rounds spreads the mask by radius, so a margin of 3 * radius + 1 loses
// nothing: radius 4 turns 10 x 10 into 36 x 36. The caller must place the result *grow pixels
// further left and up to keep it centred on the original.
Mask blurMask(const Mask& mask, int radius, int* grow) {
    int g = 3 * radius + 1;
    Mask out;
    out.width = mask.width + 2 * g;
    out.height = mask.height + 2 * g;
    out.alpha.assign(size_t(out.width) * out.height, 0.f);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            out.alpha[size_t(y + g) * out.width + x + g] = mask.alpha[size_t(y) * mask.width + x];
    // Three box blurs in a row come close to a Gaussian, here with a sigma of sqrt(radius *
    // (radius + 1)).
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(out.alpha, out.width, out.height, radius, true);
        boxPass(out.alpha, out.width, out.height, radius, false);
    }
    *grow = g;
    return out;
}

Canvas::Canvas(int designWidth, int designHeight, int scale)
    : w(designWidth * scale), h(designHeight * scale), k(scale), image(size_t(w) * h) {}

// Centre and radius are in design pixels, the loop in canvas pixels. Sums are not clamped here, so
// overlapping glows may pass 1 until toJpeg clamps them.
void Canvas::addGlow(float cx, float cy, float radius, Rgb colour) {
    // At 3.2 radii the glow has fallen to exp(-10.24), about 0.00004, so cutting it off there
    // leaves no visible edge.
    int reach = int(radius * 3.2f * k) + 1;
    int x0 = std::max(0, int(cx * k) - reach), x1 = std::min(w - 1, int(cx * k) + reach);
    int y0 = std::max(0, int(cy * k) - reach), y1 = std::min(h - 1, int(cy * k) + reach);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = ((x + 0.5f) / k - cx) / radius, dy = ((y + 0.5f) / k - cy) / radius;
            // This k is the glow's strength and hides the canvas scale k used just above.
            float k = std::exp(-(dx * dx + dy * dy));
            at(x, y) = at(x, y) + colour * k;
        }
}

// Unlike addGlow, left and top are canvas pixels, already scaled. Parts of the mask outside the
// canvas are skipped.
void Canvas::blendMask(const Mask& mask, int left, int top, Rgb colour, float opacity) {
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            int cx = left + x, cy = top + y;
            if (cx < 0 || cy < 0 || cx >= w || cy >= h)
                continue;
            at(cx, cy) = mix(at(cx, cy), colour, opacity * mask.alpha[size_t(y) * mask.width + x]);
        }
}

void Canvas::addMask(const Mask& mask, int left, int top, Rgb colour) {
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            int cx = left + x, cy = top + y;
            if (cx < 0 || cy < 0 || cx >= w || cy >= h)
                continue;
            at(cx, cy) = at(cx, cy) + colour * mask.alpha[size_t(y) * mask.width + x];
        }
}

Bytes Canvas::toJpeg(int quality) const {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb& p = at(x, y);
            // Ordered dither: the threshold replaces rounding, so smooth gradients do not band. A
            // level of 100.25 becomes 101 in 4 of each 16 pixels and 100 in the rest. All three
            // channels share it, so greys stay grey.
            float d = (bayer[y & 3][x & 3] + 0.5f) / 16.f;
            unsigned char* o = &rgb[(size_t(y) * w + x) * 3];
            o[0] = (unsigned char)std::min(255.f, std::floor(clamp01(p.r) * 255.f + d));
            o[1] = (unsigned char)std::min(255.f, std::floor(clamp01(p.g) * 255.f + d));
            o[2] = (unsigned char)std::min(255.f, std::floor(clamp01(p.b) * 255.f + d));
        }
    tjhandle handle = tjInitCompress();
    // A null buffer makes the library allocate one, which has to go back through tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (!handle || tjCompress2(handle, rgb.data(), w, 0, h, TJPF_RGB, &jpeg, &size, TJSAMP_444,
                               quality, TJFLAG_ACCURATEDCT) != 0) {
        std::fprintf(stderr, "assetgen: JPEG compression failed: %s\n", tjGetErrorStr2(handle));
        std::exit(1);
    }
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return out;
}

const char* fontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

Typeface::Typeface(const char* path) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path, 0, &face) != 0) {
        std::fprintf(stderr, "assetgen: cannot open font %s (package fonts-dejavu-core)\n", path);
        std::exit(1);
    }
    ftLibrary = library;
    ftFace = face;
}

Typeface::~Typeface() {
    // The face belongs to the library, so it goes first.
    FT_Done_Face(static_cast<FT_Face>(ftFace));
    FT_Done_FreeType(static_cast<FT_Library>(ftLibrary));
}

// Lays the text out at scale 1 and multiplies the pen steps, so hinted advances, which do not grow
// evenly with size, keep the same layout at every scale. Each byte of text is one character code,
// so multi-byte UTF-8 does not work.
Mask Typeface::render(const std::string& text, float pixels, float tracking, int* baseline,
                      int scale) const {
    FT_Face face = static_cast<FT_Face>(ftFace);
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel.
    auto setSize = [&](int k) { FT_Set_Char_Size(face, 0, FT_F26Dot6(pixels * k * 64), 72, 72); };
    setSize(1);
    struct Placed {
        int left, top, width, rows;
        std::vector<unsigned char> bits;
    };
    std::vector<Placed> placed;
    float pen = 0;
    int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    FT_UInt previous = 0;
    for (unsigned char c : text) {
        FT_UInt index = FT_Get_Char_Index(face, c);
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern);
            pen += kern.x / 64.f * scale;
        }
        previous = index;
        float advance = 0;
        if (scale != 1) { // the advance at scale 1, then the glyph at its size
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
                continue;
            advance = face->glyph->advance.x / 64.f * scale;
            setSize(scale);
        }
        const bool rendered = FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
                              FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
        // Back to scale 1 even after a failure, since the next kerning and advance are read at
        // that size.
        if (scale != 1)
            setSize(1);
        if (!rendered)
            continue;
        FT_GlyphSlot slot = face->glyph;
        if (scale == 1)
            advance = slot->advance.x / 64.f;
        Placed p{int(std::lround(pen)) + slot->bitmap_left,
                 -slot->bitmap_top,
                 int(slot->bitmap.width),
                 int(slot->bitmap.rows),
                 {}};
        // Copied row by row because pitch may exceed the width, and because the next load
        // overwrites the slot.
        for (int r = 0; r < p.rows; ++r)
            p.bits.insert(p.bits.end(), slot->bitmap.buffer + r * slot->bitmap.pitch,
                          slot->bitmap.buffer + r * slot->bitmap.pitch + p.width);
        // A space has no pixels: it moves the pen but must not stretch the bounds.
        if (p.width > 0 && p.rows > 0) {
            minX = std::min(minX, p.left);
            maxX = std::max(maxX, p.left + p.width);
            minY = std::min(minY, p.top);
            maxY = std::max(maxY, p.top + p.rows);
        }
        placed.push_back(std::move(p));
        pen += advance + tracking * scale;
    }
    Mask mask;
    // Still the starting values: no glyph had pixels, so the mask is empty.
    if (minX > maxX) {
        *baseline = 0;
        return mask;
    }
    mask.width = maxX - minX;
    mask.height = maxY - minY;
    mask.alpha.assign(size_t(mask.width) * mask.height, 0.f);
    for (const Placed& p : placed)
        for (int r = 0; r < p.rows; ++r)
            for (int c = 0; c < p.width; ++c) {
                float& a = mask.alpha[size_t(p.top - minY + r) * mask.width + p.left - minX + c];
                // Kerned glyphs may overlap; their coverage adds up, capped at 1.
                a = std::min(1.f, a + p.bits[size_t(r) * p.width + c] / 255.f);
            }
    *baseline = -minY;
    // The baseline is a row counted from the mask's top: a highest glyph 20 pixels above it gives
    // 20.
    return mask;
}
