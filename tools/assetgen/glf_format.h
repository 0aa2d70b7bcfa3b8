// The .glf bitmap-font file: a header, one glyph record per character code
// from firstChar to lastChar, then a luminance-alpha texel image.
#pragma once

#include "byte_io.h"

#include <string>

struct GlfGlyph {
    float width;  // font units; also the pen advance
    float height; // font units, downward from the pen
    float s0, t0; // texture coordinates of the upper-left corner
    float s1, t1; // texture coordinates of the lower-right corner
};

struct GlfFile {
    int texWidth = 0;
    int texHeight = 0;
    int firstChar = 0;
    int lastChar = -1;
    std::vector<GlfGlyph> glyphs; // lastChar - firstChar + 1 records
    Bytes texels;                 // 2 * texWidth * texHeight bytes, first row at t = 0
};

Bytes encodeGlf(const GlfFile& font);

// Parses `bytes` into `font`. Returns "" when the file is usable, otherwise
// what is wrong (short file, bad counts, texture coordinates outside 0..1,
// negative or non-finite sizes).
std::string decodeGlf(const Bytes& bytes, GlfFile& font);
