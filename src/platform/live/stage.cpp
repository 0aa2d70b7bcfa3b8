// The stage framebuffer and its scaled copy to the window; see stage.h.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/live/stage.h"

#include "platform/report_error.h"

#include <GL/glext.h>
#include <SDL.h>

namespace platform::live {

namespace {

// Bit counts of the framebuffer bound for drawing.
struct FramebufferBits {
    GLint red = 0;
    GLint alpha = 0;
    GLint depth = 0;
    GLint stencil = 0;
};

FramebufferBits boundFramebufferBits() {
    FramebufferBits bits;
    glGetIntegerv(GL_RED_BITS, &bits.red);
    glGetIntegerv(GL_ALPHA_BITS, &bits.alpha);
    glGetIntegerv(GL_DEPTH_BITS, &bits.depth);
    glGetIntegerv(GL_STENCIL_BITS, &bits.stencil);
    return bits;
}

} // namespace

bool Stage::create(int stageWidth, int stageHeight) {
    if (!SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) {
        reportError("window", "no %dx%d stage: OpenGL has no framebuffer objects", stageWidth,
                    stageHeight);
        return false;
    }
    const FramebufferBits window = boundFramebufferBits();
    width = stageWidth;
    height = stageHeight;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, window.alpha > 0 ? GL_RGBA8 : GL_RGB8, width, height);
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        reportError("window", "no %dx%d stage: framebuffer incomplete (0x%04x)", width, height,
                    status);
        destroy();
        // The sizes or formats the driver refused leave their errors behind;
        // the show must not meet them.
        while (glGetError() != GL_NO_ERROR) {
        }
        return false;
    }
    const FramebufferBits stage = boundFramebufferBits();
    if (stage.red < window.red || stage.alpha < window.alpha || stage.depth < window.depth ||
        stage.stencil < window.stencil) {
        reportError("window",
                    "no %dx%d stage: it has %d/%d/%d/%d red/alpha/depth/stencil bits, the "
                    "window %d/%d/%d/%d",
                    width, height, stage.red, stage.alpha, stage.depth, stage.stencil, window.red,
                    window.alpha, window.depth, window.stencil);
        destroy();
        return false;
    }
    return true;
}

void Stage::destroy() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depthStencil);
    forget();
}

void Stage::forget() {
    framebuffer = 0;
    colour = 0;
    depthStencil = 0;
}

void Stage::beginPresent(int drawableWidth, int drawableHeight) {
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &savedReadFramebuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &savedDrawFramebuffer);
    savedScissorTest = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, savedScissorBox);
    glGetBooleanv(GL_COLOR_WRITEMASK, savedColourMask);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, savedClearColour);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only the bars are cleared (on llvmpipe a whole 1920x1080 clear costs
    // about 2 ms): the copy covers the picture's rectangle. The clears obey
    // the colour mask and the scissor box; the copy obeys the scissor test.
    const PictureRect to = platform::fitPicture(width, height, drawableWidth, drawableHeight);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    const PictureRect bars[] = {
        {0, 0, to.x, drawableHeight},                                           // left
        {to.x + to.width, 0, drawableWidth - to.x - to.width, drawableHeight},  // right
        {to.x, 0, to.width, to.y},                                              // below
        {to.x, to.y + to.height, to.width, drawableHeight - to.y - to.height}}; // above
    for (const PictureRect& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0)
            continue;
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width, height, to.x, to.y, to.x + to.width, to.y + to.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

void Stage::endPresent() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(savedReadFramebuffer));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(savedDrawFramebuffer));
    glScissor(savedScissorBox[0], savedScissorBox[1], savedScissorBox[2], savedScissorBox[3]);
    if (savedScissorTest)
        glEnable(GL_SCISSOR_TEST);
    glColorMask(savedColourMask[0], savedColourMask[1], savedColourMask[2], savedColourMask[3]);
    glClearColor(savedClearColour[0], savedClearColour[1], savedClearColour[2],
                 savedClearColour[3]);
}

} // namespace platform::live
