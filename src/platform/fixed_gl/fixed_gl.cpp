// The fixed-function layer over OpenGL ES 2: its state, the shader program
// that stands in for OpenGL 1.1's vertex and fragment stages, and the calls
// that pass through. See fixed_gl.h for what it emulates.
#include "platform/fixed_gl/fixed_gl.h"

#include "platform/fixed_gl/matrix4.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace fixedGl {

namespace {

// OpenGL 1.1 enums that OpenGL ES 2 does not have.
namespace gl11 {
// One above GL_TRIANGLE_FAN (6), the last primitive that OpenGL ES draws, so esPrimitive refuses
// it and begin and drawElements have to admit it by name.
constexpr GLenum quads = 0x0007;
constexpr GLenum stackOverflow = 0x0503;
constexpr GLenum stackUnderflow = 0x0504;
constexpr GLenum normalize = 0x0BA1;
constexpr GLenum textureGenS = 0x0C60;
constexpr GLenum textureGenT = 0x0C61;
constexpr GLenum modelView = 0x1700;
constexpr GLenum projection = 0x1701;
constexpr GLenum packSwapBytes = 0x0D00;
constexpr GLenum packLsbFirst = 0x0D01;
constexpr GLenum packRowLength = 0x0D02;
constexpr GLenum packSkipRows = 0x0D03;
constexpr GLenum packSkipPixels = 0x0D04;
constexpr GLenum bgra = 0x80E1;
constexpr GLenum clamp = 0x2900;
constexpr GLenum s = 0x2000;
constexpr GLenum t = 0x2001;
constexpr GLenum sphereMap = 0x2402;
constexpr GLenum textureGenMode = 0x2500;
constexpr GLenum modulate = 0x2100;
constexpr GLenum textureEnvMode = 0x2200;
constexpr GLenum textureEnv = 0x2300;
constexpr GLenum vertexArray = 0x8074;
constexpr GLenum normalArray = 0x8075;
constexpr GLenum textureCoordArray = 0x8078;
constexpr GLbitfield currentBit = 0x00000001;
constexpr GLbitfield polygonBit = 0x00000008;
constexpr GLbitfield depthBufferBit = 0x00000100;
constexpr GLbitfield viewportBit = 0x00000800;
constexpr GLbitfield transformBit = 0x00001000;
constexpr GLbitfield enableBit = 0x00002000;
constexpr GLbitfield colourBufferBit = 0x00004000;
constexpr GLbitfield textureBit = 0x00040000;
constexpr GLbitfield scissorBit = 0x00080000;
// These two belong to the mask of glPushClientAttrib, a separate set from the bits above: 0x1 is
// currentBit there and the pixel store here. Test a mask only against its own set.
constexpr GLbitfield clientPixelStoreBit = 0x00000001;
constexpr GLbitfield clientVertexArrayBit = 0x00000002;
constexpr GLenum generateMipmap = 0x8191;
constexpr GLenum currentColour = 0x0B00;
} // namespace gl11

// Holds for each of the two matrix stacks and counts the bottom matrix that popMatrix never
// removes, so 31 pushes fit before a stack overflow.
constexpr std::size_t matrixStackDepth = 32;
// Shared as a limit by the server and the client attribute stacks. Both start empty, so each takes
// 16 pushes.
constexpr std::size_t attribStackDepth = 16;

// One vertex as the program reads it.
struct Vertex {
    // Thirteen floats without padding, 52 bytes, uploaded to the vertex buffer as they are. The
    // field order is also the order of the brace initialisers in vertex and drawElements, so a
    // field moved here must be moved there too.
    float position[4];
    float colour[4];
    float texCoord[2];
    float normal[3];
};

// Attribute locations, bound before linking.
enum Attribute : GLuint { positionAttribute, colourAttribute, texCoordAttribute, normalAttribute };

// OpenGL 1.1's vertex stage without lighting: the transform, colours clamped
// per vertex, and sphere-map coordinates from the eye-space position and
// normal. Its fragment stage: the colour, times the texel under GL_MODULATE.
const char* const vertexShader = R"(
attribute vec4 position;
attribute vec4 colour;
attribute vec2 texCoord;
attribute vec3 normal;
uniform mat4 modelViewProjection;
uniform mat4 modelView;
uniform mat3 normalMatrix;
uniform bool normalise;
uniform bvec2 sphereMap;
varying vec4 fragmentColour;
varying vec2 fragmentTexCoord;
void main() {
    gl_Position = modelViewProjection * position;
    fragmentColour = clamp(colour, 0.0, 1.0);
    fragmentTexCoord = texCoord;
    if (any(sphereMap)) {
        vec4 eye = modelView * position;
        vec3 u = normalize(eye.xyz);
        vec3 n = normalMatrix * normal;
        if (normalise)
            n = normalize(n);
        vec3 r = u - 2.0 * n * dot(n, u);
        float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
        vec2 generated = r.xy / m + 0.5;
        if (sphereMap.x)
            fragmentTexCoord.x = generated.x;
        if (sphereMap.y)
            fragmentTexCoord.y = generated.y;
    }
}
)";

const char* const fragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform bool texturing;
uniform sampler2D image;
varying vec4 fragmentColour;
varying vec2 fragmentTexCoord;
void main() {
    vec4 colour = fragmentColour;
    if (texturing)
        colour *= texture2D(image, fragmentTexCoord);
    gl_FragColor = colour;
}
)";

// A client array as glVertexPointer and its kin give it.
struct ClientArray {
    bool enabled = false;
    // Floats per element. fetch copies this many, so it must not exceed the room at its
    // destination.
    int size = 0;
    int stride = 0; // bytes; 0 given means tightly packed
    // Borrowed from the caller and read only when drawElements runs, so the memory has to live
    // until then.
    const unsigned char* pointer = nullptr;
};

