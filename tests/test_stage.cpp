// The live backend's stage on a real context of a 1920 x 1080 output's size:
// where the picture goes, the black bars, the GL state the show gets back after
// a present, and a stage that cannot be made.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/live/stage.h"
#include "platform/offscreen_context.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::PictureRect;

struct FitCase {
    int drawableWidth, drawableHeight;
    PictureRect expected;
};

// RGB of the window's pixel (x, y), read past whatever framebuffer is bound.
std::array<int, 3> windowPixel(int x, int y) {
    GLint readFramebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    return {rgba[0], rgba[1], rgba[2]};
}

} // namespace

TEST(FitPicture, KeepsTheAspectAndCentres) {
    // A 1024 x 768 picture on drawables of other shapes; sizes round to the
    // nearest pixel, offsets down.
    const FitCase cases[] = {
        {1920, 1080, {240, 0, 1440, 1080}}, // bars left and right
        {1024, 768, {0, 0, 1024, 768}},     // its own size
        {1280, 1024, {0, 32, 1280, 960}},   // bars above and below
        {800, 600, {0, 0, 800, 600}},       // smaller, same shape
        {1366, 768, {171, 0, 1024, 768}},   // odd bar width
        {0, 0, {0, 0, 0, 0}},               // no drawable yet
    };
    for (const FitCase& c : cases) {
        const PictureRect r = platform::fitPicture(1024, 768, c.drawableWidth, c.drawableHeight);
        EXPECT_EQ(r.x, c.expected.x) << c.drawableWidth << "x" << c.drawableHeight;
        EXPECT_EQ(r.y, c.expected.y) << c.drawableWidth << "x" << c.drawableHeight;
        EXPECT_EQ(r.width, c.expected.width) << c.drawableWidth << "x" << c.drawableHeight;
        EXPECT_EQ(r.height, c.expected.height) << c.drawableWidth << "x" << c.drawableHeight;
    }
}

