// Model scene: camera, model placement and spin, sphere mapping, and the
// capture / copy / blur / composite sequence of the glow, in the targets'
// framebuffer objects or in the frame buffer's corner.
#include "effects/model_scene.h"

#include "effects/model_scene_camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

void enableSphereMap() {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

void disableSphereMap() {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

void drawSceneModel(int time, Model& model, const GLWrapper::Texture& envTexture) {
    applyModelSceneView(time);
    enableSphereMap();
    envTexture.enable();
    model.draw();
    disableSphereMap();
}

void applyModelSceneView(int time) {
    using namespace modelSceneCamera;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfViewDegrees, aspect, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eyeX, eyeY, eyeZ, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    glRotatef(yTurnDegrees, 0.0f, 1.0f, 0.0f);
    glRotatef(xTurnDegrees, 1.0f, 0.0f, 0.0f);
    glTranslatef(offsetX, offsetY, offsetZ);
    glRotatef(spinDegrees(time), 0.0f, 0.0f, 1.0f);
}

namespace {

// Scissor boxes are clipped to the window; this reaches past any window.
constexpr GLsizei beyondWindow = 1 << 15;

void scissor(const platform::PictureRect& box) {
    glScissor(box.x, box.y, box.width, box.height);
}

// The glow's blur, with its clears held to the glow target's corner (the only
// part of the buffer it reads back) instead of the whole window.
void blurGlow(RenderTarget& glowTarget, float glowStrength) {
    const platform::PictureRect screen = RenderTarget::screen();
    glEnable(GL_SCISSOR_TEST);
    scissor({screen.x, screen.y, glowTarget.width, glowTarget.height});
    glowTarget.blur(3, 1, 1.0f, glowStrength);
    glDisable(GL_SCISSOR_TEST);
}

// The part of the whole-window clear that the held blur left out and that
// shows: the area around the scene's screen (RenderTarget::screen()), cleared
// to the opaque black the blur clears with.
void clearAroundScreen() {
    const platform::PictureRect screen = RenderTarget::screen();
    const int right = screen.x + screen.width, top = screen.y + screen.height;
    const platform::PictureRect around[] = {
        {right, 0, beyondWindow, beyondWindow},      // right of the screen
        {screen.x, top, screen.width, beyondWindow}, // above it
        {0, 0, screen.x, beyondWindow},              // left of it (the bars)
        {screen.x, 0, screen.width, screen.y}};      // below it (the bars)
    glEnable(GL_SCISSOR_TEST);
    for (const platform::PictureRect& area : around) {
        if (area.width <= 0 || area.height <= 0)
            continue;
        scissor(area);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

// Pixels [first, end) of one axis of the scene's screen (`screenSize` pixels)
// that the glow, stretched over it with linear filtering, can change when only
// its texels lit0 .. lit1 of `texels` are lit: each pixel blends the two texels
// nearest its centre, and one texel more on each side allows for rounding. The
// whole axis when the lit texels reach an edge, which repeat wrapping carries
// to the other side.
void glowReach(int lit0, int lit1, int texels, int screenSize, GLint& first, GLint& end) {
    if (lit0 <= 1 || lit1 >= texels - 2) {
        first = 0;
        end = screenSize;
        return;
    }
    const double pixelsPerTexel = static_cast<double>(screenSize) / texels;
    first = std::max(0, static_cast<int>(std::floor((lit0 - 1.5) * pixelsPerTexel)));
    end = std::min(screenSize, static_cast<int>(std::ceil((lit1 + 2.5) * pixelsPerTexel)));
}

// The part of the screen that the blurred glow, read back right after its
// blur, can brighten: a glow texel that is black adds nothing, and most of
// the glow is black around the model. An all-black glow gives an empty box.
platform::PictureRect glowBox(const RenderTarget& glowTarget) {
    const platform::PictureRect screen = RenderTarget::screen();
    const int w = glowTarget.width, h = glowTarget.height;
    const std::vector<unsigned char> texels = glowTarget.readBack();
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* t = &texels[(static_cast<std::size_t>(y) * w + x) * 4];
            if (t[0] | t[1] | t[2]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    platform::PictureRect box;
    if (x1 < 0)
        return box;
    GLint left = 0, right = 0, bottom = 0, top = 0;
    glowReach(x0, x1, w, screen.width, left, right);
    glowReach(y0, y1, h, screen.height, bottom, top);
    return {screen.x + left, screen.y + bottom, right - left, top - bottom};
}

} // namespace

void drawModelScene(int time, Model& model, const GLWrapper::Texture& envTexture,
                    RenderTarget& sceneTarget, RenderTarget& glowTarget, float glowStrength) {
    drawModelScene(time, model, envTexture, sceneTarget, glowTarget, glowStrength,
                   [](const char*) {});
}

void drawModelScene(int time, Model& model, const GLWrapper::Texture& envTexture,
                    RenderTarget& sceneTarget, RenderTarget& glowTarget, float glowStrength,
                    const std::function<void(const char* step)>& stepDone) {
    glPushMatrix();
    sceneTarget.beginCapture();

    drawSceneModel(time, model, envTexture);
    stepDone("model drawn");

    const bool inFramebuffers = RenderTarget::usesFramebuffers();
    if (inFramebuffers) {
        // The scene stays on screen as drawn: the glow is made from one
        // scaled copy of the screen, off the frame buffer.
        glowTarget.captureScaledScreen();
        stepDone("screen scaled into the glow");
        glowTarget.blur(3, 1, 1.0f, glowStrength);
        stepDone("glow blurred");
    } else {
        sceneTarget.endCapture();
        stepDone("scene captured");
        sceneTarget.copyTo(glowTarget);
        stepDone("scene copied to the glow");
        blurGlow(glowTarget, glowStrength);
        stepDone("glow blurred in the corner");
        clearAroundScreen();
        stepDone("clear around the screen");
    }
    const platform::PictureRect glow = glowBox(glowTarget);
    stepDone("glow's lit box read back");
    const platform::PictureRect screen = RenderTarget::screen();
    glEnable(GL_SCISSOR_TEST);
    if (!inFramebuffers) {
        // The copy and the blur overwrote only the glow target's corner of
        // the scene on screen; the captured scene is drawn back there alone
        // (drawn back 1:1, a texel gives exactly the pixel it was copied from).
        scissor({screen.x, screen.y, glowTarget.width, glowTarget.height});
        sceneTarget.draw();
        stepDone("scene drawn back in the corner");
    }
    scissor(glow);
    glowTarget.drawAdditive(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
    glPopMatrix();
    stepDone("glow added in its box");
}
