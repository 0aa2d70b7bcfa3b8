// Bitmap font: .glf loading and rejection, text quads, and printText's
// drawing and the GL state it leaves for the loading screen.
#include "assets/glf_font.h"
#include "platform/offscreen_context.h"
#include "support/asset_files.h"
#include "support/gl_feedback.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

namespace {

// Fixture for the font tests: one GL context serves the whole suite, so GL state set by one test
// is still there in the next, and tests set or restore what matters to them. Each test runs with
// its own scratch directory as the working directory, which lets it plant or withhold
// demofont.glf.
class GlfFontTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { context = new platform::OffscreenContext(1024, 768); }
    static void TearDownTestSuite() { delete context; }
    void SetUp() override {
        ASSERT_TRUE(context->ok());
        ASSERT_NE(getcwd(previousDir, sizeof previousDir), nullptr);
        ASSERT_EQ(chdir(dir.root().c_str()), 0); // printText reads ./demofont.glf
    }
    void TearDown() override {
        EXPECT_EQ(chdir(previousDir), 0);
        // The tests bind fonts that are their own locals, so a pointer left in currentGlfFont
        // would dangle into the next test.
        unbindGlfFont();
        // Catches a GL error that the test body caused but did not read itself.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    static platform::OffscreenContext* context;
    char previousDir[4096];
    ScratchDir dir;
};
platform::OffscreenContext* GlfFontTest::context = nullptr;

// Reads from whichever texture is bound to GL_TEXTURE_2D, so the caller binds the one it means
// first.
GLint texParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

bool isIdentity(GLenum matrix) {
    GLfloat m[16];
    glGetFloatv(matrix, m);
    // Elements 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix. Exact comparison is right
    // here, as glLoadIdentity stores exact ones and zeros.
    for (int i = 0; i < 16; ++i)
        if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    return true;
}

// A 1:1 pixel space over the 1024 x 768 viewport, so feedback x/y are font units.
void pixelSpace() {
    // The projection takes x = 10 to 10 / 512 - 1 and the viewport takes that back to 10. The
    // modelview matrix stays selected on return.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1024, 0, 768, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST_F(GlfFontTest, Loads95GlyphsAndAnOddWidthImageWhateverTheIgnoredFields) {
    GlfFile file = sampleGlf(32, 95, 5, 3);
    const auto bytes = encodeGlf(file);
    // 24 bytes of header and 95 glyphs of 24 bytes make 2304; the 15 texels have two bytes each,
    // luminance and alpha.
    ASSERT_EQ(bytes.size(), 2304u + 2 * 5 * 3); // texels start at byte 2304
    writeFile(dir.path("plain.glf"), bytes);
    // Only these two fields differ between the files, and both fonts must pass the same checks
    // below.
    file.textureSlot = 0x12345678;
    file.glyphTableSlot = -1;
    writeFile(dir.path("noisy.glf"), encodeGlf(file));

    GLuint names[2];
    glGenTextures(2, names);
    GlfFont fonts[2];
    ASSERT_EQ(loadGlfFont(&fonts[0], dir.path("plain.glf").c_str(), names[0]), 1);
    ASSERT_EQ(loadGlfFont(&fonts[1], dir.path("noisy.glf").c_str(), names[1]), 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const GlfFont& font = fonts[i];
        EXPECT_EQ(font.texture, names[i]);
        EXPECT_EQ(font.texWidth, 5);
        EXPECT_EQ(font.texHeight, 3);
        EXPECT_EQ(font.firstChar, 32);
        // The last code is inclusive: 32 + 95 - 1 = 126.
        EXPECT_EQ(font.lastChar, 126);
        ASSERT_EQ(font.glyphs.size(), 95u);
        // The last table entry, so a wrong entry size or a table read short would show here.
        const GlfGlyph& last = font.glyphs[94];
        EXPECT_EQ(last.width, file.glyphs[94].width);
        EXPECT_EQ(last.t1, file.glyphs[94].t1);

        glBindTexture(GL_TEXTURE_2D, names[i]);
        EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
        EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
        EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        std::vector<unsigned char> texels(2 * 5 * 3);
        // A row is 5 x 2 = 10 bytes. At the default alignment of 4 the rows would start 12 bytes
        // apart and the third would end at byte 34, past the 30 bytes of the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, texels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        EXPECT_EQ(texels, file.texels); // unskewed rows of 10 bytes
    }
    // The environment mode belongs to the texture unit, not to a texture object, so one look after
    // the loop is enough.
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, GL_MODULATE);
    // Whatever the loader does to upload tight 10-byte rows, later uploads must find the default
    // alignment again.
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
}

