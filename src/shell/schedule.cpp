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

// The effects with the show's objects and arguments. Each takes its local
// time in ms (t minus the origin the table gives it).

void titleSplit(unsigned time) {
    drawTitleSplit(time, *demoObjects.titleTexture);
}

void starFieldA(unsigned time) {
    drawStarField(time, demoObjects.starFieldA, &*demoObjects.starTexture);
}

void starFieldB(unsigned time) {
    drawStarField(time, demoObjects.starFieldB, &*demoObjects.starTexture);
}

void colourBars(unsigned time) {
    drawColourBars(static_cast<int>(time));
}

void colourRays(unsigned time) {
    drawColourRays(static_cast<int>(time));
}

void scanStrips(unsigned) {
    drawScanStrips();
}

void kelvoPicture(unsigned) {
    drawTexturedQuad(-1, 1, 0, 1, -1, *demoObjects.kelvoTexture, 0, 0, 1, 1);
}

// The picture cut at x = 0.05 (texture s = 0.525): the left part stays still,
// the right part is wiped. Both lie at depth -1.
void kelvoLeftPart(unsigned) {
    drawTexturedQuad(-1, 1, -1, 0.05, -1, *demoObjects.kelvoTexture, 0, 0, 0.525, 1);
}

void kelvoSmearWipe(unsigned time) {
    // Mode 1 is the wipe's only mode; any other would draw nothing.
    drawSmearWipe(time, 1, 0.05, 1, -1, 1, -1, *demoObjects.kelvoTexture, 0.525, 0, 1, 1);
}

// The segments carry their own origins, so the outline's origin is 0.
void morphOutline(unsigned t) {
    for (const HexagonSegment& segment : hexagonSegments) {
        if (t <= segment.end) {
            drawMorphHexagon(t - segment.start, segment.morph);
            return;
        }
    }
}

void spectrumBars(unsigned) {
    drawSpectrumBars(-1, 1, 1, -1, 64, *demoObjects.vubarTexture, 256);
}

void finalPicture(unsigned) {
    drawTexturedQuad(-1, 1, 0, 1, -1, *demoObjects.finalTexture, 0, 0, 1, 1);
}

void titlePicture(unsigned) {
    drawTexturedQuad(-1, 1, 0, 1, -1, *demoObjects.titleTexture, 0, 0, 1, 1);
}

void modelScene(unsigned time) {
    drawModelScene(static_cast<int>(time), *demoObjects.model, *demoObjects.envmapTexture,
                   *demoObjects.sceneTarget, *demoObjects.glowTarget, 1.2f);
}

} // namespace

// Origins: the title split, the bars and the rays see the demo time itself;
// star field A runs on t - 3500 through four windows, field B on t - 46000;
// the wipe on t - 23000 (1 to 2000 over its window). The model scene's
// t - 35000 (20001 to 27000) only sets the model's spin angle, 70 degrees per
// second, so the model enters already turned.
constexpr ScheduleWindow schedule[scheduleWindowCount] = {
    {sceneEnd::titleSplit, "title split", {{titleSplit, 0}}},
    {sceneEnd::starFieldA, "star field A", {{starFieldA, sceneEnd::titleSplit}}},
    {sceneEnd::colourBars,
     "colour bars, stars",
     {{colourBars, 0}, {starFieldA, sceneEnd::titleSplit}}},
    {sceneEnd::scanStrips,
     "scan strips, stars",
     {{scanStrips, 0}, {starFieldA, sceneEnd::titleSplit}}},
    {sceneEnd::stripsBarsStars,
     "strips, bars, stars",
     {{scanStrips, 0}, {colourBars, 0}, {starFieldA, sceneEnd::titleSplit}}},
    {sceneEnd::kelvoPicture, "kelvo picture", {{kelvoPicture, 0}}},
    {sceneEnd::kelvoSmearWipe,
     "kelvo smear wipe",
     {{kelvoLeftPart, 0}, {kelvoSmearWipe, sceneEnd::kelvoPicture}}},
    {sceneEnd::hexagon, "hexagon, spectrum bars", {{morphOutline, 0}, {spectrumBars, 0}}},
    {sceneEnd::finalPicture, "final picture", {{finalPicture, 0}}},
    {sceneEnd::titlePicture, "title picture", {{titlePicture, 0}}},
    {sceneEnd::starFieldB,
     "star field B, rays",
     {{starFieldB, sceneEnd::titlePicture}, {colourRays, 0}}},
    {sceneEnd::modelScene, "model with glow", {{modelScene, 35000}}},
};

// Windows in ascending order, the last ending the show, and no effect given a
// time before its origin (its local time would wrap to a huge value).
constexpr bool scheduleIsOrdered() {
    unsigned first = 0;
    for (const ScheduleWindow& window : schedule) {
        if (window.last < first)
            return false;
        for (const ScheduledEffect& effect : window.effects)
            if (effect.origin > first)
                return false;
        first = window.last + 1;
    }
    return schedule[scheduleWindowCount - 1].last == showEndMs;
}
static_assert(scheduleIsOrdered());

bool drawScheduledScene(unsigned t) {
    for (const ScheduleWindow& window : schedule) {
        if (t > window.last)
            continue;
        for (const ScheduledEffect& effect : window.effects)
            if (effect.draw)
                effect.draw(t - effect.origin);
        return true;
    }
    return false;
}
