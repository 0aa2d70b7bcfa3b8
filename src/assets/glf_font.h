// Bitmap fonts in the .glf format: loading into a texture, the current font,
// and drawing text as textured quads; printText is the one-call caption print.
#pragma once

#include "platform/file_bytes.h"

#include <vector>

// One glyph rectangle, in font units and texture coordinates.
struct GlfGlyph {
    float width;  // also the pen advance
    float height; // measured downward from the pen
    float s0, t0; // texture coordinate of the upper-left corner
    float s1, t1; // texture coordinate of the lower-right corner
};

// Reads one 24-byte glyph record of a .glf file: six little-endian floats in
// the order of the fields above.
inline GlfGlyph readGlfGlyph(platform::ByteCursor& in) {
    GlfGlyph g;
    g.width = in.f32();
    g.height = in.f32();
    g.s0 = in.f32();
    g.t0 = in.f32();
    g.s1 = in.f32();
    g.t1 = in.f32();
    return g;
}

struct GlfFont {
    unsigned texture = 0; // GL texture name that holds the luminance-alpha image
    int texWidth = 0;     // texel image size
    int texHeight = 0;
    int firstChar = 0;            // character code of glyphs[0]
    int lastChar = -1;            // character code of glyphs.back()
    std::vector<GlfGlyph> glyphs; // lastChar - firstChar + 1 records; empty when none
};

// The font drawGlfText uses; null when none is current.
extern GlfFont* currentGlfFont;

// Reads the .glf file into `font` and uploads its texel image into the
// texture named `texture` (clamped, linear, no mipmaps; sets the texture
// environment to GL_MODULATE and leaves `texture` bound). Returns 1. Returns 0
// with `font` and all GL state untouched when the file cannot be opened, its
// header cannot describe a font (last code below first, negative image size
// or one beyond GL_MAX_TEXTURE_SIZE) or it is shorter than its header announces.
int loadGlfFont(GlfFont* font, const char* fileName, unsigned texture);

// loadGlfFont of dataFile::font from the chosen set (assets/data_set.h): its
// high-resolution file, or where that set is not chosen or its file does not
// load (given up, with its line on stderr), the original file.
int loadDataFont(GlfFont* font, unsigned texture);

// Makes `font` current if it has glyphs (else no font is current) and binds
// its texture to GL_TEXTURE_2D either way.
void bindGlfFont(GlfFont* font);

// No font is current afterwards; the texture binding is left alone.
void unbindGlfFont();

// Draws `text` as one GL_QUADS batch with the current font, pen at (x, y, z)
// moving right by each glyph's width. Bytes are signed character codes; codes
// without a glyph draw nothing and do not move the pen. Without a current
// font, makes no GL call at all.
void drawGlfText(const char* text, float x, float y, float z);

// Prints `text` with the show's font file, dataFile::font from the chosen set
// (loadDataFont, on every call, into texture name 0) at pen ((x + 5) × s,
// (y + 6) × s) of a 1024 × 768 space with y up, one font unit being
// s = size × 18 units; the current colour modulates the glyphs and blending
// uses their alpha. Leaves GL_TEXTURE_2D and GL_BLEND on (SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA), both matrices identity, and matrix mode GL_PROJECTION
// with texture 0 bound after drawing, or GL_MODELVIEW with the binding
// unchanged when the font cannot be loaded (then nothing is drawn).
void printText(double x, double y, double size, const char* text);
