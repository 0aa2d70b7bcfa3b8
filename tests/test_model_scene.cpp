// Model scene: where the picture lands in the window, the spin clock, and the
// glow: its share of the final picture, and that holding it to its lit part
// changes no pixel; with the targets' framebuffer objects and in the frame
// buffer's corner, which give the same picture but for rounding.
#include "effects/model_scene.h"
#include "support/asset_files.h"
#include "support/gl_feedback.h"
#include "support/render_target_reference.h"
#include "support/show_gl_test.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class ModelSceneFixture : public ShowGlTest {
  protected:
    void SetUp() override {
        ShowGlTest::SetUp();
        // A checkerboard environment of mid greys, so a glow added on top shows.
        std::vector<unsigned char> texels(64 * 64 * 3);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                for (int c = 0; c < 3; ++c)
                    texels[(y * 64 + x) * 3 + c] = ((x / 8 + y / 8) % 2) ? 110 : 40 + 20 * c;
        glBindTexture(GL_TEXTURE_2D, envTexture.glName);
        glTexImage2D(GL_TEXTURE_2D, 0, 3, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    void TearDown() override {
        disableSphereMap();
        RenderTarget::setFramebuffersAllowed(true);
    }

    // The model alone, drawn as the scene draws it, with no glow.
    std::vector<unsigned char> modelAlone(int time) {
        applyShowGlState(true);
        glPushMatrix();
        sceneTarget.beginCapture();
        drawSceneModel(time, model, envTexture);
        glPopMatrix();
        return readPixelsRgb(0, 0, 800, 600);
    }

    ScratchDir scratch;
    Model model{writeCube(scratch, 650).c_str()};
    GLWrapper::Texture envTexture{"no-envmap.jpg"};
    RenderTarget sceneTarget{800, 600};
    RenderTarget glowTarget{128, 128};
};

// The glow made in framebuffer objects (true) or in the frame buffer's corner.
class ModelSceneTest : public ModelSceneFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ModelSceneFixture::SetUp();
        RenderTarget::setFramebuffersAllowed(GetParam());
        // The test context has framebuffer objects: both ways are tested.
        ASSERT_EQ(RenderTarget::usesFramebuffers(), GetParam());
    }
};

using ModelSceneWays = ModelSceneFixture;

} // namespace

TEST_P(ModelSceneTest, FillsTheLowerLeft800x600AndLeavesTheRestBlack) {
    drawModelScene(20001, model, envTexture, sceneTarget, glowTarget, 1.2f);
    const std::vector<unsigned char> rgb = readPixelsRgb(0, 0, designWidth, designHeight);
    long litInside = 0;
    for (int y = 0; y < designHeight; ++y)
        for (int x = 0; x < designWidth; ++x) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * designWidth + x) * 3];
            const bool lit = p[0] + p[1] + p[2] > 0;
            if (x < 800 && y < 600)
                litInside += lit;
            else
                ASSERT_FALSE(lit) << x << "," << y;
        }
    EXPECT_EQ(litInside, 800L * 600);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    GLint mode = 0, depth = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

