// RenderTarget on a real context: sizes, capture, drawing back, copies, blur
// taps and weights, and the GL state each operation leaves for the next;
// copies and blurs both in framebuffer objects and in the frame buffer's
// corner, which must give the same texels.
#define GL_GLEXT_PROTOTYPES 1
#include "render/render_target.h"
#include "support/gl_feedback.h"
#include "support/render_target_reference.h"
#include "support/show_gl_test.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

using RenderTargetTest = ShowGlTest;

// Copies and blurs in framebuffer objects (true) or in the frame buffer's
// corner (false), on the same context.
class RenderTargetWays : public ShowGlTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ShowGlTest::SetUp();
        RenderTarget::setFramebuffersAllowed(GetParam());
        // The test context has framebuffer objects: both ways are tested.
        ASSERT_EQ(RenderTarget::usesFramebuffers(), GetParam());
    }
    void TearDown() override { RenderTarget::setFramebuffersAllowed(true); }
    bool inFramebuffers() const { return GetParam(); }
};

std::string wayName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "InFramebuffers" : "InTheCorner";
}

struct Bounds {
    float minX, minY, maxX, maxY;
};

// Bounds of each quad, given as the two triangles feedback returns for it.
std::vector<Bounds> quadBounds(const std::vector<FeedbackPrimitive>& primitives) {
    std::vector<Bounds> out;
    for (size_t i = 0; i + 1 < primitives.size(); i += 2) {
        Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
        for (size_t j = i; j <= i + 1; ++j)
            for (const FeedbackVertex& v : primitives[j].vertices) {
                b.minX = std::min(b.minX, v.x), b.maxX = std::max(b.maxX, v.x);
                b.minY = std::min(b.minY, v.y), b.maxY = std::max(b.maxY, v.y);
            }
        out.push_back(b);
    }
    return out;
}

void loadTexels(const RenderTarget& target, const std::vector<unsigned char>& texels) {
    glBindTexture(GL_TEXTURE_2D, target.glName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels.data());
}

void expectViewport(int width, int height) {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], width);
    EXPECT_EQ(v[3], height);
}

void expectColour(float r, float g, float b, float a) {
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_FLOAT_EQ(c[0], r);
    EXPECT_FLOAT_EQ(c[1], g);
    EXPECT_FLOAT_EQ(c[2], b);
    EXPECT_FLOAT_EQ(c[3], a);
}

// Puts distinctive matrices on both stacks, with the projection selected, so a
// test can see that an operation restores them and selects the modelview.
void setMarkerMatrices() {
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0.25f, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glScalef(0.5f, 0.5f, 1);
}

void expectMarkerMatricesAndModelview() {
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 0.25f);
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 0.5f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLint depth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

} // namespace

