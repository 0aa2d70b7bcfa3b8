// Reference drawings of the render targets; see render_target_reference.h.
#include "support/render_target_reference.h"

#include "effects/model_scene.h"

#include <GL/gl.h>
#include <cstddef>

// Supplies what render target tests compare against: a read-back of mipmap level 0 with unpadded
// rows, and the glow composed step by step over whole targets. Both need a current GL context, and
// the read-back leaves the target's texture bound.
std::vector<unsigned char> textureTexels(const RenderTarget& target) {
    std::vector<unsigned char> texels(static_cast<std::size_t>(target.texWidth) * target.texHeight *
                                      4);
    glBindTexture(GL_TEXTURE_2D, target.glName);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

void drawWholeGlowBlend(Model& model, const GLWrapper::Texture& envTexture,
                        RenderTarget& sceneTarget, RenderTarget& glowTarget, int time) {
    glPushMatrix();
    sceneTarget.beginCapture();
    drawSceneModel(time, model, envTexture);
    sceneTarget.endCapture();
    sceneTarget.copyTo(glowTarget);
    glowTarget.blur(3, 1, 1.0f, 1.2f);
    // The scene goes down first because the glow is added to what is already on screen.
    sceneTarget.draw();
    glowTarget.drawAdditive(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
}
