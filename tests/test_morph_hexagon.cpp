// The morphing outline on a real context: the loops drawn at the start, the
// middle and the end of a morph, and the clocks and morph numbers that draw nothing.
#include "effects/morph_hexagon.h"
#include "support/gl_feedback.h"
#include "support/show_gl_test.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Runs drawMorphHexagon in feedback mode and compares the line segments it emits with known
// six-point loops. drawnLoop turns the captured window coordinates back into normalised device
// coordinates and checks depth, colour and closure on the way. It expects red, so a test must set
// that colour before calling it.
class MorphHexagon : public ShowGlTest {};

struct Point {
    double x, y;
};
using Loop = std::vector<Point>;

// The points of the one line loop drawn, in normalised device coordinates;
// every segment must start where the previous one ended, at depth -1.
Loop drawnLoop(unsigned clock, int morph) {
    const auto prims = captureFeedback([&] { drawMorphHexagon(clock, morph); });
    Loop loop;
    for (const auto& p : prims) {
        EXPECT_EQ(p.kind, FeedbackPrimitive::Line);
        const FeedbackVertex& v = p.vertices[0];
        // Window depth 0 is the near end of the default depth range, which is NDC -1.
        EXPECT_EQ(v.z, 0);
        EXPECT_TRUE(v.r == 1 && v.g == 0 && v.b == 0) << "draws in the current colour";
        loop.push_back({v.x / designWidth * 2.0 - 1, v.y / designHeight * 2.0 - 1});
    }
    // The modulo pairs the last segment with the first: with six segments, number 5 must end where
    // number 0 starts.
    for (size_t i = 0; i < prims.size(); ++i)
        EXPECT_EQ(prims[i].vertices[1].x, prims[(i + 1) % prims.size()].vertices[0].x);
    return loop;
}

const Loop hourglassAt09 = {{-0.45, 0.45}, {0.45, 0.45},   {0.09, 0},
                            {0.45, -0.45}, {-0.45, -0.45}, {-0.09, 0}};
// The factors lie about 60 degrees apart on the unit circle but are not exact: 0.8665558 stands
// where cos 30 is 0.8660254. Rounding them to the exact values would exceed the 2e-7 tolerance.
const Loop hexagonAt04 = {{0.4 * 0.8665558, 0.4 * -0.4990803},  {0.4 * 0.0015925, 0.4 * -0.9999987},
                          {0.4 * -0.8649617, 0.4 * -0.5018378}, {0.4 * -0.8673494, 0.4 * 0.4976996},
                          {0.4 * -0.0031851, 0.4 * 0.9999949},  {0.4 * 0.8657598, 0.4 * 0.5004597}};

} // namespace

TEST_F(MorphHexagon, DrawsTheListedLoops) {
    struct Case {
        unsigned clock;
        int morph;
        // Clock 2000 still draws, and morphs 1 and 2 end on the loop the next one starts with, so
        // the outline does not jump between them.
        Loop loop;
    } cases[] = {
        {0, 1, {{0, 0.4}, {0.4, 0}, {0.8, -0.4}, {0, -0.4}, {-0.8, -0.4}, {-0.4, 0}}},
        {2000, 1, hexagonAt04},
        {0, 2, hexagonAt04},
        {2000, 2, hourglassAt09},
        {0, 3, hourglassAt09},
        {2000, 3, hexagonAt04},
    };
    glColor3f(1, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "morph " << c.morph << " clock " << c.clock);
        const Loop loop = drawnLoop(c.clock, c.morph);
        // Stops before the indexing below can run past a shorter loop.
        ASSERT_EQ(loop.size(), 6u);
        for (size_t j = 0; j < 6; ++j) {
            EXPECT_NEAR(loop[j].x, c.loop[j].x, 2e-7) << "point " << j;
            EXPECT_NEAR(loop[j].y, c.loop[j].y, 2e-7) << "point " << j;
        }
    }
}

TEST_F(MorphHexagon, HalfwayPointsLieMidwayBetweenTheShapes) {
    glColor3f(1, 0, 0);
    const Loop loop = drawnLoop(1000, 1);
    ASSERT_EQ(loop.size(), 6u);
    // Midway from (0, 0.4) to (0.3466223, -0.1996321) is (0.1733112, 0.1001839).
    EXPECT_NEAR(loop[0].x, 0.1733112, 2e-7);
    EXPECT_NEAR(loop[0].y, 0.1001839, 2e-7);
}

TEST_F(MorphHexagon, LateClocksAndUnknownMorphsDrawNothing) {
    // 2001 is the first clock past the end. 4000000000 would turn negative as a 32-bit signed int
    // and could pass an upper-limit test. Morphs 0, 4 and -1 lie outside 1 to 3 at clocks that
    // would otherwise draw.
    struct Case {
        unsigned clock;
        int morph;
    } cases[] = {{2001, 1}, {4000000000u, 2}, {0, 0}, {0, 4}, {1000, -1}};
    for (const Case& c : cases) {
        const auto prims = captureFeedback([&] { drawMorphHexagon(c.clock, c.morph); });
        EXPECT_TRUE(prims.empty()) << "morph " << c.morph << " clock " << c.clock;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