// What glPushClientAttrib saves.
struct ClientState {
    ClientArray vertices{false, 4};
    ClientArray normals{false, 3};
    ClientArray texCoords{false, 4};
    // OpenGL ES holds a copy of this one, which is why it is changed through pixelStore. The pack
    // values below live only here and are applied by readPixels.
    int unpackAlignment = 4;
    int packAlignment = 4;
    // 0 means that rows are as long as the width being read.
    int packRowLength = 0;
    int packSkipRows = 0;
    int packSkipPixels = 0;
};

// The layer's own server state, and what glPushAttrib saves of OpenGL ES's.
struct ServerState {
    // Colour, texture coordinates and normal are the current values copied into each vertex as it
    // is made. Changing them later does not affect vertices already gathered.
    float colour[4] = {1, 1, 1, 1};
    float texCoord[2] = {0, 0};
    float normal[3] = {0, 0, 1};
    bool texture2D = false;
    bool textureGenS = false;
    bool textureGenT = false;
    bool normalize = false;
    GLenum textureGenModeS = 0x2400; // GL_EYE_LINEAR, which the layer does not generate
    GLenum textureGenModeT = 0x2400;
    GLenum matrixMode = gl11::modelView;
    GLuint boundTexture = 0; // the caller's name; 0 is the layer's stand-in
};

// OpenGL ES state that glPushAttrib saves, read back at the push.
struct PassedState {
    // These calls go straight to OpenGL ES and the layer keeps no copy of them, so a push has to
    // ask for the values.
    bool blend, depthTest, cullFace, scissorTest;
    // The RGB factors alone are enough: blendFunc sets the RGB and alpha factors alike, and so
    // does the glBlendFunc that restores them.
    GLint blendSource, blendDestination;
    GLfloat clearColour[4];
    GLint viewport[4];
    GLint scissorBox[4];
};

struct SavedAttributes {
    // Kept because the pop takes no argument. The push saves everything, and this mask decides at
    // the pop which groups are put back.
    GLbitfield mask;
    ServerState server;
    PassedState passed;
};

struct SavedClientState {
    GLbitfield mask;
    ClientState client;
};

// What the layer knows of a texture object: enough for OpenGL 1.1's rule
// that texturing with an incomplete texture is off.
struct TextureInfo {
    // Enough for a full chain from 32768 texels: level 15 of that is 1 texel wide. Level numbers
    // must be checked against this before they index the arrays below.
    static constexpr int levels = 16;
    // 0 marks a level that has not been uploaded.
    int width[levels] = {};
    int height[levels] = {};
    // OpenGL's own initial filter, which uses mipmaps. A new texture with just level 0 therefore
    // counts as incomplete until its filter is changed or its levels are made, unless it is 1x1.
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
    bool generateMipmap = false; // OpenGL 1.4's GL_GENERATE_MIPMAP

    // Walks the chain that level 0 calls for and compares each recorded size with the expected
    // one. An 8x2 image needs 4x1, 2x1 and 1x1; one level missing or of another size makes the
    // texture incomplete.
    bool complete() const {
        if (width[0] <= 0 || height[0] <= 0)
            return false;
        // Filters without mipmaps sample level 0 only, so the other levels do not matter.
        if (minFilter == GL_NEAREST || minFilter == GL_LINEAR)
            return true;
        int w = width[0], h = height[0];
        for (int level = 1; w > 1 || h > 1; ++level) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            // The bound on level is tested first, as it guards the two array reads after it.
            if (level >= levels || width[level] != w || height[level] != h)
                return false;
        }
        return true;
    }
};

// The program's uniform locations.
struct Uniforms {
    GLint modelViewProjection, modelView, normalMatrix, normalise, sphereMap, texturing, image;
};

// The layer's one state.
struct FixedGl {
    GLenum error = GL_NO_ERROR; // the first one not yet read by glGetError

    ServerState server;
    ClientState client;
    std::vector<SavedAttributes> attribStack;
    std::vector<SavedClientState> clientStack;

    // Neither stack is ever empty: each starts with one identity matrix and popMatrix refuses to
    // remove the last. The calls to back() throughout the layer rely on this.
    std::vector<Matrix4> modelViewStack{Matrix4{}};
    std::vector<Matrix4> projectionStack{Matrix4{}};

    // Immediate mode: the primitive between glBegin and glEnd, or none.
    bool inBegin = false;
    GLenum primitive = 0;
    // Filled by vertex between begin and end, and by drawElements as its gathering buffer. It is
    // cleared rather than replaced, so that its memory is used again by later draws.
    std::vector<Vertex> vertices;
    std::vector<Vertex> triangles; // quads split, ready to draw

    std::unordered_map<GLuint, TextureInfo> textures;

    // OpenGL ES objects, made in the first current context.
    bool made = false;
    GLuint program = 0;
    // One buffer for all draws, filled anew by each.
    GLuint buffer = 0;
    GLuint standInTexture = 0; // texture name 0
    Uniforms uniforms{};
};

// Shared by every call in this file without a lock, so the calls belong on the thread that has the
// context current.
FixedGl layer;

// Later errors are dropped until getError has read the first, as OpenGL's error flag does.
void setError(GLenum error) {
    if (layer.error == GL_NO_ERROR)
        layer.error = error;
}

