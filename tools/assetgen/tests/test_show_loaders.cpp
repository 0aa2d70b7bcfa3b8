// Reads the generated data files with the show's own loaders on a real GL
// context and checks what the show then draws from them: the loading screen's
// text lines around the progress bar and the closing scene's model in view;
// the high-resolution set in hires/ likewise.
#include "assetgen.h"
#include "assets/data_set.h"
#include "assets/glf_font.h"
#include "assets/model.h"
#include "assets/texture.h"
#include "effects/model_scene.h"
#include "platform/offscreen_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unistd.h>

namespace {

// One offscreen context serves the whole suite, so GL state that one test changes is still there
// for the next. SetUp puts back the viewport, the depth and culling state, the colour and cleared
// buffers; it does not reset the matrices or the chosen data set, so a test that changes those
// must restore them itself.
class ShowLoaders : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { context = new platform::OffscreenContext(1024, 768); }
    static void TearDownTestSuite() { delete context; }
    void SetUp() override {
        ASSERT_TRUE(context->ok());
        // The old directory is stored before the change so that TearDown can return to it; the
        // tests open their data files by bare relative names.
        ASSERT_NE(getcwd(previousDir, sizeof previousDir), nullptr);
        ASSERT_EQ(chdir(ASSETGEN_DATA_DIR), 0); // the show runs from the data directory
        glViewport(0, 0, 1024, 768);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3f(1, 1, 1);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(previousDir), 0);
        // GL keeps an error flag until it is asked for, so one query here catches an error raised
        // by a call anywhere in the test.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    static platform::OffscreenContext* context;
    char previousDir[4096];
};
platform::OffscreenContext* ShowLoaders::context = nullptr;

// Lit pixels per row (green channel above 100) of the lower-left w x h pixels.
std::vector<int> litPerRow(int w, int h, int* minX = nullptr, int* maxX = nullptr) {
    // The cast comes first so that the whole product is computed in size_t. Four bytes per pixel
    // also make each row a multiple of 4, so GL's default row alignment adds no padding.
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<int> rows(h, 0);
    // Both start beyond the ends, so a picture with no lit pixel gives minX = w and maxX = -1.
    // Those values pass a test for staying inside the edges, so callers also need a check on the
    // amount of ink.
    int lo = w, hi = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rgba[(size_t(y) * w + x) * 4 + 1] > 100) {
                ++rows[y];
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    if (minX)
        *minX = lo;
    if (maxX)
        *maxX = hi;
    return rows;
}

} // namespace

