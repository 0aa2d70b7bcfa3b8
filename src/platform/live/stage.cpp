// The stage framebuffer and its sharp scaled copy to the window; see stage.h.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/live/stage.h"

#include "platform/report_error.h"

#include <GL/glext.h>
#include <SDL.h>

namespace platform::live {

namespace {

// Bit counts of the framebuffer bound for drawing.
struct FramebufferBits {
    GLint red = 0;
    GLint alpha = 0;
    GLint depth = 0;
    GLint stencil = 0;
};

FramebufferBits boundFramebufferBits() {
    FramebufferBits bits;
    glGetIntegerv(GL_RED_BITS, &bits.red);
    glGetIntegerv(GL_ALPHA_BITS, &bits.alpha);
    glGetIntegerv(GL_DEPTH_BITS, &bits.depth);
    glGetIntegerv(GL_STENCIL_BITS, &bits.stencil);
    return bits;
}

// The sharp scaling, drawn over the picture's rectangle. `texel` runs over the
// stage's pixels; `scale` is window pixels per stage pixel on each axis. A
// window pixel whose footprint lies inside one stage pixel gets that pixel
// (nearest); within half a window pixel of a stage pixel's edge the sample
// point slides across the edge at `scale` times the speed, so the bilinear
// fetch blends the two neighbours over about one window pixel. At a scale of 1
// or below it is a plain linear fetch.
constexpr const char* sharpVertexShader = R"(#version 110
uniform vec2 stageSize;
varying vec2 texel;
void main() {
    texel = (gl_Vertex.xy * 0.5 + 0.5) * stageSize;
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
}
)";
constexpr const char* sharpFragmentShader = R"(#version 110
uniform sampler2D stage;
uniform vec2 stageSize;
uniform vec2 scale;
varying vec2 texel;
void main() {
    vec2 whole = floor(texel);
    vec2 offset = texel - whole - 0.5;
    vec2 inner = max(0.5 - 0.5 / scale, 0.0);
    vec2 slide = (offset - clamp(offset, -inner, inner)) * scale + 0.5;
    gl_FragColor = texture2D(stage, (whole + slide) / stageSize);
}
)";

GLuint compileShader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return shader;
    glDeleteShader(shader);
    return 0;
}

} // namespace

void Stage::makeSharpScaler() {
    sharpScaler = 0;
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, sharpVertexShader);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, sharpFragmentShader);
    GLuint program = 0;
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!program) {
        reportError("window", "no sharp scaling (GLSL failed); the picture is scaled linearly");
        while (glGetError() != GL_NO_ERROR) {
        }
        return;
    }
    GLint savedProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &savedProgram);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "stage"), 0);
    glUniform2f(glGetUniformLocation(program, "stageSize"), static_cast<GLfloat>(width),
                static_cast<GLfloat>(height));
    glUseProgram(static_cast<GLuint>(savedProgram));
    sharpScaler = program;
}

bool Stage::create(int stageWidth, int stageHeight) {
    if (!SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) {
        reportError("window", "no %dx%d stage: OpenGL has no framebuffer objects", stageWidth,
                    stageHeight);
        return false;
    }
    const FramebufferBits window = boundFramebufferBits();
    width = stageWidth;
    height = stageHeight;
    // The colour is a texture, for the sharp scaling to sample; the show's
    // texture binding is left as it was.
    GLint savedTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &savedTexture);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, window.alpha > 0 ? GL_RGBA8 : GL_RGB8, width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(savedTexture));
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        reportError("window", "no %dx%d stage: framebuffer incomplete (0x%04x)", width, height,
                    status);
        destroy();
        // The sizes or formats the driver refused leave their errors behind;
        // the show must not meet them.
        while (glGetError() != GL_NO_ERROR) {
        }
        return false;
    }
    const FramebufferBits stage = boundFramebufferBits();
    if (stage.red < window.red || stage.alpha < window.alpha || stage.depth < window.depth ||
        stage.stencil < window.stencil) {
        reportError("window",
                    "no %dx%d stage: it has %d/%d/%d/%d red/alpha/depth/stencil bits, the "
                    "window %d/%d/%d/%d",
                    width, height, stage.red, stage.alpha, stage.depth, stage.stencil, window.red,
                    window.alpha, window.depth, window.stencil);
        destroy();
        return false;
    }
    makeSharpScaler();
    return true;
}

void Stage::destroy() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
    glDeleteRenderbuffers(1, &depthStencil);
    if (sharpScaler)
        glDeleteProgram(sharpScaler);
    forget();
}

void Stage::forget() {
    framebuffer = 0;
    colour = 0;
    depthStencil = 0;
    sharpScaler = 0;
}

void Stage::beginPresent(int drawableWidth, int drawableHeight) {
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &savedReadFramebuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &savedDrawFramebuffer);
    // Everything the copy below changes but the framebuffers and the program.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_SCISSOR_BIT | GL_TEXTURE_BIT |
                 GL_VIEWPORT_BIT);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only the bars are cleared (on llvmpipe a whole 1920x1080 clear costs
    // about 2 ms): the copy covers the picture's rectangle.
    const PictureRect to = platform::fitPicture(width, height, drawableWidth, drawableHeight);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    const PictureRect bars[] = {
        {0, 0, to.x, drawableHeight},                                           // left
        {to.x + to.width, 0, drawableWidth - to.x - to.width, drawableHeight},  // right
        {to.x, 0, to.width, to.y},                                              // below
        {to.x, to.y + to.height, to.width, drawableHeight - to.y - to.height}}; // above
    for (const PictureRect& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0)
            continue;
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    if (sharpScaler)
        drawSharp(to);
    else
        glBlitFramebuffer(0, 0, width, height, to.x, to.y, to.x + to.width, to.y + to.height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

void Stage::drawSharp(const PictureRect& to) {
    glViewport(to.x, to.y, to.width, to.height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour);
    GLint savedProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &savedProgram);
    glUseProgram(sharpScaler);
    glUniform2f(glGetUniformLocation(sharpScaler, "scale"),
                static_cast<GLfloat>(to.width) / static_cast<GLfloat>(width),
                static_cast<GLfloat>(to.height) / static_cast<GLfloat>(height));
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glUseProgram(static_cast<GLuint>(savedProgram));
}

void Stage::endPresent() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(savedReadFramebuffer));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(savedDrawFramebuffer));
    glPopAttrib();
}

} // namespace platform::live
