// Warm-up of the show's drawing: every scene's routines, drawn once during
// loading into a buffer that is cleared before it is shown.
#include "loading/scene_warm_up.h"

#include "effects/colour_rays_bars.h"
#include "effects/model_scene.h"
#include "effects/morph_hexagon.h"
#include "effects/spectrum_bars.h"
#include "effects/star_field.h"
#include "effects/textured_quad.h"
#include "effects/title_split.h"
#include "loading/demo_objects.h"
#include "music/music.h"

#include <GL/gl.h>
#include <algorithm>
#include <iterator>

namespace {

// Both matrices and every attribute group, saved and restored around the
// warm-up; the modelview matrix stays selected.
void pushAllState() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void popAllState() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

// The spectrum bars with the spectrum and peaks they change put back.
void warmUpSpectrumBars(const GLWrapper::Texture& texture) {
    float spectrum[std::size(SpectrumBuffer)];
    float peaks[std::size(PeakBuffer)];
    std::copy(std::begin(SpectrumBuffer), std::end(SpectrumBuffer), spectrum);
    std::copy(std::begin(PeakBuffer), std::end(PeakBuffer), peaks);
    drawSpectrumBars(-1, 1, 1, -1, 64, texture, 256);
    std::copy(std::begin(spectrum), std::end(spectrum), SpectrumBuffer);
    std::copy(std::begin(peaks), std::end(peaks), PeakBuffer);
}

} // namespace

void warmUpScenes() {
    DemoObjects& o = demoObjects;
    pushAllState();
    drawTitleSplit(0, *o.titleTexture);
    // At their motion clock's own time the fields move no star, so they
    // respawn none and draw no random number: a plain drawing.
    drawColourBars(5001);
    drawStarField(starFieldLastUpdate, o.starFieldA, &*o.starTexture);
    for (const GLWrapper::Texture* picture : {&*o.kelvoTexture, &*o.finalTexture, &*o.titleTexture})
        drawTexturedQuad(-1, 1, 0, 1, -1, *picture, 0, 0, 1, 1);
    drawMorphHexagon(0, 1);
    warmUpSpectrumBars(*o.vubarTexture);
    drawStarField(starFieldLastUpdate, o.starFieldB, &*o.starTexture);
    drawColourRays(46001);
    // The scene's first frame meets blending on (left by the loading
    // screen's text), its later frames off: both are drawn.
    drawModelScene(20000, *o.model, *o.envmapTexture, *o.sceneTarget, *o.glowTarget, 1.2f);
    drawModelScene(20000, *o.model, *o.envmapTexture, *o.sceneTarget, *o.glowTarget, 1.2f);
    popAllState();
}