TEST_F(GlfFontTest, RejectsFilesThatCannotDescribeAFontWithoutTouchingAnything) {
    // Each case below spoils this one good file, so the damage alone explains the rejection. The
    // patched integers sit at byte 4 (width), 8 (height), 12 (first code) and 16 (last code).
    const auto valid = encodeGlf(sampleGlf(65, 3, 2, 2)); // 24 + 72 + 8 bytes
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty file", {}},
        {"header cut short", cutTo(valid, 23)},
        {"last code below first", withInt32(valid, 16, 64)},
        {"negative width", withInt32(valid, 4, -2)},
        {"negative height", withInt32(valid, 8, -1)},
        {"width beyond the GL limit", withInt32(valid, 4, integer(GL_MAX_TEXTURE_SIZE) + 1)},
        {"image larger than the file", withInt32(valid, 8, 100000)},
        {"glyph table cut short", cutTo(valid, 24 + 71)},
        {"texels cut short", cutTo(valid, valid.size() - 1)},
        {"every code",
         [&] {
             // Codes from INT_MIN to INT_MAX would need 2^32 glyphs. In 32 bits, last - first + 1
             // wraps to 0, which could pass for an empty table that fits in any file. The last
             // code is patched byte by byte, lowest byte first.
             auto bytes = withInt32(valid, 12, INT_MIN);
             bytes[16] = bytes[17] = bytes[18] = 0xff, bytes[19] = 0x7f; // INT_MAX
             return bytes;
         }()},
    };
    GLuint bound;
    glGenTextures(1, &bound);
    // A marker binding: the loads below are given name 5, so a rejected file that still bound its
    // texture would change it.
    glBindTexture(GL_TEXTURE_2D, bound);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir.path("bad.glf"), c.bytes);
        GlfFont font;
        // Another marker: 99 must survive, which shows that the loader writes to the font only
        // once the file is accepted.
        font.texture = 99;
        EXPECT_EQ(loadGlfFont(&font, dir.path("bad.glf").c_str(), 5), 0);
        EXPECT_EQ(font.texture, 99u);
        EXPECT_TRUE(font.glyphs.empty());
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(bound));
    }
    GlfFont font;
    EXPECT_EQ(loadGlfFont(&font, dir.path("missing.glf").c_str(), 5), 0);
}

TEST_F(GlfFontTest, DrawsNothingAndCallsNoGlWithoutACurrentFont) {
    GlfFont empty; // no glyphs: binding it leaves no font current
    GLuint name;
    glGenTextures(1, &name);
    empty.texture = name;
    bindGlfFont(&empty);
    EXPECT_EQ(currentGlfFont, nullptr);
    // The texture is bound even though the font has no glyphs; only the current font stays unset.
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(name));

    // Inside our own glBegin, any glBegin of drawGlfText would be an error and
    // any vertex it sent would come back as a point.
    const auto primitives = captureFeedback([] {
        glBegin(GL_POINTS);
        drawGlfText("AB", 0, 0, 0);
        glEnd();
    });
    EXPECT_TRUE(primitives.empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlfFontTest, EmitsOneQuadPerGlyphAndSkipsCodesWithoutGlyphs) {
    writeFile(dir.path("abc.glf"), encodeGlf(sampleGlf('A', 3, 2, 2)));
    GlfFont font;
    ASSERT_EQ(loadGlfFont(&font, dir.path("abc.glf").c_str(), 0), 1);
    // Set before capturing, since the expected corners below are in font units.
    pixelSpace();
    bindGlfFont(&font);
    ASSERT_EQ(currentGlfFont, &font);
    EXPECT_TRUE(captureFeedback([] { drawGlfText("", 10, 20, 0); }).empty());
    // '@' is below 'A', 'z' above 'C', 0x80 reads as -128.
    const auto primitives = captureFeedback([] { drawGlfText("A@C\x80zB", 10, 20, 0); });
    unbindGlfFont();
    EXPECT_EQ(currentGlfFont, nullptr);

    // Glyph i is i + 1 wide and 2 high: A at x 10, C at 11, B at 14.
    const struct {
        int glyph;
        float x;
    } quads[] = {{0, 10}, {2, 11}, {1, 14}};
    // Three glyphs of two triangles each. The skipped codes neither draw nor move the pen: A is 1
    // wide, so C starts at 11, and C is 3 wide, so B starts at 14.
    ASSERT_EQ(primitives.size(), 6u);
    for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        const GlfGlyph& g = font.glyphs[quads[q].glyph];
        // The pen's y is the upper edge of a glyph, so a height of 2 reaches from 20 down to 18.
        const float x = quads[q].x;
        // Upper-left, lower-left, lower-right, upper-right, each with its texcoord.
        const FeedbackVertex corners[4] = {
            {x, 20, 0, 0, 0, 0, 0, g.s0, g.t0, 0, 0},
            {x, 18, 0, 0, 0, 0, 0, g.s0, g.t1, 0, 0},
            {x + g.width, 18, 0, 0, 0, 0, 0, g.s1, g.t1, 0, 0},
            {x + g.width, 20, 0, 0, 0, 0, 0, g.s1, g.t0, 0, 0},
        };
        // Feedback returns a quad as two triangles sharing the diagonal from corner 1 to corner 3;
        // these are their corner indices in the order received.
        const int order[2][3] = {{0, 1, 3}, {1, 2, 3}};
        for (int t = 0; t < 2; ++t)
            for (int v = 0; v < 3; ++v) {
                const FeedbackVertex& got = primitives[2 * q + t].vertices[v];
                const FeedbackVertex& want = corners[order[t][v]];
                // Positions have gone through the projection and viewport, so they are compared
                // with a small tolerance for rounding.
                EXPECT_FLOAT_EQ(got.x, want.x);
                EXPECT_FLOAT_EQ(got.y, want.y);
                EXPECT_FLOAT_EQ(got.s, want.s);
                EXPECT_FLOAT_EQ(got.t, want.t);
            }
    }
}

