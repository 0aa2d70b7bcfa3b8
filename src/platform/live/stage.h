// The stage: an offscreen framebuffer of the size the viewer asked the show to
// draw at (its original 1024 x 768, or a size of their own) while the window's
// drawable has another size (full screen at the desktop's size, a mode switch
// the server did not carry out, a scaled output, a resized window). Each
// presented frame is copied to the window scaled sharp to fit, aspect kept,
// centred, with black bars. Live backend only; needs framebuffer objects (GL
// 3.0 or GL_ARB_framebuffer_object) and, for the sharp scaling, GLSL 1.10 (a
// plain linear scaling without it).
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
    // drawableHeight pixels (fitPicture's place, the rest black) and leaves that
    // buffer bound for the swap. Scaled sharp: each stage pixel covers a block
    // of whole window pixels, and only the window pixels that straddle two stage
    // pixels blend them, by how much of each they cover. endPresent binds the
    // stage again and gives back every GL state the copy changed, so the next
    // frame starts with the state the last one left.
    void beginPresent(int drawableWidth, int drawableHeight);
    void endPresent();

  private:
    // The sharp scaling's program; 0 where GLSL is missing (linear blit).
    void makeSharpScaler();
    void drawSharp(const PictureRect& to);

    GLuint framebuffer = 0;
    GLuint colour = 0;       // texture, sampled by the sharp scaling
    GLuint depthStencil = 0; // renderbuffer
    GLuint sharpScaler = 0;  // program
    int width = 0;
    int height = 0;

    // The show's state, held from beginPresent to endPresent.
    GLint savedReadFramebuffer = 0;
    GLint savedDrawFramebuffer = 0;
};

} // namespace platform::live
