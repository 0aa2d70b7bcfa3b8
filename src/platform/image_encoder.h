// JPEG writing for test fixtures, fuzz seeds and benchmarks: the inverse of
// the texture decoder, so pictures can be made by code at run time.
#pragma once

namespace platform {

// Writes `rgb` (width × height pixels of red, green, blue bytes, rows tightly
// packed, top row first) as a baseline JPEG of the given quality (1..100)
// without chroma subsampling. Returns false when encoding or writing fails.
bool encodeJpegFile(const char* path, const unsigned char* rgb, int width, int height, int quality);

// Writes `cmyk` (four bytes a pixel, stored inverted as Adobe's files store
// them: 255 = no ink) as a YCCK JPEG with an Adobe marker, as print workflows
// make them.
bool encodeCmykJpegFile(const char* path, const unsigned char* cmyk, int width, int height,
                        int quality);

} // namespace platform
