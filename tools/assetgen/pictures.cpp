// The six JPEG pictures: title, kelvo, final, level-meter bar, star sprite and
// sphere-map environment, each painted procedurally at its size on screen
// (scale 1) or at `scale` pixels for each of those (the high-resolution set).
#include "assetgen.h"
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int screenWidth = 1024, screenHeight = 768;
constexpr int quality = 92;

// Text with a soft dark shadow, a coloured glow and a per-pixel fill, centred
// on centreX with its baseline at baselineY; sizes in design units.
template <class Fill>
void drawTitle(Canvas& canvas, const Typeface& typeface, const std::string& text, float em,
               float tracking, float centreX, float baselineY, Rgb glow, float glowRadius,
               Fill&& fill) {
    int baseline = 0;
    const int k = canvas.scale();
    Mask mask = typeface.render(text, em, tracking, &baseline, k);
    int left = int(std::lround(centreX * k - mask.width / 2.f));
    int top = int(std::lround(baselineY * k)) - baseline;
    int grow = 0;
    Mask shadow = blurMask(mask, canvas.pixels(std::max(2, int(em / 28))), &grow);
    canvas.blendMask(shadow, left - grow + canvas.pixels(int(em / 40)),
                     top - grow + canvas.pixels(int(em / 30)), {0, 0, 0}, 0.85f);
    if (glowRadius > 0) {
        int glowGrow = 0;
        Mask halo = blurMask(mask, canvas.pixels(int(glowRadius)), &glowGrow);
        canvas.addMask(halo, left - glowGrow, top - glowGrow, glow);
    }
    canvas.blendMaskShaded(mask, left, top, fill);
}

// Chrome lettering: a sky-blue top, a bright horizon line across the middle
// and a warm lower half, as if the letters mirrored a sunset.
Rgb chrome(float y, float top, float bottom) {
    float t = (y - top) / (bottom - top);
    if (t < 0.52f)
        return mix(hexColour(0x2a3f9a), hexColour(0xe8f4ff), smoothstep(0.0f, 0.52f, t));
    if (t < 0.56f)
        return hexColour(0x1a0a30);
    return mix(hexColour(0xffd27a), hexColour(0xff3f8e), smoothstep(0.56f, 1.0f, t));
}

void paintStars(Canvas& canvas, int count, float maxY, uint32_t seed) {
    for (int i = 0; i < count; ++i) {
        float x = hash01(i, 1, seed) * (canvas.width() / canvas.scale());
        float y = hash01(i, 2, seed) * maxY;
        float size = hash01(i, 3, seed);
        float warmth = hash01(i, 4, seed);
        Rgb tint = mix(hexColour(0xa8c8ff), hexColour(0xffe2c0), warmth);
        float brightness = 0.25f + 0.75f * size * size * size;
        canvas.addGlow(x, y, 0.6f + 1.6f * size * size * size, tint * brightness);
        if (size > 0.985f)
            canvas.addGlow(x, y, 7, tint * 0.25f);
    }
}

// Deep sky with drifting nebula, in the top part of a picture.
Rgb nebulaSky(float x, float y, float horizon, uint32_t seed) {
    float t = clamp01(y / horizon);
    Rgb sky = mix(hexColour(0x05031a), hexColour(0x2a0f4a), t * t);
    sky = mix(sky, hexColour(0x8a1f63), std::pow(t, 5.f));
    float cloud = fbm(x / 260, y / 200, 6, seed);
    float wisps = fbm(x / 90 + cloud, y / 70, 4, seed + 7);
    float density = clamp01(cloud * 1.4f + 0.25f) * (0.6f + 0.4f * wisps);
    Rgb tint = mix(hexColour(0x3b1a8f), hexColour(0xd63f8a), clamp01(0.5f + wisps));
    return sky + tint * (density * 0.55f) + hexColour(0x2aa0c8) * (clamp01(wisps - 0.35f) * 0.5f);
}

void vignette(Canvas& canvas, float strength) {
    float cx = canvas.width() / canvas.scale() / 2.f, cy = canvas.height() / canvas.scale() / 2.f;
    canvas.shade([&](float x, float y, Rgb c) {
        float dx = (x - cx) / cx, dy = (y - cy) / cy;
        return c * (1 - strength * clamp01((dx * dx + dy * dy) * 0.5f));
    });
}

} // namespace