// Gives 0 when the source does not compile. glDeleteShader ignores 0, so ready can delete both
// shaders after a failure without asking which one failed.
GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Makes the program, the stream buffer and the stand-in for texture 0 once a
// context is current; false while none is (or the program failed to build).
bool ready() {
    // made is set only once everything below has succeeded, so a call without a context, or with a
    // failed build, tries again from the start next time.
    if (layer.made)
        return true;
    // Serves as the test for a current context: there is no version string without one.
    if (!glGetString(GL_VERSION))
        return false;
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentShader);
    if (!vertex || !fragment) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations take effect at the next link, so these four calls must stay ahead of
    // glLinkProgram. drawVertices uses the enum values directly and never asks the program for
    // them.
    glBindAttribLocation(program, positionAttribute, "position");
    glBindAttribLocation(program, colourAttribute, "colour");
    glBindAttribLocation(program, texCoordAttribute, "texCoord");
    glBindAttribLocation(program, normalAttribute, "normal");
    glLinkProgram(program);
    // The shaders are only marked for deletion here, as the program still holds them. They go away
    // together with it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return false;
    }
    layer.program = program;
    Uniforms& u = layer.uniforms;
    u.modelViewProjection = glGetUniformLocation(program, "modelViewProjection");
    u.modelView = glGetUniformLocation(program, "modelView");
    u.normalMatrix = glGetUniformLocation(program, "normalMatrix");
    u.normalise = glGetUniformLocation(program, "normalise");
    u.sphereMap = glGetUniformLocation(program, "sphereMap");
    u.texturing = glGetUniformLocation(program, "texturing");
    u.image = glGetUniformLocation(program, "image");
    // From here on drawing cannot write alpha. clear opens the mask for the length of one glClear
    // and closes it again, so other code that changes the mask must put it back like this.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glGenBuffers(1, &layer.buffer);
    // Comes from the same source as the names that genTextures hands out, so it does not collide
    // with any of those.
    glGenTextures(1, &layer.standInTexture);
    glBindTexture(GL_TEXTURE_2D, layer.standInTexture);
    layer.made = true;
    // A texture bound before the context was there is bound now.
    if (layer.server.boundTexture != 0)
        glBindTexture(GL_TEXTURE_2D, layer.server.boundTexture);
    return true;
}

GLuint esTextureName(GLuint name) {
    return name == 0 ? layer.standInTexture : name;
}

// matrixMode lets in just the two modes, so anything but projection is the model-view stack.
std::vector<Matrix4>& currentStack() {
    return layer.server.matrixMode == gl11::projection ? layer.projectionStack
                                                       : layer.modelViewStack;
}

// The new matrix goes on the right, so the call made last acts on a vertex first: after translate
// and then rotate, a vertex is turned about the origin and then moved.
void multiply(const Matrix4& m) {
    Matrix4& top = currentStack().back();
    top = top * m;
}

// Both the switch and the mode are needed: the initial mode is one that the layer does not
// generate, so enabling alone leaves the given coordinates in use.
bool sphereMapS() {
    return layer.server.textureGenS && layer.server.textureGenModeS == gl11::sphereMap;
}

bool sphereMapT() {
    return layer.server.textureGenT && layer.server.textureGenModeT == gl11::sphereMap;
}

// Draws `count` vertices as an OpenGL ES primitive with the layer's state.
void drawVertices(GLenum mode, const Vertex* vertices, std::size_t count) {
    // The count comes first, so an empty primitive touches neither the context nor the program.
    if (count == 0 || !ready())
        return;
    const ServerState& s = layer.server;
    const Uniforms& u = layer.uniforms;
    const Matrix4& modelView = layer.modelViewStack.back();
    // Model-view acts first and projection second. The product is made once per draw, from
    // whatever is on top of the stacks now, not when the vertices were given.
    const Matrix4 modelViewProjection = layer.projectionStack.back() * modelView;
    glUseProgram(layer.program);
    glUniformMatrix4fv(u.modelViewProjection, 1, GL_FALSE, modelViewProjection.m);
    const bool generates = sphereMapS() || sphereMapT();
    // Set on every draw, since a uniform keeps its value and an earlier draw may have switched
    // generation on. The three uniforms below are read by the shader only when one of these is
    // true, so they can be left stale otherwise.
    glUniform2i(u.sphereMap, sphereMapS(), sphereMapT());
    if (generates) {
        float normals[9];
        normalMatrix(modelView, normals);
        glUniformMatrix4fv(u.modelView, 1, GL_FALSE, modelView.m);
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normals);
        glUniform1i(u.normalise, s.normalize);
    }
    // Looked up with find, so that drawing adds no entry. An unknown or incomplete texture turns
    // texturing off and leaves the plain colour, where OpenGL ES itself would sample black.
    const auto texture = layer.textures.find(s.boundTexture);
    const bool texturing =
        s.texture2D && texture != layer.textures.end() && texture->second.complete();
    glUniform1i(u.texturing, texturing);
    // Texture unit 0 is the only one used; nothing in this file selects another.
    glUniform1i(u.image, 0);

    glBindBuffer(GL_ARRAY_BUFFER, layer.buffer);
    // The whole store is replaced on each draw, so the driver can give new memory instead of
    // waiting for an earlier draw to finish with the old. Four vertices take 208 bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices,
                 GL_STREAM_DRAW);
    // With a buffer bound to GL_ARRAY_BUFFER the pointer argument is a byte offset into that
    // buffer, hence the cast. The four offsets are 0, 16, 32 and 40, in steps of 52 bytes.
    const auto attribute = [](GLuint index, int size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(positionAttribute, 4, offsetof(Vertex, position));
    attribute(colourAttribute, 4, offsetof(Vertex, colour));
    attribute(texCoordAttribute, 2, offsetof(Vertex, texCoord));
    attribute(normalAttribute, 3, offsetof(Vertex, normal));
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
}

// The OpenGL ES primitives run without a gap from GL_POINTS (0) to GL_TRIANGLE_FAN (6), and the
// type is unsigned, so one comparison covers them.
bool esPrimitive(GLenum mode) {
    return mode <= GL_TRIANGLE_FAN;
}

// Draws a primitive of OpenGL 1.1: quads become triangles, whole quads only.
void drawPrimitive(GLenum mode, const std::vector<Vertex>& vertices) {
    if (mode != gl11::quads) {
        drawVertices(mode, vertices.data(), vertices.size());
        return;
    }
    std::vector<Vertex>& triangles = layer.triangles;
    triangles.clear();
    // Written as q + 3 < size because size - 3 would wrap round for fewer than three vertices.
    // With 7 vertices, q = 0 passes and q = 4 does not (7 < 7), so one quad is drawn and the last
    // three vertices are dropped.
    for (std::size_t q = 0; q + 3 < vertices.size(); q += 4) {
        // The quad is cut along the diagonal from corner 1 to corner 3. Both triangles, 0-1-3 and
        // 1-2-3, run the same way round as the quad, so face culling treats them as it would the
        // quad.
        const Vertex* v = &vertices[q];
        for (const int corner : {0, 1, 3, 1, 2, 3})
            triangles.push_back(v[corner]);
    }
    drawVertices(GL_TRIANGLES, triangles.data(), triangles.size());
}

