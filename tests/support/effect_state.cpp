// Show drawing state and helpers for effect tests; see effect_state.h.
#include "support/effect_state.h"

#include <GL/gl.h>
#include <GL/glu.h>

// Holds one offscreen context in a static pointer while a suite runs: suite setup creates it,
// SetUp checks it and resets the drawing state before each test, and suite teardown frees it. The
// free functions take no context and act on the current one, so a context must exist before they
// are called.
std::unique_ptr<platform::OffscreenContext> EffectTest::context;

void EffectTest::SetUpTestSuite() {
    if (!context)
        context = std::make_unique<platform::OffscreenContext>(kShowWidth, kShowHeight);
}

void EffectTest::TearDownTestSuite() {
    // The null pointer left here makes a later suite in the same program create a new context.
    context.reset();
}

void EffectTest::SetUp() {
    // A failed assertion returns at once, so no GL call is made without a working context.
    ASSERT_TRUE(context && context->ok());
    applyShowState();
}

void applyShowState() {
    glViewport(0, 0, kShowWidth, kShowHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    // glClear uses the clear values current at the call, so they are set first.
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GLWrapper::Texture makePatternTexture(int size) {
    GLWrapper::Texture texture("");
    std::vector<unsigned char> texels(static_cast<size_t>(size) * size * 3);
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            unsigned char* p = &texels[(static_cast<size_t>(row) * size + col) * 3];
            // The divisor needs a size of at least 2. At 256 the red byte equals the column.
            p[0] = static_cast<unsigned char>(col * 255 / (size - 1));
            p[1] = static_cast<unsigned char>(row * 255 / (size - 1));
            p[2] = ((row / 16 + col / 16) % 2) ? 255 : 0;
        }
    glBindTexture(GL_TEXTURE_2D, texture.glName);
    // Rows are packed without padding; at the default alignment of 4, a size of 5 (15 bytes a row)
    // would be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, size, size, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    texture.width = texture.height = size;
    return texture;
}

std::vector<unsigned char> readFrame() {
    std::vector<unsigned char> pixels(static_cast<size_t>(kShowWidth) * kShowHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kShowWidth, kShowHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
