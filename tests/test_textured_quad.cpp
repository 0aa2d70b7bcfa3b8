// Textured quads, whole-texture rectangles and the smear wipe on a real context.
#include "effects/textured_quad.h"
#include "support/gl_feedback.h"
#include "support/show_gl_test.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <string>

namespace {

class TexturedQuad : public ShowGlTest {
  protected:
    GLWrapper::Texture texture = makePatternTexture();
};

// The smear wipe as the show calls it on the right part of the picture.
void scheduleWipe(unsigned time, int mode, const GLWrapper::Texture& texture) {
    drawSmearWipe(time, mode, 0.05, 1, -1, 1, -1, texture, 0.525, 0, 1, 1);
}

} // namespace

TEST_F(TexturedQuad, EmitsCornersWithTheirTextureCoordinatesAndLeavesWhiteUntextured) {
    glColor3f(1, 0, 0);
    auto prims = captureFeedback(
        [&] { drawTexturedQuad(-0.5, 0.5, 0.25, 0.5, -0.5, texture, 0.1, 0.2, 0.3, 0.4); });
    ASSERT_EQ(prims.size(), 2u);
    // Triangles (v0, v1, v3) and (v1, v2, v3) of the quad.
    const FeedbackVertex& v0 = prims[0].vertices[0];
    const FeedbackVertex& v1 = prims[0].vertices[1];
    const FeedbackVertex& v2 = prims[1].vertices[1];
    const FeedbackVertex& v3 = prims[0].vertices[2];
    EXPECT_FLOAT_EQ(v0.x, 256);
    EXPECT_FLOAT_EQ(v0.y, 576);
    EXPECT_FLOAT_EQ(v1.x, 256);
    EXPECT_FLOAT_EQ(v1.y, 192);
    EXPECT_FLOAT_EQ(v2.x, 768);
    EXPECT_FLOAT_EQ(v2.y, 192);
    EXPECT_FLOAT_EQ(v3.x, 768);
    EXPECT_FLOAT_EQ(v3.y, 576);
    EXPECT_FLOAT_EQ(v0.z, 0.625f);
    EXPECT_FLOAT_EQ(v0.s, 0.1f);
    EXPECT_FLOAT_EQ(v0.t, 0.2f);
    EXPECT_FLOAT_EQ(v1.s, 0.1f);
    EXPECT_FLOAT_EQ(v1.t, 0.4f);
    EXPECT_FLOAT_EQ(v2.s, 0.3f);
    EXPECT_FLOAT_EQ(v2.t, 0.4f);
    EXPECT_FLOAT_EQ(v3.s, 0.3f);
    EXPECT_FLOAT_EQ(v3.t, 0.2f);
    for (const auto& p : prims)
        for (const auto& v : p.vertices)
            EXPECT_TRUE(v.r == 1 && v.g == 1 && v.b == 1 && v.a == 1);

    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_TRUE(colour[0] == 1 && colour[1] == 1 && colour[2] == 1 && colour[3] == 1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(TexturedQuad, TextureRectFillsTheViewportUprightAtDepthZero) {
    drawTextureRect(-1, 1, 1, -1, texture);
    const auto frame = readPixelsRgb(0, 0, designWidth, designHeight);
    auto at = [&](int x, int y) { return &frame[(static_cast<size_t>(y) * designWidth + x) * 3]; };
    // Texel red follows s, green follows t; t = 0 is the upper edge. Pixels a
    // few texels in from the edges, where the repeat wrap does not blend in.
    EXPECT_LE(at(8, designHeight - 9)[0], 4);  // upper left: s ~ 0
    EXPECT_LE(at(8, designHeight - 9)[1], 4);  //             t ~ 0
    EXPECT_GE(at(designWidth - 9, 8)[0], 251); // lower right: s ~ 1
    EXPECT_GE(at(designWidth - 9, 8)[1], 251); //              t ~ 1
    float depth = 0;
    glReadPixels(512, 384, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.5f, 1e-4f);
}

TEST_F(TexturedQuad, OnlyCounterClockwiseCornerPairsAreDrawn) {
    struct Case {
        double x1, y1, x2, y2;
        bool drawn;
    } cases[] = {
        {-1, 1, 1, -1, true},  // upper left to lower right
        {1, -1, -1, 1, true},  // lower right to upper left
        {-1, -1, 1, 1, false}, // mirrored vertically
        {1, 1, -1, -1, false}, // mirrored horizontally
    };
    for (const Case& c : cases) {
        auto prims = captureFeedback(
            [&] { drawTexturedQuad(c.x1, c.y1, 0, c.x2, c.y2, texture, 0, 0, 1, 1); });
        EXPECT_EQ(prims.size(), c.drawn ? 2u : 0u)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(TexturedQuad, SmearWipeSplitsAndPrintsOneLinePerDrawingCall) {
    struct Case {
        unsigned time;
        int mode;
        bool draws;
        float splitY; // window y of the split (y = -1 at the bottom)
        float splitT; // texture row at the split
        const char* line;
    } cases[] = {
        {0, 1, true, 0, 1, "-1.00 - 0.00\n"},
        {1000, 1, true, 384, 0.5f, "-1.00 - 1.00\n"},
        // T is held in single precision: 1.999f gives ts = 0.000500023...
        {1999, 1, true, 767.616f, static_cast<float>(1 - 0.5 * 1.999f), "-1.00 - 2.00\n"},
        {2000, 1, false, 0, 0, ""},
        {1000, 0, false, 0, 0, ""},
        {1000, 2, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " mode " << c.mode);
        testing::internal::CaptureStderr();
        auto prims = captureFeedback([&] { scheduleWipe(c.time, c.mode, texture); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        if (!c.draws) {
            EXPECT_TRUE(prims.empty());
            continue;
        }
        // Upper quad first: from the top down to the split, texture rows 0 to ts.
        ASSERT_GE(prims.size(), 2u);
        const FeedbackVertex& top = prims[0].vertices[0];
        const FeedbackVertex& split = prims[0].vertices[1];
        EXPECT_FLOAT_EQ(top.x, 0.525f * designWidth);
        EXPECT_FLOAT_EQ(top.y, designHeight);
        EXPECT_FLOAT_EQ(top.t, 0);
        EXPECT_NEAR(split.y, c.splitY, 1e-3);
        EXPECT_FLOAT_EQ(split.t, c.splitT);
        // Lower quad: the split row's band of 0.00001 down to the bottom edge,
        // absent from feedback when it has no height.
        if (c.time == 0) {
            EXPECT_EQ(prims.size(), 2u);
            continue;
        }
        ASSERT_EQ(prims.size(), 4u);
        const FeedbackVertex& bandTop = prims[2].vertices[0];
        const FeedbackVertex& bandBottom = prims[2].vertices[1];
        EXPECT_NEAR(bandTop.y, c.splitY, 1e-3);
        EXPECT_FLOAT_EQ(bandBottom.y, 0);
        EXPECT_FLOAT_EQ(bandTop.t, c.splitT);
        EXPECT_FLOAT_EQ(bandBottom.t, static_cast<float>(c.splitT + 0.00001));
    }
}

TEST_F(TexturedQuad, SmearWipeKeepsThePictureAboveTheSplitAndSmearsOneRowBelow) {
    drawTexturedQuad(-1, 1, -1, 0.05, -1, texture, 0, 0, 0.525, 1);
    scheduleWipe(1000, 1, texture);
    const auto frame = readPixelsRgb(0, 0, designWidth, designHeight);
    auto green = [&](int x, int y) {
        return frame[(static_cast<size_t>(y) * designWidth + x) * 3 + 1];
    };
    // Above the split both parts show the same row; below it the right part
    // repeats the split row (t = 0.5) while the left part goes on.
    EXPECT_NEAR(green(900, 600), green(100, 600), 1);
    EXPECT_NEAR(green(900, 100), 127, 2);
    EXPECT_NEAR(green(900, 300), 127, 2);
    EXPECT_GT(green(100, 100), 200);
}