// The four capabilities named here are not switches in OpenGL ES 2. They are kept in the layer and
// take effect at the next draw. isEnabled has to name the same four, or it would ask OpenGL ES
// about one it does not know.
void setEnabled(GLenum cap, bool on) {
    ServerState& s = layer.server;
    switch (cap) {
    case GL_TEXTURE_2D:
        s.texture2D = on;
        return;
    case gl11::textureGenS:
        s.textureGenS = on;
        return;
    case gl11::textureGenT:
        s.textureGenT = on;
        return;
    case gl11::normalize:
        s.normalize = on;
        return;
    default:
        // An unknown capability is refused by OpenGL ES, and getError passes that error on.
        on ? glEnable(cap) : glDisable(cap);
    }
}

// Null means that the error has already been recorded, so callers just do nothing.
ClientArray* clientArray(GLenum array) {
    switch (array) {
    case gl11::vertexArray:
        return &layer.client.vertices;
    case gl11::normalArray:
        return &layer.client.normals;
    case gl11::textureCoordArray:
        return &layer.client.texCoords;
    default:
        setError(GL_INVALID_ENUM);
        return nullptr;
    }
}

// All checks come before the first assignment, so a refused call leaves the array as it was. The
// size is checked by the callers, whose limits differ.
void setPointer(ClientArray& array, int size, GLenum type, int stride, const void* pointer) {
    // fetch copies plain floats, so no other component type can be let in.
    if (type != GL_FLOAT) {
        setError(GL_INVALID_ENUM);
        return;
    }
    if (stride < 0) {
        setError(GL_INVALID_VALUE);
        return;
    }
    array.size = size;
    array.stride = stride;
    array.pointer = static_cast<const unsigned char*>(pointer);
}

// Element `index` of an enabled array into `out` (which holds the defaults
// for the components the array does not give).
void fetch(const ClientArray& array, std::uint32_t index, float* out) {
    // The step from one element to the next, in bytes. A tightly packed array of 3 floats steps by
    // 12, so element 5 starts at byte 60.
    const std::size_t stride =
        array.stride != 0 ? static_cast<std::size_t>(array.stride) : array.size * sizeof(float);
    // Only the components that the array has are written: a position array of size 3 leaves w at
    // the caller's default of 1. Copying bytes also lets elements lie at any alignment the stride
    // gives.
    std::memcpy(out, array.pointer + index * stride, array.size * sizeof(float));
}

// The default case stands for GL_UNSIGNED_INT, because drawElements has already refused other
// types. The read is not bounded here, so i must stay below the count given by the caller.
std::uint32_t indexAt(const void* indices, GLenum type, int i) {
    switch (type) {
    case GL_UNSIGNED_BYTE:
        return static_cast<const std::uint8_t*>(indices)[i];
    case GL_UNSIGNED_SHORT:
        return static_cast<const std::uint16_t*>(indices)[i];
    default:
        return static_cast<const std::uint32_t*>(indices)[i];
    }
}

// Bytes per pixel of a format glReadPixels takes, or 0.
int readFormatBytes(GLenum format) {
    switch (format) {
    case GL_RGBA:
    case gl11::bgra:
        return 4;
    case GL_RGB:
        return 3;
    default:
        return 0;
    }
}

// The base format of an OpenGL 1.1 internal format (1 to 4 components or a
// base format's name), or 0.
GLenum baseFormat(GLint internalFormat) {
    // The numbers 1 to 4 are component counts, so 3 and GL_RGB give the same answer. texImage2D
    // uses the result twice: as the format that it hands to OpenGL ES and as the one that the
    // caller's pixels must have.
    switch (internalFormat) {
    case 1:
    case GL_LUMINANCE:
        return GL_LUMINANCE;
    case 2:
    case GL_LUMINANCE_ALPHA:
        return GL_LUMINANCE_ALPHA;
    case 3:
    case GL_RGB:
        return GL_RGB;
    case 4:
    case GL_RGBA:
        return GL_RGBA;
    case GL_ALPHA:
        return GL_ALPHA;
    default:
        return 0;
    }
}

PassedState readPassedState() {
    PassedState p{};
    p.blend = glIsEnabled(GL_BLEND);
    p.depthTest = glIsEnabled(GL_DEPTH_TEST);
    p.cullFace = glIsEnabled(GL_CULL_FACE);
    p.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_BLEND_SRC_RGB, &p.blendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &p.blendDestination);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, p.clearColour);
    glGetIntegerv(GL_VIEWPORT, p.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, p.scissorBox);
    return p;
}

// For the capabilities that OpenGL ES holds itself; those kept in the layer are put back by
// assignment in popAttrib.
void setCap(GLenum cap, bool on) {
    on ? glEnable(cap) : glDisable(cap);
}

} // namespace

// Only opens the gathering: nothing is drawn before end. A refused call leaves a primitive that is
// already open as it was, with its vertices.
void begin(unsigned mode) {
    if (layer.inBegin) {
        setError(GL_INVALID_OPERATION);
        return;
    }
    if (!esPrimitive(mode) && mode != gl11::quads) {
        setError(GL_INVALID_ENUM);
        return;
    }
    layer.inBegin = true;
    layer.primitive = mode;
    layer.vertices.clear();
}

// Draws the whole primitive with the matrices, texture and switches of this moment, while colours
// and coordinates are those that held at each vertex call.
void end() {
    if (!layer.inBegin) {
        setError(GL_INVALID_OPERATION);
        return;
    }
    layer.inBegin = false;
    drawPrimitive(layer.primitive, layer.vertices);
}

void vertex(float x, float y, float z) {
    if (!layer.inBegin)
        return; // undefined outside glBegin/glEnd in OpenGL too
    const ServerState& s = layer.server;
    // w is 1, so that the translation part of the matrices applies in full.
    Vertex v{{x, y, z, 1.0f},
             {s.colour[0], s.colour[1], s.colour[2], s.colour[3]},
             {s.texCoord[0], s.texCoord[1]},
             {s.normal[0], s.normal[1], s.normal[2]}};
    layer.vertices.push_back(v);
}