Bytes makeTitlePicture(int scale) {
    Canvas canvas(screenWidth, screenHeight, scale);
    Typeface typeface(fontPath());
    const float horizon = 440;
    canvas.shade([&](float x, float y, Rgb) { return nebulaSky(x, y, horizon, 11); });
    paintStars(canvas, 700, horizon, 12);

    // A striped synthwave sun setting behind the mountains.
    const float sunX = 190, sunY = 350, sunR = 108;
    canvas.addGlow(sunX, sunY, 260, hexColour(0xff3f7a) * 0.45f);
    canvas.shade([&](float x, float y, Rgb c) {
        float d = std::hypot(x - sunX, y - sunY);
        if (d > sunR + 1)
            return c;
        float v = (y - (sunY - sunR)) / (2 * sunR);
        Rgb sun = mix(hexColour(0xfff27a), hexColour(0xff2f8a), smoothstep(0.1f, 0.95f, v));
        float coverage = canvas.ramp(sunR + 0.5f - d);
        if (v > 0.45f) { // stripes that grow towards the bottom
            float period = 22, phase = std::fmod(y - sunY, period);
            float gap = 2 + 9 * (v - 0.45f) / 0.55f;
            coverage *= canvas.ramp(std::abs(phase - period / 2) - gap / 2 + 0.5f);
        }
        return mix(c, sun, coverage);
    });

    // A banded gas giant with a ring, high on the right, across the split line.
    const float planetX = 790, planetY = 200, planetR = 138;
    const float ringTilt = -0.33f, ringFlat = 0.24f;
    auto ringAt = [&](float x, float y, float* frontOut) -> float {
        float dx = x - planetX, dy = y - planetY;
        float rx = dx * std::cos(ringTilt) + dy * std::sin(ringTilt);
        float ry = -dx * std::sin(ringTilt) + dy * std::cos(ringTilt);
        float q = std::hypot(rx, ry / ringFlat) / planetR;
        *frontOut = ry > 0 ? 1 : 0;
        if (q < 1.3f || q > 2.15f)
            return 0;
        float bands = 0.55f + 0.45f * std::sin(q * 40) * std::sin(q * 13 + 1);
        float gap = smoothstep(1.68f, 1.7f, q) * (1 - smoothstep(1.76f, 1.78f, q));
        return clamp01(bands) * (1 - gap) * smoothstep(1.3f, 1.34f, q) *
               (1 - smoothstep(2.1f, 2.15f, q));
    };
    canvas.addGlow(planetX, planetY, planetR * 1.25f, hexColour(0x3fb8ff) * 0.25f);
    canvas.shade([&](float x, float y, Rgb c) {
        float front = 0;
        float ring = ringAt(x, y, &front);
        Rgb ringColour = mix(hexColour(0xc9a3ff), hexColour(0xffe0b0), ring);
        if (ring > 0 && front == 0)
            c = mix(c, ringColour, ring * 0.85f);
        float nx = (x - planetX) / planetR, ny = (y - planetY) / planetR;
        float rr = nx * nx + ny * ny;
        if (rr < 1.02f) {
            float nz = std::sqrt(std::max(0.f, 1 - rr));
            float light = clamp01(-0.62f * nx + 0.2f * ny + 0.76f * nz);
            float lat = ny * 9 + 0.9f * fbm(nx * 1.5f, ny * 7, 4, 21);
            float band = 0.5f + 0.5f * std::sin(lat * 2.2f);
            Rgb surface = mix(hexColour(0x1f5f8f), hexColour(0x9fe8e0), band);
            surface =
                mix(surface, hexColour(0xe07ab0), clamp01(fbm(nx * 6, ny * 20, 3, 22)) * 0.6f);
            Rgb lit = surface * (0.08f + 1.0f * light) +
                      hexColour(0x66d0ff) * (std::pow(1 - nz, 3.f) * 0.7f);
            c = mix(c, lit, canvas.ramp((1 - std::sqrt(rr)) * planetR + 0.5f));
        }
        if (ring > 0 && front == 1)
            c = mix(c, ringColour * 1.05f, ring * 0.9f);
        return c;
    });

    // Mountain range on the horizon, lit from the sun at its edges.
    auto ridge = [&](float x) {
        // A valley in front of the sun lets its stripes show.
        float valley = 0.25f + 0.75f * smoothstep(50, 230, std::abs(x - sunX));
        return horizon - valley * (30 + 75 * clamp01(0.5f + fbm(x / 170, 3.7f, 5, 31)) +
                                   25 * std::exp(-std::pow((x - 660) / 140, 2.f)));
    };
    canvas.shade([&](float x, float y, Rgb c) {
        float top = ridge(x);
        if (y < top - 1 || y > horizon)
            return c;
        float depth = (y - top) / (horizon - top + 1);
        float rim = std::exp(-(y - top) / 3) * clamp01(1 - std::abs(x - sunX) / 500);
        Rgb rock = mix(hexColour(0x2a0c3a), hexColour(0x0b0418), depth);
        rock = rock + hexColour(0xff6fa0) * rim * 0.9f;
        rock = rock * (0.85f + 0.3f * fbm(x / 25, y / 12, 3, 33));
        return mix(c, rock, canvas.ramp(y - top + 0.5f));
    });

    // Neon grid floor vanishing at the horizon, with the sun mirrored in it.
    canvas.shade([&](float x, float y, Rgb c) {
        if (y <= horizon)
            return c;
        float dy = y - horizon;
        float fade = clamp01(dy / 220);
        Rgb floor = mix(hexColour(0x1a0628), hexColour(0x05020c), fade);
        float reflection =
            std::exp(-std::pow((x - sunX) / (60 + dy * 0.5f), 2.f)) * std::exp(-dy / 160);
        floor = floor + hexColour(0xff4f8a) * reflection * (0.5f + 0.5f * std::sin(dy * 0.9f));
        float u = (x - screenWidth / 2.f) / dy;
        float spacing = 1.1f;
        float du = std::abs(u / spacing - std::round(u / spacing)) * spacing * dy;
        float v = 900 / dy;
        float dv = std::abs(v - std::round(v)) * dy * dy / 900;
        // Lines fade out near the horizon, where they would crowd into moire.
        float across = canvas.ramp(1.3f - dv) * smoothstep(2, 9, dy * dy / 900);
        float along = canvas.ramp(1.4f - du) * smoothstep(0, 30, dy);
        float lines = std::max(across, along);
        Rgb neon = mix(hexColour(0xff3fc0), hexColour(0x3fd8ff), fade);
        return floor + neon * lines * (0.25f + 0.85f * fade) +
               hexColour(0xff2f8a) * std::exp(-dy / 14) * 0.5f;
    });

    // Darker band behind the loading screen's bar and text lines.
    canvas.shade([&](float, float y, Rgb c) { return c * (1 - 0.55f * smoothstep(640, 700, y)); });

    const float nameTop = 252, nameBaseline = 372;
    drawTitle(canvas, typeface, "MORAVELLE", 128, 4, 512, nameBaseline, hexColour(0xff4fb0) * 0.55f,
              14, [&](float, float y) { return chrome(y, nameTop, nameBaseline); });
    drawTitle(canvas, typeface, "VII", 150, 18, 512, 548, hexColour(0x40e0ff) * 0.9f, 12,
              [&](float x, float y) {
                  return mix(hexColour(0xb8f6ff), hexColour(0x2f7fff), smoothstep(430, 548, y)) +
                         hexColour(0xffffff) * 0.15f * std::sin(x * 0.05f);
              });
    vignette(canvas, 0.35f);
    return canvas.toJpeg(quality);
}

