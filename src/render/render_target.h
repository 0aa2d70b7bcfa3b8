// RenderTarget: a power-of-two texture that receives copies of the frame
// buffer's lower-left corner and draws itself back plain, additively or blurred.
#pragma once

#include "platform/picture_rect.h"

#include <vector>

// A scene is drawn into the frame buffer with the viewport narrowed to the
// target's size, then copied into the texture. Copies between targets and
// blurs run in one of two ways (see usesFramebuffers()): in framebuffer
// objects of the targets' own, leaving the frame buffer as it was, or, on a GL
// without them, in the frame buffer's corner, which they overwrite. The two
// give the same texels but for rounding in the scaled copy. Every capture,
// copy and blur restores the screen viewport (screen()): the lower-left
// 800 x 600 pixels of the design, at the picture's place and scale (1125 x 844
// in a 1440 x 1080 picture), not the whole picture. Captures read the frame
// buffer at the picture's lower-left corner. No operation checks sizes or reads
// GL errors; all need the current GL context, and the framebuffer bound for
// drawing and reading is the same after each as before.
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

    // Whether copies and blurs run in framebuffer objects: where the current
    // GL offers them (OpenGL 3.0, or GL_ARB_framebuffer_object), asked once per
    // process, unless setFramebuffersAllowed(false) turned them off.
    static bool usesFramebuffers();
    // Off: copies and blurs in the frame buffer's corner even where the GL has
    // framebuffer objects, as on a GL without them (for tests and comparisons
    // of the two ways). On by default.
    static void setFramebuffersAllowed(bool allowed);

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

    // This target's captured region scaled with linear filtering into other's
    // size. With framebuffer objects one blit between the two; without, a quad
    // drawn at the picture's lower-left corner of the frame buffer (modulated
    // by the current colour) and captured there. Leaves blending off.
    void copyTo(RenderTarget& other);
    // The screen's region of the frame buffer (screen()) scaled with linear
    // filtering into this target in one blit: what endCapture of a target of
    // the screen's size and its copyTo this target give, without the copy of
    // the screen. Needs framebuffer objects (usesFramebuffers()).
    void captureScaledScreen();

    // Blurs in place: each of `passes` passes clears to opaque black and adds
    // 2 * radius + 1 copies shifted along (dirX, dirY) by multiples of
    // pass * step pixels (measured on the width for both directions), each with
    // weight strength / (2 * radius + 1), then takes that as the texture. With
    // framebuffer objects a pass draws into a second texture of the target's,
    // which then becomes glName; without, it clears the whole colour buffer,
    // draws in its corner and copies that into the texture. Leaves blending and
    // texturing off, the colour opaque white, the clear colour opaque black and
    // depth testing on. The scissor test must be off, or its box must hold the
    // corner (without framebuffer objects).
    void blurDirectional(int passes, int radius, float step, float strength, float dirX,
                         float dirY);
    // All horizontal passes, then all vertical ones.
    void blur(int passes, int radius, float step, float strength);

    // The smallest power of two 2^k (k = 1 .. 31) not below `size`, compared as
    // signed 32-bit values, so 2^31 never fits; `size` itself when none fits
    // (sizes above 2^30). Sizes of 2 and below, zero and negatives, give 2.
    static int textureSizeFor(int size);

    // The captured region's texels, RGBA bytes, bottom row first, as the last
    // capture, copy into this target or blur left them: from its framebuffer
    // object, or without one from the frame buffer's corner, where those leave
    // them until something else draws there.
    std::vector<unsigned char> readBack() const;

    unsigned glName = 0; // the texture drawn; a blur with framebuffer objects swaps it
    int width = 0;       // captured region in pixels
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
    // The framebuffer object on glName, made on first use.
    unsigned ownFramebuffer();
    // Deletes the framebuffer objects and the blur's second texture.
    void releaseFramebuffers();
    void blurPassesInFramebuffers(int passes, int radius, float unit, float dirX, float dirY);
    void blurPassesInCorner(int passes, int radius, float unit, float dirX, float dirY);

    unsigned framebuffer = 0;      // on glName; 0 until first used
    unsigned spareName = 0;        // the blur's second texture, of glName's size
    unsigned spareFramebuffer = 0; // on spareName
};