TEST(RenderTargetSize, SmallestPowerOfTwoComparedSigned) {
    const struct {
        int size, expected;
    } cases[] = {{INT_MIN, 2},
                 {-7, 2},
                 {0, 2},
                 {1, 2},
                 {2, 2},
                 {3, 4},
                 {600, 1024},
                 {800, 1024},
                 {1024, 1024},
                 {1025, 2048},
                 {1 << 30, 1 << 30},
                 {(1 << 30) + 1, (1 << 30) + 1},
                 {INT_MAX, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(RenderTarget::textureSizeFor(c.size), c.expected) << c.size;
}

TEST_F(RenderTargetTest, CreateSizesAZeroTextureAndLeavesItBound) {
    const struct {
        int width, height, texSize;
        float maxU, maxV;
    } cases[] = {{800, 600, 1024, 0.78125f, 0.5859375f},
                 {128, 128, 128, 1.0f, 1.0f},
                 {1, 1, 2, 0.5f, 0.5f},
                 {0, 0, 2, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        RenderTarget target(c.width, c.height);
        EXPECT_EQ(target.texWidth, c.texSize);
        EXPECT_EQ(target.texHeight, c.texSize);
        EXPECT_EQ(target.maxU, c.maxU);
        EXPECT_EQ(target.maxV, c.maxV);
        EXPECT_EQ(RenderTarget::screen().width, 800);
        EXPECT_EQ(RenderTarget::screen().height, 600);
        GLint value = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        EXPECT_EQ(static_cast<unsigned>(value), target.glName);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
        EXPECT_EQ(value, c.texSize);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &value);
        EXPECT_EQ(value, c.texSize);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
        EXPECT_EQ(value, GL_REPEAT);
        const std::vector<unsigned char> texels = textureTexels(target);
        EXPECT_TRUE(
            std::all_of(texels.begin(), texels.end(), [](unsigned char v) { return v == 0; }));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargetTest, CaptureCopiesTheLowerLeftRegionAndRestores800x600) {
    RenderTarget target(128, 128);
    // Red inside the lower-left 128 x 128, green beyond it.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    target.beginCapture();
    expectViewport(128, 128);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 128, 128);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    target.endCapture();
    expectViewport(800, 600);
    const std::vector<unsigned char> texels = textureTexels(target);
    for (size_t i = 0; i < texels.size(); i += 4)
        ASSERT_TRUE(texels[i] == 255 && texels[i + 1] == 0) << i / 4;

    RenderTarget empty(0, 0);
    empty.beginCapture();
    empty.endCapture();
    const std::vector<unsigned char> none = textureTexels(empty);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](unsigned char v) { return v == 0; }));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargetTest, DrawFillsA128ViewportExactlyAndRestoresState) {
    RenderTarget target(128, 128);
    const std::vector<unsigned char> texels = distinctTexels(128, 128);
    loadTexels(target, texels);
    glViewport(0, 0, 128, 128);
    glDisable(GL_DEPTH_TEST);
    setMarkerMatrices();

    const auto quads = quadBounds(captureFeedback([&] { target.draw(); }));
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].minX, 0.0f);
    EXPECT_EQ(quads[0].minY, 0.0f);
    EXPECT_EQ(quads[0].maxX, 128.0f);
    EXPECT_EQ(quads[0].maxY, 128.0f);
    expectMarkerMatricesAndModelview();

    glMatrixMode(GL_PROJECTION);
    target.draw();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND)); // left as found
    expectColour(1, 1, 1, 1);
    expectMarkerMatricesAndModelview();

    const std::vector<unsigned char> rgb = readPixelsRgb(0, 0, 130, 130);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 130; ++x) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * 130 + x) * 3];
            if (x < 128 && y < 128) {
                const unsigned char* t = &texels[(static_cast<size_t>(y) * 128 + x) * 4];
                ASSERT_LE(std::abs(p[0] - t[0]) + std::abs(p[1] - t[1]) + std::abs(p[2] - t[2]), 3)
                    << x << "," << y;
            } else {
                ASSERT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y;
            }
        }
}

TEST_F(RenderTargetTest, ScreenQuadOffsetsAndGrowthAreIn800x600Pixels) {
    RenderTarget target(800, 600);
    glViewport(0, 0, 800, 600);
    const auto quads =
        quadBounds(captureFeedback([&] { target.drawScreenQuad(10, 20, -30, -40); }));
    ASSERT_EQ(quads.size(), 1u);
    // Single-precision arithmetic: within a thousandth of a pixel.
    EXPECT_NEAR(quads[0].minX, 10.0f, 1e-3f);
    EXPECT_NEAR(quads[0].minY, 20.0f, 1e-3f);
    EXPECT_NEAR(quads[0].maxX, 780.0f, 1e-3f);
    EXPECT_NEAR(quads[0].maxY, 580.0f, 1e-3f);
}