// From the original files at 1024 x 768, from hires/ at highResolutionScale
// times the pixels above it, with no line on stderr.
TEST_F(ShowLoaders, PicturesLoadAsTexturesFromTheSetOfTheirPictureScale) {
    struct Expected {
        const char* name;
        int width, height;
    };
    // Only a scale of 1 expects the original sizes. Both larger scales expect the same factor,
    // because the set is chosen by scale but its pictures are not resized to it.
    for (const auto& [pictureScale, pixels] :
         {std::pair{1.0, 1}, {1.40625, highResolutionScale}, {2.8125, highResolutionScale}}) {
        dataSet::choose(pictureScale);
        testing::internal::CaptureStderr();
        for (const Expected& e : {Expected{"mrv7-title.jpg", 1024, 768},
                                  {"kelvo.jpg", 1024, 768},
                                  {"final.jpg", 1024, 768},
                                  {"vubar.jpg", 64, 512},
                                  {"star.jpg", 64, 64},
                                  {"envmap.jpg", 512, 512}}) {
            const GLWrapper::Texture texture = GLWrapper::Texture::ofDataFile(e.name);
            EXPECT_EQ(texture.width, e.width * pixels) << e.name << " at " << pictureScale;
            EXPECT_EQ(texture.height, e.height * pixels) << e.name << " at " << pictureScale;
        }
        GlfFont font;
        EXPECT_EQ(loadDataFont(&font, 0), 1);
        EXPECT_EQ(font.texWidth, 512 * pixels);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    // The choice outlives the test, so it is set back for whichever test runs next.
    dataSet::choose(1);
}

// With either font: the high-resolution one has the same glyph records.
TEST_F(ShowLoaders, LoadingScreenLinesClearTheProgressBar) {
    GlfFont font;
    ASSERT_EQ(loadGlfFont(&font, "demofont.glf", 0), 1);
    EXPECT_EQ(font.firstChar, -128);
    EXPECT_EQ(font.lastChar, 126);
    for (double pictureScale : {1.0, 2.0}) {
        SCOPED_TRACE(pictureScale);
        dataSet::choose(pictureScale);
        // Wipes the previous round's caption, which would otherwise be counted as title ink below
        // the bar.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        // Bar rows in window pixels (y up): NDC -0.9 - 0.003 .. -0.85.
        const int barBottom = int(std::floor((1 - 0.903) / 2 * 768)),
                  barTop = int(std::ceil((1 - 0.85) / 2 * 768));
        printText(-2.0, -2.5, 1.5, "Loading demo data");
        std::vector<int> title = litPerRow(1024, 768);
        int titleRows = 0;
        for (int y = 0; y < 768; ++y)
            if (title[y] > 0) {
                EXPECT_GT(y, barTop) << "title ink at row " << y;
                ++titleRows;
            }
        // A blank picture would pass the row checks above, so the line must also cover more than
        // 15 rows.
        EXPECT_GT(titleRows, 15) << "the title line should be large enough to read";

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        printText(-2.0, -4.5, 1.5, "Precalcing...");
        std::vector<int> caption = litPerRow(1024, 768);
        int captionRows = 0;
        for (int y = 0; y < 768; ++y)
            if (caption[y] > 0) {
                EXPECT_LT(y, barBottom) << "caption ink at row " << y;
                ++captionRows;
            }
        EXPECT_GT(captionRows, 15);
        glMatrixMode(GL_MODELVIEW);
    }
    dataSet::choose(1);
}

TEST_F(ShowLoaders, ModelFillsTheClosingSceneWithoutLeavingIt) {
    Model model("slimy.ebr");
    ASSERT_GE(model.meshCount, 1);
    int triangles = 0;
    for (const auto& mesh : model.meshes) {
        triangles += mesh->triangleCount;
        // One NaN or infinite normal would spoil the lighting or reflection computed from it, so
        // the test stops at the first.
        for (float n : mesh->normals)
            ASSERT_TRUE(std::isfinite(n));
    }
    EXPECT_GE(triangles, 10000);
    EXPECT_LE(triangles, 60000);

    GLWrapper::Texture envmap("envmap.jpg");
    // Matches the 800 x 600 pixels that litPerRow reads from the lower-left corner.
    glViewport(0, 0, 800, 600);
    for (int time : {20001, 22500, 25000, 27000}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawSceneModel(time, model, envmap);
        envmap.disable();
        int minX = 0, maxX = 0, minY = 600, maxY = -1, lit = 0;
        std::vector<int> rows = litPerRow(800, 600, &minX, &maxX);
        for (int y = 0; y < 600; ++y)
            if (rows[y] > 0) {
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                lit += rows[y];
            }
        // Ink in the outermost column or row could mean that the model is cut off there, so
        // columns 0 and 799 and rows 0 and 599 must stay dark.
        EXPECT_GT(minX, 0) << time;
        EXPECT_LT(maxX, 799) << time;
        EXPECT_GT(minY, 0) << time;
        EXPECT_LT(maxY, 599) << time;
        EXPECT_GT(maxY - minY, 250) << "the model should fill a good part of the view at " << time;
        // 800 * 600 / 20 is 24000 pixels, a twentieth of the view; the height check alone would
        // accept a thin vertical streak.
        EXPECT_GT(lit, 800 * 600 / 20) << time;
    }
    // SetUp leaves the matrices alone, so the scene's projection and view are cleared here before
    // another test draws on the shared context.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, 1024, 768);
}
