// Show GL state, shared offscreen context and pixel helpers for tests and
// benchmarks; see show_gl_state.h.
#include "support/show_gl_state.h"

#include "render/identity_matrices.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cstdio>

// Gives tests and benchmarks a known GL starting point, recognisable texture data and a way to get
// pixels out. sharedShowContext has to run before the functions that call GL, since they act on
// the current context. Rows from readPixelsRgb can go straight to writePpm, which turns them the
// right way up.
void applyShowGlState(bool blending) {
    glViewport(0, 0, designWidth, designHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearDepth(1.0);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    // Coordinate generation left on by an effect would override the texture coordinates that the
    // next one passes.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_LIGHTING);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (blending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    loadIdentityMatrices();
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

platform::OffscreenContext& sharedShowContext() {
    // The local static is built on the first call only; later calls return the same object without
    // making it current again.
    static platform::OffscreenContext context(designWidth, designHeight);
    return context;
}

GLWrapper::Texture makePatternTexture(int size) {
    GLWrapper::Texture texture("");
    std::vector<unsigned char> texels(static_cast<size_t>(size) * size * 3);
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            unsigned char* p = &texels[(static_cast<size_t>(row) * size + col) * 3];
            // Integer division puts exactly 0 and 255 at the two edges; a size of 1 would divide
            // by zero.
            p[0] = static_cast<unsigned char>(col * 255 / (size - 1));
            p[1] = static_cast<unsigned char>(row * 255 / (size - 1));
            // Squares alternate every 16 texels: row 0, column 16 gives 1, so blue is 255.
            p[2] = ((row / 16 + col / 16) % 2) ? 255 : 0;
        }
    glBindTexture(GL_TEXTURE_2D, texture.glName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, size, size, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The upload goes to GL alone, so the object's size fields are filled in by hand.
    texture.width = texture.height = size;
    return texture;
}

std::vector<unsigned char> distinctTexels(int width, int height) {
    std::vector<unsigned char> texels(static_cast<size_t>(width) * height * 4);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            unsigned char* t = &texels[(static_cast<size_t>(j) * width + i) * 4];
            // Doubling fits a byte up to index 127 (254); index 128 would wrap to 0 and repeat the
            // first column.
            t[0] = static_cast<unsigned char>(i * 2);
            t[1] = static_cast<unsigned char>(j * 2);
            t[2] = static_cast<unsigned char>(200 - i);
            t[3] = 255;
        }
    return texels;
}

std::vector<unsigned char> readPixelsRgb(int x, int y, int width, int height) {
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    // Without padding, a row is exactly width * 3 bytes, which the buffer size and writePpm's row
    // offsets rely on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

bool writePpm(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgb) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    bool ok = true;
    // The last stored row is the top of the picture, so it is written first. A short write ends
    // the loop.
    for (int row = height - 1; row >= 0 && ok; --row)
        ok = std::fwrite(&rgb[static_cast<size_t>(row) * width * 3], 1,
                         static_cast<size_t>(width) * 3, file) == static_cast<size_t>(width) * 3;
    // fclose comes first in the test so that the file is closed even after a failed write, and an
    // error while flushing also counts.
    return std::fclose(file) == 0 && ok;
}