// Stored as given, even outside 0 to 1. The vertex shader does the clamping, and getFloats returns
// the unclamped values.
void colour(float r, float g, float b, float a) {
    float* c = layer.server.colour;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

void texCoord(float s, float t) {
    layer.server.texCoord[0] = s;
    layer.server.texCoord[1] = t;
}

void enableClientState(unsigned array) {
    if (ClientArray* a = clientArray(array))
        a->enabled = true;
}

void disableClientState(unsigned array) {
    if (ClientArray* a = clientArray(array))
        a->enabled = false;
}

void vertexPointer(int size, unsigned type, int stride, const void* pointer) {
    // Two components are enough: drawElements fills in z = 0 and w = 1.
    if (size < 2 || size > 4) {
        setError(GL_INVALID_VALUE);
        return;
    }
    setPointer(layer.client.vertices, size, type, stride, pointer);
}

void normalPointer(unsigned type, int stride, const void* pointer) {
    // The call has no size argument, as normals have three components.
    setPointer(layer.client.normals, 3, type, stride, pointer);
}

void texCoordPointer(int size, unsigned type, int stride, const void* pointer) {
    // Up to four components are accepted, though drawElements keeps only the first two.
    if (size < 1 || size > 4) {
        setError(GL_INVALID_VALUE);
        return;
    }
    setPointer(layer.client.texCoords, size, type, stride, pointer);
}

// Copies each indexed element into a run of full vertices, so OpenGL ES draws without an index
// buffer and quads can be split as in immediate mode. An index that occurs twice is copied twice.
void drawElements(unsigned mode, int count, unsigned type, const void* indices) {
    if (!esPrimitive(mode) && mode != gl11::quads) {
        setError(GL_INVALID_ENUM);
        return;
    }
    if (type != GL_UNSIGNED_BYTE && type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_INT) {
        setError(GL_INVALID_ENUM);
        return;
    }
    if (count < 0) {
        setError(GL_INVALID_VALUE);
        return;
    }
    // The arrays are read during this call, so the caller may change or free them once it returns.
    const ClientState& c = layer.client;
    // Without the vertex array nothing is drawn, as in OpenGL 1.1.
    if (!c.vertices.enabled || !c.vertices.pointer || !indices)
        return;
    const ServerState& s = layer.server;
    std::vector<Vertex>& gathered = layer.vertices;
    gathered.clear();
    // count is known not to be negative by now, so the conversion keeps its value. With 0 the list
    // stays empty and drawVertices returns at once.
    gathered.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::uint32_t index = indexAt(indices, type, i);
        // Starts from the defaults and the current values, which remain for each array that is off
        // and each component that an array lacks.
        Vertex v{{0, 0, 0, 1},
                 {s.colour[0], s.colour[1], s.colour[2], s.colour[3]},
                 {s.texCoord[0], s.texCoord[1]},
                 {s.normal[0], s.normal[1], s.normal[2]}};
        fetch(c.vertices, index, v.position);
        if (c.normals.enabled && c.normals.pointer)
            fetch(c.normals, index, v.normal);
        if (c.texCoords.enabled && c.texCoords.pointer) {
            // Takes up to four components, while the vertex has room for two; fetching straight
            // into the vertex would run on into its normal. With an array of size 1 the second
            // value is never filled in, so 0 is used for it.
            float texCoord[4];
            fetch(c.texCoords, index, texCoord);
            v.texCoord[0] = texCoord[0];
            v.texCoord[1] = c.texCoords.size > 1 ? texCoord[1] : 0.0f;
        }
        gathered.push_back(v);
    }
    drawPrimitive(mode, gathered);
}

void matrixMode(unsigned mode) {
    if (mode != gl11::modelView && mode != gl11::projection) {
        setError(GL_INVALID_ENUM);
        return;
    }
    // Selects the stack that later matrix calls change. Drawing uses both stacks whatever the mode
    // is.
    layer.server.matrixMode = mode;
}

void loadIdentity() {
    // Replaces just the top matrix, so pushed ones underneath are kept.
    currentStack().back() = Matrix4{};
}

void pushMatrix() {
    std::vector<Matrix4>& stack = currentStack();
    if (stack.size() >= matrixStackDepth) {
        setError(gl11::stackOverflow);
        return;
    }
    // The copy is taken from the vector that is growing. push_back allows this, even when it has
    // to move its elements to new memory.
    stack.push_back(stack.back());
}

void popMatrix() {
    std::vector<Matrix4>& stack = currentStack();
    // The bottom matrix has to stay, since drawing and multiply read the top without a check.
    if (stack.size() <= 1) {
        setError(gl11::stackUnderflow);
        return;
    }
    stack.pop_back();
}

void rotate(float degrees, float x, float y, float z) {
    multiply(rotation(degrees, x, y, z));
}

void translate(float x, float y, float z) {
    multiply(translation(x, y, z));
}

void scale(float x, float y, float z) {
    multiply(scaling(x, y, z));
}

void ortho(double left, double right, double bottom, double top, double zNear, double zFar) {
    // An equal pair leaves no range to map, and its difference is a divisor in the projection. The
    // matrix is unchanged after the error.
    if (left == right || bottom == top || zNear == zFar) {
        setError(GL_INVALID_VALUE);
        return;
    }
    multiply(orthographic(left, right, bottom, top, zNear, zFar));
}

void perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
    // GLU leaves the matrix as it is for these.
    const double sine = std::sin(fovyDegrees / 2.0 * M_PI / 180.0);
    // Returns without recording an error, unlike ortho. All three values end up as divisors in a
    // perspective matrix.
    if (zFar == zNear || sine == 0.0 || aspect == 0.0)
        return;
    multiply(perspectiveMatrix(fovyDegrees, aspect, zNear, zFar));
}

