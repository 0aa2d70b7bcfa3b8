// RenderTarget: a power-of-two texture that receives copies of the frame
// buffer's lower-left corner and draws itself back plain, additively or blurred.
#pragma once

#include "platform/picture_rect.h"

// No off-screen buffers: a scene is drawn into the back buffer with the viewport
// narrowed to the target's size, then copied into the texture. Every capture,
// copy and blur restores the screen viewport (screen()): the lower-left
// 800 x 600 pixels of the design, at the picture's place and scale (1125 x 844
// in a 1440 x 1080 picture), not the whole picture. Captures read the frame
// buffer at the picture's lower-left corner. No operation checks sizes or reads
// GL errors; all need the current GL context.
class RenderTarget {
  public:
    // create(width, height): a target of that many frame pixels.
    RenderTarget(int width, int height);
    // A target of the screen's size, which follows the picture: when the
    // picture has changed size, its next capture makes its texture anew.
    static RenderTarget ofScreen();

    // The viewport that every capture, copy and blur restores, in the frame's
    // pixels.
    static platform::PictureRect screen();

    // Sizes the texture to powers of two not below width and height (see
    // textureSizeFor), uploads zeros, linear filtering, repeat wrapping. Leaves
    // the texture bound.
    void create(int width, int height);

    // Viewport (x, y, width, height) at the picture's corner; a target of the
    // screen's size first takes the screen's size of the moment.
    void beginCapture();
    void endCapture(); // copies that region into the texture, restores the viewport

    // Draws the captured region over the current viewport, moved by (dx, dy) and
    // grown by (dw, dh) pixels of the screen. Sets no colour or blend
    // state; leaves texturing off, depth testing on, both matrices as found and
    // the modelview matrix selected.
    void drawScreenQuad(float dx, float dy, float dw, float dh);
    void draw();
    // Tinted overlay blended with (GL_SRC_ALPHA, GL_ONE); leaves blending off
    // and the colour opaque white.
    void drawAdditive(float r, float g, float b, float a);

    // Draws this target scaled into other's size at the picture's lower-left
    // corner of the frame buffer and captures it there. Leaves blending off.
    void copyTo(RenderTarget& other);

    // Blurs in place: each of `passes` passes clears the whole colour buffer and
    // adds 2 * radius + 1 copies shifted along (dirX, dirY) by multiples of
    // pass * step pixels (measured on the width for both directions), each with
    // weight strength / (2 * radius + 1), then recaptures. Leaves blending and
    // texturing off, the colour opaque white and depth testing on.
    void blurDirectional(int passes, int radius, float step, float strength, float dirX,
                         float dirY);
    // All horizontal passes, then all vertical ones.
    void blur(int passes, int radius, float step, float strength);

    // The smallest power of two 2^k (k = 1 .. 31) not below `size`, compared as
    // signed 32-bit values, so 2^31 never fits; `size` itself when none fits
    // (sizes above 2^30). Sizes of 2 and below, zero and negatives, give 2.
    static int textureSizeFor(int size);

    unsigned glName = 0;
    int width = 0; // captured region in pixels
    int height = 0;
    int texWidth = 0; // texture size, powers of two (see textureSizeFor)
    int texHeight = 0;
    float maxU = 0;             // width / texWidth: s of the captured region's right edge
    float maxV = 0;             // height / texHeight: t of its top edge
    bool followsScreen = false; // made by ofScreen()

  private:
    // The frame buffer's rectangle (width x height at the picture's corner)
    // into the texture.
    void copyFromFrameBuffer(const platform::PictureRect& corner) const;
};
