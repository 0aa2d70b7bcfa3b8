// The offscreen context that every GL test stands on draws and reads back.
#include "platform/offscreen_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

// The viewport proves the size asked for, and the depth and stencil checks are minimums, so a
// deeper buffer passes too.
TEST(OffscreenContext, ClearsAndReadsBackAtFullSize) {
    platform::OffscreenContext context(1024, 768);
    ASSERT_TRUE(context.ok());
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 768);
    GLint depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_GE(depthBits, 16);
    EXPECT_GE(stencilBits, 8);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // The far corner, (1023, 767), is red only if the surface has its full size; the zeroed pixel
    // fails if nothing is read.
    glReadPixels(1023, 767, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
}
