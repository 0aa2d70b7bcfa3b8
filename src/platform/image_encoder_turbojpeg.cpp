// JPEG encoding with libjpeg-turbo's TurboJPEG API; see image_encoder.h.
#include "platform/image_encoder.h"

#include <turbojpeg.h>

#include <cstdio>
#include <memory>

namespace platform {

// Compresses the whole picture in memory before opening the file, so a failed compression leaves
// whatever is at `path` untouched.
bool encodeJpegFile(const char* path, const unsigned char* rgb, int width, int height,
                    int quality) {
    std::unique_ptr<void, int (*)(tjhandle)> encoder(tjInitCompress(), tjDestroy);
    if (!encoder)
        return false;
    // Null makes TurboJPEG allocate the output itself, so tjFree must release it on both paths
    // below.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(encoder.get(), rgb, width, width * 3, height, TJPF_RGB, &jpeg, &size,
                    TJSAMP_444, quality, 0) != 0) {
        tjFree(jpeg);
        return false;
    }
    std::FILE* file = std::fopen(path, "wb");
    bool written = file && std::fwrite(jpeg, 1, size, file) == size;
    // fclose flushes buffered bytes and can fail on a full disk; it stands before `written` so
    // that a short write still closes the file.
    if (file)
        written = std::fclose(file) == 0 && written;
    tjFree(jpeg);
    return written;
}

} // namespace platform
