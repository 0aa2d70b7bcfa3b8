// Colour rays and bars on a real context: corners and colours at demo times
// 0 and 5000, negative times, and the matrices the routines leave behind.
#include "effects/colour_rays_bars.h"
#include "support/gl_feedback.h"
#include "support/show_gl_test.h"

#include <GL/gl.h>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class ColourRaysBars : public ShowGlTest {};

struct Corner {
    float x, y;    // normalised device coordinates
    float r, g, b; // colour as drawn (clamped)
};

// The corners of quad `q` in emission order, from its feedback triangles
// (v0, v1, v3) and (v1, v2, v3).
std::array<Corner, 4> quadCorners(const std::vector<FeedbackPrimitive>& prims, size_t q) {
    const auto& a = prims.at(2 * q).vertices;
    const auto& b = prims.at(2 * q + 1).vertices;
    auto corner = [](const FeedbackVertex& v) {
        return Corner{v.x / designWidth * 2 - 1, v.y / designHeight * 2 - 1, v.r, v.g, v.b};
    };
    return {corner(a[0]), corner(a[1]), corner(b[1]), corner(a[2])};
}

void expectCorner(const Corner& c, float x, float y) {
    EXPECT_NEAR(c.x, x, 1e-4) << "y " << c.y;
    EXPECT_NEAR(c.y, y, 1e-4) << "x " << c.x;
}

void expectColour(const Corner& c, float r, float g, float b) {
    EXPECT_NEAR(c.r, r, 1e-4);
    EXPECT_NEAR(c.g, g, 1e-4);
    EXPECT_NEAR(c.b, b, 1e-4);
}

} // namespace

TEST_F(ColourRaysBars, BarsAtDemoTimeZeroRestOnTheAxisInTheirBaseAndBrightColours) {
    const auto prims = captureFeedback([] { drawColourBars(0); });
    ASSERT_EQ(prims.size(), 40u); // 10 rows x 2 quads, none culled
    const auto left = quadCorners(prims, 0);
    const auto right = quadCorners(prims, 1);
    expectCorner(left[0], -0.8f, 0);
    expectCorner(left[1], -0.8f, -0.18f);
    expectCorner(left[2], 0, -0.18f);
    expectCorner(left[3], 0, 0);
    expectCorner(right[2], 0.8f, -0.18f);
    expectCorner(right[3], 0.8f, 0);
    expectColour(left[0], 0.7885f, 0, 0); // base (0.7885, 0, -0.7885), clamped
    expectColour(left[2], 1, 1, 0.4115f); // bright (1.9885, 1.2, 0.4115), clamped
    expectColour(right[0], 1, 1, 0.4115f);
    expectColour(right[2], 0.7885f, 0, 0);
    // Row 9: top still at 0, 0.09 high, half-width 0.56.
    const auto row9 = quadCorners(prims, 18);
    expectCorner(row9[0], -0.44f, 0);
    expectCorner(row9[1], -0.44f, -0.09f);
}

TEST_F(ColourRaysBars, BarsStartOneAfterAnotherAndAllMoveBy5000) {
    const auto prims = captureFeedback([] { drawColourBars(5000); });
    ASSERT_EQ(prims.size(), 40u);
    expectCorner(quadCorners(prims, 0)[0], -0.8f, -0.3627f); // phase 10
    for (size_t row = 1; row < 10; ++row)
        EXPECT_GT(std::fabs(quadCorners(prims, 2 * row)[0].y), 1e-3f) << "row " << row;
    // Row 9 waits until 500 * (9 / 6 + 0.033 * 81), about 2086 ms.
    auto row9Top = [](int time) {
        return quadCorners(captureFeedback([&] { drawColourBars(time); }), 18)[0].y;
    };
    EXPECT_EQ(row9Top(2080), 0);
    EXPECT_GT(row9Top(2095), 0.01f);
}

TEST_F(ColourRaysBars, RayRowZeroAtDemoTimeZeroIsAVerticalBeam) {
    const auto prims = captureFeedback([] { drawColourRays(0); });
    ASSERT_EQ(prims.size(), 20u); // 10 beams, none culled
    const auto beam = quadCorners(prims, 0);
    expectCorner(beam[0], 0, 1);
    expectCorner(beam[1], -0.0998f, 0.995f);
    expectCorner(beam[2], -0.1014f, -0.9948f);
    expectCorner(beam[3], -0.0016f, -1.0f);
    expectColour(beam[0], 0.7885f, 0, 0);
    expectColour(beam[2], 1, 1, 0.4115f);
}

