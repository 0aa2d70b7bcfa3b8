// The fixed-function layer on a real OpenGL ES 2 context (Mesa through EGL on
// SDL's offscreen driver), through OpenGL 1.1's names as the show calls
// them: what the show's stills over the layer do not reach (the corner
// colours of a quad, textures outside the show's set, the attribute stacks,
// the pack parameters, indices past 16 bits) and the outcome of bad calls.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int size = 64; // the viewport, in pixels

// One OpenGL ES 2 context for the whole program: the layer keeps the objects
// it made in the first one.
bool esContext() {
    static const bool made = [] {
        if (SDL_VideoInit("offscreen") != 0)
            return false;
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_Window* window = SDL_CreateWindow("fixed_gl", 0, 0, size, size, SDL_WINDOW_OPENGL);
        return window && SDL_GL_CreateContext(window) != nullptr;
    }();
    return made;
}

using Pixel = std::array<int, 4>;

Pixel pixelAt(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

// Each test starts on a cleared frame in OpenGL's initial drawing state.
class FixedGlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(esContext()) << SDL_GetError();
        glViewport(0, 0, size, size);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
};

// A quad over the whole viewport in the current state, its corners
// counter-clockwise from the upper left.
void fullQuad(const float (*colours)[4] = nullptr, float s = 0.5f, float t = 0.5f) {
    const float corners[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        if (colours)
            glColor4f(colours[i][0], colours[i][1], colours[i][2], colours[i][3]);
        glTexCoord2f(s, t);
        glVertex3f(corners[i][0], corners[i][1], 0);
    }
    glEnd();
}