void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ,
            double upX, double upY, double upZ) {
    // The direction is subtracted in double and only then narrowed to float, which keeps the small
    // difference between two large coordinates.
    multiply(lookAtRotation(static_cast<float>(centreX - eyeX), static_cast<float>(centreY - eyeY),
                            static_cast<float>(centreZ - eyeZ), static_cast<float>(upX),
                            static_cast<float>(upY), static_cast<float>(upZ)));
    // Multiplied in after the rotation, so it acts on vertices first: the eye is moved to the
    // origin and the scene is then turned. With the eye at (0, 0, 5), the world's origin goes to
    // (0, 0, -5) before the turn.
    multiply(translation(static_cast<float>(-eyeX), static_cast<float>(-eyeY),
                         static_cast<float>(-eyeZ)));
}

void enable(unsigned cap) {
    setEnabled(cap, true);
}

void disable(unsigned cap) {
    setEnabled(cap, false);
}

void blendFunc(unsigned source, unsigned destination) {
    glBlendFunc(source, destination);
}

// The framebuffer's alpha stays 1 (see fixed_gl.h): clears write it as 1,
// drawing leaves it alone.
void clearColour(float r, float g, float b, float) {
    glClearColor(r, g, b, 1.0f);
}

// glClear obeys the colour mask, so alpha has to be writable during the clear for it to become 1.
// A clear without the colour bit leaves the mask alone.
void clear(unsigned mask) {
    const bool colour = (mask & GL_COLOR_BUFFER_BIT) != 0;
    if (colour)
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(mask);
    if (colour)
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void viewport(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
}

void scissor(int x, int y, int width, int height) {
    glScissor(x, y, width, height);
}

void texGen(unsigned coord, unsigned pname, int mode) {
    // Sphere mapping of s or t is all that can be asked for. Choosing the mode does not switch
    // generation on; enable does that separately.
    if ((coord != gl11::s && coord != gl11::t) || pname != gl11::textureGenMode ||
        static_cast<GLenum>(mode) != gl11::sphereMap) {
        setError(GL_INVALID_ENUM);
        return;
    }
    (coord == gl11::s ? layer.server.textureGenModeS : layer.server.textureGenModeT) = mode;
}

// Stores nothing: a valid call asks for what the shader does anyway, and others only record an
// error.
void texEnv(unsigned target, unsigned pname, int mode) {
    // GL_MODULATE is OpenGL's initial mode and the only one the layer draws.
    if (target != gl11::textureEnv || pname != gl11::textureEnvMode ||
        static_cast<GLenum>(mode) != gl11::modulate)
        setError(GL_INVALID_ENUM);
}

void pushAttrib(unsigned mask) {
    // Tested before readPassedState, so a refused push does not query the context.
    if (layer.attribStack.size() >= attribStackDepth) {
        setError(gl11::stackOverflow);
        return;
    }
    // Everything is saved whatever the mask says; popAttrib picks out the groups.
    layer.attribStack.push_back({mask, layer.server, readPassedState()});
}

void popAttrib() {
    if (layer.attribStack.empty()) {
        setError(gl11::stackUnderflow);
        return;
    }
    // Copied, not referred to, since the next line destroys the entry.
    const SavedAttributes saved = layer.attribStack.back();
    layer.attribStack.pop_back();
    const GLbitfield mask = saved.mask;
    ServerState& s = layer.server;
    const ServerState& was = saved.server;
    const PassedState& p = saved.passed;
    if (mask & gl11::currentBit) {
        std::copy(std::begin(was.colour), std::end(was.colour), s.colour);
        std::copy(std::begin(was.texCoord), std::end(was.texCoord), s.texCoord);
        std::copy(std::begin(was.normal), std::end(was.normal), s.normal);
    }
    // A switch can belong to two groups: the enable group holds them all, and each is also part of
    // its own group. Either bit restores it, so a push of the colour buffer group alone still
    // brings blending back.
    if (mask & (gl11::enableBit | gl11::colourBufferBit))
        setCap(GL_BLEND, p.blend);
    if (mask & (gl11::enableBit | gl11::depthBufferBit))
        setCap(GL_DEPTH_TEST, p.depthTest);
    if (mask & (gl11::enableBit | gl11::polygonBit))
        setCap(GL_CULL_FACE, p.cullFace);
    if (mask & (gl11::enableBit | gl11::scissorBit))
        setCap(GL_SCISSOR_TEST, p.scissorTest);
    if (mask & (gl11::enableBit | gl11::textureBit)) {
        s.texture2D = was.texture2D;
        s.textureGenS = was.textureGenS;
        s.textureGenT = was.textureGenT;
    }
    if (mask & (gl11::enableBit | gl11::transformBit))
        s.normalize = was.normalize;
    // The enable bit is absent here on purpose: it covers switches, not the factors and colours
    // that go with them.
    if (mask & gl11::colourBufferBit) {
        glBlendFunc(p.blendSource, p.blendDestination);
        glClearColor(p.clearColour[0], p.clearColour[1], p.clearColour[2], p.clearColour[3]);
    }
    if (mask & gl11::scissorBit)
        glScissor(p.scissorBox[0], p.scissorBox[1], p.scissorBox[2], p.scissorBox[3]);
    if (mask & gl11::viewportBit)
        glViewport(p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3]);
    if (mask & gl11::textureBit) {
        s.textureGenModeS = was.textureGenModeS;
        s.textureGenModeT = was.textureGenModeT;
        bindTexture(GL_TEXTURE_2D, was.boundTexture);
    }
    if (mask & gl11::transformBit)
        s.matrixMode = was.matrixMode;
}

void pushClientAttrib(unsigned mask) {
    if (layer.clientStack.size() >= attribStackDepth) {
        setError(gl11::stackOverflow);
        return;
    }
    // Needs no query, as the layer holds all of the client state itself.
    layer.clientStack.push_back({mask, layer.client});
}

