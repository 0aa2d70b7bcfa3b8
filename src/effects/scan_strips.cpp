// Scan strips: random heights from the shared generator, fixed grey levels.
#include "effects/scan_strips.h"

#include "effects/demo_rand.h"
#include "render/picture.h"

#include <GL/gl.h>

namespace {

constexpr int stripCount = 15;
constexpr float greys[stripCount] = {0.5f, 0.4f,  0.6f,  0.45f, 0.35f, 0.25f, 0.1f, 0.15f,
                                     0.7f, 0.55f, 0.41f, 0.38f, 0.21f, 0.44f, 0.65f};
constexpr float stripDepth = -0.99f; // just behind the near plane: hides what comes later
constexpr double height = 0.002;     // about three quarters of a pixel row at 768 lines

} // namespace

void drawScanStrips() {
    glBegin(GL_QUADS);
    for (const float grey : greys) {
        // -1.000 to 0.999 in steps of 0.001.
        const float top = static_cast<float>((demoRand() % 2000) / 1000.0 - 1.0);
        // The rows of the design it covers, whatever the picture's scale.
        const float bottom = snapToDesignRows(static_cast<float>(top - height));
        const float snappedTop = snapToDesignRows(top);
        glColor4f(grey, grey, grey, 0.4f);
        glVertex3f(-1.0f, snappedTop, stripDepth);
        glVertex3f(-1.0f, bottom, stripDepth);
        glVertex3f(1.0f, bottom, stripDepth);
        glVertex3f(1.0f, snappedTop, stripDepth);
    }
    glEnd();
}
