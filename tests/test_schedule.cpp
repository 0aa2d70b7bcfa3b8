// The scene schedule at the boundaries of its windows and segments, with the
// show's real objects: which routines draw at each demo time, told apart by the
// depth layer each one draws at, the star fields' motion clock and the pixels.
#include "effects/star_field.h"
#include "loading/demo_objects.h"
#include "loading/load_sequence.h"
#include "shell/schedule.h"
#include "support/gl_feedback.h"
#include "support/show_window.h"

#include <GL/gl.h>

#include <cmath>
#include <map>

namespace {

class Schedule : public ShowWindowTest {
  protected:
    static void SetUpTestSuite() {
        ShowWindowTest::SetUpTestSuite();
        bool quitTaken = false;
        runLoadSequence([] { return window->presentFrame(); }, quitTaken);
    }
    // Each test starts with the star fields' motion clock where the show starts it.
    void SetUp() override {
        ShowWindowTest::SetUp();
        starFieldLastUpdate = 0;
    }
};

// What one frame drew, by the window depth (0 to 1) of its flat layers:
// 0.45 title split, 0.5 images, bars and rays, 0 still image beside the wipe
// and the outline, 0.005 scan strips, 0.55 spectrum bars. Star sprites lie at
// other depths.
struct Frame {
    bool drawn = false;
    std::map<int, int> polygonsAtDepth; // key: depth x 1000, rounded
    int starPolygons = 0;
    std::vector<FeedbackPrimitive> lines;
    std::vector<FeedbackPrimitive> polygons;
};

Frame drawFrame(unsigned t) {
    Frame frame;
    auto primitives = captureFeedback([&] { frame.drawn = drawScheduledScene(t); });
    for (FeedbackPrimitive& p : primitives) {
        if (p.kind == FeedbackPrimitive::Line) {
            frame.lines.push_back(p);
            continue;
        }
        const float z = p.vertices[0].z;
        bool flat = true;
        for (const FeedbackVertex& v : p.vertices)
            flat = flat && v.z == z;
        const int key = static_cast<int>(std::lround(z * 1000));
        if (flat && (key == 0 || key == 5 || key == 450 || key == 500 || key == 550))
            ++frame.polygonsAtDepth[key];
        else
            ++frame.starPolygons;
        frame.polygons.push_back(p);
    }
    return frame;
}

int layer(const Frame& f, int key) {
    auto it = f.polygonsAtDepth.find(key);
    return it == f.polygonsAtDepth.end() ? 0 : it->second;
}

// Window position of an outline point at scale `scale` of the unit hexagon
// point 0 (0.8665558, -0.4990803), moved by `share` of the way to the
// hourglass point 0 (-0.5, 0.5) at scale 0.9.
float outlineX(float share) {
    const float a = 0.4f * 0.8665558f;
    return (a + share * (0.9f * -0.5f - a) + 1) * 512;
}

} // namespace

TEST_F(Schedule, TitleSplitOpensTheShowUntil3500) {
    for (unsigned t : {0u, 3500u}) {
        Frame f = drawFrame(t);
        EXPECT_TRUE(f.drawn);
        EXPECT_GT(layer(f, 450), 0) << t;
        EXPECT_EQ(f.polygons.size(), size_t(layer(f, 450))) << t;
    }
}

TEST_F(Schedule, StarScenesRunFieldAOnTheirOwnClock) {
    Frame first = drawFrame(3501); // clock 1: no step yet
    EXPECT_EQ(starFieldLastUpdate, 0u);
    EXPECT_GT(first.starPolygons, 0);
    EXPECT_EQ(layer(first, 500) + layer(first, 5) + layer(first, 450), 0);

    starFieldLastUpdate = 11780;
    Frame last = drawFrame(15300); // clock 11800: one step, strips and bars too
    EXPECT_EQ(starFieldLastUpdate, 11790u);
    EXPECT_GT(layer(last, 5), 0);
    EXPECT_GE(layer(last, 500), 40); // ten rows of two quads
    EXPECT_GT(last.starPolygons, 0);
}

TEST_F(Schedule, PicturesFollowWithTheWipeEndingOnAnEmptyRightPart) {
    Frame full = drawFrame(15301);
    ASSERT_EQ(full.polygons.size(), 2u);
    EXPECT_EQ(layer(full, 500), 2);
    const FeedbackVertex& topLeft = full.polygons[0].vertices[0];
    EXPECT_EQ(topLeft.x, 0.0f);
    EXPECT_EQ(topLeft.y, 768.0f);
    EXPECT_EQ(topLeft.s, 0.0f);
    EXPECT_EQ(topLeft.t, 0.0f);

    Frame wipeEnd = drawFrame(25000); // the wipe at its local 2000 draws nothing
    ASSERT_EQ(wipeEnd.polygons.size(), 2u);
    EXPECT_EQ(layer(wipeEnd, 0), 2);
    float right = 0;
    for (const auto& p : wipeEnd.polygons)
        for (const auto& v : p.vertices)
            right = std::max(right, v.x);
    EXPECT_FLOAT_EQ(right, 1.05f * 512);
}

TEST_F(Schedule, OutlineSegmentsHandOverAtTheirBoundary) {
    struct Case {
        unsigned t;
        float share; // of the way from the hexagon to the hourglass
    } cases[] = {{27000, 0.0f}, {27001, 1.0f / 2000}, {29000, 1.0f}, {29001, 1.0f - 1.0f / 2000}};
    for (const Case& c : cases) {
        Frame f = drawFrame(c.t);
        ASSERT_EQ(f.lines.size(), 6u) << c.t;
        EXPECT_NEAR(f.lines[0].vertices[0].x, outlineX(c.share), 2e-3) << c.t;
        EXPECT_EQ(f.lines[0].vertices[0].z, 0.0f) << c.t;
    }
}

TEST_F(Schedule, SecondStarSceneRestartsTheMotionClockWithRays) {
    starFieldLastUpdate = 11790; // where the first star scene left it
    Frame f = drawFrame(46001);
    EXPECT_EQ(starFieldLastUpdate, 1u);
    EXPECT_GE(layer(f, 500), 20); // ten beams
    drawFrame(46012);
    EXPECT_EQ(starFieldLastUpdate, 11u); // and it flies from the next frame on
}

TEST_F(Schedule, ModelSceneClosesTheShowInTheLowerLeftCorner) {
    for (unsigned t : {55001u, 62000u}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        EXPECT_TRUE(drawScheduledScene(t));
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 800);
        EXPECT_EQ(viewport[3], 600);
        std::vector<unsigned char> rgb(1024 * 768 * 3);
        glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        long inside = 0, outside = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                const unsigned char* p = &rgb[(y * 1024 + x) * 3];
                (x < 800 && y < 600 ? inside : outside) += p[0] + p[1] + p[2];
            }
        EXPECT_GT(inside, 0) << t;
        EXPECT_EQ(outside, 0) << t;
    }
    Frame after = drawFrame(62001);
    EXPECT_FALSE(after.drawn);
    EXPECT_TRUE(after.polygons.empty() && after.lines.empty());
}
