// Writer and validating reader of the .glf bitmap-font file.
#include "glf_format.h"

#include <cmath>

// A font becomes six header integers, 24 bytes per glyph and the raw texels, and is read back in
// that order. The writer copies the fields unchecked, so the glyph and texel counts must already
// agree with the header; the reader derives both sizes from the header and demands an exact match.
Bytes encodeGlf(const GlfFile& font) {
    Bytes out;
    for (int32_t v : {font.textureSlot, font.texWidth, font.texHeight, font.firstChar,
                      font.lastChar, font.glyphTableSlot})
        platform::appendI32le(out, v);
    for (const GlfGlyph& g : font.glyphs)
        for (float v : {g.width, g.height, g.s0, g.t0, g.s1, g.t1})
            platform::appendF32le(out, v);
    out.insert(out.end(), font.texels.begin(), font.texels.end());
    return out;
}

std::string decodeGlf(const Bytes& bytes, GlfFile& font) {
    if (bytes.size() < 24)
        return "file shorter than its 24-byte header";
    platform::ByteCursor in(bytes);
    font.textureSlot = in.i32();
    font.texWidth = in.i32();
    font.texHeight = in.i32();
    font.firstChar = in.i32();
    font.lastChar = in.i32();
    font.glyphTableSlot = in.i32();
    // These limits also keep the texel size computed below small, at most 2 * 8192 * 8192 bytes.
    if (font.texWidth <= 0 || font.texHeight <= 0 || font.texWidth > 8192 || font.texHeight > 8192)
        return "texel image size out of range";
    if (font.lastChar < font.firstChar || font.lastChar - font.firstChar >= 65536)
        return "character range empty or too large";
    int64_t count = int64_t(font.lastChar) - font.firstChar + 1;
    int64_t texelBytes = 2 * int64_t(font.texWidth) * font.texHeight;
    // Codes -128..126 give 255 records, 6120 bytes; a 512 x 256 image adds 262144, so exactly
    // 268264 must remain.
    if (int64_t(in.left()) != count * 24 + texelBytes)
        return "file size does not match header";
    font.glyphs.resize(static_cast<size_t>(count));
    for (GlfGlyph& g : font.glyphs) {
        g = readGlfGlyph(in);
        for (float v : {g.width, g.height, g.s0, g.t0, g.s1, g.t1})
            if (!std::isfinite(v))
                return "non-finite glyph value";
        if (g.width < 0 || g.height < 0)
            return "negative glyph size";
        for (float v : {g.s0, g.t0, g.s1, g.t1})
            if (v < 0 || v > 1)
                return "glyph texture coordinate outside 0..1";
    }
    // Counted back from the end, which the exact size check makes the first byte after the
    // records.
    font.texels.assign(bytes.end() - texelBytes, bytes.end());
    return "";
}
