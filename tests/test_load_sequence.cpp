// The loading screen and the load sequence on a real window with the show's
// real data files: bar fill per frame, text in front of the title picture, the
// entries warning, the objects made and the state left for the frame loop.
#include "assets/glf_font.h"
#include "effects/demo_rand.h"
#include "effects/spectrum_bars.h"
#include "effects/star_field.h"
#include "effects/textured_quad.h"
#include "loading/demo_objects.h"
#include "loading/load_sequence.h"
#include "platform/window.h"
#include "support/gl_feedback.h"
#include "support/rand_replay.h"
#include "support/show_window.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

class LoadSequence : public ShowWindowTest {
  protected:
    // Loading frames are shown on the test's window.
    static bool present() { return window->presentFrame(); }
};

// The show keeps its one bar to the process end; the tests free theirs.
using OwnedBar = std::unique_ptr<ProgressBar>;

OwnedBar showBar(const char* caption = "Models...") {
    return OwnedBar(
        createProgressBar(-0.838f, -0.85f, 0.44f, -0.9f, 0.003f, 16, "Loading demo data", caption));
}

std::vector<unsigned char> readFrame() {
    std::vector<unsigned char> rgba(1024 * 768 * 4);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// The triangles drawProgressBar emits: two per quad of the frame lines, then
// two for the fill unless it has zero width.
std::vector<FeedbackPrimitive> barTriangles(ProgressBar* bar) {
    return captureFeedback([&] { drawProgressBar(bar); });
}

// Share of pixels in a window rectangle that are grey (r = g = b): the font's
// white glyphs over the black of their cells, as opposed to the coloured
// title picture.
double greyShare(const std::vector<unsigned char>& frame, int x0, int y0, int x1, int y1) {
    int grey = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            const unsigned char* p = &frame[(y * 1024 + x) * 4];
            grey += p[0] == p[1] && p[1] == p[2];
        }
    return double(grey) / all;
}

} // namespace

TEST_F(LoadSequence, FillGrowsBySixteenthsFromEmpty) {
    const OwnedBar bar = showBar();
    EXPECT_EQ(barTriangles(bar.get()).size(), 8u); // first frame: a fill of zero width
    for (int frame = 2; frame < 16; ++frame)
        barTriangles(bar.get());
    EXPECT_EQ(bar->count, 15);
    const auto last = barTriangles(bar.get()); // sixteenth frame
    ASSERT_EQ(last.size(), 10u);
    float right = 0;
    for (size_t i = 8; i < last.size(); ++i)
        for (const FeedbackVertex& v : last[i].vertices)
            right = std::max(right, v.x);
    const float fill = 1.278f / 16 * 15;
    EXPECT_NEAR(right, (1 - 0.838f + fill) * 512, 1e-3);
    EXPECT_EQ(bar->count, 16);
}

TEST_F(LoadSequence, FrameShowsTitleAndCaptionInFrontOfThePicture) {
    GLWrapper::Texture title("mrv7-title.jpg");
    bool quitTaken = false;
    const OwnedBar bar = showBar("Textures");
    EXPECT_EQ(drawLoadingScreen(bar.get(), &title, present, quitTaken), 0);
    const auto frame = readFrame();
    // Title line from row 94.5 down, caption from row 40.5 down (pen rows of
    // printText), both from x = 81.
    EXPECT_GT(greyShare(frame, 81, 70, 300, 90), 0.95);
    EXPECT_GT(greyShare(frame, 81, 18, 180, 36), 0.95);
    // Beside the text the picture shows in colour.
    EXPECT_LT(greyShare(frame, 600, 200, 1000, 700), 0.2);

    // Without a caption its place shows the picture.
    const OwnedBar bare = showBar(nullptr);
    drawLoadingScreen(bare.get(), &title, present, quitTaken);
    EXPECT_LT(greyShare(readFrame(), 81, 18, 180, 36), 0.5);
    EXPECT_FALSE(quitTaken);
}

TEST_F(LoadSequence, SeventeenthFrameWarnsWithItsCountInPlaceOfTheTitle) {
    GLWrapper::Texture title("mrv7-title.jpg");
    bool quitTaken = false;
    const OwnedBar bar = showBar("Music...");
    bar->count = 16;
    EXPECT_EQ(drawLoadingScreen(bar.get(), &title, present, quitTaken), -1);
    const auto warned = readFrame();

    // The same frame composed by hand with the expected warning text.
    const OwnedBar reference = showBar("Music...");
    reference->count = 16;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawProgressBar(reference.get());
    printText(-2.0, -2.5, 1.5, "Entries skulle v\xE6rt minst 17");
    printText(-2.0, -4.5, 1.5, "Music...");
    drawTextureRect(-1, 1, 1, -1, title);
    EXPECT_TRUE(readFrame() == warned);
}

TEST_F(LoadSequence, BarKeepsItsOwnCopiesOfTheStrings) {
    char title[] = "Loading demo data";
    char caption[] = "Models...";
    const OwnedBar bar(
        createProgressBar(-0.838f, -0.85f, 0.44f, -0.9f, 0.003f, 16, title, caption));
    std::memset(title, 'x', sizeof title - 1);
    std::memset(caption, 'y', sizeof caption - 1);
    EXPECT_EQ(bar->title, "Loading demo data");
    EXPECT_EQ(*bar->caption, "Models...");
    EXPECT_FLOAT_EQ(bar->fullWidth, 1.278f);
    EXPECT_EQ(bar->count, 0);
}

TEST_F(LoadSequence, MakesEveryObjectAndLeavesTheStateTheShowStartsIn) {
    // A quit taken by a loading frame (a close request, say) does not stop the
    // loading but is reported, so the caller can post it again for the frame
    // loop to end on.
    platform::window::postQuit();
    const RandReplay before{demoRandState()};
    bool quitTaken = false;
    EXPECT_EQ(runLoadSequence(present, quitTaken), 0);
    EXPECT_TRUE(quitTaken);

    const DemoObjects& o = demoObjects;
    EXPECT_EQ(o.progressBar->count, 16);
    EXPECT_EQ(*o.progressBar->caption, "Music...");
    EXPECT_EQ(o.titleTexture->width, 1024);
    EXPECT_EQ(o.kelvoTexture->height, 768);
    EXPECT_GT(o.model->meshCount, 0);
    EXPECT_EQ(o.sceneTarget->texWidth, 1024);
    EXPECT_EQ(o.glowTarget->texWidth, 128);
    // Field A takes draws 1 to 24000, field B 24001 to 48000.
    RandReplay replay = before;
    for (int i = 0; i < 24000; ++i)
        replay.next();
    const float expectedX = static_cast<float>((replay.next() % 2000) / 1000.0 - 1);
    replay.next();
    const float expectedZ = static_cast<float>((replay.next() % 4000) / 1000.0 - 4);
    EXPECT_EQ(o.starFieldB[0].x, expectedX);
    EXPECT_EQ(demoRandState(), before.after(48000));
    // The scenes drawn to warm the renderer up moved no star and kept no peak.
    EXPECT_EQ(o.starFieldB[0].z, expectedZ);
    EXPECT_EQ(starFieldLastUpdate, 0u);
    EXPECT_TRUE(std::all_of(std::begin(PeakBuffer), std::end(PeakBuffer),
                            [](float peak) { return peak == 0.0f; }));

    GLint mode = 0, viewport[4] = {};
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(mode, GL_PROJECTION);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 768);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);

    EXPECT_TRUE(window->presentFrame()); // the quit was taken once, by the loading
}
