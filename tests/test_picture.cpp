// The picture at the frame's own pixels, on real contexts of other sizes than
// the design's 1024 x 768: where the picture and its viewport go; scan strips
// and progress-bar lines on the design's pixel grid at any scale; captures,
// copies, blurs and the model scene in a picture away from the frame's corner;
// the outline as quads one design pixel wide above scale 1.
#include "effects/demo_rand.h"
#include "effects/model_scene.h"
#include "effects/morph_hexagon.h"
#include "effects/scan_strips.h"
#include "loading/progress_bar.h"
#include "platform/offscreen_context.h"
#include "render/picture.h"
#include "render/render_target.h"
#include "support/asset_files.h"
#include "support/gl_feedback.h"
#include "support/render_target_reference.h"
#include "support/show_gl_state.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using platform::PictureRect;

namespace platform {
bool operator==(const PictureRect& a, const PictureRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
std::ostream& operator<<(std::ostream& out, const PictureRect& r) {
    return out << r.width << "x" << r.height << " at (" << r.x << ", " << r.y << ")";
}
} // namespace platform

namespace {

// Each test makes the context of the frame it needs, in the show's GL state.
// One context at a time: making an offscreen context restarts SDL's video
// subsystem, which ends any other, so this program never uses the shared
// 1024 x 768 context. The picture is module state of the whole program: every
// test leaves it at the design's size for the tests after it.
class PictureTest : public ::testing::Test {
  protected:
    bool openFrame(int width, int height) {
        context.emplace(width, height);
        if (!context->ok())
            return false;
        applyShowGlState(true);
        return true;
    }
    void TearDown() override {
        if (context && context->ok())
            placePicture(designWidth, designHeight);
        RenderTarget::setFramebuffersAllowed(true);
    }