Bytes makeKelvoPicture(int scale) {
    Canvas canvas(screenWidth, screenHeight, scale);
    Typeface typeface(fontPath());
    const float shore = 560;
    // Aurora curtains: vertical rays hanging from a wavy upper edge.
    canvas.shade([&](float x, float y, Rgb) {
        float t = clamp01(y / shore);
        Rgb sky = mix(hexColour(0x020814), hexColour(0x0c2a3a), t);
        float edge = 90 + 60 * std::sin(x / 160) + 40 * fbm(x / 120, 0.5f, 3, 41);
        float rays = 0.5f + 0.5f * fbm(x / 9, y / 400, 3, 42);
        rays = std::pow(clamp01(rays), 2.2f);
        float curtain =
            smoothstep(edge - 10, edge + 40, y) * std::exp(-std::max(0.f, y - edge) / 230);
        Rgb green =
            mix(hexColour(0x2fff9a), hexColour(0x8a3fff), smoothstep(edge + 50, edge - 20, y));
        float folds = 0.45f + 0.55f * clamp01(0.5f + fbm(x / 280, 1.5f, 3, 48));
        return sky + green * (curtain * rays * folds * 1.1f);
    });
    paintStars(canvas, 380, shore, 43);

    // Crystal spires: tall narrow columns with lit windows, far ones pale.
    struct Spire {
        float x, width, top, depth;
    };
    std::vector<Spire> spires;
    for (int i = 0; i < 64; ++i) {
        float depth = hash01(i, 0, 44); // 0 near, 1 far
        float x = hash01(i, 1, 44) * (screenWidth + 60) - 30;
        float width = (10 + 34 * hash01(i, 2, 44)) * (1.2f - 0.7f * depth);
        float top = shore - (90 + 330 * std::pow(hash01(i, 3, 44), 1.4f)) * (1.15f - 0.6f * depth);
        spires.push_back({x, width, top, depth});
    }
    std::sort(spires.begin(), spires.end(),
              [](const Spire& a, const Spire& b) { return a.depth > b.depth; });
    for (size_t k = 0; k < spires.size(); ++k) {
        const Spire& s = spires[k];
        canvas.shade([&](float x, float y, Rgb c) {
            float half = s.width / 2;
            float dx = x - s.x;
            if (std::abs(dx) > half + 1 || y > shore || y < s.top - s.width * 1.6f)
                return c;
            // Pointed roof: the half width shrinks to zero over 1.6 widths above the top.
            float w = y < s.top ? half * (y - (s.top - s.width * 1.6f)) / (s.width * 1.6f) : half;
            float coverage = canvas.ramp(w - std::abs(dx) + 0.5f);
            if (coverage <= 0)
                return c;
            float facet = dx / half; // -1..1 across the column
            Rgb glass = mix(hexColour(0x0a1a2a), hexColour(0x1f4a66), clamp01(0.5f - 0.5f * facet));
            glass = glass + hexColour(0x7fffd8) * (std::pow(1 - std::abs(facet), 6.f) * 0.25f);
            // Windows are whole design pixels, lit or dark by their centre,
            // so at every scale they are the same rectangles, only sharper.
            float wy = std::floor(y) + 0.5f, wdx = std::floor(x) + 0.5f - s.x;
            int row = int((wy - s.top) / 9), column = int((wdx + half) / 6);
            bool window = wy > s.top + 6 && std::fmod(wy - s.top, 9.f) > 3 &&
                          std::fmod(wdx + half, 6.f) > 2.5f && std::abs(wdx / half) < 0.8f &&
                          hash01(row, column + 97 * int(k), 45) > 0.55f;
            if (window)
                glass =
                    glass +
                    mix(hexColour(0xffd89a), hexColour(0x7fe8ff), hash01(row, column, 46)) * 0.9f;
            glass = mix(glass, hexColour(0x163848), s.depth * 0.6f);
            return mix(c, glass, coverage);
        });
    }
    // Still water: the scene mirrored with ripples and long vertical streaks;
    // x and y are a pixel's corner in design units.
    for (int py = int(shore * scale) + 1; py < canvas.height(); ++py)
        for (int px = 0; px < canvas.width(); ++px) {
            float x = float(px) / scale, y = float(py) / scale;
            float dy = y - shore;
            float wobble =
                2.5f * std::sin(dy * 0.12f + 1.5f * std::sin(x * 0.013f)) * (0.2f + dy / 200);
            int sx = std::clamp(int((x + wobble) * scale), 0, canvas.width() - 1);
            int sy = std::clamp(int((shore - dy * 1.1f) * scale), 0, canvas.height() - 1);
            Rgb mirrored = canvas.at(sx, sy);
            float streak = 0.7f + 0.3f * fbm(x / 3.f, dy / 90, 2, 47);
            canvas.at(px, py) =
                mirrored * (0.55f * streak * std::exp(-dy / 420)) + hexColour(0x02080c);
        }
    canvas.shade([&](float, float y, Rgb c) {
        return c + hexColour(0x7fffd8) * (std::exp(-std::abs(y - shore) / 4) * 0.35f);
    });
    drawTitle(canvas, typeface, "KELVO", 40, 14, 870, 740, hexColour(0x2fff9a) * 0.4f, 6,
              [](float, float) { return hexColour(0xdfffee); });
    vignette(canvas, 0.3f);
    return canvas.toJpeg(quality);
}

