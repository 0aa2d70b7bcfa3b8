// .glf bitmap fonts and text drawing.
//
// .glf layout, little-endian: int32 (ignored), texWidth, texHeight, firstChar,
// lastChar, int32 (ignored); n = lastChar - firstChar + 1 glyph records of six
// floats (width, height, s0, t0, s1, t1); 2 × texWidth × texHeight texel bytes
// (luminance, alpha), rows from t = 0, tightly packed.
#include "assets/glf_font.h"

#include "assets/data_files.h"
#include "assets/data_set.h"
#include "platform/file_bytes.h"
#include "render/identity_matrices.h"
#include "render/picture.h"

#include <GL/gl.h>

#include <cstdint>
#include <new>
#include <string>

GlfFont* currentGlfFont = nullptr;

namespace {

constexpr std::size_t headerSize = 24;
constexpr std::size_t glyphSize = 24;

} // namespace

int loadGlfFont(GlfFont* font, const char* fileName, unsigned texture) {
    // Whatever keeps the file from being read (missing, not a regular file,
    // too large) is a font that is not there: no text, no message.
    platform::FileProblem problem = platform::FileProblem::none;
    const std::vector<unsigned char> bytes = platform::readWholeFile(fileName, problem);
    if (bytes.size() < headerSize)
        return 0;
    platform::ByteCursor in{bytes};
    in.skip(4); // ignored
    const std::int32_t texWidth = in.i32(), texHeight = in.i32();
    const std::int32_t firstChar = in.i32(), lastChar = in.i32();
    in.skip(4); // ignored
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (lastChar < firstChar || texWidth < 0 || texHeight < 0 || texWidth > maxSize ||
        texHeight > maxSize)
        return 0;
    const std::uint64_t glyphCount =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(lastChar) - firstChar + 1);
    const std::uint64_t texelBytes = 2ull * static_cast<std::uint64_t>(texWidth) * texHeight;
    if (headerSize + glyphSize * glyphCount + texelBytes > bytes.size())
        return 0;

    font->texture = texture;
    font->texWidth = texWidth;
    font->texHeight = texHeight;
    font->firstChar = firstChar;
    font->lastChar = lastChar;
    // The table is the size of its records in the file, which fit; a failed
    // allocation is still a font that did not load.
    try {
        font->glyphs.resize(static_cast<std::size_t>(glyphCount));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (GlfGlyph& g : font->glyphs)
        g = readGlfGlyph(in);
    const unsigned char* texels = bytes.data() + (bytes.size() - in.left());

    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Rows are 2 × texWidth bytes with no padding: odd widths need alignment 1.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 2, texWidth, texHeight, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return 1;
}

int loadDataFont(GlfFont* font, unsigned texture) {
    const std::string path = dataSet::pathOf(dataFile::font);
    if (loadGlfFont(font, path.c_str(), texture))
        return 1;
    if (path == dataFile::font)
        return 0;
    dataSet::giveUp(dataFile::font);
    return loadGlfFont(font, dataFile::font, texture);
}

void bindGlfFont(GlfFont* font) {
    currentGlfFont = font->glyphs.empty() ? nullptr : font;
    glBindTexture(GL_TEXTURE_2D, font->texture);
}

void unbindGlfFont() {
    currentGlfFont = nullptr;
}

void drawGlfText(const char* text, float x, float y, float z) {
    const GlfFont* font = currentGlfFont;
    if (!font)
        return;
    glBegin(GL_QUADS);
    for (const char* p = text; *p; ++p) {
        const int code = static_cast<signed char>(*p);
        if (code < font->firstChar || code > font->lastChar)
            continue;
        const std::size_t index = static_cast<std::size_t>(code - font->firstChar);
        if (index >= font->glyphs.size())
            continue;
        const GlfGlyph& g = font->glyphs[index];
        glTexCoord2f(g.s0, g.t0);
        glVertex3f(x, y, z);
        glTexCoord2f(g.s0, g.t1);
        glVertex3f(x, y - g.height, z);
        glTexCoord2f(g.s1, g.t1);
        glVertex3f(x + g.width, y - g.height, z);
        glTexCoord2f(g.s1, g.t0);
        glVertex3f(x + g.width, y, z);
        x += g.width;
    }
    glEnd();
}

void printText(double x, double y, double size, const char* text) {
    loadIdentityMatrices();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    GlfFont font; // its glyph table goes with it on every return
    if (!loadDataFont(&font, 0))
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, designWidth, 0, designHeight, -1, 1);
    bindGlfFont(&font);
    const float s = static_cast<float>(size * 18);
    glScalef(s, s, s);
    glTranslatef(5, 6, 0);
    drawGlfText(text, static_cast<float>(x), static_cast<float>(y), 0);
    unbindGlfFont();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFlush();
}
