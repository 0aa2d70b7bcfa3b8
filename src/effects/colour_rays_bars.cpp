// Colour rays and bars; see colour_rays_bars.h. Everything is drawn in
// normalised device coordinates at depth 0, in one GL_QUADS batch per call.
#include "effects/colour_rays_bars.h"

#include "render/identity_matrices.h"

#include <GL/gl.h>
#include <cmath>

namespace {

constexpr int rowCount = 10;

struct Colour {
    float r, g, b;
};

// Row `row`'s base colour, 100 ms behind the row before; each channel is a
// sine of period 800 pi ms and may lie outside 0..1 (OpenGL clamps it).
Colour baseColour(int time, int row) {
    const int rowTime = time - 100 * row;
    return {static_cast<float>(std::sin((rowTime - 1620) / 400.0)),
            static_cast<float>(std::sin(rowTime / 400.0)),
            static_cast<float>(std::sin((rowTime + 1620) / 400.0))};
}

Colour brightColour(const Colour& base) {
    return {static_cast<float>(base.r + 1.2), static_cast<float>(base.g + 1.2),
            static_cast<float>(base.b + 1.2)};
}

} // namespace

void drawColourRays(int time) {
    loadIdentityMatrices();
    const double sway = std::sin(time / 800.0);
    // Beam half-width as an angle; the single-precision 0.1 is part of the shape.
    const double halfWidth = 0.1f;
    glBegin(GL_QUADS);
    for (int i = 0; i < rowCount; ++i) {
        float angle = static_cast<float>(0.3 * i + time / 200.0);
        if (angle < 0)
            angle = 0;
        const double radius = (10 - i) * 0.1;
        const double shift = 0.1 * i * sway;
        // Angle 0 points up; angles grow clockwise.
        auto vertex = [&](double theta) {
            glVertex3f(static_cast<float>(radius * std::sin(theta) - shift),
                       static_cast<float>(radius * std::cos(theta)), 0);
        };
        const Colour base = baseColour(time, i);
        const Colour bright = brightColour(base);
        glColor3f(base.r, base.g, base.b);
        vertex(angle);
        vertex(angle - halfWidth);
        glColor3f(bright.r, bright.g, bright.b);
        vertex(angle - 3.14 + halfWidth);
        vertex(angle - 3.14);
    }
    glEnd();
}

void drawColourBars(int time) {
    loadIdentityMatrices();
    glBegin(GL_QUADS);
    for (int i = 0; i < rowCount; ++i) {
        const float spread = static_cast<float>(0.3 * (i * i));
        float phase = static_cast<float>(time / 500.0 - i / 6.0 - 0.11 * spread);
        if (phase < 0)
            phase = 0;
        const float wave = static_cast<float>(std::sin(phase));
        const float top = static_cast<float>(wave / 1.5);
        const float bottom = static_cast<float>(wave / 1.5 - 0.18 + 0.01 * i);
        const double halfWidth = 0.2 + 0.04 * i;
        const float left = static_cast<float>(halfWidth - 1);
        const float right = static_cast<float>(1 - halfWidth);

        // Left half then right half, brightest at the middle.
        const Colour base = baseColour(time, i);
        const Colour bright = brightColour(base);
        glColor3f(base.r, base.g, base.b);
        glVertex3f(left, top, 0);
        glVertex3f(left, bottom, 0);
        glColor3f(bright.r, bright.g, bright.b);
        glVertex3f(0, bottom, 0);
        glVertex3f(0, top, 0);
        glVertex3f(0, top, 0);
        glVertex3f(0, bottom, 0);
        glColor3f(base.r, base.g, base.b);
        glVertex3f(right, bottom, 0);
        glVertex3f(right, top, 0);
    }
    glEnd();
}
