// JPEG decoding for image textures with libjpeg-turbo's TurboJPEG API.
#include "platform/image_decoder.h"

#include <turbojpeg.h>

#include <cstdio>
#include <memory>

namespace platform {

namespace {

// Reads a whole file; an empty vector when it cannot be opened or read.
std::vector<unsigned char> readFile(const char* path) {
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return bytes;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<std::size_t>(size));
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                bytes.clear();
        }
    }
    std::fclose(file);
    return bytes;
}

// Pictures beyond this many pixels are refused rather than allocated (a
// corrupt header can announce up to 65535 x 65535).
constexpr long long maxPixels = 64LL * 1024 * 1024;

} // namespace

DecodedImage decodeImageFile(const char* path, RowOrder order) {
    DecodedImage image;
    std::vector<unsigned char> jpeg = readFile(path);
    if (jpeg.empty())
        return image;

    std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
    if (!decoder)
        return image;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decoder.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()),
                            &width, &height, &subsampling, &colorspace) != 0)
        return image;
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > maxPixels)
        return image;

    // TurboJPEG wants a positive pitch; a bottom-up array is asked for with
    // TJFLAG_BOTTOMUP and then described by a negative pitch from its last row.
    const int pitch = width * 3;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(pitch) * height);
    const int flags = order == RowOrder::BottomUp ? TJFLAG_BOTTOMUP : 0;
    // A warning (such as a file cut short) still leaves a whole picture, with
    // the missing part filled in by the decoder; only errors are failures.
    if (tjDecompress2(decoder.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()),
                      pixels.data(), width, pitch, height, TJPF_BGR, flags) != 0 &&
        tjGetErrorCode(decoder.get()) != TJERR_WARNING)
        return image;

    image.width = width;
    image.height = height;
    image.bitsPerPixel = 24;
    image.storage = std::move(pixels);
    if (order == RowOrder::BottomUp) {
        image.pitch = -pitch;
        image.topRow = image.storage.data() + static_cast<std::size_t>(pitch) * (height - 1);
    } else {
        image.pitch = pitch;
        image.topRow = image.storage.data();
    }
    return image;
}

} // namespace platform
