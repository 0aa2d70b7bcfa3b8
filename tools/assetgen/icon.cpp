// The application icon: a square cut from the title picture around "VII",
// scaled down by area averaging and written as an 8-bit RGB PNG.
#include "assetgen.h"

#include <turbojpeg.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The square of the 1024 x 768 title picture that the icon shows (pixels).
constexpr int cropLeft = 302, cropTop = 220, cropSize = 420;

void putBigEndian(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void putChunk(Bytes& png, const char type[4], const Bytes& data) {
    putBigEndian(png, static_cast<uint32_t>(data.size()));
    const size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBigEndian(png, static_cast<uint32_t>(crc32(0, &png[typeAt], 4 + data.size())));
}

[[noreturn]] void failIcon(const char* what) {
    std::fprintf(stderr, "assetgen: icon: %s\n", what);
    std::exit(1);
}

} // namespace

Bytes makeIcon(const Bytes& title, int size) {
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> rgb(1024 * 768 * 3);
    if (!handle || tjDecompress2(handle, title.data(), title.size(), rgb.data(), 1024, 0, 768,
                                 TJPF_RGB, TJFLAG_ACCURATEDCT) != 0)
        failIcon("cannot decode the title picture");
    tjDestroy(handle);

    // Each icon pixel is the mean of the title pixels whose centres fall in
    // its share of the square: every source pixel counts once.
    Bytes raw; // PNG scanlines: filter type 0, then RGB
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);
        const int y0 = cropTop + y * cropSize / size, y1 = cropTop + (y + 1) * cropSize / size;
        for (int x = 0; x < size; ++x) {
            const int x0 = cropLeft + x * cropSize / size;
            const int x1 = cropLeft + (x + 1) * cropSize / size;
            for (int c = 0; c < 3; ++c) {
                unsigned sum = 0;
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx)
                        sum += rgb[(size_t(sy) * 1024 + sx) * 3 + c];
                const unsigned count = unsigned((y1 - y0) * (x1 - x0));
                raw.push_back(static_cast<uint8_t>((sum + count / 2) / count));
            }
        }
    }
    uLongf packedSize = compressBound(raw.size());
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), raw.size(), 9) != Z_OK)
        failIcon("zlib failed");
    packed.resize(packedSize);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBigEndian(header, static_cast<uint32_t>(size));
    putBigEndian(header, static_cast<uint32_t>(size));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}
