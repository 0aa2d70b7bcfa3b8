// Fuzzes the image texture loader (JPEG decode, texel packing, mipmap build).
#include "assets/texture.h"
#include "fuzz_input.h"

#include <GL/gl.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzContext();
    GLWrapper::Texture texture(writeFuzzInput(data, size));
    // The show keeps its few textures for the whole run; millions of runs must not.
    glDeleteTextures(1, &texture.glName);
    return 0;
}
