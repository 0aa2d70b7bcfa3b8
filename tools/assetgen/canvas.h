// Floating-point RGB canvas for the procedural pictures: noise, soft shapes,
// FreeType text masks with glows, and JPEG output through TurboJPEG.
#pragma once

#include "byte_io.h"

#include <cmath>
#include <string>

struct Rgb {
    float r = 0, g = 0, b = 0; // linear-ish display values, 1 = full scale
};

inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator*(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline Rgb operator*(Rgb a, Rgb b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Rgb mix(Rgb a, Rgb b, float t) {
    return a * (1 - t) + b * t;
}
Rgb hexColour(unsigned rgb);

float clamp01(float v);
float smoothstep(float edge0, float edge1, float x);

// Smooth value noise in about -1..1 with unit feature size, and its fractal sum.
// Pure functions of their arguments: the same seed gives the same picture.
float valueNoise(float x, float y, uint32_t seed);
float fbm(float x, float y, int octaves, uint32_t seed);
// Uniform 0..1 from integer coordinates.
float hash01(int x, int y, uint32_t seed);

// A single-channel coverage mask (0..1), used for text and shapes.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> alpha;
    float at(int x, int y) const {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0.f : alpha[size_t(y) * width + x];
    }
};

// Box blur applied three times (close to a Gaussian of sigma ~ radius), with
// the mask grown by the blur's reach so nothing is cut off; the grown mask is
// centred on the original, `grow` reports how much was added on each side.
Mask blurMask(const Mask& mask, int radius, int* grow);

// A picture laid out in design units (the pixels of the 1024 x 768 show) and
// drawn at `scale` canvas pixels per unit: the original files at scale 1, the
// high-resolution set at its larger scale, the same picture at more pixels.
class Canvas {
  public:
    Canvas(int designWidth, int designHeight, int scale = 1);
    int width() const { return w; } // in canvas pixels
    int height() const { return h; }
    int scale() const { return k; }
    // A length in design units as whole canvas pixels.
    int pixels(float units) const { return int(std::lround(units * k)); }
    // Coverage of a pixel by an edge whose one-pixel ramp is clamp01(v) at
    // scale 1 (v in design units): a ramp one canvas pixel wide at every
    // scale, so edges stay as sharp. Exactly clamp01(v) at scale 1.
    float ramp(float v) const { return k == 1 ? clamp01(v) : clamp01((v - 0.5f) * k + 0.5f); }
    Rgb& at(int x, int y) { return image[size_t(y) * w + x]; }
    const Rgb& at(int x, int y) const { return image[size_t(y) * w + x]; }

    // Sets each pixel from a function of its centre in design units.
    template <class F> void shade(F&& f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                at(x, y) = f((x + 0.5f) / k, (y + 0.5f) / k, at(x, y));
    }
    // Soft radial glow added to the picture: colour * exp(-(d / radius)^2),
    // centre and radius in design units.
    void addGlow(float cx, float cy, float radius, Rgb colour);
    // Draws a mask of canvas pixels at (left, top) in canvas pixels: blend
    // mode over (alpha) or add (light).
    void blendMask(const Mask& mask, int left, int top, Rgb colour, float opacity = 1);
    void addMask(const Mask& mask, int left, int top, Rgb colour);
    // Blends with a per-pixel colour function of design coordinates.
    template <class F> void blendMaskShaded(const Mask& mask, int left, int top, F&& colourAt) {
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x) {
                int cx = left + x, cy = top + y;
                float a = mask.alpha[size_t(y) * mask.width + x];
                if (a <= 0 || cx < 0 || cy < 0 || cx >= w || cy >= h)
                    continue;
                at(cx, cy) = mix(at(cx, cy), colourAt((cx + 0.5f) / k, (cy + 0.5f) / k), a);
            }
    }

    // Baseline JPEG with 4:4:4 sampling; values are clamped to 0..1 and
    // rounded with a fixed ordered dither so gradients do not band.
    Bytes toJpeg(int quality) const;

  private:
    int w, h, k;
    std::vector<Rgb> image;
};

// A FreeType face that renders Latin-1 strings into masks.
class Typeface {
  public:
    explicit Typeface(
        const char* path); // exits the generator with a message if the face is missing
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    // Renders `text` (Latin-1 bytes) at an em size of `pixels`, adding `tracking`
    // pixels between letters, at `scale` mask pixels per pixel: the glyphs are
    // rasterised at the larger size but placed where they are at scale 1 (the
    // hinted advances and kerning of that size, times the scale), so a line
    // keeps its length. The mask is the ink box; `baseline` is the row of the
    // baseline within it.
    Mask render(const std::string& text, float pixels, float tracking, int* baseline,
                int scale = 1) const;
    void* face() const { return ftFace; } // FT_Face

  private:
    void* ftLibrary = nullptr; // FT_Library
    void* ftFace = nullptr;    // FT_Face
};

// DejaVu Sans Bold, the face of every text in the data files.
const char* fontPath();
