// GLWrapper::Texture: a small value handle on a mipmapped OpenGL texture made
// from an image file. Copies share the texture; nothing ever deletes it.
#pragma once

#include "platform/image_decoder.h"

#include <vector>

namespace GLWrapper {

class Texture {
  public:
    // Decodes `fileName` (relative to the working directory) and uploads it
    // with mipmaps (scaled to powers of two), leaving the texture bound. Without a current GL
    // context only the picture is decoded (width and height set, no name). A missing or undecodable
    // file gives width = height = 0 and a texture name with no image (drawing with it shows
    // untextured geometry).
    explicit Texture(const char* fileName);
    // The texture of the data file `name` from the chosen set
    // (assets/data_set.h): its high-resolution file, or where that set is not
    // chosen or its file does not decode whole (missing, damaged or cut short:
    // given up, with its line on stderr), the original file as Texture(name)
    // reads it. A high-resolution picture is uploaded at its own size.
    static Texture ofDataFile(const char* name);
    Texture(const Texture& other) = default; // shares glName, no GL call
    ~Texture() = default;                    // releases nothing

    // GL state of the texture object and of texturing; the handle itself is
    // never changed, so drawing routines take a Texture by const reference.
    void setClamp() const;  // both wrap modes GL_CLAMP
    void setRepeat() const; // both wrap modes GL_REPEAT
    void enable() const;    // GL_TEXTURE_2D on, this texture bound
    void disable() const;   // GL_TEXTURE_2D off, binding kept

    int width = 0; // decoded picture size in pixels, not GLU's rescaled size
    int height = 0;
    unsigned glName = 0;

  private:
    // How the picture becomes the texture's images. powerOfTwo: as GLU's
    // mipmap builder makes them, each side first scaled to a power of two
    // (1024 x 768 becomes 1024 x 1024), which is how the original files have
    // always looked. ownSize: the picture at its own size, the context
    // generating the smaller levels (a high-resolution picture keeps every
    // texel; where the context is older than OpenGL 2.0, powerOfTwo).
    enum class Upload { powerOfTwo, ownSize };
    // Uploads a decoded picture as Texture(fileName) does.
    explicit Texture(platform::DecodedImage picture, Upload upload = Upload::powerOfTwo);
};

// The texel rows that the texture receives: red, green, blue(, alpha) bytes,
// tightly packed, the picture's top row first, from a decoded picture of 24 or
// 32 bits per pixel whose rows are at least a row apart. `components` is set
// to 3 or 4; other depths (or overlapping rows) give an empty result with
// `components` 0.
std::vector<unsigned char> packTexels(const platform::DecodedImage& picture, int& components);

} // namespace GLWrapper