TEST_P(ModelSceneTest, SpinsSeventyDegreesPerSecondFromZero) {
    const struct {
        int time;
        float angle;
    } cases[] = {{0, 0.0f}, {1000, 70.0f}, {20001, 1400.07f}, {-500, -35.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        applyShowGlState(true);
        const auto scene = captureFeedback(
            [&] { drawModelScene(c.time, model, envTexture, sceneTarget, glowTarget, 1.2f); });
        // The same camera and placement, spun by the expected angle.
        applyShowGlState(true);
        const auto expected = captureFeedback([&] {
            glViewport(0, 0, 800, 600);
            glMatrixMode(GL_PROJECTION);
            gluPerspective(65.0, 1.333f, 1.0, 1900.0);
            glMatrixMode(GL_MODELVIEW);
            gluLookAt(400, 200, 100, 0, 0, 0, 0, 1, 0);
            glRotatef(80, 0, 1, 0);
            glRotatef(260, 1, 0, 0);
            glTranslatef(50, 0, 110);
            glRotatef(c.angle, 0, 0, 1);
            model.draw();
        });
        ASSERT_FALSE(expected.empty());
        ASSERT_GT(scene.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(scene[i].vertices.size(), expected[i].vertices.size()) << i;
            for (size_t j = 0; j < expected[i].vertices.size(); ++j) {
                EXPECT_NEAR(scene[i].vertices[j].x, expected[i].vertices[j].x, 0.05f);
                EXPECT_NEAR(scene[i].vertices[j].y, expected[i].vertices[j].y, 0.05f);
            }
        }
    }
}

TEST_P(ModelSceneTest, GlowStrengthZeroShowsTheModelAlone) {
    auto finalPicture = [&](float glowStrength) {
        applyShowGlState(true);
        drawModelScene(21000, model, envTexture, sceneTarget, glowTarget, glowStrength);
        return readPixelsRgb(0, 0, 800, 600);
    };
    const std::vector<unsigned char> alone = finalPicture(0.0f);
    const std::vector<unsigned char> expected = modelAlone(21000);
    for (size_t i = 0; i < alone.size(); ++i)
        ASSERT_NEAR(alone[i], expected[i], 1) << i / 3 % 800 << "," << i / 3 / 800;

    const std::vector<unsigned char> glowing = finalPicture(1.2f);
    long brighter = 0;
    for (size_t i = 0; i < glowing.size(); ++i)
        brighter += glowing[i] > alone[i] + 8;
    EXPECT_GT(brighter, static_cast<long>(glowing.size() / 2));
}

TEST_P(ModelSceneTest, GlowHeldToItsLitPartGivesThePictureOfTheWholeBlend) {
    // The scene as the whole-screen sequence draws it, over all of the 800 x 600.
    auto wholeBlend = [&](Model& shown, int time) {
        applyShowGlState(false);
        drawWholeGlowBlend(shown, envTexture, sceneTarget, glowTarget, time);
        return readPixelsRgb(0, 0, 800, 600);
    };
    // A small cube leaves most of the glow black; the room-sized one lights
    // it up to its edges.
    Model smallCube(writeCube(scratch, 40, true).c_str());
    for (Model* shown : {&smallCube, &model})
        for (int time : {20001, 23456, 27000}) {
            const std::vector<unsigned char> expected = wholeBlend(*shown, time);
            applyShowGlState(false);
            drawModelScene(time, *shown, envTexture, sceneTarget, glowTarget, 1.2f);
            const std::vector<unsigned char> picture = readPixelsRgb(0, 0, 800, 600);
            ASSERT_EQ(picture, expected) << time;
            const long black = std::count(picture.begin(), picture.end(), 0);
            if (shown == &smallCube) {
                EXPECT_GT(black, static_cast<long>(picture.size() / 2)) << time;
                EXPECT_LT(black, static_cast<long>(picture.size() - 3000)) << time;
            }
        }
}

// The picture with framebuffer objects against the one made in the corner:
// the scaled copy's rounding, spread by the blur, moves few pixels, and those
// by a few levels.
TEST_F(ModelSceneWays, FramebuffersGiveThePictureOfTheCorner) {
    Model smallCube(writeCube(scratch, 40, true).c_str());
    for (Model* shown : {&smallCube, &model}) {
        auto picture = [&](bool framebuffers) {
            RenderTarget::setFramebuffersAllowed(framebuffers);
            applyShowGlState(false);
            drawModelScene(23456, *shown, envTexture, sceneTarget, glowTarget, 1.2f);
            return readPixelsRgb(0, 0, 800, 600);
        };
        const std::vector<unsigned char> inCorner = picture(false);
        const std::vector<unsigned char> inFramebuffers = picture(true);
        double squares = 0;
        int largest = 0;
        for (size_t i = 0; i < inCorner.size(); ++i) {
            const int d = std::abs(inCorner[i] - inFramebuffers[i]);
            squares += d * d;
            largest = std::max(largest, d);
        }
        const double rmse = std::sqrt(squares / inCorner.size()) / 255;
        EXPECT_LT(rmse, 0.002) << (shown == &model ? "room" : "small cube");
        EXPECT_LE(largest, 8) << (shown == &model ? "room" : "small cube");
    }
}

INSTANTIATE_TEST_SUITE_P(, ModelSceneTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "InFramebuffers" : "InTheCorner";
                         });
