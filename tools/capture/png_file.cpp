// PNG chunks by hand, image data compressed with zlib; the same pixels always
// give the same bytes.
#include "png_file.h"

#include "output_file.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

// Builds a whole PNG in memory and hands it to writeFile in one go. writePng flips and filters the
// rows, compresses them as a single zlib stream, then appends header, data and end chunks after
// the signature. Each chunk goes through putChunk, which writes its length and checksum in
// big-endian order.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char type[4],
              const std::vector<std::uint8_t>& data) {
    // The length counts the data alone, while the CRC covers type and data but not the length. An
    // empty chunk such as IEND has length 0 and a CRC over its four type bytes.
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    putBigEndian32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

bool writePng(const std::string& path, const std::uint8_t* rgbaBottomUp, int width, int height,
              std::string& error) {
    // Each row: filter type 2 ("up": difference to the row above), then RGB.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<size_t>(height));
    std::vector<std::uint8_t> row(rowBytes), above(rowBytes, 0);
    for (int y = 0; y < height; ++y) {
        // The last source row comes first: with height 3, y = 0 reads row 2.
        const std::uint8_t* src =
            rgbaBottomUp + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x)
            std::memcpy(&row[static_cast<size_t>(x) * 3], src + static_cast<size_t>(x) * 4, 3);
        std::uint8_t* dst = &raw[static_cast<size_t>(y) * (rowBytes + 1)];
        dst[0] = 2;
        // The difference wraps modulo 256, and a reader's addition wraps back: 10 below 250 is
        // stored as 16. The top row is set against zeros, so it is stored unchanged.
        for (size_t i = 0; i < rowBytes; ++i)
            dst[1 + i] = static_cast<std::uint8_t>(row[i] - above[i]);
        // The next row must be compared with these unfiltered pixels, not the differences. The old
        // buffer is fully overwritten in the next pass.
        row.swap(above);
    }
    // Goes into compress2 as the buffer's capacity and comes back as the bytes used, to which
    // `packed` is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) !=
        Z_OK) {
        error = "zlib failed";
        return false;
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    putBigEndian32(header, static_cast<std::uint32_t>(width));
    putBigEndian32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(),
                  {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter set, no interlace

    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> file(signature, signature + 8);
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", packed);
    putChunk(file, "IEND", {});

    return writeFile(path, file, error);
}
