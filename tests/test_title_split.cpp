// The opening title split on a real context: the undistorted start, the lower
// part's exit at 1411/1412 ms and the upper part's disappearance at 3300 ms.
#include "effects/textured_quad.h"
#include "effects/title_split.h"
#include "support/gl_feedback.h"
#include "support/show_gl_test.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class TitleSplit : public ShowGlTest {
  protected:
    GLWrapper::Texture title = makePatternTexture();
};

enum Part { Smear, Upper, Lower };

// Which of the three quads a feedback polygon comes from: the lower part lies
// below the split at y = 0.45 (window y 556.8); the smear reaches the top of
// the screen with a texture band of 0.001.
Part partOf(const FeedbackPrimitive& p) {
    float lowT = 2, highT = -2, highY = 0;
    for (const auto& v : p.vertices)
        lowT = std::min(lowT, v.t), highT = std::max(highT, v.t), highY = std::max(highY, v.y);
    if (highY <= 556.81f)
        return Lower;
    return highY == designHeight && highT - lowT <= 0.0011f ? Smear : Upper;
}

} // namespace

TEST_F(TitleSplit, TimeZeroShowsTheWholePictureUndistorted) {
    drawTitleSplit(0, title);
    const auto split = readPixelsRgb(0, 0, designWidth, designHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawTextureRect(-1, 1, 1, -1, title);
    const auto whole = readPixelsRgb(0, 0, designWidth, designHeight);
    int worst = 0;
    for (size_t i = 0; i < split.size(); ++i)
        worst = std::max(worst, std::abs(split[i] - whole[i]));
    EXPECT_LE(worst, 1);
}

TEST_F(TitleSplit, PartsComeAndGoAtTheirTimes) {
    struct Case {
        unsigned time;
        bool smear, upper, lower;
    } cases[] = {
        {0, false, true, true},     // the smear has no height yet
        {1411, true, true, true},   // a sliver of the lower part at the left edge
        {1412, true, true, false},  // the lower part is off screen
        {3299, true, true, false},  // the upper part is a hair high
        {3300, true, false, false}, // and now culled
        {3500, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time);
        const auto prims = captureFeedback([&] { drawTitleSplit(c.time, title); });
        int counts[3] = {0, 0, 0};
        for (const auto& p : prims)
            ++counts[partOf(p)];
        EXPECT_EQ(counts[Smear] > 0, c.smear);
        EXPECT_EQ(counts[Upper] > 0, c.upper);
        EXPECT_EQ(counts[Lower] > 0, c.lower);
        // Drawn in the order smear, upper, lower, all at depth -0.1.
        for (size_t i = 1; i < prims.size(); ++i)
            EXPECT_LE(partOf(prims[i - 1]), partOf(prims[i]));
        for (const auto& p : prims)
            for (const auto& v : p.vertices)
                EXPECT_FLOAT_EQ(v.z, 0.45f);
    }
}

TEST_F(TitleSplit, LowerPartsLastSliverIsOnePixelColumnAt1411) {
    auto leftColumnLit = [&](unsigned time) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawTitleSplit(time, title);
        unsigned char pixel[3];
        glReadPixels(0, 100, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        unsigned char next[3];
        glReadPixels(1, 100, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, next);
        EXPECT_EQ(next[0] + next[1] + next[2], 0) << "time " << time;
        return pixel[0] + pixel[1] + pixel[2] > 0;
    };
    EXPECT_TRUE(leftColumnLit(1411));
    EXPECT_FALSE(leftColumnLit(1412));
}

TEST_F(TitleSplit, SmearStretchesTheUpperPartsTopRowToTheTopOfTheScreen) {
    const auto prims = captureFeedback([&] { drawTitleSplit(3500, title); });
    ASSERT_EQ(prims.size(), 2u);
    // 3500 / 3000 in single precision; the band ends 1 - H down and at row Q.
    const double progress = 3500 / 3000.0f;
    const FeedbackVertex& upperLeft = prims[0].vertices[0];
    const FeedbackVertex& lowerLeft = prims[0].vertices[1];
    EXPECT_FLOAT_EQ(upperLeft.y, designHeight);
    EXPECT_FLOAT_EQ(lowerLeft.y, (2 - 0.5 * progress) * 384);
    EXPECT_NEAR(lowerLeft.y, 544, 0.01);
    EXPECT_FLOAT_EQ(upperLeft.t, static_cast<float>(0.25 * progress));
    EXPECT_FLOAT_EQ(lowerLeft.t, static_cast<float>(0.25 * progress - 0.001));
}
