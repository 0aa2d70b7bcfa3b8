// The .glf bitmap-font file: a header, one glyph record per character code
// from firstChar to lastChar, then a luminance-alpha texel image.
#pragma once

#include "assets/glf_font.h"
#include "byte_io.h"

#include <string>

// A font file's fields as written, for the generator and for tests that build
// good and broken fonts. The glyph records are the loader's own GlfGlyph.
struct GlfFile {
    int textureSlot = 0;    // ignored by the loader, which puts its texture name there
    int glyphTableSlot = 0; // ignored by the loader, which puts its glyph table there
    int texWidth = 0;
    int texHeight = 0;
    int firstChar = 0;
    int lastChar = -1;
    std::vector<GlfGlyph> glyphs; // lastChar - firstChar + 1 records in a good file
    Bytes texels;                 // 2 * texWidth * texHeight bytes, first row at t = 0
};

Bytes encodeGlf(const GlfFile& font);

// Parses `bytes` into `font`. Returns "" when the file is usable, otherwise
// what is wrong (short file, bad counts, texture coordinates outside 0..1,
// negative or non-finite sizes).
std::string decodeGlf(const Bytes& bytes, GlfFile& font);