Bytes makeFinalPicture(int scale) {
    Canvas canvas(screenWidth, screenHeight, scale);
    Typeface typeface(fontPath());
    canvas.shade([&](float x, float y, Rgb) { return nebulaSky(x, y * 0.8f, 900, 51) * 0.8f; });
    paintStars(canvas, 900, screenHeight, 52);
    // An eclipsed planet filling the lower part: a dark disc with a burning rim.
    const float cx = 512, cy = 1240, r = 760;
    canvas.shade([&](float x, float y, Rgb c) {
        float d = std::hypot(x - cx, y - cy);
        float rim = std::exp(-std::abs(d - r) / 7) + 0.5f * std::exp(-std::max(0.f, d - r) / 60);
        float topness = clamp01((cy - y) / r);
        Rgb glow = mix(hexColour(0xff5f3f), hexColour(0xffe7b0), std::pow(topness, 4.f));
        c = c + glow * rim * (0.2f + 0.8f * std::pow(topness, 3.f));
        if (d < r) {
            float body = canvas.ramp(r - d + 0.5f);
            Rgb night =
                hexColour(0x05030a) + hexColour(0x3f1a10) * std::exp(-(r - d) / 30) * topness;
            c = mix(c, night, body);
        }
        return c;
    });
    canvas.addGlow(512, 480, 40, hexColour(0xfff4e0) * 0.9f);
    canvas.addGlow(512, 480, 160, hexColour(0xff9f5f) * 0.35f);
    drawTitle(canvas, typeface, "MORAVELLE VII", 92, 3, 512, 250, hexColour(0xff8f4f) * 0.5f, 12,
              [&](float, float y) { return chrome(y, 184, 250); });
    drawTitle(canvas, typeface, "thank you for watching", 40, 2, 512, 330,
              hexColour(0xffcf8f) * 0.3f, 5, [](float, float) { return hexColour(0xffe8d0); });
    drawTitle(canvas, typeface, "greetings to everyone who still loves the fixed-function pipeline",
              17, 1, 512, 380, {0, 0, 0}, 0, [](float, float) { return hexColour(0xb8a8d8); });
    vignette(canvas, 0.3f);
    return canvas.toJpeg(quality);
}

