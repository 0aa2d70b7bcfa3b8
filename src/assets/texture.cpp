// Image textures: decode, reorder to RGB(A) top row first, build mipmaps.
#include "assets/texture.h"

#include "assets/data_set.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace GLWrapper {

std::vector<unsigned char> packTexels(const platform::DecodedImage& picture, int& components) {
    components = picture.bitsPerPixel / 8;
    // Rows closer than one row's bytes would overlap: not a picture.
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(picture.width) * components;
    if ((components != 3 && components != 4) || picture.width <= 0 || picture.height <= 0 ||
        !picture.topRow || (picture.pitch < rowBytes && -picture.pitch < rowBytes)) {
        components = 0;
        return {};
    }
    const std::size_t w = static_cast<std::size_t>(picture.width);
    const std::size_t n = static_cast<std::size_t>(components);
    std::vector<unsigned char> texels(w * picture.height * n);
    for (int i = 0; i < picture.height; ++i) {
        const unsigned char* row = picture.topRow + i * picture.pitch;
        unsigned char* out = texels.data() + i * w * n;
        // The decoder gives blue, green, red(, alpha); the texture wants red
        // first. 32-bit pixels get the same exchange so their colours are true.
        for (std::size_t j = 0; j < w; ++j) {
            out[j * n + 0] = row[j * n + 2];
            out[j * n + 1] = row[j * n + 1];
            out[j * n + 2] = row[j * n + 0];
            if (n == 4)
                out[j * n + 3] = row[j * n + 3];
        }
    }
    return texels;
}

Texture::Texture(const char* fileName) : Texture(platform::decodeImageFile(fileName)) {}

Texture Texture::ofDataFile(const char* name) {
    const std::string path = dataSet::pathOf(name);
    platform::DecodedImage picture = platform::decodeImageFile(path.c_str());
    if (path == name)
        return Texture(std::move(picture));
    if (!picture.whole) {
        dataSet::giveUp(name);
        return Texture(platform::decodeImageFile(name));
    }
    return Texture(std::move(picture), Upload::ownSize);
}

namespace {

// Whether the context takes textures of any size with mipmaps it generates
// itself: OpenGL 2.0 and later ("4.5 (Compatibility Profile) Mesa ..." reads
// as 4), or under the fixed-function layer OpenGL ES 3.0 and later ("OpenGL
// ES 3.2 Mesa ..."; WebGL 1 reads as "OpenGL ES 2.0 (WebGL 1.0)": no mipmaps
// there but of powers of two).
bool takesAnySize() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version)
        return false;
    const char* es = "OpenGL ES ";
    if (std::strncmp(version, es, std::strlen(es)) == 0)
        return std::atoi(version + std::strlen(es)) >= 3;
    return std::atoi(version) >= 2;
}

} // namespace

Texture::Texture(platform::DecodedImage picture, Upload upload) {
    int components = 0;
    std::vector<unsigned char> texels;
    // The texels take as much memory again as the decoded picture; without
    // it the texture is left empty, as for an undecodable file.
    try {
        texels = packTexels(picture, components);
    } catch (const std::bad_alloc&) {
        components = 0;
    }
    if (components != 0) {
        width = picture.width;
        height = picture.height;
    }
    picture = {};

    glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    // Without a current context (the show's window could not be made) OpenGL
    // calls do nothing, but GLU's mipmap builder reads the GL version string
    // and would crash on its null: the texture then stays a name without image.
    const bool contextCurrent = glGetString(GL_VERSION) != nullptr;
    if (components != 0 && contextCurrent) {
        // Rows are tightly packed; a row length that is not a multiple of 4
        // bytes would be skewed at OpenGL's default alignment.
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLenum format = components == 3 ? GL_RGB : GL_RGBA;
        if (upload == Upload::ownSize && takesAnySize()) {
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
            glTexImage2D(GL_TEXTURE_2D, 0, components, width, height, 0, format, GL_UNSIGNED_BYTE,
                         texels.data());
        } else {
            gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format, GL_UNSIGNED_BYTE,
                              texels.data());
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture::setClamp() const {
    glBindTexture(GL_TEXTURE_2D, glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

void Texture::setRepeat() const {
    glBindTexture(GL_TEXTURE_2D, glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void Texture::enable() const {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, glName);
}

void Texture::disable() const {
    glDisable(GL_TEXTURE_2D);
}

} // namespace GLWrapper
