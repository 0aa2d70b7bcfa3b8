// Morphing hexagon; see morph_hexagon.h.
#include "effects/morph_hexagon.h"

#include "render/picture.h"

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

constexpr float outlineDepth = -1.0f;

// The six corners `progress` (0 to 1) of the way through morph `m`.
void morphedOutline(const Morph& m, float progress, Outline& corners) {
    for (int j = 0; j < 6; ++j) {
        const double startX = m.fromScale * m.from[j].x;
        const double startY = m.fromScale * m.from[j].y;
        const float deltaX = static_cast<float>(m.toScale * m.to[j].x - startX);
        const float deltaY = static_cast<float>(m.toScale * m.to[j].y - startY);
        corners[j] = {static_cast<float>(startX + progress * deltaX),
                      static_cast<float>(startY + progress * deltaY)};
    }
}

// The outline as quads one design pixel wide, for pictures where a line of
// one frame pixel would be thinner than the design's (Mesa rounds a line
// width to whole pixels, so glLineWidth cannot give 1.40625). The geometry is
// worked out in design pixels, where both axes have the same unit.
void drawWideOutline(const Outline& corners) {
    constexpr double halfX = designWidth / 2.0, halfY = designHeight / 2.0;
    constexpr double halfWidth = 0.5; // design pixels
    glBegin(GL_QUADS);
    for (int j = 0; j < 6; ++j) {
        const Point& from = corners[j];
        const Point& to = corners[(j + 1) % 6];
        const double x0 = (from.x + 1.0) * halfX, y0 = (from.y + 1.0) * halfY;
        const double x1 = (to.x + 1.0) * halfX, y1 = (to.y + 1.0) * halfY;
        const double length = std::hypot(x1 - x0, y1 - y0);
        if (length == 0.0)
            continue;
        // Along the side and to its left, half a width long each.
        const double ax = (x1 - x0) / length * halfWidth, ay = (y1 - y0) / length * halfWidth;
        const double lx = -ay, ly = ax;
        const double quad[4][2] = {{x0 - ax - lx, y0 - ay - ly},
                                   {x1 + ax - lx, y1 + ay - ly},
                                   {x1 + ax + lx, y1 + ay + ly},
                                   {x0 - ax + lx, y0 - ay + ly}};
        for (const auto& v : quad)
            glVertex3f(static_cast<float>(v[0] / halfX - 1.0),
                       static_cast<float>(v[1] / halfY - 1.0), outlineDepth);
    }
    glEnd();
}

} // namespace

void drawMorphHexagon(unsigned clock, int morph) {
    if (clock > 2000 || morph < 1 || morph > 3)
        return;
    Outline corners;
    morphedOutline(morphs[morph - 1], static_cast<float>(clock / 2000.0), corners);
    if (currentPicture().scale > 1.0) {
        drawWideOutline(corners);
        return;
    }
    glBegin(GL_LINE_LOOP);
    for (const Point& corner : corners)
        glVertex3f(corner.x, corner.y, outlineDepth);
    glEnd();
}
