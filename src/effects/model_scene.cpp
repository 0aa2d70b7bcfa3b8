// Model scene: camera, model placement and spin, sphere mapping, and the
// capture / copy / blur / composite sequence of the glow.
#include "effects/model_scene.h"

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
    // 1.333 rather than 4/3: the aspect the scene was composed with.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65.0, 1.333f, 1.0, 1900.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(400.0, 200.0, 100.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    glRotatef(80.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(260.0f, 1.0f, 0.0f, 0.0f);
    glTranslatef(50.0f, 0.0f, 110.0f);
    // Degrees, from seconds held in single precision.
    const float seconds = static_cast<float>(time / 1000.0);
    const float spin = 70.0f * seconds;
    glRotatef(spin, 0.0f, 0.0f, 1.0f);
}

void drawModelScene(int time, Model& model, GLWrapper::Texture& envTexture,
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
    glowTarget.blur(3, 1, 1.0f, glowStrength);
    sceneTarget.draw();
    glowTarget.drawAdditive(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
}
