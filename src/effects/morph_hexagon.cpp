// Morphing hexagon; see morph_hexagon.h.
#include "effects/morph_hexagon.h"

#include <GL/gl.h>
#include <cmath>

namespace {

struct Point {
    float x, y;
};
using Outline = Point[6];

// Apex, side midpoint, corner, midpoint, corner, midpoint.
const Outline triangle = {{0, 0.5f}, {0.5f, 0}, {1, -0.5f}, {0, -0.5f}, {-1, -0.5f}, {-0.5f, 0}};
// Two triangles meeting at a waist 0.2 wide.
const Outline hourglass = {{-0.5f, 0.5f}, {0.5f, 0.5f},   {0.1f, 0},
                           {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.1f, 0}};

// Standing on a corner, clockwise from the lower right: (sin, cos) of k * p / 3
// for k = 2, 3, 4, 5, 6, 1 with p = 3.14 in single precision, so the corners
// are a little off the true hexagon.
struct Hexagon {
    Outline points;
    Hexagon() {
        const double p = 3.14f;
        const int steps[6] = {2, 3, 4, 5, 6, 1};
        for (int j = 0; j < 6; ++j) {
            const double angle = steps[j] * p / 3;
            points[j] = {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
        }
    }
};
const Hexagon hexagon;

struct Morph {
    const Point* from;
    double fromScale;
    const Point* to;
    double toScale;
};

const Morph morphs[3] = {{triangle, 0.8, hexagon.points, 0.4},
                         {hexagon.points, 0.4, hourglass, 0.9},
                         {hourglass, 0.9, hexagon.points, 0.4}};

} // namespace

void drawMorphHexagon(unsigned clock, int morph) {
    if (clock > 2000 || morph < 1 || morph > 3)
        return;
    const Morph& m = morphs[morph - 1];
    const float progress = static_cast<float>(clock / 2000.0);
    glBegin(GL_LINE_LOOP);
    for (int j = 0; j < 6; ++j) {
        const double startX = m.fromScale * m.from[j].x;
        const double startY = m.fromScale * m.from[j].y;
        const float deltaX = static_cast<float>(m.toScale * m.to[j].x - startX);
        const float deltaY = static_cast<float>(m.toScale * m.to[j].y - startY);
        glVertex3f(static_cast<float>(startX + progress * deltaX),
                   static_cast<float>(startY + progress * deltaY), -1);
    }
    glEnd();
}
