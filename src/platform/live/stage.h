// The stage: an offscreen framebuffer of the show's own size that the show
// draws into while its window's drawable has another size (full screen at the
// desktop's size, a mode switch the server did not carry out, a scaled output,
// a resized window). Each presented frame is copied to the window scaled to fit, aspect kept,
// centred, with black bars. Live backend only; needs framebuffer objects
// (GL 3.0 or GL_ARB_framebuffer_object).
#pragma once

#include "platform/picture_rect.h"

#include <GL/gl.h>

namespace platform::live {


class Stage {
  public:
    // Makes a width x height framebuffer with the colour, depth and stencil bits
    // of the framebuffer bound now (the window's; no alpha when it has none) and
    // binds it for drawing and reading. The context must be current. False,
    // with one line on stderr, framebuffer 0 bound and nothing kept, when it
    // cannot be made: no framebuffer objects, an incomplete one, fewer bits.
    bool create(int width, int height);
    // Deletes the framebuffer and binds the window's again; its context must be
    // current.
    void destroy();
    // Drops the framebuffer without a GL call: its context is gone or is not
    // current, and deleting the context frees it.
    void forget();
    bool made() const { return framebuffer != 0; }

    // Copies the stage to the window's back buffer of drawableWidth x
    // drawableHeight pixels (linear filtering, fitPicture's place, the rest
    // black) and leaves that buffer bound for the swap. endPresent binds the
    // stage again and gives back every GL state the copy changed, so the next
    // frame starts with the state the last one left.
    void beginPresent(int drawableWidth, int drawableHeight);
    void endPresent();

  private:
    GLuint framebuffer = 0;
    GLuint colour = 0;       // renderbuffer
    GLuint depthStencil = 0; // renderbuffer
    int width = 0;
    int height = 0;

    // The show's state, held from beginPresent to endPresent.
    GLint savedReadFramebuffer = 0;
    GLint savedDrawFramebuffer = 0;
    GLboolean savedScissorTest = GL_FALSE;
    GLint savedScissorBox[4] = {0, 0, 0, 0};
    GLboolean savedColourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLfloat savedClearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace platform::live