// A quad splits along its v1-v3 diagonal as Mesa splits it, so the centre,
// on that diagonal, takes the mean of v1 and v3 (not of v0 and v2); and
// colours are clamped per vertex: v3's blue of 2 counts as 1, giving 0.5.
TEST_F(FixedGlTest, QuadSplitsAlongItsSecondDiagonalWithColoursClampedPerVertex) {
    const float colours[4][4] = {{1, 0, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 2, 1}};
    fullQuad(colours);
    const Pixel centre = pixelAt(size / 2 - 1, size / 2 - 1);
    EXPECT_LE(centre[0], 3);
    EXPECT_LE(centre[1], 3);
    EXPECT_NEAR(centre[2], 128, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct TextureCase {
    const char* what;
    GLint internalFormat;
    GLenum format;
    GLint minFilter;
    GLint wrap;
    Pixel expected; // under colour (1, 0.5, 0.25, 1), with GL_MODULATE
};

// A 2 x 1 texture of texels (0, 255) in each component, sampled at s = 0:
// the edge clamp gives the first texel, repeat would mix in the second. On
// texture name 0, which WebGL does not have.
class TextureTest : public FixedGlTest, public ::testing::WithParamInterface<TextureCase> {};

TEST_P(TextureTest, ModulatesTheColourOrDrawsItPlainWhenIncomplete) {
    const TextureCase& c = GetParam();
    const int components = c.format == GL_LUMINANCE_ALPHA ? 2 : c.format == GL_RGB ? 3 : 4;
    std::vector<unsigned char> texels(2 * components, 0);
    for (int i = components; i < 2 * components; ++i)
        texels[i] = 255;
    // The alpha of the first texel opaque, so that it shows.
    if (components == 2 || components == 4)
        texels[components - 1] = 255;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, c.internalFormat, 2, 1, 0, c.format, GL_UNSIGNED_BYTE,
                 texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, c.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, c.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, c.wrap);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 0.5f, 0.25f, 1);
    fullQuad(nullptr, 0.0f, 0.5f);
    const Pixel p = pixelAt(size / 2, size / 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(p[i], c.expected[i], 2) << c.what << ", component " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TextureTest,
    ::testing::Values(
        // Luminance-alpha as the font loads it: internal format 2, GL_CLAMP.
        TextureCase{"2, clamp", 2, GL_LUMINANCE_ALPHA, GL_LINEAR, GL_CLAMP, {0, 0, 0, 255}},
        TextureCase{"3, repeat", 3, GL_RGB, GL_LINEAR, GL_REPEAT, {128, 64, 32, 255}},
        TextureCase{"4, clamp", 4, GL_RGBA, GL_LINEAR, GL_CLAMP, {0, 0, 0, 255}},
        // Mipmapped filtering with one level: incomplete, so untextured.
        TextureCase{
            "incomplete", 4, GL_RGBA, GL_LINEAR_MIPMAP_NEAREST, GL_CLAMP, {255, 128, 64, 255}}));

// What glPushAttrib saved comes back with glPopAttrib: after the pop the clear
// fills the left half again (the old scissor box, switched on), and the quad
// draws in the old colour, untextured, unblended, in the old viewport. The
// framebuffer's alpha stays 1 throughout, as in a framebuffer without alpha.
TEST_F(FixedGlTest, PopAttribRestoresWhatPushAttribSaved) {
    const unsigned char black[4] = {0, 0, 0, 255}; // what texturing would draw
    glTexImage2D(GL_TEXTURE_2D, 0, 4, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glColor4f(0, 1, 0, 0.5f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, size / 2, size / 2);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, size / 2, size);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glColor4f(1, 0, 1, 0.5f);
    glViewport(0, 0, size, size);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glPopAttrib();

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    fullQuad();
    EXPECT_EQ(pixelAt(size / 4, size / 4), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(size / 4, 3 * size / 4), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(3 * size / 4, 3 * size / 4), (Pixel{0, 0, 0, 255}));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], size / 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// glReadPixels lays the rows out as OpenGL 1.1's pack parameters say (BGRA
// order, alignment 8, row length 5, 1 row and 2 pixels skipped) and leaves
// the bytes around them alone; glPopClientAttrib brings tight rows back.
TEST_F(FixedGlTest, ReadPixelsFollowsThePackParameters) {
    glClearColor(1.0f, 0.5f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelStorei(GL_PACK_ROW_LENGTH, 5);
    glPixelStorei(GL_PACK_SKIP_ROWS, 1);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 2);
    constexpr int rowBytes = 24; // 5 pixels of 4 bytes, padded to 8
    std::vector<unsigned char> bytes(4 * rowBytes, 0xEE);
    glReadPixels(0, 0, 3, 2, GL_BGRA, GL_UNSIGNED_BYTE, bytes.data());
    for (int i = 0; i < static_cast<int>(bytes.size()); ++i) {
        const int row = i / rowBytes, pixel = i % rowBytes / 4;
        const bool written = row >= 1 && row <= 2 && pixel >= 2 && pixel <= 4;
        const int bgra[4] = {64, 128, 255, 255};
        EXPECT_NEAR(bytes[i], written ? bgra[i % 4] : 0xEE, 1) << "byte " << i;
    }
    glPopClientAttrib();
    std::vector<unsigned char> tight(3 * 4 + 1, 0xEE);
    glReadPixels(0, 0, 3, 1, GL_RGBA, GL_UNSIGNED_BYTE, tight.data());
    EXPECT_NEAR(tight[8], 255, 1);
    EXPECT_EQ(tight[12], 0xEE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Indices past 65535 in 32 bits reach their own vertices, not those 65536
// below them: only vertices 70000 to 70002 make a triangle on screen.
TEST_F(FixedGlTest, DrawElementsTakesThirtyTwoBitIndices) {
    std::vector<float> positions(3 * 70003, 0.0f);
    const float triangle[9] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
    std::copy(std::begin(triangle), std::end(triangle), positions.begin() + 3 * 70000);
    const std::uint32_t indices[3] = {70000, 70001, 70002};
    glColor4f(1, 1, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, indices);
    glDisableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    EXPECT_EQ(pixelAt(size / 2, size / 4), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct BadCall {
    const char* what;
    void (*call)();
    GLenum error;
};

// A call outside what the layer emulates draws nothing and changes nothing,
// and glGetError names it once.
class BadCallTest : public FixedGlTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadCallTest, RecordsItsErrorAndDrawsNothing) {
    const BadCall& c = GetParam();
    glColor4f(1, 1, 1, 1);
    c.call();
    EXPECT_EQ(glGetError(), c.error) << c.what;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    EXPECT_EQ(pixelAt(size / 2, size / 2), (Pixel{0, 0, 0, 255})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, BadCallTest,
    ::testing::Values(
        BadCall{"GL_POLYGON",
                [] {
                    glBegin(0x0009);
                    glVertex3f(-1, -1, 0);
                    glVertex3f(1, -1, 0);
                    glVertex3f(0, 1, 0);
                },
                GL_INVALID_ENUM},
        BadCall{"glEnd alone", [] { glEnd(); }, GL_INVALID_OPERATION},
        BadCall{"the texture matrix", [] { glMatrixMode(0x1702); }, GL_INVALID_ENUM},
        BadCall{"a pop at the bottom", [] { glPopMatrix(); }, GL_STACK_UNDERFLOW},
        BadCall{"33 pushes",
                [] {
                    for (int i = 0; i < 33; ++i)
                        glPushMatrix();
                    for (int i = 0; i < 31; ++i)
                        glPopMatrix();
                },
                GL_STACK_OVERFLOW},
        BadCall{"RGB data for an RGBA texture",
                [] {
                    const unsigned char texel[4] = {};
                    glTexImage2D(GL_TEXTURE_2D, 0, 4, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
                },
                GL_INVALID_OPERATION},
        BadCall{"eye-linear generation",
                [] { glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR); }, GL_INVALID_ENUM},
        BadCall{"GL_REPLACE", [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, 0x1E01); },
                GL_INVALID_ENUM},
        BadCall{"a double vertex array",
                [] {
                    const double vertices[9] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
                    const unsigned char indices[3] = {0, 1, 2};
                    glEnableClientState(GL_VERTEX_ARRAY);
                    glVertexPointer(3, GL_FLOAT, 0, nullptr);
                    glVertexPointer(3, 0x140A, 0, vertices);
                    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, indices);
                    glDisableClientState(GL_VERTEX_ARRAY);
                },
                GL_INVALID_ENUM},
        BadCall{"float pixels",
                [] {
                    float pixel[4];
                    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, pixel);
                },
                GL_INVALID_ENUM}));

} // namespace