Bytes makeVubarPicture(int scale) {
    // A column of LED segments: texture row 0 is the ceiling (red), the last
    // row the base line (green); 32 segments of 16 rows, 12 lit and 4 dark.
    const int width = 64, height = 512, segment = 16, lit = 12;
    Canvas canvas(width, height, scale);
    canvas.shade([&](float x, float y, Rgb) {
        float level = 1 - y / height; // 0 at the base line, 1 at the ceiling
        Rgb colour = level < 0.55f ? mix(hexColour(0x1fff4f), hexColour(0xb8ff2f), level / 0.55f)
                     : level < 0.8f
                         ? mix(hexColour(0xffe02f), hexColour(0xff8f1f), (level - 0.55f) / 0.25f)
                         : mix(hexColour(0xff4f1f), hexColour(0xff1f3f), (level - 0.8f) / 0.2f);
        float inSegment = std::fmod(y, float(segment));
        float ledV =
            smoothstep(0.5f, 2.0f, inSegment) * (1 - smoothstep(lit - 1.5f, lit + 0.0f, inSegment));
        float across = (x - width / 2.f) / (width / 2.f);
        float bevel = 1 - 0.45f * across * across;
        float shine = std::exp(-std::pow((inSegment - 3.5f) / 2.2f, 2.f)) * 0.35f;
        return colour * (0.08f + ledV * bevel) + Rgb{1, 1, 1} * (shine * ledV);
    });
    return canvas.toJpeg(quality);
}

Bytes makeStarPicture(int scale) {
    const int size = 64;
    Canvas canvas(size, size, scale);
    canvas.shade([&](float x, float y, Rgb) {
        float dx = (x - size / 2.f) / (size / 2.f), dy = (y - size / 2.f) / (size / 2.f);
        float r = std::sqrt(dx * dx + dy * dy);
        float core = std::exp(-r * r * 30);
        float halo = std::exp(-r * r * 5) * 0.55f;
        float flare = (std::exp(-std::abs(dx) * 30) + std::exp(-std::abs(dy) * 30)) *
                      std::exp(-r * 3) * 0.35f;
        float edge = 1 - smoothstep(0.75f, 1.0f, r); // black corners and rim
        return (Rgb{1, 1, 1} * core + hexColour(0x9fc8ff) * halo + hexColour(0xcfe0ff) * flare) *
               edge;
    });
    return canvas.toJpeg(quality);
}