void popClientAttrib() {
    if (layer.clientStack.empty()) {
        setError(gl11::stackUnderflow);
        return;
    }
    // A copy for the same reason as in popAttrib: the entry is gone after pop_back.
    const SavedClientState saved = layer.clientStack.back();
    layer.clientStack.pop_back();
    ClientState& c = layer.client;
    const ClientState& was = saved.client;
    if (saved.mask & gl11::clientVertexArrayBit) {
        // Brings back the pointer, layout and switch of each array, not the data pointed to, which
        // must still be there at the next draw.
        c.vertices = was.vertices;
        c.normals = was.normals;
        c.texCoords = was.texCoords;
    }
    if (saved.mask & gl11::clientPixelStoreBit) {
        // Only this value has a copy in OpenGL ES, so it goes through pixelStore to update both.
        // The others are plain assignments.
        pixelStore(GL_UNPACK_ALIGNMENT, was.unpackAlignment);
        c.packAlignment = was.packAlignment;
        c.packRowLength = was.packRowLength;
        c.packSkipRows = was.packSkipRows;
        c.packSkipPixels = was.packSkipPixels;
    }
}

void pixelStore(unsigned pname, int value) {
    ClientState& c = layer.client;
    switch (pname) {
    case GL_UNPACK_ALIGNMENT:
    case GL_PACK_ALIGNMENT:
        // The four values that OpenGL allows. None is 0, which matters to readPixels, where the
        // pack alignment is a divisor.
        if (value != 1 && value != 2 && value != 4 && value != 8) {
            setError(GL_INVALID_VALUE);
            return;
        }
        // OpenGL ES keeps its packing at 4: the layer lays out the rows it reads.
        if (pname == GL_PACK_ALIGNMENT) {
            c.packAlignment = value;
            return;
        }
        c.unpackAlignment = value;
        glPixelStorei(pname, value);
        return;
    case gl11::packRowLength:
    case gl11::packSkipRows:
    case gl11::packSkipPixels:
        // readPixels turns these into unsigned sizes, where a negative one would become huge.
        if (value < 0) {
            setError(GL_INVALID_VALUE);
            return;
        }
        (pname == gl11::packRowLength  ? c.packRowLength
         : pname == gl11::packSkipRows ? c.packSkipRows
                                       : c.packSkipPixels) = value;
        return;
    case gl11::packSwapBytes:
    case gl11::packLsbFirst:
        // No effect on the one-byte components that glReadPixels gives here.
        return;
    default:
        glPixelStorei(pname, value);
    }
}

void getIntegers(unsigned pname, int* values) {
    glGetIntegerv(pname, values);
}

void getFloats(unsigned pname, float* values) {
    // The current colour exists only in the layer, so OpenGL ES cannot be asked for it.
    if (pname == gl11::currentColour) {
        std::copy(layer.server.colour, layer.server.colour + 4, values);
        return;
    }
    glGetFloatv(pname, values);
}

bool isEnabled(unsigned cap) {
    const ServerState& s = layer.server;
    switch (cap) {
    case GL_TEXTURE_2D:
        return s.texture2D;
    case gl11::textureGenS:
        return s.textureGenS;
    case gl11::textureGenT:
        return s.textureGenT;
    case gl11::normalize:
        return s.normalize;
    default:
        return glIsEnabled(cap) == GL_TRUE;
    }
}

const unsigned char* getString(unsigned name) {
    return glGetString(name);
}

// The layer's own error is given first and cleared; the next call then reaches those of OpenGL ES.
// A caller that loops until GL_NO_ERROR empties both.
unsigned getError() {
    if (layer.error != GL_NO_ERROR) {
        const GLenum error = layer.error;
        layer.error = GL_NO_ERROR;
        return error;
    }
    return glGetError();
}

void flush() {
    glFlush();
}

void finish() {
    glFinish();
}

void genTextures(int count, unsigned* names) {
    glGenTextures(count, names);
}

void deleteTextures(int count, const unsigned* names) {
    for (int i = 0; i < count; ++i) {
        const GLuint name = names[i];
        if (name == 0)
            continue; // the default texture is never deleted
        // Forgotten along with the texture, because OpenGL ES may hand the same name out again and
        // the new texture must not inherit sizes or a filter.
        layer.textures.erase(name);
        glDeleteTextures(1, &name);
        if (layer.server.boundTexture == name)
            bindTexture(GL_TEXTURE_2D, 0);
    }
}

void bindTexture(unsigned target, unsigned name) {
    if (target != GL_TEXTURE_2D) {
        setError(GL_INVALID_ENUM);
        return;
    }
    // Recorded even when no context is current; ready binds it once there is one.
    layer.server.boundTexture = name;
    if (ready())
        glBindTexture(GL_TEXTURE_2D, esTextureName(name));
}

void texParameter(unsigned target, unsigned pname, int value) {
    // Noted as well as passed on, since complete depends on it: with GL_LINEAR, level 0 alone is
    // enough to texture.
    if (pname == GL_TEXTURE_MIN_FILTER && target == GL_TEXTURE_2D)
        layer.textures[layer.server.boundTexture].minFilter = value;
    // OpenGL ES has no such parameter: the levels are made after each upload
    // of level 0 instead.
    if (pname == gl11::generateMipmap) {
        if (target != GL_TEXTURE_2D) {
            setError(GL_INVALID_ENUM);
            return;
        }
        // Makes no levels for an image that is already there; the flag is looked at only in
        // texImage2D.
        layer.textures[layer.server.boundTexture].generateMipmap = value != 0;
        return;
    }
    // OpenGL 1.1's clamp would mix in the border colour at the edges;
    // OpenGL ES has no border, and its edge clamp is the one close match.
    const bool wrap = pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T;
    if (wrap && static_cast<GLenum>(value) == gl11::clamp)
        value = GL_CLAMP_TO_EDGE;
    glTexParameteri(target, pname, value);
}