TEST_F(RenderTargetTest, AdditiveDrawAddsTintedTextureThenLeavesBlendOffAndWhite) {
    RenderTarget target(128, 128);
    loadTexels(target, std::vector<unsigned char>(128 * 128 * 4, 200));
    glViewport(0, 0, 128, 128);
    glClearColor(0.25f, 0.25f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    target.drawAdditive(1.0f, 0.5f, 0.0f, 0.5f);
    // alpha = 200/255 * 0.5; red adds 200 * alpha, green 100 * alpha.
    const std::vector<unsigned char> p = readPixelsRgb(64, 64, 1, 1);
    const float alpha = 200.0f / 255.0f * 0.5f;
    EXPECT_NEAR(p[0], 64 + 200 * alpha, 1.5);
    EXPECT_NEAR(p[1], 64 + 100 * alpha, 1.5);
    EXPECT_NEAR(p[2], 64, 1.5);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    expectColour(1, 1, 1, 1);
}

TEST_P(RenderTargetWays, CopyToScalesIntoTheSmallTarget) {
    RenderTarget scene(800, 600);
    RenderTarget glow(128, 128);
    // Scene: left half red, right half blue.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 400, 600);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(400, 0, 400, 600);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    scene.beginCapture();
    scene.endCapture();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    scene.copyTo(glow);
    expectViewport(800, 600);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    const std::vector<unsigned char> texels = textureTexels(glow);
    auto texel = [&](int x, int y) { return &texels[(static_cast<size_t>(y) * 128 + x) * 4]; };
    EXPECT_EQ(texel(10, 64)[0], 255);
    EXPECT_EQ(texel(10, 64)[2], 0);
    EXPECT_EQ(texel(117, 100)[0], 0);
    EXPECT_EQ(texel(117, 100)[2], 255);
    EXPECT_EQ(glow.readBack(), std::vector<unsigned char>(texels.begin(), texels.end()));
    // In the corner the frame buffer now holds the copy; with framebuffer
    // objects it stays cleared. Beyond the corner it stays cleared.
    EXPECT_EQ(readPixelsRgb(10, 10, 1, 1)[0], inFramebuffers() ? 0 : 255);
    EXPECT_EQ(readPixelsRgb(130, 10, 1, 1)[0], 0);
}

TEST_P(RenderTargetWays, BlurWithoutPassesDrawsNothingButLeavesItsState) {
    RenderTarget target(128, 128);
    const std::vector<unsigned char> texels = distinctTexels(128, 128);
    for (int passes : {0, -3}) {
        SCOPED_TRACE(passes);
        loadTexels(target, texels);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
        setMarkerMatrices();
        EXPECT_TRUE(
            captureFeedback([&] { target.blurDirectional(passes, 1, 1, 1.2f, 1, 0); }).empty());
        target.blurDirectional(passes, 1, 1, 1.2f, 1, 0);
        expectMarkerMatricesAndModelview();
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        expectColour(1, 1, 1, 1);
        EXPECT_EQ(readPixelsRgb(5, 5, 1, 1)[1], 255); // not cleared
        EXPECT_EQ(textureTexels(target), texels);
        applyShowGlState(true);
    }
}

// The pixel shift of each drawn tap along one axis, in drawing order. Clipping
// splits a shifted tap into several polygons, so taps are told apart by the
// shift their texture coordinates imply: pixel = shift + coordinate * size / max.
std::vector<float> tapShifts(const std::vector<FeedbackPrimitive>& primitives,
                             const RenderTarget& target, bool vertical) {
    std::vector<float> shifts;
    for (const FeedbackPrimitive& p : primitives) {
        const FeedbackVertex& v = p.vertices[0];
        const float shift = vertical ? v.y - v.t * target.height / target.maxV
                                     : v.x - v.s * target.width / target.maxU;
        if (shifts.empty() || std::abs(shifts.back() - shift) > 1e-3f)
            shifts.push_back(shift);
    }
    return shifts;
}

TEST_P(RenderTargetWays, BlurTapsSpreadByWholePixelsPerPassMeasuredOnTheWidth) {
    // Horizontal on 128 x 128: taps at -p, 0, +p pixels in pass p, weight 1.2/3.
    RenderTarget square(128, 128);
    const auto h = captureFeedback([&] { square.blurDirectional(2, 1, 1.0f, 1.2f, 1, 0); });
    ASSERT_FALSE(h.empty());
    EXPECT_FLOAT_EQ(h[0].vertices[0].a, 0.4f);
    const std::vector<float> shifts = tapShifts(h, square, false);
    const std::vector<float> expected = {-1, 0, 1, -2, 0, 2};
    ASSERT_EQ(shifts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(shifts[i], expected[i], 1e-3f) << i;
    expectViewport(800, 600);

    // Vertical on 256 x 128: the unit is measured on the width, so one step is
    // half a pixel row.
    RenderTarget wide(256, 128);
    const std::vector<float> rows = tapShifts(
        captureFeedback([&] { wide.blurDirectional(1, 1, 1.0f, 1.0f, 0, 1); }), wide, true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(rows[0], -0.5f, 1e-3f);
    EXPECT_NEAR(rows[1], 0.0f, 1e-3f);
    EXPECT_NEAR(rows[2], 0.5f, 1e-3f);
}

TEST_P(RenderTargetWays, BlurWeightsTheTapsAndClearsToOpaqueBlack) {
    RenderTarget target(128, 128);
    const std::vector<unsigned char> texels = distinctTexels(128, 128);
    auto rgbClose = [](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                       float scale) {
        for (size_t i = 0; i < a.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(a[i + c] - b[i + c] * scale) > 1.5f)
                    return false;
        return true;
    };

    // Radius 0 with strength 1 or more: one unshifted tap at full weight.
    loadTexels(target, texels);
    target.blurDirectional(3, 0, 1.0f, 1.0f, 1, 0);
    EXPECT_TRUE(rgbClose(textureTexels(target), texels, 1.0f));
    loadTexels(target, texels);
    target.blur(2, 0, 1.0f, 5.0f);
    EXPECT_TRUE(rgbClose(textureTexels(target), texels, 1.0f));

    // Strength 0.5: each pass halves the picture.
    loadTexels(target, texels);
    target.blurDirectional(1, 0, 1.0f, 0.5f, 1, 0);
    EXPECT_TRUE(rgbClose(textureTexels(target), texels, 0.5f));

    // A negative radius draws no tap: the pass copies the cleared black.
    loadTexels(target, texels);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    target.blurDirectional(1, -1, 1.0f, 1.0f, 1, 0);
    EXPECT_TRUE(rgbClose(textureTexels(target), texels, 0.0f));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[3], 1.0f);
    // In the corner the whole buffer is cleared; framebuffer objects leave it.
    EXPECT_EQ(readPixelsRgb(900, 700, 1, 1)[1], inFramebuffers() ? 255 : 0);
    EXPECT_EQ(readPixelsRgb(5, 5, 1, 1)[1], inFramebuffers() ? 255 : 0);
}

INSTANTIATE_TEST_SUITE_P(, RenderTargetWays, ::testing::Bool(), wayName);

namespace {

// A detailed picture over the screen (800 x 600): the pattern texture's
// gradients and 16-texel checker, stretched.
void drawScreenPattern(const GLWrapper::Texture& pattern) {
    glViewport(0, 0, 800, 600);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, pattern.glName);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int largest = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

} // namespace

// The glow's copies both ways: the screen captured and copied down in the
// corner, or scaled straight into the glow in framebuffer objects, even with
// a framebuffer of the caller's bound (as the show's stage is). The copy
// differs by rounding at most; the blur gives the very same texels.
TEST_F(RenderTargetTest, FramebuffersGiveTheTexelsOfTheCorner) {
    const GLWrapper::Texture pattern = makePatternTexture();
    RenderTarget scene(800, 600);
    RenderTarget glow(128, 128);

    RenderTarget::setFramebuffersAllowed(false);
    drawScreenPattern(pattern);
    scene.beginCapture();
    scene.endCapture();
    scene.copyTo(glow);
    const std::vector<unsigned char> copiedInCorner = textureTexels(glow);
    glow.blur(3, 1, 1.0f, 1.2f);
    const std::vector<unsigned char> blurredInCorner = textureTexels(glow);
    RenderTarget::setFramebuffersAllowed(true);

    // The caller's framebuffer, bound for drawing and reading.
    GLuint colour = 0, framebuffer = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, designWidth, designHeight);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Its own read buffer, the colour attachment (not the window's GL_BACK).
    auto readRgb = [](int x, int y, int width, int height) {
        std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    };
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawScreenPattern(pattern);
    const std::vector<unsigned char> screen = readRgb(0, 0, 800, 600);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);

    glow.captureScaledScreen();
    expectViewport(800, 600);
    EXPECT_LE(largestDifference(textureTexels(glow), copiedInCorner), 1);
    EXPECT_EQ(glow.readBack(), textureTexels(glow));
    loadTexels(glow, copiedInCorner);
    glow.blur(3, 1, 1.0f, 1.2f);
    EXPECT_EQ(textureTexels(glow), blurredInCorner);
    EXPECT_EQ(glow.readBack(), blurredInCorner);
    scene.copyTo(glow);
    EXPECT_EQ(textureTexels(glow), copiedInCorner) << "the scene's texture, copied down";

    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    EXPECT_EQ(static_cast<GLuint>(draw), framebuffer);
    EXPECT_EQ(static_cast<GLuint>(read), framebuffer);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(readRgb(0, 0, 800, 600), screen) << "the caller's framebuffer is left";
    EXPECT_EQ(readRgb(900, 700, 1, 1)[1], 255);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
