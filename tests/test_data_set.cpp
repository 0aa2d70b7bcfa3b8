// The choice between the original data files and the high-resolution set in
// hires/: which file each loader reads at which picture scale, and the one
// line and the original file for a high-resolution file it cannot use.
#include "assets/data_set.h"
#include "assets/glf_font.h"
#include "assets/texture.h"
#include "platform/image_decoder.h"
#include "platform/image_encoder.h"
#include "platform/offscreen_context.h"
#include "support/asset_files.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

class DataSetTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { context = new platform::OffscreenContext(1024, 768); }
    static void TearDownTestSuite() { delete context; }
    void SetUp() override {
        ASSERT_TRUE(context->ok());
        ASSERT_NE(getcwd(previousDir, sizeof previousDir), nullptr);
        ASSERT_EQ(chdir(dir.root().c_str()), 0); // the loaders read the working directory
        writeJpeg("mrv7-title.jpg", 8, 6);
        writeFile("demofont.glf", encodeGlf(sampleGlf(32, 95, 5, 3)));
    }
    void TearDown() override {
        dataSet::choose(1);
        EXPECT_EQ(chdir(previousDir), 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    void writeJpeg(const std::string& path, int width, int height) {
        std::vector<unsigned char> rgb(size_t(width) * height * 3);
        for (size_t i = 0; i < rgb.size(); ++i) // busy, so that most of the file is pixels
            rgb[i] = static_cast<unsigned char>(i * 37 % 251);
        ASSERT_TRUE(
            platform::encodeJpegFile(dir.path(path).c_str(), rgb.data(), width, height, 90));
    }
    void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
        ::writeFile(dir.path(path), bytes);
    }
    std::vector<unsigned char> readFile(const std::string& path) {
        std::ifstream in(dir.path(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void makeHires() { ASSERT_EQ(mkdir(dir.path("hires").c_str(), 0755), 0); }

    static platform::OffscreenContext* context;
    char previousDir[4096];
    ScratchDir dir;
};
platform::OffscreenContext* DataSetTest::context = nullptr;

constexpr const char* titleLine = "data: hires/mrv7-title.jpg is missing or damaged; the original "
                                  "mrv7-title.jpg is read instead\n";

} // namespace

TEST_F(DataSetTest, PicturesComeFromHiresOnlyAboveTheDesignsSizeWhereTheFolderHasThem) {
    // The 64 x 48 file of hires/ against the original 8 x 6; `hires` is what
    // hires/mrv7-title.jpg holds: "good", "" for no folder, or a fault.
    // `texels`: the texture's rows, the picture's own 48 for the set, the
    // power of two 8 that GLU makes of the original's 6 (every mipmap level
    // there, each half the one before).
    struct Case {
        const char* what;
        double scale;
        const char* hires;
        int width;
        int texels;
        const char* line;
    };
    const Case cases[] = {
        {"a larger picture", 2.8125, "good", 64, 48, ""},
        {"a picture just above 1024 x 768", 1.0013, "good", 64, 48, ""},
        {"1024 x 768", 1, "good", 8, 8, ""},
        {"a smaller picture", 0.625, "good", 8, 8, ""},
        {"no hires folder", 2, "", 8, 8, ""},
        {"a missing file", 2, "missing", 8, 8, titleLine},
        {"a file cut short", 2, "cut", 8, 8, titleLine},
        {"random bytes", 2, "random", 8, 8, titleLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string hires = c.hires;
        if (!hires.empty()) {
            makeHires();
            writeJpeg("hires/good.jpg", 64, 48);
        }
        if (hires == "good")
            writeJpeg("hires/mrv7-title.jpg", 64, 48);
        if (hires == "cut") {
            const std::vector<unsigned char> whole = readFile("hires/good.jpg");
            writeFile("hires/mrv7-title.jpg", cutTo(whole, whole.size() / 2));
            const platform::DecodedImage part = platform::decodeImageFile("hires/mrv7-title.jpg");
            EXPECT_TRUE(part.width == 64 && !part.whole) << "the decoder fills in the rest";
        }
        if (hires == "random")
            writeFile("hires/mrv7-title.jpg", std::vector<unsigned char>(700, 0x5a));
        dataSet::choose(c.scale);
        testing::internal::CaptureStderr();
        const GLWrapper::Texture first = GLWrapper::Texture::ofDataFile("mrv7-title.jpg");
        const GLWrapper::Texture again = GLWrapper::Texture::ofDataFile("mrv7-title.jpg");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << "one line, for the first load";
        EXPECT_EQ(first.width, c.width);
        EXPECT_EQ(again.width, c.width);
        glBindTexture(GL_TEXTURE_2D, first.glName);
        for (int level = 0; level <= 3; ++level) {
            GLint rows = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &rows);
            EXPECT_EQ(rows, c.texels >> level) << "level " << level;
        }
        std::remove(dir.path("hires/mrv7-title.jpg").c_str());
        std::remove(dir.path("hires/good.jpg").c_str());
        rmdir(dir.path("hires").c_str());
    }
}

TEST_F(DataSetTest, ABadHiresFontGivesOneLineAndTheOriginalTextOnEveryPrint) {
    makeHires();
    writeFile("hires/demofont.glf", cutTo(encodeGlf(sampleGlf(32, 95, 10, 6)), 100));
    dataSet::choose(2);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        printText(-2.0, -2.5, 1.5, "Loading demo data");
        std::vector<unsigned char> rgba(1024 * 768 * 4);
        glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        EXPECT_NE(std::count(rgba.begin(), rgba.end(), 0), std::ptrdiff_t(rgba.size()))
            << "print " << i << " drew no text";
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "data: hires/demofont.glf is missing or damaged; the original demofont.glf is read "
              "instead\n");
    GlfFont font;
    ASSERT_EQ(loadDataFont(&font, 0), 1);
    EXPECT_EQ(font.texWidth, 5) << "the original font";
    glMatrixMode(GL_MODELVIEW);

    // A new choice tries the folder again: a good file there is read.
    writeFile("hires/demofont.glf", encodeGlf(sampleGlf(32, 95, 10, 6)));
    dataSet::choose(2);
    GlfFont sharp;
    ASSERT_EQ(loadDataFont(&sharp, 0), 1);
    EXPECT_EQ(sharp.texWidth, 10);
}