TEST_F(ColourRaysBars, RaysAtDemoTime5000HaveAngle25AndSwayedCentres) {
    const auto prims = captureFeedback([] { drawColourRays(5000); });
    ASSERT_EQ(prims.size(), 20u);
    // Row 0: radius 1, no shift, angle 5000 / 200 = 25 rad = 25 - 8 pi =
    // -0.13274 rad: P = (sin, cos) = (-0.13235, 0.99120).
    expectCorner(quadCorners(prims, 0)[0], -0.13235f, 0.99120f);
    // Row 9: radius 0.1, angle 27.7 rad = 2.56726 rad after 8 pi: sin 0.54327,
    // cos -0.83955. Sway sin(5000 / 800) = sin(6.25 - 2 pi) = -0.033179, so the
    // shift 0.9 * sway = -0.029861 puts the centre right of the middle:
    // x = 0.054327 + 0.029861 = 0.084189, y = -0.083955.
    expectCorner(quadCorners(prims, 9)[0], 0.084189f, -0.083955f);
}

TEST_F(ColourRaysBars, NegativeTimesHoldRaysUprightAndBarsOnTheAxis) {
    // At -3000 ms every ray angle 0.3 * row - 15 is negative, so 0. Sway
    // sin(-3000 / 800) = sin(-3.75 + 2 pi) = 0.57156: row i's centre sits at
    // x = -0.057156 * i. Radius r = 1 - 0.1 * i; the upper end P(0) is
    // (centre, r), the lower end P(-3.14) is (centre - 0.0015927 * r, -r).
    struct Ends {
        float topX, topY, bottomX, bottomY;
    };
    const Ends ends[10] = {
        {0, 1, -0.00159f, -1},
        {-0.05716f, 0.9f, -0.05859f, -0.9f},
        {-0.11431f, 0.8f, -0.11559f, -0.8f},
        {-0.17147f, 0.7f, -0.17258f, -0.7f},
        {-0.22862f, 0.6f, -0.22958f, -0.6f},
        {-0.28578f, 0.5f, -0.28658f, -0.5f},
        {-0.34294f, 0.4f, -0.34357f, -0.4f},
        {-0.40009f, 0.3f, -0.40057f, -0.3f},
        {-0.45725f, 0.2f, -0.45757f, -0.2f},
        {-0.51441f, 0.1f, -0.51456f, -0.1f},
    };
    const auto rays = captureFeedback([] { drawColourRays(-3000); });
    ASSERT_EQ(rays.size(), 20u);
    for (size_t row = 0; row < 10; ++row) {
        SCOPED_TRACE(testing::Message() << "ray row " << row);
        const auto beam = quadCorners(rays, row);
        expectCorner(beam[0], ends[row].topX, ends[row].topY);
        expectCorner(beam[3], ends[row].bottomX, ends[row].bottomY);
    }
    // Every bar phase -6 - row / 6 - 0.033 * row^2 is negative, so 0: tops at y = 0.
    const auto bars = captureFeedback([] { drawColourBars(-3000); });
    ASSERT_EQ(bars.size(), 40u);
    for (size_t row = 0; row < 10; ++row)
        EXPECT_NEAR(quadCorners(bars, 2 * row)[0].y, 0, 1e-6) << "bar row " << row;
}

TEST_F(ColourRaysBars, LoadIdentityMatricesAndLeaveTheModelviewCurrent) {
    for (void (*draw)(int) : {drawColourRays, drawColourBars}) {
        glMatrixMode(GL_MODELVIEW);
        glScalef(0.5f, 0.5f, 1);
        glMatrixMode(GL_PROJECTION);
        glTranslatef(0.25f, 0, 0);
        const auto prims = captureFeedback([&] { draw(0); });
        ASSERT_FALSE(prims.empty());
        EXPECT_NEAR(quadCorners(prims, 0)[0].y, draw == drawColourRays ? 1 : 0, 1e-4);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        GLfloat projection[16], modelview[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(projection[k], k % 5 == 0 ? 1 : 0);
            EXPECT_EQ(modelview[k], k % 5 == 0 ? 1 : 0);
        }
    }
}
