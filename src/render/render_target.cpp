// RenderTarget: frame-buffer capture into textures, scaled copies and the
// shifted-tap blur behind the model scene's glow.
#include "render/render_target.h"

#include "render/picture.h"

#include <GL/gl.h>
#include <cstddef>
#include <vector>

namespace {

// For drawing in normalised device units: saves both matrices and loads
// identity; popMatrices() restores both. Each leaves the modelview matrix selected.
void pushIdentityMatrices() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void popMatrices() {
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

namespace {

// The screen's size in pixels of the 1024 x 768 design.
constexpr int screenDesignWidth = 800;
constexpr int screenDesignHeight = 600;

void setViewport(const platform::PictureRect& rect) {
    glViewport(rect.x, rect.y, rect.width, rect.height);
}

} // namespace

RenderTarget::RenderTarget(int width, int height) {
    create(width, height);
}

RenderTarget RenderTarget::ofScreen() {
    const platform::PictureRect rect = screen();
    RenderTarget target(rect.width, rect.height);
    target.followsScreen = true;
    return target;
}

platform::PictureRect RenderTarget::screen() {
    const platform::PictureRect& picture = currentPicture().rect;
    return {picture.x, picture.y, scaledPixels(screenDesignWidth),
            scaledPixels(screenDesignHeight)};
}

int RenderTarget::textureSizeFor(int size) {
    for (int k = 1; k <= 31; ++k) {
        // 1 << 31 wraps to a negative value, which no positive size fits.
        const int power = static_cast<int>(1u << k);
        if (size <= power)
            return power;
    }
    return size;
}

void RenderTarget::create(int width, int height) {
    this->width = width;
    texWidth = textureSizeFor(width);
    this->height = height;
    texHeight = textureSizeFor(height);

    glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    {
        // Zeros for the whole texture: the part outside the captured region
        // stays black and transparent. The buffer lives only for the upload.
        const std::vector<unsigned char> zeros(static_cast<std::size_t>(texWidth) * texHeight * 4);
        glTexImage2D(GL_TEXTURE_2D, 0, 4, texWidth, texHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     zeros.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    maxU = static_cast<float>(static_cast<double>(width) / texWidth);
    maxV = static_cast<float>(static_cast<double>(height) / texHeight);
}

void RenderTarget::beginCapture() {
    const platform::PictureRect rect = screen();
    if (followsScreen && (rect.width != width || rect.height != height)) {
        // The texture of the old size is not kept.
        glDeleteTextures(1, &glName);
        create(rect.width, rect.height);
    }
    glViewport(rect.x, rect.y, width, height);
}

void RenderTarget::copyFromFrameBuffer(const platform::PictureRect& corner) const {
    glBindTexture(GL_TEXTURE_2D, glName);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, corner.x, corner.y, width, height);
}

void RenderTarget::endCapture() {
    const platform::PictureRect rect = screen();
    copyFromFrameBuffer(rect);
    setViewport(rect);
}

void RenderTarget::drawScreenQuad(float dx, float dy, float dw, float dh) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, glName);
    glDisable(GL_DEPTH_TEST);
    pushIdentityMatrices();

    // Pixels of the screen to normalised device units, in single precision
    // throughout.
    const platform::PictureRect rect = screen();
    const float sw = static_cast<float>(rect.width);
    const float sh = static_cast<float>(rect.height);
    const float x0 = dx / sw * 2.0f - 1.0f;
    const float y0 = dy / sh * 2.0f - 1.0f;
    const float x1 = x0 + 2.0f + dw / sw * 2.0f;
    const float y1 = y0 + 2.0f + dh / sh * 2.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(x0, y0, 0.0f);
    glTexCoord2f(maxU, 0.0f);
    glVertex3f(x1, y0, 0.0f);
    glTexCoord2f(maxU, maxV);
    glVertex3f(x1, y1, 0.0f);
    glTexCoord2f(0.0f, maxV);
    glVertex3f(x0, y1, 0.0f);
    glEnd();

    glDisable(GL_TEXTURE_2D);
    popMatrices();
    glEnable(GL_DEPTH_TEST);
}

void RenderTarget::draw() {
    drawScreenQuad(0.0f, 0.0f, 0.0f, 0.0f);
}

void RenderTarget::drawAdditive(float r, float g, float b, float a) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(r, g, b, a);
    drawScreenQuad(0.0f, 0.0f, 0.0f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
}

void RenderTarget::copyTo(RenderTarget& other) {
    const platform::PictureRect rect = screen();
    glViewport(rect.x, rect.y, other.width, other.height);
    glDisable(GL_BLEND);
    drawScreenQuad(0.0f, 0.0f, 0.0f, 0.0f);
    other.copyFromFrameBuffer(rect);
    setViewport(rect);
}

void RenderTarget::blurDirectional(int passes, int radius, float step, float strength, float dirX,
                                   float dirY) {
    pushIdentityMatrices();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    const float weight = strength / static_cast<float>(2 * radius + 1);
    glColor4f(1.0f, 1.0f, 1.0f, weight);
    glBindTexture(GL_TEXTURE_2D, glName);
    glEnable(GL_TEXTURE_2D);

    // `step` pixels in normalised device units, on the width for both axes.
    const float unit = (step + step) / static_cast<float>(width);
    const platform::PictureRect rect = screen();
    for (int pass = 1; pass <= passes; ++pass) {
        glViewport(rect.x, rect.y, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The taps spread further with every pass.
        const double shift = pass * static_cast<double>(unit);
        for (int tap = -radius; tap <= radius; ++tap) {
            const double offset = tap * shift;
            const double ox = dirX * offset;
            const double oy = dirY * offset;
            glBegin(GL_QUADS);
            glTexCoord2f(0.0f, 0.0f);
            glVertex3d(ox - 1.0, oy - 1.0, 0.0);
            glTexCoord2f(maxU, 0.0f);
            glVertex3d(ox + 1.0, oy - 1.0, 0.0);
            glTexCoord2f(maxU, maxV);
            glVertex3d(ox + 1.0, oy + 1.0, 0.0);
            glTexCoord2f(0.0f, maxV);
            glVertex3d(ox - 1.0, oy + 1.0, 0.0);
            glEnd();
        }
        copyFromFrameBuffer(rect);
        setViewport(rect);
    }

    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    popMatrices();
    glEnable(GL_DEPTH_TEST);
}

void RenderTarget::blur(int passes, int radius, float step, float strength) {
    blurDirectional(passes, radius, step, strength, 1.0f, 0.0f);
    blurDirectional(passes, radius, step, strength, 0.0f, 1.0f);
}