TEST(Stage, PresentsLetterboxedAndGivesTheShowItsStateBack) {
    platform::OffscreenContext context(1920, 1080);
    ASSERT_TRUE(context.ok());
    GLint windowBits[2] = {};
    glGetIntegerv(GL_DEPTH_BITS, &windowBits[0]);
    glGetIntegerv(GL_STENCIL_BITS, &windowBits[1]);
    // Whatever the window's back buffer held before stays out of the picture.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    platform::live::Stage stage;
    ASSERT_TRUE(stage.create(1024, 768));
    GLint stageFramebuffer = 0, depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &stageFramebuffer);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_NE(stageFramebuffer, 0);
    EXPECT_GE(depthBits, windowBits[0]);
    EXPECT_GE(stencilBits, windowBits[1]);

    // The show's frame: red, its lower left quarter green.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 512, 384);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // State the show happens to leave: the copy must work past it and keep it.
    glScissor(10, 20, 30, 40);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);

    stage.beginPresent(1920, 1080);
    glFinish();
    // The picture spans x 240..1679, each half-axis 720 x 540 wide.
    const std::array<int, 3> black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0};
    for (int y : {0, 540, 1079}) {
        EXPECT_EQ(windowPixel(0, y), black) << y;
        EXPECT_EQ(windowPixel(239, y), black) << y;
        EXPECT_EQ(windowPixel(1680, y), black) << y;
        EXPECT_EQ(windowPixel(1919, y), black) << y;
    }
    EXPECT_EQ(windowPixel(240, 0), green);
    EXPECT_EQ(windowPixel(600, 270), green);
    EXPECT_EQ(windowPixel(1300, 270), red);
    EXPECT_EQ(windowPixel(600, 800), red);
    EXPECT_EQ(windowPixel(1679, 1079), red);
    stage.endPresent();

    GLint readFramebuffer = 0, drawFramebuffer = 0, scissor[4] = {};
    GLboolean mask[4] = {};
    GLfloat clearColour[4] = {};
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    EXPECT_EQ(readFramebuffer, stageFramebuffer);
    EXPECT_EQ(drawFramebuffer, stageFramebuffer);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(scissor[0], 10);
    EXPECT_EQ(scissor[1], 20);
    EXPECT_EQ(scissor[2], 30);
    EXPECT_EQ(scissor[3], 40);
    EXPECT_EQ(mask[0], GL_TRUE);
    EXPECT_EQ(mask[1], GL_FALSE);
    EXPECT_EQ(mask[2], GL_TRUE);
    EXPECT_EQ(mask[3], GL_FALSE);
    EXPECT_FLOAT_EQ(clearColour[0], 0.25f);
    EXPECT_FLOAT_EQ(clearColour[1], 0.5f);
    EXPECT_FLOAT_EQ(clearColour[2], 0.75f);

    // The next frame is drawn on the stage again, not on the window.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char stagePixel[4] = {};
    glReadPixels(600, 270, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, stagePixel);
    EXPECT_EQ(stagePixel[2], 255);
    EXPECT_EQ(windowPixel(600, 270), green);

    // A drawable taller than the picture (1024 x 1024 of the window): the
    // picture spans y 128..895, bars below and above it, nothing outside.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(stageFramebuffer));
    stage.beginPresent(1024, 1024);
    glFinish();
    const std::array<int, 3> blue{0, 0, 255}, white{255, 255, 255};
    for (int x : {0, 512, 1023}) {
        EXPECT_EQ(windowPixel(x, 0), black) << x;
        EXPECT_EQ(windowPixel(x, 127), black) << x;
        EXPECT_EQ(windowPixel(x, 128), blue) << x;
        EXPECT_EQ(windowPixel(x, 895), blue) << x;
        EXPECT_EQ(windowPixel(x, 896), black) << x;
        EXPECT_EQ(windowPixel(x, 1023), black) << x;
    }
    EXPECT_EQ(windowPixel(1500, 500), white);
    EXPECT_EQ(windowPixel(500, 1050), white);
    stage.endPresent();

    stage.destroy();
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    EXPECT_EQ(drawFramebuffer, 0);
    EXPECT_FALSE(stage.made());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Sharp scaling: a stage of 4-pixel stripes on a 1920 x 1080 window (1.40625
// window pixels per stage pixel). Each stripe covers its whole window pixels
// at full black or white; only the one window pixel straddling each edge
// blends, where a linear scaling greys one and a half pixels per edge.
TEST(Stage, ScalesSharpBlendingOnlyThePixelsOnAnEdge) {
    platform::OffscreenContext context(1920, 1080);
    ASSERT_TRUE(context.ok());
    platform::live::Stage stage;
    ASSERT_TRUE(stage.create(1024, 768));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(1, 1, 1, 1);
    for (int x = 0; x < 1024; x += 8) {
        glScissor(x, 0, 4, 768);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    stage.beginPresent(1920, 1080);
    glFinish();
    std::vector<unsigned char> row(1440 * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(240, 540, 1440, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    stage.endPresent();
    int greys = 0;
    for (int x = 0; x < 1440; ++x)
        greys += row[x * 4] > 8 && row[x * 4] < 247;
    // 255 edges between the 256 stripes.
    EXPECT_LE(greys, 255);
    EXPECT_GT(greys, 100); // the edges that fall inside a window pixel do blend
    EXPECT_EQ(row[0], 255);
    EXPECT_EQ(row[1439 * 4], 0);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    stage.destroy();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(Stage, OneThatCannotBeMadeSaysSoAndLeavesTheWindowBound) {
    platform::OffscreenContext context(320, 240);
    ASSERT_TRUE(context.ok());
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    const int tooLarge = maxSize + 1;

    platform::live::Stage stage;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(stage.create(tooLarge, tooLarge));
    const std::string size = std::to_string(tooLarge) + "x" + std::to_string(tooLarge);
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(line.rfind("window: no " + size + " stage: framebuffer incomplete (0x", 0), 0u)
        << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    EXPECT_FALSE(stage.made());
    GLint drawFramebuffer = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    EXPECT_EQ(drawFramebuffer, 0);
    // The show meets no error the stage's attempt left behind.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
