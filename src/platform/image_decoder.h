// The picture decoder behind image textures: a JPEG file becomes a pixel array
// in the layout the texture loader reads (blue-green-red bytes, signed pitch).
#pragma once

#include <cstddef>
#include <vector>

namespace platform {

// A decoded picture. Pixels are blue, green, red bytes (24 bits per pixel) or
// blue, green, red, alpha (32). `pitch` is the signed byte distance from one
// row to the next going down the picture: negative for a bottom-up array, in
// which `topRow` points at the last row in memory. After a failed decode every
// field is zero or null.
struct DecodedImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::ptrdiff_t pitch = 0;
    const unsigned char* topRow = nullptr;
    std::vector<unsigned char> storage; // owns the pixels that topRow points into
    // False when the file held only part of the picture (cut short, damaged
    // data): the decoder filled in the rest.
    bool whole = false;
};

enum class RowOrder { TopDown, BottomUp };

// Decodes the JPEG file at `path` into 24-bit pixels, whatever its colour
// space (grey pictures come out as equal blue, green and red; CMYK and YCCK
// ones as image viewers show them), turned as its EXIF orientation says it is
// to be shown. A file cut short gives the part it holds, the rest filled in
// and `whole` false. A missing or corrupt file gives an empty DecodedImage with
// nothing reported; a path that is not a regular file, a file or picture too
// large to take in (over 64 M pixels) gives one with a debug line saying why.
DecodedImage decodeImageFile(const char* path, RowOrder order = RowOrder::TopDown);

} // namespace platform
