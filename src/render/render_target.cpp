// RenderTarget: frame-buffer capture into textures, scaled copies and the
// shifted-tap blur behind the model scene's glow.
#define GL_GLEXT_PROTOTYPES 1
#include "render/render_target.h"

#include "render/picture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstddef>
#include <cstring>
#include <utility>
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

// Module state: whether the GL offers framebuffer objects (asked of the first
// context that needs to know), and whether targets may use them.
enum class FramebufferSupport { unasked, offered, missing };
FramebufferSupport framebufferSupport = FramebufferSupport::unasked;
bool framebuffersAllowed = true;

// OpenGL 3.0 or later ("4.5 (Compatibility Profile) Mesa ...", "OpenGL ES
// 3.0 ..."), or the extension by its whole name in the list.
bool glOffersFramebuffers() {
    if (const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION))) {
        const char* digit = std::strpbrk(version, "0123456789");
        if (digit && (digit[0] >= '3' || (digit[1] >= '0' && digit[1] <= '9')))
            return true;
    }
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const char* name = "GL_ARB_framebuffer_object";
    const std::size_t length = std::strlen(name);
    for (const char* at = extensions; at && (at = std::strstr(at, name)); at += length)
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

// A zero-filled texWidth x texHeight RGBA texture with linear filtering and
// repeat wrapping, left bound: the part outside a captured region stays black
// and transparent.
GLuint makeTexture(int texWidth, int texHeight) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    {
        // The buffer lives only for the upload.
        const std::vector<unsigned char> zeros(static_cast<std::size_t>(texWidth) * texHeight * 4);
        glTexImage2D(GL_TEXTURE_2D, 0, 4, texWidth, texHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     zeros.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return name;
}

GLuint makeFramebuffer(GLuint texture) {
    GLint savedDraw = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &savedDraw);
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(savedDraw));
    return name;
}

// While it lives, the work of a target's framebuffer objects: the scissor test
// off (it holds blits and clears too); afterwards the caller's framebuffers
// for drawing and reading and its scissor test as they were.
class FramebufferWork {
  public:
    FramebufferWork() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        scissored = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
    }
    ~FramebufferWork() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        if (scissored)
            glEnable(GL_SCISSOR_TEST);
    }
    FramebufferWork(const FramebufferWork&) = delete;
    FramebufferWork& operator=(const FramebufferWork&) = delete;

  private:
    GLint draw = 0;
    GLint read = 0;
    GLboolean scissored = GL_FALSE;
};

// One blur pass's taps of the bound texture over the viewport: 2 * radius + 1
// quads, each shifted by a whole multiple of `shift` (normalised device units,
// held in double precision) along (dirX, dirY). The texture fills texture
// coordinates 0 .. (maxU, maxV).
void drawTaps(int radius, double shift, float dirX, float dirY, float maxU, float maxV) {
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

bool RenderTarget::usesFramebuffers() {
    if (framebufferSupport == FramebufferSupport::unasked)
        framebufferSupport =
            glOffersFramebuffers() ? FramebufferSupport::offered : FramebufferSupport::missing;
    return framebuffersAllowed && framebufferSupport == FramebufferSupport::offered;
}

void RenderTarget::setFramebuffersAllowed(bool allowed) {
    framebuffersAllowed = allowed;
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

    glName = makeTexture(texWidth, texHeight);
    maxU = static_cast<float>(static_cast<double>(width) / texWidth);
    maxV = static_cast<float>(static_cast<double>(height) / texHeight);
}

void RenderTarget::beginCapture() {
    const platform::PictureRect rect = screen();
    if (followsScreen && (rect.width != width || rect.height != height)) {
        // The texture of the old size is not kept.
        releaseFramebuffers();
        glDeleteTextures(1, &glName);
        create(rect.width, rect.height);
    }
    glViewport(rect.x, rect.y, width, height);
}

unsigned RenderTarget::ownFramebuffer() {
    if (!framebuffer)
        framebuffer = makeFramebuffer(glName);
    return framebuffer;
}

void RenderTarget::releaseFramebuffers() {
    if (framebuffer)
        glDeleteFramebuffers(1, &framebuffer);
    if (spareFramebuffer)
        glDeleteFramebuffers(1, &spareFramebuffer);
    if (spareName)
        glDeleteTextures(1, &spareName);
    framebuffer = spareFramebuffer = spareName = 0;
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
    glDisable(GL_BLEND);
    if (usesFramebuffers()) {
        const FramebufferWork work;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ownFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, other.ownFramebuffer());
        glBlitFramebuffer(0, 0, width, height, 0, 0, other.width, other.height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    } else {
        glViewport(rect.x, rect.y, other.width, other.height);
        drawScreenQuad(0.0f, 0.0f, 0.0f, 0.0f);
        other.copyFromFrameBuffer(rect);
    }
    setViewport(rect);
}

void RenderTarget::captureScaledScreen() {
    const platform::PictureRect rect = screen();
    {
        const FramebufferWork work;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ownFramebuffer());
        glBlitFramebuffer(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, 0, 0, width,
                          height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    setViewport(rect);
}

std::vector<unsigned char> RenderTarget::readBack() const {
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * height * 4);
    if (framebuffer && usesFramebuffers()) {
        const FramebufferWork work;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    } else {
        const platform::PictureRect rect = screen();
        glReadPixels(rect.x, rect.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    return texels;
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
    if (passes > 0) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        if (usesFramebuffers())
            blurPassesInFramebuffers(passes, radius, unit, dirX, dirY);
        else
            blurPassesInCorner(passes, radius, unit, dirX, dirY);
    }

    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    popMatrices();
    glEnable(GL_DEPTH_TEST);
}

void RenderTarget::blurPassesInFramebuffers(int passes, int radius, float unit, float dirX,
                                            float dirY) {
    {
        const FramebufferWork work;
        ownFramebuffer();
        if (!spareName) {
            spareName = makeTexture(texWidth, texHeight);
            spareFramebuffer = makeFramebuffer(spareName);
        }
        glViewport(0, 0, width, height);
        // Held to the captured region, as the copies are: the rest of both
        // textures keeps its zeros, which the edge texels' filtering reaches.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, width, height);
        for (int pass = 1; pass <= passes; ++pass) {
            // Each pass reads the last one's texture and draws into the other.
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, spareFramebuffer);
            glClear(GL_COLOR_BUFFER_BIT);
            glBindTexture(GL_TEXTURE_2D, glName);
            // The taps spread further with every pass.
            drawTaps(radius, pass * static_cast<double>(unit), dirX, dirY, maxU, maxV);
            std::swap(glName, spareName);
            std::swap(framebuffer, spareFramebuffer);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, glName);
    setViewport(screen());
}

void RenderTarget::blurPassesInCorner(int passes, int radius, float unit, float dirX, float dirY) {
    const platform::PictureRect rect = screen();
    for (int pass = 1; pass <= passes; ++pass) {
        glViewport(rect.x, rect.y, width, height);
        glClear(GL_COLOR_BUFFER_BIT);
        // The taps spread further with every pass.
        drawTaps(radius, pass * static_cast<double>(unit), dirX, dirY, maxU, maxV);
        copyFromFrameBuffer(rect);
        setViewport(rect);
    }
}

void RenderTarget::blur(int passes, int radius, float step, float strength) {
    blurDirectional(passes, radius, step, strength, 1.0f, 0.0f);
    blurDirectional(passes, radius, step, strength, 0.0f, 1.0f);
}
