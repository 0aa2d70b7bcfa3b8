// Fuzzes the .glf font loader, then draws every character code with the result.
#include "assets/glf_font.h"
#include "fuzz_input.h"

#include <GL/gl.h>

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzContext();
    // One texture name serves every run, so an accepted font replaces the previous image.
    static GLuint texture = [] {
        GLuint name;
        glGenTextures(1, &name);
        return name;
    }();
    // Codes 1 to 255 fill indices 0 to 254, and the zero left at index 255 ends the string.
    // drawGlfText reads chars as signed, so 128 to 255 reach glyph codes -128 to -1.
    static const auto allCodes = [] {
        std::array<char, 256> text{};
        for (int i = 1; i < 256; ++i)
            text[i - 1] = static_cast<char>(i);
        return text;
    }();
    GlfFont font;
    if (loadGlfFont(&font, writeFuzzInput(data, size), texture)) {
        static GLfloat feedback[1 << 16];
        glFeedbackBuffer(sizeof feedback / sizeof *feedback, GL_3D, feedback);
        glRenderMode(GL_FEEDBACK);
        bindGlfFont(&font);
        drawGlfText(allCodes.data(), 0, 0, 0);
        unbindGlfFont();
        glRenderMode(GL_RENDER);
    }
    return 0;
}
