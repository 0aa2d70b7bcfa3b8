// Star field: the generator draws it takes, the fixed-step clock (including a
// scene clock that starts again below the shared one), respawns and drawing.
#include "effects/demo_rand.h"
#include "effects/star_field.h"
#include "support/gl_feedback.h"
#include "support/rand_replay.h"
#include "support/show_gl_test.h"

#include <GL/gl.h>
#include <cmath>
#include <memory>

namespace {

class StarFieldTest : public ShowGlTest {
  protected:
    void SetUp() override {
        ShowGlTest::SetUp();
        starFieldLastUpdate = 0;
        setDemoRandState(1);
    }
    // Every particle at the same place, colour 0.75 grey.
    void fill(float x, float y, float z) {
        for (Star& s : *field)
            s = {x, y, z, 0.75f, 0.75f, 0.75f};
    }
    std::unique_ptr<StarField> field = std::make_unique<StarField>();
    GLWrapper::Texture sprite{"no-sprite.jpg"};
};

// The advance of `steps` steps, accumulated the way the show does.
float advanceOf(int steps) {
    float advance = 0.0f;
    for (int i = 0; i < steps; ++i)
        advance = static_cast<float>(advance + 0.0065);
    return advance;
}

} // namespace

TEST_F(StarFieldTest, InitTakesSixDrawsPerParticleInOrder) {
    RandReplay replay{1};
    initStarField(*field);
    EXPECT_EQ(demoRandState(), replay.after(24000));
    // From state 1 the first six draws are 41, 18467, 6334, 26500, 19169 and
    // 15724: x = 41 / 1000 - 1, y = 467 / 1000 - 1, z = 2334 / 1000 - 4, and
    // the colour 0.7 plus 0, 69 and 24 thousandths.
    const Star& first = (*field)[0];
    EXPECT_FLOAT_EQ(first.x, -0.959f);
    EXPECT_FLOAT_EQ(first.y, -0.533f);
    EXPECT_FLOAT_EQ(first.z, -1.666f);
    EXPECT_FLOAT_EQ(first.r, 0.7f);
    EXPECT_FLOAT_EQ(first.g, 0.769f);
    EXPECT_FLOAT_EQ(first.b, 0.724f);

    // The last particle is filled too; field B follows on in the sequence.
    RandReplay last{RandReplay{1}.after(23994)};
    EXPECT_EQ((*field)[3999].x, static_cast<float>((last.next() % 2000) / 1000.0 - 1));
    auto fieldB = std::make_unique<StarField>();
    initStarField(*fieldB);
    EXPECT_EQ(demoRandState(), RandReplay{1}.after(48000));
    EXPECT_NE((*fieldB)[0].x + (*fieldB)[0].z, first.x + first.z);
}

