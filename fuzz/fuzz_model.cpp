// Fuzzes the .ebr model loader, then draws whatever it accepted.
#include "assets/model.h"
#include "fuzz_input.h"

#include <GL/gl.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzContext();
    Model model(writeFuzzInput(data, size));
    // Feedback mode sends every vertex through the arrays without rasterising.
    static GLfloat feedback[1 << 16];
    glFeedbackBuffer(sizeof feedback / sizeof *feedback, GL_3D, feedback);
    glRenderMode(GL_FEEDBACK);
    model.draw();
    glRenderMode(GL_RENDER);
    return 0;
}
