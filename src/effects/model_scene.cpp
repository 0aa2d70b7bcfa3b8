// Model scene: camera, model placement and spin, sphere mapping, and the
// capture / copy / blur / composite sequence of the glow.
#include "effects/model_scene.h"

#include "effects/model_scene_camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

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

// The glow's blur, with its clears held to the glow target's corner (the only
// part of the buffer it reads back) instead of the whole window, then the
// part of the whole-window clear that shows: the area outside the scene's
// screen (sceneTarget's 800 x 600), cleared to the opaque black the blur
// clears with.
void blurGlow(RenderTarget& glowTarget, const RenderTarget& sceneTarget, float glowStrength) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, glowTarget.width, glowTarget.height);
    glowTarget.blur(3, 1, 1.0f, glowStrength);
    glScissor(sceneTarget.screenWidth, 0, beyondWindow, beyondWindow);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, sceneTarget.screenHeight, sceneTarget.screenWidth, beyondWindow);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace

void drawModelScene(int time, Model& model, const GLWrapper::Texture& envTexture,
                    RenderTarget& sceneTarget, RenderTarget& glowTarget, float glowStrength) {
    glPushMatrix();
    sceneTarget.beginCapture();

    applyModelSceneView(time);
    enableSphereMap();
    envTexture.enable();
    model.draw();
    disableSphereMap();

    sceneTarget.endCapture();
    sceneTarget.copyTo(glowTarget);
    blurGlow(glowTarget, sceneTarget, glowStrength);
    // The copy and the blur overwrote only the glow target's corner of the
    // scene on screen; the captured scene is drawn back there alone (drawn
    // back 1:1, a texel gives exactly the pixel it was copied from).
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, glowTarget.width, glowTarget.height);
    sceneTarget.draw();
    glDisable(GL_SCISSOR_TEST);
    glowTarget.drawAdditive(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
}