TEST_F(StarFieldTest, StepsAreWhole10msPastTheLastUpdate) {
    const struct {
        unsigned lastUpdate, clock;
        int steps;
        unsigned lastUpdateAfter;
    } cases[] = {{0, 0, 0, 0},       {0, 10, 0, 0},        {0, 11, 1, 10},
                 {0, 20, 1, 10},     {0, 21, 2, 20},       {0, 25, 2, 20},
                 {100, 117, 1, 110}, {0, 6160, 615, 6150}, {5, 5, 0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        fill(0, 0, -4.0f);
        starFieldLastUpdate = c.lastUpdate;
        const unsigned state = demoRandState();
        drawStarField(c.clock, *field, &sprite);
        EXPECT_EQ(starFieldLastUpdate, c.lastUpdateAfter);
        EXPECT_EQ((*field)[1234].z, -4.0f + advanceOf(c.steps));
        EXPECT_EQ(demoRandState(), state);
    }
}

TEST_F(StarFieldTest, OnlyParticlesPastTheEyeRespawnWithTwoDrawsEach) {
    fill(0.5f, 0.5f, -2.0f);
    (*field)[7].z = -0.003f;       // 0.0035 after one step: respawns
    (*field)[8].z = -advanceOf(1); // exactly 0 after one step: stays
    (*field)[3999].z = -0.001f;    // the last particle respawns too
    RandReplay replay{demoRandState()};
    drawStarField(11, *field, &sprite);

    EXPECT_EQ(demoRandState(), replay.after(4));
    const float x7 = static_cast<float>((replay.next() % 2000) / 1000.0 - 1);
    const float y7 = static_cast<float>((replay.next() % 2000) / 1000.0 - 1);
    EXPECT_EQ((*field)[7].x, x7);
    EXPECT_EQ((*field)[7].y, y7);
    EXPECT_EQ((*field)[7].z, -4.0f);
    EXPECT_EQ((*field)[7].r, 0.75f); // colour kept
    EXPECT_EQ((*field)[8].z, 0.0f);
    EXPECT_EQ((*field)[8].x, 0.5f);
    EXPECT_EQ((*field)[3999].z, -4.0f);

    // Next step takes the particle at 0 past the eye.
    const unsigned state = demoRandState();
    drawStarField(21, *field, &sprite);
    EXPECT_EQ(demoRandState(), RandReplay{state}.after(2));
    EXPECT_EQ((*field)[8].z, -4.0f);
}

TEST_F(StarFieldTest, AGapOf616StepsRespawnsEveryParticle) {
    initStarField(*field);
    const unsigned state = demoRandState();
    drawStarField(6161, *field, &sprite);
    EXPECT_EQ(demoRandState(), RandReplay{state}.after(8000));
    for (const Star& s : *field)
        ASSERT_EQ(s.z, -4.0f);
}

TEST_F(StarFieldTest, FieldBFliesAfterFieldALeftTheClockAhead) {
    // Field A ran to its scene's end, leaving the shared clock near 11800.
    starFieldLastUpdate = 11795;
    initStarField(*field);
    const Star before = (*field)[0];
    const unsigned state = demoRandState();

    drawStarField(1, *field, &sprite); // field B's first frame: no step
    EXPECT_EQ(starFieldLastUpdate, 1u);
    EXPECT_EQ((*field)[0].z, before.z);
    EXPECT_EQ(demoRandState(), state);

    drawStarField(17, *field, &sprite);
    EXPECT_EQ(starFieldLastUpdate, 11u);
    EXPECT_EQ((*field)[0].z, before.z + advanceOf(1));
    drawStarField(50, *field, &sprite);
    EXPECT_EQ(starFieldLastUpdate, 41u);
    EXPECT_EQ((*field)[0].z, before.z + advanceOf(1) + advanceOf(3));
}

TEST_F(StarFieldTest, DrawsEverySpriteBeforeMovingItAndRestoresState) {
    fill(-0.5f, 0.25f, -1.0f);
    (*field)[3999].r = 0.7f;
    glMatrixMode(GL_PROJECTION); // the routine pushes whatever matrix is current
    const auto primitives = captureFeedback([&] { drawStarField(25, *field, &sprite); });
    // 4000 quads, two triangles each, all at z = -1 (drawn before the move).
    ASSERT_EQ(primitives.size(), 8000u);
    // At eye depth 1 the perspective maps x to x / aspect and y to y.
    const float aspect = 4.0f / 3.0f;
    const FeedbackPrimitive& first = primitives[0]; // v0, v1, v3
    EXPECT_NEAR(first.vertices[0].x, (-0.5f / aspect + 1) * 512, 1e-3);
    EXPECT_NEAR(first.vertices[0].y, (0.25f + 1) * 384, 1e-3);
    EXPECT_NEAR(first.vertices[1].y, (0.24f + 1) * 384, 1e-3);
    EXPECT_NEAR(first.vertices[2].x, (-0.49f / aspect + 1) * 512, 1e-3);
    EXPECT_EQ(first.vertices[0].s, 0.0f);
    EXPECT_EQ(first.vertices[0].t, 0.0f);
    EXPECT_EQ(first.vertices[1].t, 1.0f);
    EXPECT_EQ(first.vertices[2].s, 1.0f);
    EXPECT_EQ(first.vertices[2].t, 0.0f);
    // Brightness k = z / 3 + 1 = 2/3 at z = -1.
    EXPECT_NEAR(first.vertices[0].r, 0.5f, 1e-6);
    EXPECT_EQ(first.vertices[0].a, 1.0f);
    EXPECT_EQ((*field)[0].z, -1.0f + advanceOf(2));

    GLint mode = 0, depth = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[14], 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.7f * (2.0f / 3.0f)); // the last particle's
}
