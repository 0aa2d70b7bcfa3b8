// The show's script: twelve time windows over 62 s, each naming the effect
// routines that draw its picture, in order and with their arguments.
#include "shell/schedule.h"

#include "effects/colour_rays_bars.h"
#include "effects/model_scene.h"
#include "effects/morph_hexagon.h"
#include "effects/scan_strips.h"
#include "effects/spectrum_bars.h"
#include "effects/star_field.h"
#include "effects/textured_quad.h"
#include "effects/title_split.h"
#include "loading/demo_objects.h"

namespace {

// The hexagon window's 2000 ms segments: start time and morph number.
struct HexagonSegment {
    unsigned end;
    unsigned start;
    int morph;
};
constexpr HexagonSegment hexagonSegments[] = {
    {27000, 25000, 1}, {29000, 27000, 2}, {31000, 29000, 3}, {33000, 31000, 2},
    {35000, 33000, 3}, {37000, 35000, 2}, {39000, 37000, 3},
};

void drawHexagonSegment(unsigned t) {
    for (const HexagonSegment& segment : hexagonSegments) {
        if (t <= segment.end) {
            drawMorphHexagon(t - segment.start, segment.morph);
            return;
        }
    }
}

} // namespace

bool drawScheduledScene(unsigned t) {
    DemoObjects& o = demoObjects;
    // Each window runs from just above the previous bound up to and including
    // its own bound.
    if (t <= 3500) {
        drawTitleSplit(t, *o.titleTexture);
    } else if (t <= 5000) {
        drawStarField(t - 3500, o.starFieldA, &*o.starTexture);
    } else if (t <= 8000) {
        drawColourBars(static_cast<int>(t));
        drawStarField(t - 3500, o.starFieldA, &*o.starTexture);
    } else if (t <= 12000) {
        drawScanStrips();
        drawStarField(t - 3500, o.starFieldA, &*o.starTexture);
    } else if (t <= 15300) {
        drawScanStrips();
        drawColourBars(static_cast<int>(t));
        drawStarField(t - 3500, o.starFieldA, &*o.starTexture);
    } else if (t <= 23000) {
        drawTexturedQuad(-1, 1, 0, 1, -1, *o.kelvoTexture, 0, 0, 1, 1);
    } else if (t <= 25000) {
        drawTexturedQuad(-1, 1, -1, 0.05, -1, *o.kelvoTexture, 0, 0, 0.525, 1);
        drawSmearWipe(t - 23000, 1, 0.05, 1, -1, 1, -1, *o.kelvoTexture, 0.525, 0, 1, 1);
    } else if (t <= 39000) {
        drawHexagonSegment(t);
        drawSpectrumBars(-1, 1, 1, -1, 64, *o.vubarTexture, 256);
    } else if (t <= 45000) {
        drawTexturedQuad(-1, 1, 0, 1, -1, *o.finalTexture, 0, 0, 1, 1);
    } else if (t <= 46000) {
        drawTexturedQuad(-1, 1, 0, 1, -1, *o.titleTexture, 0, 0, 1, 1);
    } else if (t <= 55000) {
        drawStarField(t - 46000, o.starFieldB, &*o.starTexture);
        drawColourRays(static_cast<int>(t));
    } else if (t <= 62000) {
        drawModelScene(static_cast<int>(t - 35000), *o.model, *o.envmapTexture, *o.sceneTarget,
                       *o.glowTarget, 1.2f);
    } else {
        return false;
    }
    return true;
}
