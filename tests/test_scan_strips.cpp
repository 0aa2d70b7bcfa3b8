// Scan strips: fifteen generator draws per call, strip heights, greys and depth,
// and how the 0.002-high strips land on pixel rows.
#include "effects/demo_rand.h"
#include "effects/scan_strips.h"
#include "support/gl_feedback.h"
#include "support/rand_replay.h"
#include "support/show_gl_test.h"

#include <GL/gl.h>
#include <cmath>

namespace {

using ScanStripsTest = ShowGlTest;

const float greys[15] = {0.5f, 0.4f,  0.6f,  0.45f, 0.35f, 0.25f, 0.1f, 0.15f,
                         0.7f, 0.55f, 0.41f, 0.38f, 0.21f, 0.44f, 0.65f};

float stripTop(int n) {
    return static_cast<float>((n % 2000) / 1000.0 - 1.0);
}

} // namespace

TEST_F(ScanStripsTest, FirstStripFromStateZeroSitsAtTheWorkedOutRow) {
    // From state 0 the first draw is 38: the state becomes 2531011 = 0x269EC3,
    // whose bits 16 to 30 are 0x26. Top 38 / 1000 - 1 = -0.962, bottom -0.964;
    // in window rows (y + 1) * 384: 14.592 and 13.824.
    setDemoRandState(0);
    const auto primitives = captureFeedback(drawScanStrips);
    ASSERT_EQ(primitives.size(), 30u);
    EXPECT_NEAR(primitives[0].vertices[0].y, 14.592f, 1e-3);
    EXPECT_NEAR(primitives[0].vertices[1].y, 13.824f, 1e-3);
}

TEST_F(ScanStripsTest, FifteenDrawsGiveFifteenStripsInOrder) {
    setDemoRandState(12345);
    RandReplay replay{12345};
    float tops[15];
    for (float& top : tops) {
        top = stripTop(replay.next());
        ASSERT_GT(top, -0.99f) << "pick a state whose strips are all on screen";
    }

    const auto primitives = captureFeedback(drawScanStrips);
    EXPECT_EQ(demoRandState(), replay.state);
    ASSERT_EQ(primitives.size(), 30u);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        const FeedbackPrimitive& first = primitives[2 * i]; // (v0, v1, v3)
        const float bottom = static_cast<float>(tops[i] - 0.002);
        EXPECT_FLOAT_EQ(first.vertices[0].x, 0.0f);
        EXPECT_FLOAT_EQ(first.vertices[0].y, (tops[i] + 1) * 384);
        EXPECT_FLOAT_EQ(first.vertices[1].y, (bottom + 1) * 384);
        EXPECT_FLOAT_EQ(first.vertices[2].x, 1024.0f);
        EXPECT_FLOAT_EQ(first.vertices[0].z, (-0.99f + 1) / 2);
        EXPECT_FLOAT_EQ(first.vertices[0].r, greys[i]);
        EXPECT_FLOAT_EQ(first.vertices[0].a, 0.4f);
    }
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.65f);
    EXPECT_FLOAT_EQ(colour[3], 0.4f);
}

TEST_F(ScanStripsTest, StripsAtTheBottomEdgeDrawNothingButStillTakeADraw) {
    // Find a state whose first draw gives y = -1.000: that strip lies below the
    // viewport entirely.
    unsigned state = 1;
    while (RandReplay{state}.next() % 2000 != 0)
        state = RandReplay{state}.after(1);
    setDemoRandState(state);
    const auto primitives = captureFeedback(drawScanStrips);
    EXPECT_EQ(demoRandState(), RandReplay{state}.after(15));
    for (const FeedbackPrimitive& p : primitives)
        EXPECT_NE(p.vertices[0].r, greys[0]);
}

TEST_F(ScanStripsTest, EachStripLightsOnlyARowWhoseCentreItCovers) {
    setDemoRandState(777);
    RandReplay replay{777};
    float tops[15];
    for (float& top : tops)
        top = stripTop(replay.next());
    drawScanStrips();
    const std::vector<unsigned char> column = readPixelsRgb(300, 0, 1, 768);
    for (int row = 0; row < 768; ++row) {
        const double centre = (row + 0.5) / 384.0 - 1.0;
        // The first strip covering the centre wins (same depth, GL_LESS).
        int expected = 0;
        for (int i = 0; i < 15; ++i)
            if (centre <= tops[i] && centre >= static_cast<float>(tops[i] - 0.002)) {
                expected = static_cast<int>(std::lround(greys[i] * 0.4f * 255));
                break;
            }
        EXPECT_NEAR(column[static_cast<size_t>(row) * 3], expected, 1) << row;
    }
}