  private:
    std::optional<platform::OffscreenContext> context;
};

using PicturePlacement = PictureTest;
using DesignGrid = PictureTest;
using OffsetPictureTarget = PictureTest;
// The model scene's glow made in framebuffer objects (true) or in the frame
// buffer's corner.
class OffsetPictureModelScene : public PictureTest, public ::testing::WithParamInterface<bool> {};
using WideOutline = PictureTest;

PictureRect viewport() {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

void clearTo(const PictureRect& box, float r, float g, float b) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x, box.y, box.width, box.height);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace

TEST_F(PicturePlacement, LargestCentred4x3RectangleWithItsViewportAndScreen) {
    ASSERT_TRUE(openFrame(64, 64)); // a viewport may reach past the drawable
    const struct {
        int frameWidth, frameHeight;
        PictureRect picture;
        double scale;
        int screenWidth, screenHeight; // RenderTarget::screen(): 800 x 600 design pixels
    } cases[] = {
        {1920, 1080, {240, 0, 1440, 1080}, 1.40625, 1125, 844},
        {2880, 2160, {0, 0, 2880, 2160}, 2.8125, 2250, 1688},
        {3840, 2160, {480, 0, 2880, 2160}, 2.8125, 2250, 1688},
        {1280, 1024, {0, 32, 1280, 960}, 1.25, 1000, 750}, // bars above and below
        {0, 0, {0, 32, 1280, 960}, 1.25, 1000, 750},       // no pixels: kept
        {-1920, 1080, {0, 32, 1280, 960}, 1.25, 1000, 750},
        {1920, 0, {0, 32, 1280, 960}, 1.25, 1000, 750},
        {1366, 768, {171, 0, 1024, 768}, 1.0, 800, 600}, // scale 1 off the corner
        {800, 600, {0, 0, 800, 600}, 0.78125, 625, 469},
        {1024, 768, {0, 0, 1024, 768}, 1.0, 800, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameWidth << "x" << c.frameHeight);
        glViewport(1, 2, 3, 4);
        placePicture(c.frameWidth, c.frameHeight);
        EXPECT_EQ(currentPicture().rect, c.picture);
        EXPECT_EQ(currentPicture().scale, c.scale);
        EXPECT_EQ(viewport(), c.picture);
        EXPECT_EQ(RenderTarget::screen(),
                  (PictureRect{c.picture.x, c.picture.y, c.screenWidth, c.screenHeight}));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// Draws with `draw` in a cleared frame of frameWidth x frameHeight and returns
// the picture's pixels, RGB, bottom row first.
std::vector<unsigned char> drawPicture(int frameWidth, int frameHeight,
                                       const std::function<void()>& draw) {
    applyShowGlState(true);
    placePicture(frameWidth, frameHeight);
    draw();
    const PictureRect& r = currentPicture().rect;
    return readPixelsRgb(r.x, r.y, r.width, r.height);
}

// The design pixel (row or column) under the centre of picture pixel `i`, or
// -1 where that centre lies on an edge between design pixels, which the
// rasteriser may give to either side.
int designPixelUnder(int i, double scale) {
    const double at = (i + 0.5) / scale;
    if (std::abs(at - std::round(at)) < 1e-3)
        return -1;
    return static_cast<int>(std::floor(at));
}

} // namespace

TEST_F(DesignGrid, ScanStripsAndProgressBarCoverTheDesignsPixelsAtEveryScale) {
    ASSERT_TRUE(openFrame(2048, 1536));
    // The loading screen's bar: lines 0.003 wide, 1.15 design rows and 1.54
    // columns, with a part of the fill.
    const std::unique_ptr<ProgressBar> bar(
        createProgressBar(-0.838f, -0.85f, 0.44f, -0.9f, 0.003f, 16, "", nullptr));
    const struct {
        const char* name;
        std::function<void()> draw;
    } drawings[] = {
        // Strips 0.768 design rows high: one row or none at 1024 x 768.
        {"scan strips",
         [] {
             for (unsigned state : {777u, 12345u, 4242u}) {
                 setDemoRandState(state);
                 drawScanStrips();
             }
         }},
        {"progress bar",
         [&bar] {
             bar->count = 5;
             drawProgressBar(bar.get());
         }},
    };
    const int frames[][2] = {{2048, 1536}, {1920, 1080}, {1280, 1024}, {800, 600}};
    for (const auto& drawing : drawings) {
        SCOPED_TRACE(drawing.name);
        const std::vector<unsigned char> design =
            drawPicture(designWidth, designHeight, drawing.draw);
        long litDesign = 0;
        for (unsigned char v : design)
            litDesign += v != 0;
        ASSERT_GT(litDesign, 3 * designWidth);
        for (const auto& frame : frames) {
            SCOPED_TRACE(testing::Message() << frame[0] << "x" << frame[1]);
            const std::vector<unsigned char> picture =
                drawPicture(frame[0], frame[1], drawing.draw);
            const Picture& p = currentPicture();
            // Every picture pixel is the design pixel under its centre: at
            // scale 2, each lit design row and column exactly twice.
            long compared = 0, differ = 0;
            for (int y = 0; y < p.rect.height; ++y) {
                const int row = designPixelUnder(y, p.scale);
                if (row < 0)
                    continue;
                for (int x = 0; x < p.rect.width; ++x) {
                    const int column = designPixelUnder(x, p.scale);
                    if (column < 0)
                        continue;
                    const unsigned char* got =
                        &picture[(static_cast<size_t>(y) * p.rect.width + x) * 3];
                    const unsigned char* want =
                        &design[(static_cast<size_t>(row) * designWidth + column) * 3];
                    ++compared;
                    if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
                        if (differ++ == 0)
                            ADD_FAILURE()
                                << "first difference at " << x << "," << y << " (design " << column
                                << "," << row << "): " << int(got[0]) << " for " << int(want[0]);
                    }
                }
            }
            EXPECT_EQ(differ, 0);
            // At scale 1.25 every fifth centre lies on an edge.
            EXPECT_GT(compared, static_cast<long>(p.rect.width) * p.rect.height / 2);
        }
    }
}

TEST_F(OffsetPictureTarget, CapturesReadAtTheCornerAndScreenTargetsFollowItsSize) {
    ASSERT_TRUE(openFrame(1920, 1080));
    placePicture(designWidth, designHeight);
    RenderTarget screenTarget = RenderTarget::ofScreen();
    RenderTarget fixed(128, 128);
    ASSERT_EQ(screenTarget.width, 800);
    ASSERT_EQ(screenTarget.height, 600);
    const struct {
        int frameWidth, frameHeight;
        PictureRect screen;
        int texWidth, texHeight; // of the screen's target
        bool remade;             // its texture made anew at this capture
    } cases[] = {
        {1920, 1080, {240, 0, 1125, 844}, 2048, 1024, true},
        {1800, 1080, {180, 0, 1125, 844}, 2048, 1024, false}, // moved, not resized
        {1280, 1024, {0, 32, 1000, 750}, 1024, 1024, true},
        {1024, 768, {0, 0, 800, 600}, 1024, 1024, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameWidth << "x" << c.frameHeight);
        placePicture(c.frameWidth, c.frameHeight);
        ASSERT_EQ(RenderTarget::screen(), c.screen);
        // A texel beyond the captured region, which only a new texture clears.
        const unsigned char marker[4] = {1, 2, 3, 4};
        glBindTexture(GL_TEXTURE_2D, screenTarget.glName);
        glTexSubImage2D(GL_TEXTURE_2D, 0, screenTarget.texWidth - 1, screenTarget.texHeight - 1, 1,
                        1, GL_RGBA, GL_UNSIGNED_BYTE, marker);

        for (RenderTarget* target : {&screenTarget, &fixed}) {
            const bool ofScreen = target == &screenTarget;
            SCOPED_TRACE(ofScreen ? "screen's size" : "128 x 128");
            const int width = ofScreen ? c.screen.width : 128;
            const int height = ofScreen ? c.screen.height : 128;
            const int texWidth = ofScreen ? c.texWidth : 128;
            const int texHeight = ofScreen ? c.texHeight : 128;
            // Blue bars, red screen.
            clearTo({0, 0, 1 << 15, 1 << 15}, 0, 0, 1);
            clearTo(c.screen, 1, 0, 0);
            target->beginCapture();
            EXPECT_EQ(viewport(), (PictureRect{c.screen.x, c.screen.y, width, height}));
            target->endCapture();
            EXPECT_EQ(viewport(), c.screen);
            ASSERT_EQ(target->width, width);
            ASSERT_EQ(target->height, height);
            EXPECT_EQ(target->texWidth, texWidth);
            EXPECT_EQ(target->texHeight, texHeight);
            EXPECT_FLOAT_EQ(target->maxU, static_cast<float>(width) / texWidth);
            EXPECT_FLOAT_EQ(target->maxV, static_cast<float>(height) / texHeight);
            GLint size[2] = {};
            glBindTexture(GL_TEXTURE_2D, target->glName);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size[0]);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size[1]);
            EXPECT_EQ(size[0], texWidth);
            EXPECT_EQ(size[1], texHeight);

            const std::vector<unsigned char> texels = textureTexels(*target);
            long notRed = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const unsigned char* t = &texels[(static_cast<size_t>(y) * texWidth + x) * 4];
                    notRed += !(t[0] == 255 && t[1] == 0 && t[2] == 0);
                }
            EXPECT_EQ(notRed, 0);
            if (ofScreen) {
                const unsigned char* last = &texels[texels.size() - 4];
                EXPECT_EQ(last[0] == 1 && last[1] == 2 && last[2] == 3 && last[3] == 4, !c.remade);
            }
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OffsetPictureTarget, CopiesAndBlursDrawAndReadAtTheCorner) {
    ASSERT_TRUE(openFrame(1920, 1080));
    // As on a GL without framebuffer objects, where they work in the corner.
    RenderTarget::setFramebuffersAllowed(false);
    placePicture(1920, 1080);
    const PictureRect screen = RenderTarget::screen(); // 1125 x 844 at (240, 0)
    RenderTarget scene = RenderTarget::ofScreen();
    RenderTarget glow(128, 128);
    // Green bars; the screen's left half red, its right half blue.
    clearTo({0, 0, 1920, 1080}, 0, 1, 0);
    clearTo({screen.x, 0, 562, screen.height}, 1, 0, 0);
    clearTo({screen.x + 562, 0, screen.width - 562, screen.height}, 0, 0, 1);
    scene.beginCapture();
    scene.endCapture();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    scene.copyTo(glow);
    EXPECT_EQ(viewport(), screen);
    std::vector<unsigned char> texels = textureTexels(glow);
    auto texel = [&](int x, int y) { return &texels[(static_cast<size_t>(y) * 128 + x) * 4]; };
    EXPECT_EQ(texel(10, 64)[0], 255);
    EXPECT_EQ(texel(10, 64)[2], 0);
    EXPECT_EQ(texel(117, 100)[0], 0);
    EXPECT_EQ(texel(117, 100)[2], 255);
    // The copy lands in the picture's corner; the bar and the rest of the
    // screen stay cleared.
    EXPECT_EQ(readPixelsRgb(screen.x + 10, 10, 1, 1)[0], 255);
    EXPECT_EQ(readPixelsRgb(screen.x - 10, 10, 1, 1)[0], 0);
    EXPECT_EQ(readPixelsRgb(screen.x + 130, 10, 1, 1)[0], 0);

    // One unshifted tap at full weight: the blur draws the texels back in the
    // corner and reads them from there unchanged.
    const std::vector<unsigned char> texelPattern = distinctTexels(128, 128);
    glBindTexture(GL_TEXTURE_2D, glow.glName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 128, 128, GL_RGBA, GL_UNSIGNED_BYTE,
                    texelPattern.data());
    glow.blurDirectional(2, 0, 1.0f, 1.0f, 1, 0);
    EXPECT_EQ(viewport(), screen);
    texels = textureTexels(glow);
    const std::vector<unsigned char> corner = readPixelsRgb(screen.x, screen.y, 128, 128);
    long off = 0;
    for (size_t i = 0; i < 128 * 128; ++i)
        for (size_t c = 0; c < 3; ++c) {
            const int want = texelPattern[i * 4 + c];
            off += std::abs(texels[i * 4 + c] - want) > 1;
            off += std::abs(corner[i * 3 + c] - want) > 1;
        }
    EXPECT_EQ(off, 0);
}

TEST_P(OffsetPictureModelScene, ShowsTheWholeBlendOnTheScreenAndNothingAroundIt) {
    ASSERT_TRUE(openFrame(1920, 1080));
    RenderTarget::setFramebuffersAllowed(GetParam());
    ASSERT_EQ(RenderTarget::usesFramebuffers(), GetParam());
    // Around the screen the corner's blur clears the whole buffer to black;
    // framebuffer objects leave it as it was (the frame loop clears it).
    const int around = GetParam() ? 3 * 255 : 0;
    ScratchDir scratch;
    Model room(writeCube(scratch, 650, false).c_str());
    Model smallCube(writeCube(scratch, 40, true).c_str());
    // A checkerboard environment of mid greys, so a glow added on top shows.
    GLWrapper::Texture envTexture("no-envmap.jpg");
    std::vector<unsigned char> env(64 * 64 * 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c)
                env[(y * 64 + x) * 3 + c] = ((x / 8 + y / 8) % 2) ? 110 : 40 + 20 * c;
    glBindTexture(GL_TEXTURE_2D, envTexture.glName);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, env.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Made at the design's size, as before a resize: it follows the picture.
    placePicture(designWidth, designHeight);
    RenderTarget sceneTarget = RenderTarget::ofScreen();
    RenderTarget glowTarget(128, 128);

    auto wholeBlend = [&](Model& shown, int time, const PictureRect& screen) {
        drawWholeGlowBlend(shown, envTexture, sceneTarget, glowTarget, time);
        return readPixelsRgb(screen.x, screen.y, screen.width, screen.height);
    };

    const struct {
        int frameWidth, frameHeight;
        PictureRect screen;
    } frames[] = {
        {1920, 1080, {240, 0, 1125, 844}}, // bars left and right
        {1280, 1024, {0, 32, 1000, 750}},  // bars above and below, in a wider buffer
    };
    for (const auto& f : frames)
        for (Model* shown : {&room, &smallCube}) {
            SCOPED_TRACE(testing::Message() << f.frameWidth << "x" << f.frameHeight
                                            << (shown == &room ? " room" : " small cube"));
            // The scene is drawn over what the screen held.
            auto startFrame = [&] {
                applyShowGlState(false);
                placePicture(f.frameWidth, f.frameHeight);
                clearTo({0, 0, 1920, 1080}, 1, 1, 1);
                clearTo(f.screen, 0, 0, 0);
            };
            startFrame();
            const std::vector<unsigned char> expected = wholeBlend(*shown, 23456, f.screen);
            startFrame();
            drawModelScene(23456, *shown, envTexture, sceneTarget, glowTarget, 1.2f);
            disableSphereMap();
            EXPECT_EQ(viewport(), f.screen);
            EXPECT_EQ(sceneTarget.width, f.screen.width);
            EXPECT_EQ(sceneTarget.height, f.screen.height);
            EXPECT_TRUE(readPixelsRgb(f.screen.x, f.screen.y, f.screen.width, f.screen.height) ==
                        expected);

            const std::vector<unsigned char> rgb = readPixelsRgb(0, 0, 1920, 1080);
            long litInside = 0, changedOutside = 0;
            for (int y = 0; y < 1080; ++y)
                for (int x = 0; x < 1920; ++x) {
                    const unsigned char* p = &rgb[(static_cast<size_t>(y) * 1920 + x) * 3];
                    const int sum = p[0] + p[1] + p[2];
                    const bool inside = x >= f.screen.x && x < f.screen.x + f.screen.width &&
                                        y >= f.screen.y && y < f.screen.y + f.screen.height;
                    if (inside)
                        litInside += sum > 0;
                    else if (sum != around && changedOutside++ == 0)
                        ADD_FAILURE() << "changed outside the screen at " << x << "," << y;
                }
            EXPECT_EQ(changedOutside, 0);
            if (shown == &room) {
                EXPECT_EQ(litInside, static_cast<long>(f.screen.width) * f.screen.height);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(, OffsetPictureModelScene, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "InFramebuffers" : "InTheCorner";
                         });

namespace {

struct DesignPoint {
    double x, y;
};

// The outline's six corners in design pixels: the line loop it draws in the
// design's own picture.
std::vector<DesignPoint> designCorners(unsigned clock, int morph) {
    placePicture(designWidth, designHeight);
    std::vector<DesignPoint> corners;
    for (const FeedbackPrimitive& line : captureFeedback([&] { drawMorphHexagon(clock, morph); }))
        corners.push_back({line.vertices[0].x, line.vertices[0].y});
    return corners;
}

} // namespace

TEST_F(WideOutline, AboveScale1SixCounterClockwiseQuadsOneDesignPixelWide) {
    ASSERT_TRUE(openFrame(64, 64));
    const struct {
        int frameWidth, frameHeight;
        bool quads;
    } frames[] = {{2880, 2160, true},
                  {3840, 2160, true},
                  {1920, 1080, true},
                  {1366, 768, false},
                  {800, 600, false}};
    const struct {
        unsigned clock;
        int morph;
    } morphs[] = {{0, 1}, {1500, 2}, {2000, 3}};
    glColor3f(1, 0, 0);
    for (const auto& m : morphs) {
        const std::vector<DesignPoint> corners = designCorners(m.clock, m.morph);
        ASSERT_EQ(corners.size(), 6u);
        for (const auto& f : frames) {
            SCOPED_TRACE(testing::Message() << "morph " << m.morph << " clock " << m.clock << " in "
                                            << f.frameWidth << "x" << f.frameHeight);
            placePicture(f.frameWidth, f.frameHeight);
            const Picture& p = currentPicture();
            auto inDesign = [&](const FeedbackVertex& v) {
                EXPECT_EQ(v.z, 0.0f); // depth -1
                EXPECT_TRUE(v.r == 1 && v.g == 0 && v.b == 0) << "the current colour";
                return DesignPoint{(v.x - p.rect.x) / p.scale, (v.y - p.rect.y) / p.scale};
            };
            // Back faces are culled: every quad that comes back winds
            // counter-clockwise.
            const auto prims = captureFeedback([&] { drawMorphHexagon(m.clock, m.morph); });
            if (!f.quads) {
                // The line loop, one frame pixel wide.
                ASSERT_EQ(prims.size(), 6u);
                for (size_t j = 0; j < 6; ++j) {
                    ASSERT_EQ(prims[j].kind, FeedbackPrimitive::Line);
                    const DesignPoint v = inDesign(prims[j].vertices[0]);
                    EXPECT_NEAR(v.x, corners[j].x, 1e-3) << j;
                    EXPECT_NEAR(v.y, corners[j].y, 1e-3) << j;
                }
                continue;
            }
            ASSERT_EQ(prims.size(), 12u);
            for (size_t j = 0; j < 6; ++j) {
                SCOPED_TRACE(testing::Message() << "side " << j);
                const FeedbackPrimitive &a = prims[2 * j], &b = prims[2 * j + 1];
                ASSERT_EQ(a.kind, FeedbackPrimitive::Polygon);
                ASSERT_EQ(a.vertices.size(), 3u);
                ASSERT_EQ(b.vertices.size(), 3u);
                // Triangles (v0, v1, v3) and (v1, v2, v3) of the quad.
                const DesignPoint quad[4] = {inDesign(a.vertices[0]), inDesign(a.vertices[1]),
                                             inDesign(b.vertices[1]), inDesign(a.vertices[2])};
                // Along the side from corner j to j + 1 and to its left, in
                // design pixels: the quad reaches half a pixel past both
                // corners and half a pixel to either side.
                const DesignPoint &from = corners[j], &to = corners[(j + 1) % 6];
                const double length = std::hypot(to.x - from.x, to.y - from.y);
                const double ux = (to.x - from.x) / length, uy = (to.y - from.y) / length;
                const double lx = -uy, ly = ux;
                const DesignPoint want[4] = {
                    {from.x - 0.5 * ux - 0.5 * lx, from.y - 0.5 * uy - 0.5 * ly},
                    {to.x + 0.5 * ux - 0.5 * lx, to.y + 0.5 * uy - 0.5 * ly},
                    {to.x + 0.5 * ux + 0.5 * lx, to.y + 0.5 * uy + 0.5 * ly},
                    {from.x - 0.5 * ux + 0.5 * lx, from.y - 0.5 * uy + 0.5 * ly}};
                for (int v = 0; v < 4; ++v) {
                    EXPECT_NEAR(quad[v].x, want[v].x, 2e-3) << "vertex " << v;
                    EXPECT_NEAR(quad[v].y, want[v].y, 2e-3) << "vertex " << v;
                }
            }
        }
    }
}

TEST_F(WideOutline, At2880x2160ANearlyLevelSideIsScalePixelsThickAtFullWhite) {
    ASSERT_TRUE(openFrame(2880, 2160));
    // Side 0 of morph 2 at 1.5 s: 302 design pixels, falling 3.7 degrees.
    const std::vector<DesignPoint> corners = designCorners(1500, 2);
    ASSERT_EQ(corners.size(), 6u);
    applyShowGlState(true);
    placePicture(2880, 2160);
    const double k = currentPicture().scale;
    ASSERT_EQ(k, 2.8125);
    drawMorphHexagon(1500, 2);

    const DesignPoint a = corners[0], b = corners[1];
    const double slope = (b.y - a.y) / (b.x - a.x);
    ASSERT_LT(std::abs(slope), 0.1);
    // Pixel rows per column of a side one design pixel (k frame pixels) wide.
    const double thickness = k * std::hypot(1.0, slope);
    // The middle 80 % of the side, with a band of 8 rows either side of it.
    const double left = std::min(a.x, b.x) * k, right = std::max(a.x, b.x) * k;
    const int x0 = static_cast<int>(left + 0.1 * (right - left));
    const int x1 = static_cast<int>(right - 0.1 * (right - left));
    const int y0 = static_cast<int>(std::min(a.y, b.y) * k) - 16;
    const int y1 = static_cast<int>(std::max(a.y, b.y) * k) + 16;
    const std::vector<unsigned char> rgb = readPixelsRgb(x0, y0, x1 - x0, y1 - y0);
    long total = 0, grey = 0;
    for (int x = x0; x < x1; ++x) {
        const double centre = (a.y + slope * ((x + 0.5) / k - a.x)) * k;
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            if (std::abs(y + 0.5 - centre) > 8)
                continue;
            const unsigned char* p = &rgb[(static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)) * 3];
            if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                ++count;
            else if (p[0] + p[1] + p[2] != 0)
                ++grey;
        }
        EXPECT_TRUE(count == std::floor(thickness) || count == std::ceil(thickness))
            << "column " << x << ": " << count << " rows";
        total += count;
    }
    EXPECT_EQ(grey, 0);
    EXPECT_NEAR(static_cast<double>(total) / (x1 - x0), thickness, 0.05);
}