TEST_F(GlfFontTest, PrintTextDrawsAtTheScaledPenAndLeavesTheLoadingScreenState) {
    writeFile("demofont.glf", encodeGlf(sampleGlf(32, 95, 4, 4)));
    // A bound texture, a shifted projection and a turned modelview: printText must replace all
    // three, or the position and state checks below fail.
    GLuint other;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    glMatrixMode(GL_PROJECTION);
    glTranslatef(0.5f, 0, 0);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30, 0, 0, 1);
    glEnable(GL_CULL_FACE); // as in the show: a mirrored quad would vanish

    // '!' is glyph 1: 2 wide, 2 high. s = 1.5 × 18 = 27.
    const auto primitives = captureFeedback([] { printText(-2, -2.5, 1.5, "!"); });
    // Culling is not part of the state under test and would otherwise stay on for later tests.
    glDisable(GL_CULL_FACE);
    ASSERT_EQ(primitives.size(), 2u);
    // Vertex 0 of the first triangle is the upper-left corner and vertex 1 of the second the
    // lower-right. They lie 2 x 27 = 54 apart each way: x from 81 to 135, y from 94.5 down to
    // 40.5.
    EXPECT_FLOAT_EQ(primitives[0].vertices[0].x, 81);
    EXPECT_FLOAT_EQ(primitives[0].vertices[0].y, 94.5f);
    EXPECT_FLOAT_EQ(primitives[1].vertices[1].x, 81 + 2 * 27);
    EXPECT_FLOAT_EQ(primitives[1].vertices[1].y, 94.5f - 2 * 27);

    // After drawing, the projection matrix is the selected one; when the font file is missing it
    // is the modelview matrix, as the next test expects.
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_PROJECTION);
    EXPECT_TRUE(isIdentity(GL_PROJECTION_MATRIX));
    EXPECT_TRUE(isIdentity(GL_MODELVIEW_MATRIX));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 4); // the font image is in texture name 0
    EXPECT_EQ(currentGlfFont, nullptr);
}

// The fixture's scratch directory holds no demofont.glf until a test writes one, so here the load
// inside printText fails.
TEST_F(GlfFontTest, PrintTextWithoutTheFontFileDrawsNothing) {
    GLuint other;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    glMatrixMode(GL_PROJECTION);
    glTranslatef(0.5f, 0, 0);
    // Switched off so that finding it on afterwards shows that printText enables it even without a
    // font.
    glDisable(GL_BLEND);

    EXPECT_TRUE(captureFeedback([] { printText(0, 0, 1, "text"); }).empty());
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_TRUE(isIdentity(GL_PROJECTION_MATRIX));
    EXPECT_TRUE(isIdentity(GL_MODELVIEW_MATRIX));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // The failed load leaves the caller's texture bound, whereas a successful print ends with name
    // 0 bound.
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(other));
}

TEST_F(GlfFontTest, RepeatedPrintTextKeepsNoFontAlive) {
    // Run under the sanitizer build: each call's glyph table must be released.
    writeFile("demofont.glf", encodeGlf(sampleGlf(32, 95, 8, 8)));
    // An ordinary build sees only a font left current or a GL error; a leaked table shows only
    // under the sanitizer.
    for (int i = 0; i < 50; ++i)
        printText(0, 0, 1, "Loading");
    EXPECT_EQ(currentGlfFont, nullptr);
}

} // namespace
