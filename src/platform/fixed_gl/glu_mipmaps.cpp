// gluBuild2DMipmaps for the fixed-function layer: the image scaled to powers
// of two as GLU scales it, then halved level by level, each level uploaded
// through the layer's glTexImage2D.
#include "platform/fixed_gl/fixed_gl.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace fixedGl {

namespace {

constexpr int gluInvalidEnum = 100900;
constexpr int gluInvalidValue = 100901;

int formatComponents(GLenum format) {
    switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
        return 1;
    case GL_LUMINANCE_ALPHA:
        return 2;
    case GL_RGB:
        return 3;
    case GL_RGBA:
        return 4;
    default:
        return 0;
    }
}

// GLU's power of two for a side: the nearer one, where a side whose two
// leading bits are set (such as 768 or 3) goes up (768 -> 1024, 600 -> 512).
int nearestPowerOfTwo(int size) {
    int power = 1;
    for (unsigned rest = static_cast<unsigned>(size);; rest >>= 1, power *= 2) {
        if (rest == 1)
            return power;
        if (rest == 3)
            return power * 4;
    }
}

// An image of floats, `components` per texel, rows bottom first.
struct Image {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<float> texels;

    float* at(int x, int y) {
        return &texels[(static_cast<std::size_t>(y) * width + x) * components];
    }
};

// Resamples one axis to `to` texels, each the mean of the old texels under
// its footprint, weighted by how much of each it covers: a box filter,
// which GLU's mipmap builder applies to magnify as well as to minify.
Image scaleAxis(Image& in, int to, bool alongX) {
    const int from = alongX ? in.width : in.height;
    Image out{alongX ? to : in.width, alongX ? in.height : to, in.components, {}};
    out.texels.assign(static_cast<std::size_t>(out.width) * out.height * out.components, 0.0f);
    const int across = alongX ? in.height : in.width;
    const double ratio = static_cast<double>(from) / to;
    std::vector<std::pair<int, double>> taps; // old texels and their weights
    for (int i = 0; i < to; ++i) {
        const double low = i * ratio, high = (i + 1) * ratio;
        taps.clear();
        for (int j = static_cast<int>(low); j < high && j < from; ++j)
            taps.push_back({j, (std::min<double>(high, j + 1) - std::max<double>(low, j)) / ratio});
        for (int k = 0; k < across; ++k) {
            float* target = alongX ? out.at(i, k) : out.at(k, i);
            for (const auto& [j, weight] : taps) {
                const float* source = alongX ? in.at(j, k) : in.at(k, j);
                for (int c = 0; c < in.components; ++c)
                    target[c] += static_cast<float>(source[c] * weight);
            }
        }
    }
    return out;
}

// The next mipmap level: each texel the rounded mean of the 2 x 2 texels
// below it, or of 2 x 1 once a side is down to 1.
std::vector<unsigned char> halve(const std::vector<unsigned char>& level, int width, int height,
                                 int components, int& newWidth, int& newHeight) {
    newWidth = std::max(1, width / 2);
    newHeight = std::max(1, height / 2);
    const int dx = width > 1 ? 1 : 0, dy = height > 1 ? 1 : 0;
    const int count = (dx + 1) * (dy + 1);
    std::vector<unsigned char> out(static_cast<std::size_t>(newWidth) * newHeight * components);
    auto texel = [&](int x, int y, int c) {
        return level[(static_cast<std::size_t>(y) * width + x) * components + c];
    };
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x)
            for (int c = 0; c < components; ++c) {
                const int x0 = 2 * x * dx, y0 = 2 * y * dy;
                int sum = texel(x0, y0, c) + texel(x0 + dx, y0 + dy, c);
                if (count == 4)
                    sum += texel(x0 + dx, y0, c) + texel(x0, y0 + dy, c);
                out[(static_cast<std::size_t>(y) * newWidth + x) * components + c] =
                    static_cast<unsigned char>((sum + count / 2) / count);
            }
    return out;
}

} // namespace

int build2DMipmaps(unsigned target, int components, int width, int height, unsigned format,
                   unsigned type, const void* pixels) {
    const int n = formatComponents(format);
    if (width < 1 || height < 1 || components < 1 || components > 4)
        return gluInvalidValue;
    if (target != GL_TEXTURE_2D || n == 0 || type != GL_UNSIGNED_BYTE || n != components)
        return gluInvalidEnum;
    if (!pixels)
        return gluInvalidValue;

    GLint alignment = 4, maxSize = 0;
    getIntegers(GL_UNPACK_ALIGNMENT, &alignment);
    getIntegers(GL_MAX_TEXTURE_SIZE, &maxSize);
    int w = nearestPowerOfTwo(width), h = nearestPowerOfTwo(height);
    while (maxSize > 0 && (w > maxSize || h > maxSize)) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }

    // The caller's rows, under its unpack alignment.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(width) * n + alignment - 1) / alignment * alignment;
    const unsigned char* bytes = static_cast<const unsigned char*>(pixels);
    std::vector<unsigned char> level(static_cast<std::size_t>(w) * h * n);
    if (w == width && h == height) {
        for (int y = 0; y < height; ++y)
            std::copy_n(bytes + y * rowBytes, static_cast<std::size_t>(width) * n,
                        &level[static_cast<std::size_t>(y) * width * n]);
    } else {
        Image image{width, height, n, {}};
        image.texels.resize(static_cast<std::size_t>(width) * height * n);
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < width * n; ++i)
                image.texels[static_cast<std::size_t>(y) * width * n + i] = bytes[y * rowBytes + i];
        Image across = scaleAxis(image, w, true);
        const Image scaled = scaleAxis(across, h, false);
        // Truncated, as GLU stores its means; the small allowance keeps a
        // whole value that the sums land a hair below.
        for (std::size_t i = 0; i < level.size(); ++i)
            level[i] = static_cast<unsigned char>(
                std::clamp(std::floor(scaled.texels[i] + 1e-3f), 0.0f, 255.0f));
    }

    pixelStore(GL_UNPACK_ALIGNMENT, 1);
    for (int k = 0;; ++k) {
        texImage2D(GL_TEXTURE_2D, k, components, w, h, 0, format, type, level.data());
        if (w == 1 && h == 1)
            break;
        int nw = 0, nh = 0;
        level = halve(level, w, h, n, nw, nh);
        w = nw;
        h = nh;
    }
    pixelStore(GL_UNPACK_ALIGNMENT, alignment);
    return 0;
}

} // namespace fixedGl