Bytes makeEnvmapPicture(int scale) {
    // The view of a mirrored ball. GL's sphere map puts eye-space "up" at
    // larger t, and t = 0 is the picture's top row, so the sky is painted at
    // the bottom of the picture and the ground at the top.
    const int size = 512;
    Canvas canvas(size, size, scale);
    auto environment = [](float dx, float dy, float dz) {
        // dy is up; dz towards the viewer.
        float elevation = std::asin(std::clamp(dy, -1.f, 1.f));
        float azimuth = std::atan2(dx, -dz);
        Rgb c;
        if (elevation > 0) {
            // Clouds on a plane above, so the pattern has no seam around the ball.
            float e = elevation / 1.5708f;
            c = mix(hexColour(0x7fd0e8), hexColour(0x0a2450), std::pow(e, 0.6f));
            float k = 1 / (dy + 0.2f);
            float cloud = fbm(dx * k * 1.5f, dz * k * 1.5f, 5, 61);
            c = c + hexColour(0xffffff) * (clamp01(cloud * 1.6f) * 0.4f * (1 - e));
        } else {
            // A dark floor of tiles with a warm sheen towards the horizon.
            float e = -elevation / 1.5708f;
            float k = 1 / std::max(0.04f, -dy);
            float u = dx * k * 2, v = dz * k * 2;
            float grout = std::min(std::abs(u - std::round(u)), std::abs(v - std::round(v)));
            float tile = 0.75f + 0.25f * smoothstep(0.0f, 0.06f, grout);
            c = mix(hexColour(0x9a4a78), hexColour(0x2a1838), std::pow(e, 0.4f)) * tile;
            c = c + hexColour(0x30ffb0) * (0.25f * std::exp(-e * 5));
        }
        c = c + hexColour(0xfff0d0) * (std::exp(-std::abs(elevation) * 25) * 0.9f); // horizon glow
        // Bright lights: a sun and two long strip lights, for sharp wet highlights.
        auto light = [&](float az, float el, float spreadAz, float spreadEl, Rgb colour) {
            float a = std::remainder(azimuth - az, 6.2831853f) / spreadAz,
                  b = (elevation - el) / spreadEl;
            return colour * std::exp(-(a * a + b * b));
        };
        c = c + light(0.9f, 0.6f, 0.09f, 0.09f, hexColour(0xffffff) * 3.0f);
        c = c + light(0.9f, 0.6f, 0.4f, 0.4f, hexColour(0xffd8a0) * 0.5f);
        c = c + light(-1.6f, 0.35f, 0.05f, 0.5f, hexColour(0xd0f0ff) * 1.6f);
        c = c + light(2.6f, 0.2f, 0.7f, 0.04f, hexColour(0xffe0f0) * 1.4f);
        c = c + light(-0.4f, 1.2f, 0.6f, 0.08f, hexColour(0xc0ffe0) * 0.9f);
        for (int i = 0; i < 24; ++i) // distant lights along the horizon
            c = c + light(-3.1f + 0.26f * i + 0.1f * hash01(i, 0, 63),
                          -0.04f - 0.05f * hash01(i, 1, 63), 0.015f, 0.015f,
                          mix(hexColour(0xff9f40), hexColour(0xff50a0), hash01(i, 2, 63)) * 1.5f);
        return c;
    };
    canvas.shade([&](float x, float y, Rgb) {
        float nx = 2 * x / size - 1, ny = 2 * y / size - 1;
        float rr = nx * nx + ny * ny;
        if (rr > 0.998f) { // outside the ball: the rim's colour, so filtering shows no seam
            float k = std::sqrt(0.998f / rr);
            nx *= k, ny *= k, rr = 0.998f;
        }
        float nz = std::sqrt(1 - rr);
        return environment(2 * nz * nx, 2 * nz * ny, 2 * nz * nz - 1);
    });
    return canvas.toJpeg(quality);
}
