// JPEG decoding for image textures with libjpeg-turbo's TurboJPEG API: colour
// JPEGs of any colour space (grey, YCbCr, RGB, CMYK, YCCK) become 24-bit
// blue-green-red pixels, turned upright as the file's EXIF orientation asks.
#include "platform/image_decoder.h"

#include "platform/file_bytes.h"
#include "platform/services.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

namespace platform {

namespace {

// Pictures beyond this many pixels are refused rather than allocated (a
// corrupt header can announce up to 65535 x 65535): 64 M pixels, such as
// 8192 x 8192, take 192 MB decoded and as much again as texels.
constexpr long long maxPixels = 64LL * 1024 * 1024;

std::uint16_t readU16be(const unsigned char* b) {
    return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
}

// What the file's markers before its scan data say beyond what TurboJPEG
// reports.
struct JpegMarkers {
    bool adobe = false;  // an Adobe APP14 segment: CMYK is stored inverted
    int orientation = 1; // EXIF orientation 1 to 8; 1 (as stored) when absent
};

// The orientation tag (0x0112) of IFD0 in an EXIF block ("Exif\0\0" and a TIFF
// structure, either byte order); 1 when it is missing or out of range.
int exifOrientation(const unsigned char* exif, std::size_t size) {
    if (size < 14 || std::memcmp(exif, "Exif\0\0", 6) != 0)
        return 1;
    const unsigned char* tiff = exif + 6;
    const std::size_t tiffSize = size - 6;
    const bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return 1;
    auto u16 = [&](std::size_t at) {
        return bigEndian ? readU16be(tiff + at)
                         : static_cast<std::uint16_t>(tiff[at] | tiff[at + 1] << 8);
    };
    auto u32 = [&](std::size_t at) {
        return bigEndian ? std::uint32_t{readU16be(tiff + at)} << 16 | readU16be(tiff + at + 2)
                         : readU32le(tiff + at);
    };
    const std::uint32_t ifd = u32(4);
    if (ifd > tiffSize - 2)
        return 1;
    const unsigned entries = u16(ifd);
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = ifd + 2 + 12 * std::size_t{i};
        if (entry + 12 > tiffSize)
            return 1;
        // Tag, type SHORT (3), count 1, the value in the first two bytes.
        if (u16(entry) == 0x0112 && u16(entry + 2) == 3 && u32(entry + 4) == 1) {
            const int value = u16(entry + 8);
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

// Walks the marker segments from the start of the file to the scan data.
JpegMarkers readMarkers(const std::vector<unsigned char>& jpeg) {
    JpegMarkers markers;
    std::size_t at = 2; // after SOI
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const unsigned char marker = jpeg[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // start of scan, end of image
            break;
        const std::size_t length = readU16be(&jpeg[at + 2]);
        if (length < 2 || at + 2 + length > jpeg.size())
            break;
        const unsigned char* payload = &jpeg[at + 4];
        const std::size_t payloadSize = length - 2;
        if (marker == 0xE1 && markers.orientation == 1)
            markers.orientation = exifOrientation(payload, payloadSize);
        else if (marker == 0xEE && payloadSize >= 5 && std::memcmp(payload, "Adobe", 5) == 0)
            markers.adobe = true;
        at += 2 + length;
    }
    return markers;
}

// CMYK pixels to blue, green, red as image viewers show them, with no colour
// profile: each colour is its ink's complement times the black's complement.
// Adobe's files store every ink inverted (255 = no ink).
void cmykToBgr(const std::vector<unsigned char>& cmyk, bool inverted,
               std::vector<unsigned char>& bgr) {
    const std::size_t pixels = cmyk.size() / 4;
    for (std::size_t p = 0; p < pixels; ++p) {
        const unsigned char* in = &cmyk[4 * p];
        auto paper = [&](int channel) { return inverted ? in[channel] : 255 - in[channel]; };
        const int white = paper(3);
        for (int c = 0; c < 3; ++c) // cyan → red, magenta → green, yellow → blue
            bgr[3 * p + 2 - c] = static_cast<unsigned char>((paper(c) * white + 127) / 255);
    }
}

// The stored picture (width x height, 3 bytes a pixel, top row first) as it
// is to be shown under EXIF orientation 2 to 8; `width` and `height` become
// the shown size.
std::vector<unsigned char> orient(const std::vector<unsigned char>& stored, int& width, int& height,
                                  int orientation) {
    const int w = width, h = height;
    const bool turned = orientation >= 5; // 5 to 8 exchange the sides
    const int shownWidth = turned ? h : w, shownHeight = turned ? w : h;
    std::vector<unsigned char> shown(stored.size());
    for (int y = 0; y < shownHeight; ++y) {
        for (int x = 0; x < shownWidth; ++x) {
            int sx = x, sy = y; // the stored pixel shown at (x, y)
            switch (orientation) {
            case 2: // mirrored left-right
                sx = w - 1 - x;
                break;
            case 3: // turned 180°
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4: // mirrored top-bottom
                sy = h - 1 - y;
                break;
            case 5: // transposed
                sx = y;
                sy = x;
                break;
            case 6: // turned 90° clockwise to show
                sx = y;
                sy = h - 1 - x;
                break;
            case 7: // transversed
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            case 8: // turned 90° anticlockwise
                sx = w - 1 - y;
                sy = x;
                break;
            default:
                break;
            }
            std::memcpy(&shown[3 * (static_cast<std::size_t>(y) * shownWidth + x)],
                        &stored[3 * (static_cast<std::size_t>(sy) * w + sx)], 3);
        }
    }
    width = shownWidth;
    height = shownHeight;
    return shown;
}

void reportRefusal(const char* path, const std::string& reason) {
    debugOutput((std::string(path) + ": picture not shown, " + reason + "\n").c_str());
}

// Decodes into top-down blue-green-red rows; false when the file cannot be
// shown, `whole` false when the decoder had to fill in part of it. A failed
// allocation is a refused picture.
bool decode(const char* path, const std::vector<unsigned char>& jpeg, int& width, int& height,
            std::vector<unsigned char>& pixels, bool& whole) {
    std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
    if (!decoder)
        return false;
    const auto size = static_cast<unsigned long>(jpeg.size());
    int subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decoder.get(), jpeg.data(), size, &width, &height, &subsampling,
                            &colorspace) != 0)
        return false;
    if (width <= 0 || height <= 0)
        return false;
    if (static_cast<long long>(width) * height > maxPixels) {
        reportRefusal(path, std::to_string(width) + " x " + std::to_string(height) +
                                " pixels is over the decoder's limit of 64 M pixels");
        return false;
    }
    const JpegMarkers markers = readMarkers(jpeg);
    const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    try {
        // CMYK and YCCK files decode only to CMYK pixels.
        std::vector<unsigned char> decoded(static_cast<std::size_t>(width) * height *
                                           (cmyk ? 4 : 3));
        // A warning (such as a file cut short) still leaves a full-size picture,
        // with the missing part filled in by the decoder; only errors fail.
        whole = tjDecompress2(decoder.get(), jpeg.data(), size, decoded.data(), width, 0, height,
                              cmyk ? TJPF_CMYK : TJPF_BGR, 0) == 0;
        if (!whole && tjGetErrorCode(decoder.get()) != TJERR_WARNING)
            return false;
        if (cmyk) {
            pixels.resize(static_cast<std::size_t>(width) * height * 3);
            cmykToBgr(decoded, markers.adobe, pixels);
        } else {
            pixels = std::move(decoded);
        }
        if (markers.orientation != 1)
            pixels = orient(pixels, width, height, markers.orientation);
    } catch (const std::bad_alloc&) {
        reportRefusal(path, "not enough memory for its pixels");
        return false;
    }
    return true;
}

} // namespace

DecodedImage decodeImageFile(const char* path, RowOrder order) {
    DecodedImage image;
    FileProblem problem = FileProblem::none;
    std::vector<unsigned char> jpeg = readWholeFile(path, problem);
    // A missing file is silent by design; a path that is there but cannot be
    // read says why.
    if (problem != FileProblem::none && problem != FileProblem::missing)
        reportRefusal(path, describeFileProblem(problem));
    if (jpeg.empty())
        return image;

    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    bool whole = false;
    if (!decode(path, jpeg, width, height, pixels, whole))
        return image;

    const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(width) * 3;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = 24;
    image.whole = whole;
    image.storage = std::move(pixels);
    if (order == RowOrder::BottomUp) {
        // The same rows in the other order, described by a negative pitch from
        // the top row, which is now last in memory.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(image.storage.begin() + top * pitch,
                             image.storage.begin() + (top + 1) * pitch,
                             image.storage.begin() + bottom * pitch);
        image.pitch = -pitch;
        image.topRow = image.storage.data() + pitch * (height - 1);
    } else {
        image.pitch = pitch;
        image.topRow = image.storage.data();
    }
    return image;
}

} // namespace platform
