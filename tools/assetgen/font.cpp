// demofont.glf: DejaVu Sans Bold rasterised with FreeType into a
// luminance-alpha atlas, codes -128..126 (the upper half of Windows-1252 as
// signed bytes, then control codes with zero width, then ASCII 32..126). At a
// larger scale every texel size is that many times larger and the glyphs are
// rasterised at that size, while the glyph records keep the sizes in font units
// of scale 1, so text is laid out exactly as with the original font.
#include "assetgen.h"
#include "canvas.h"
#include "glf_format.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace {

// Em size of the rasterised glyphs, in texels. printText draws one font unit
// as 27 screen pixels at the loading screen's size 1.5, so with emUnits
// font units per em a texel lands at 27 * emUnits / emTexels = 0.89 pixels:
// slightly minified, which linear filtering renders cleanly.
constexpr int emTexels = 32;
// Em size in font units. The cell spans ascender to descender (1.16 em), so
// the title line drawn from y = -2.5 ends a few pixels above the progress bar,
// and the caption drawn from y = -4.5 has its capitals start just below it.
constexpr float emUnits = 1.05f;
constexpr int atlasWidth = 512;
constexpr int cellGap = 2; // empty texels between cells, so filtering never bleeds

// Unicode code points of the bytes 0x80..0x9F in Windows-1252; 0 where the
// code page leaves the byte undefined. 0xA0..0xFF equal their code points.
constexpr unsigned cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

unsigned codePointOf(int code) {
    unsigned byte = unsigned(code) & 0xFF;
    if (byte < 32 || byte == 127)
        return 0;
    if (byte >= 0x80 && byte < 0xA0)
        return cp1252High[byte - 0x80];
    return byte;
}

} // namespace

Bytes makeFont(int scale) {
    Typeface typeface(fontPath());
    FT_Face face = static_cast<FT_Face>(typeface.face());
    // The layout (advances, cell height, atlas width) in the texels of scale
    // 1, then multiplied by the scale.
    FT_Set_Pixel_Sizes(face, 0, emTexels);
    int ascender = int(std::ceil(face->size->metrics.ascender / 64.0)) * scale;
    int descender = int(std::ceil(-face->size->metrics.descender / 64.0)) * scale;
    int cellHeight = ascender + descender;
    const int gap = cellGap * scale;

    GlfFile font;
    font.firstChar = -128;
    font.lastChar = 126;
    font.texWidth = atlasWidth * scale;

    struct Cell {
        int x, y, advance;
        unsigned codePoint;
    };
    std::vector<Cell> cells;
    int penX = gap, penY = gap;
    for (int code = font.firstChar; code <= font.lastChar; ++code) {
        unsigned cp = codePointOf(code);
        int advance = 0;
        if (cp && FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0)
            advance = int(face->glyph->advance.x / 64) * scale;
        if (advance > 0 && penX + advance + gap > font.texWidth) {
            penX = gap;
            penY += cellHeight + gap;
        }
        cells.push_back({penX, penY, advance, advance > 0 ? cp : 0});
        if (advance > 0)
            penX += advance + gap;
    }
    // The original's atlas height, a power of two, times the scale: the glyph
    // records' texture coordinates then come out as the original's.
    const int neededAtScale1 = (penY + cellHeight + gap) / scale;
    int heightAtScale1 = 1;
    while (heightAtScale1 < neededAtScale1)
        heightAtScale1 *= 2;
    font.texHeight = heightAtScale1 * scale;

    // White luminance everywhere; coverage goes into alpha.
    std::vector<float> alpha(size_t(font.texWidth) * font.texHeight, 0.f);
    // Sizes in font units from the texels of scale 1 (every layout size is a
    // multiple of the scale), so they are the original's to the last bit.
    const float unitsPerTexel = emUnits / emTexels;
    const float cellUnits = float(cellHeight / scale) * unitsPerTexel;
    FT_Set_Pixel_Sizes(face, 0, emTexels * scale);
    for (const Cell& cell : cells) {
        GlfGlyph g{float(cell.advance / scale) * unitsPerTexel, cellUnits, 0, 0, 0, 0};
        if (cell.codePoint) {
            g.s0 = float(cell.x) / font.texWidth;
            g.s1 = float(cell.x + cell.advance) / font.texWidth;
            g.t0 = float(cell.y) / font.texHeight;
            g.t1 = float(cell.y + cellHeight) / font.texHeight;
            if (FT_Load_Char(face, cell.codePoint, FT_LOAD_RENDER) == 0) {
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                int left = cell.x + face->glyph->bitmap_left;
                int top = cell.y + ascender - face->glyph->bitmap_top;
                // Ink is kept inside the glyph's cell: the quad shows nothing beyond it.
                for (int r = 0; r < int(bitmap.rows); ++r)
                    for (int c = 0; c < int(bitmap.width); ++c) {
                        int x = left + c, y = top + r;
                        if (x < cell.x || x >= cell.x + cell.advance || y < cell.y ||
                            y >= cell.y + cellHeight)
                            continue;
                        alpha[size_t(y) * font.texWidth + x] =
                            bitmap.buffer[r * bitmap.pitch + c] / 255.f;
                    }
            }
        }
        font.glyphs.push_back(g);
    }
    font.texels.resize(alpha.size() * 2);
    for (size_t i = 0; i < alpha.size(); ++i) {
        font.texels[2 * i] = 255;
        font.texels[2 * i + 1] = uint8_t(std::lround(alpha[i] * 255));
    }
    return encodeGlf(font);
}
