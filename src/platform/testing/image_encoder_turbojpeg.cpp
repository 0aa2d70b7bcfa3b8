// JPEG encoding with libjpeg-turbo's TurboJPEG API; see image_encoder.h.
#include "platform/image_encoder.h"

#include <turbojpeg.h>

#include <cstdio>
#include <memory>

namespace platform {

namespace {

// Compresses a block of pixels to JPEG in memory, then writes it to the named file. The RGB and
// CMYK entry points differ only in the pixel format they pass, which also sets the row length.
// Rows are tightly packed, and chroma is not subsampled.
bool encode(const char* path, const unsigned char* pixels, int width, int height, int quality,
            int pixelFormat) {
    std::unique_ptr<void, int (*)(tjhandle)> encoder(tjInitCompress(), tjDestroy);
    if (!encoder)
        return false;
    // Starting from null lets TurboJPEG allocate the output, which goes back through tjFree on
    // failure too.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(encoder.get(), pixels, width, width * tjPixelSize[pixelFormat], height,
                    pixelFormat, &jpeg, &size, TJSAMP_444, quality, 0) != 0) {
        tjFree(jpeg);
        return false;
    }
    std::FILE* file = std::fopen(path, "wb");
    bool written = file && std::fwrite(jpeg, 1, size, file) == size;
    // Closing flushes buffered data and can fail, so its result counts as well.
    if (file)
        written = std::fclose(file) == 0 && written;
    tjFree(jpeg);
    return written;
}

} // namespace

bool encodeJpegFile(const char* path, const unsigned char* rgb, int width, int height,
                    int quality) {
    return encode(path, rgb, width, height, quality, TJPF_RGB);
}

bool encodeCmykJpegFile(const char* path, const unsigned char* cmyk, int width, int height,
                        int quality) {
    // TurboJPEG stores CMYK pixels as YCCK, which writes the Adobe marker.
    return encode(path, cmyk, width, height, quality, TJPF_CMYK);
}

} // namespace platform