void texImage2D(unsigned target, int level, int internalFormat, int width, int height, int border,
                unsigned format, unsigned type, const void* pixels) {
    const GLenum base = baseFormat(internalFormat);
    // The level has to be in range before it indexes the size arrays further down.
    if (target != GL_TEXTURE_2D || level < 0 || level >= TextureInfo::levels) {
        setError(target != GL_TEXTURE_2D ? GL_INVALID_ENUM : GL_INVALID_VALUE);
        return;
    }
    if (base == 0 || border != 0 || width < 0 || height < 0) {
        setError(GL_INVALID_VALUE);
        return;
    }
    // OpenGL ES converts no pixels: the data must be in the texture's format.
    if (format != base) {
        // For example, an internal format of 3 with GL_RGBA pixels is refused, as its base format
        // is GL_RGB.
        setError(GL_INVALID_OPERATION);
        return;
    }
    // Comes after the checks, so wrong arguments are reported even without a context. Sizes are
    // recorded only when the upload is really made.
    if (!ready())
        return;
    TextureInfo& info = layer.textures[layer.server.boundTexture];
    // These sizes are what complete judges by. A width or height of 0 at level 0 turns texturing
    // off for this texture.
    info.width[level] = width;
    info.height[level] = height;
    glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(base), width, height, 0, format, type,
                 pixels);
    if (level == 0 && info.generateMipmap) {
        // OpenGL ES 2.0 makes levels of power-of-two sizes only; 3.0 of any.
        glGenerateMipmap(GL_TEXTURE_2D);
        // Records the sizes that glGenerateMipmap gives, by the same halving as in complete, so
        // the two must stay alike. A 256x64 image gets 128x32 at level 1 and ends with 1x1 at
        // level 8.
        for (int w = width, h = height, next = 1; (w > 1 || h > 1) && next < TextureInfo::levels;
             ++next) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            info.width[next] = w;
            info.height[next] = h;
        }
    }
}

void texSubImage2D(unsigned target, int level, int xOffset, int yOffset, int width, int height,
                   unsigned format, unsigned type, const void* pixels) {
    // Replaces texels inside an existing level, so the recorded sizes stay valid.
    glTexSubImage2D(target, level, xOffset, yOffset, width, height, format, type, pixels);
}

void copyTexSubImage2D(unsigned target, int level, int xOffset, int yOffset, int x, int y,
                       int width, int height) {
    glCopyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height);
}

void genFramebuffers(int count, unsigned* names) {
    glGenFramebuffers(count, names);
}

void deleteFramebuffers(int count, const unsigned* names) {
    glDeleteFramebuffers(count, names);
}

void bindFramebuffer(unsigned target, unsigned name) {
    glBindFramebuffer(target, name);
}

void framebufferTexture2D(unsigned target, unsigned attachment, unsigned textureTarget,
                          unsigned texture, int level) {
    glFramebufferTexture2D(target, attachment, textureTarget, esTextureName(texture), level);
}

void blitFramebuffer(int x0, int y0, int x1, int y1, int toX0, int toY0, int toX1, int toY1,
                     unsigned mask, unsigned filter) {
    // OpenGL ES 3's, asked of the context (a build for WebGL 1 has no such
    // function to link); without it the call is refused.
    static const auto blit =
        reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(eglGetProcAddress("glBlitFramebuffer"));
    // The lookup runs once, at the first call, and its answer is kept, a null one included.
    if (!blit) {
        setError(GL_INVALID_OPERATION);
        return;
    }
    blit(x0, y0, x1, y1, toX0, toY0, toX1, toY1, mask, filter);
}

void readPixels(int x, int y, int width, int height, unsigned format, unsigned type, void* pixels) {
    const int bytes = readFormatBytes(format);
    if (bytes == 0 || type != GL_UNSIGNED_BYTE) {
        setError(GL_INVALID_ENUM);
        return;
    }
    if (width < 0 || height < 0) {
        setError(GL_INVALID_VALUE);
        return;
    }
    // Nothing to store, so neither an error nor a read.
    if (width == 0 || height == 0 || !pixels)
        return;
    const ClientState& c = layer.client;
    // Where OpenGL 1.1 puts each row under the pack parameters.
    const std::size_t rowPixels = c.packRowLength > 0 ? c.packRowLength : width;
    const std::size_t alignment = c.packAlignment;
    // Rounds a row up to the next multiple of the alignment. Three GL_RGB pixels at alignment 4
    // take (9 + 3) / 4 * 4 = 12 bytes, three of them padding.
    const std::size_t rowBytes = (rowPixels * bytes + alignment - 1) / alignment * alignment;
    // Skipped rows count with their padding, skipped pixels without. In a layout of 12-byte GL_RGB
    // rows, skipping 2 rows and 1 pixel starts 27 bytes in.
    unsigned char* first = static_cast<unsigned char*>(pixels) + c.packSkipRows * rowBytes +
                           static_cast<std::size_t>(c.packSkipPixels) * bytes;
    // The read is made as RGBA bytes, the combination that OpenGL ES always supports. Such rows
    // are multiples of 4 bytes, so its pack alignment of 4 adds no padding.
    const std::size_t tightRow = static_cast<std::size_t>(width) * 4;
    // Reading straight into the caller's memory needs rows that follow each other without a gap.
    // Three RGBA pixels fill 12 bytes at alignment 4, but at alignment 8 a row is 16 and the copy
    // below is used.
    const bool direct = format == GL_RGBA && rowBytes == tightRow;
    if (direct) {
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, first);
        return;
    }
    std::vector<unsigned char> rgba(tightRow * height);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int row = 0; row < height; ++row) {
        const unsigned char* in = &rgba[row * tightRow];
        // Each row is placed at its padded distance. Padding, and pixels beyond the width when the
        // row length is larger, keep what the caller had there.
        unsigned char* out = first + row * rowBytes;
        for (int i = 0; i < width; ++i, in += 4, out += bytes) {
            // For BGRA, red and blue change places: 10, 20, 30, 40 is stored as 30, 20, 10, 40.
            const bool swap = format == gl11::bgra;
            out[0] = in[swap ? 2 : 0];
            out[1] = in[1];
            out[2] = in[swap ? 0 : 2];
            // A GL_RGB pixel has only three bytes; a fourth would land in the next pixel or past
            // the end of the row.
            if (bytes == 4)
                out[3] = in[3];
        }
    }
}

} // namespace fixedGl
