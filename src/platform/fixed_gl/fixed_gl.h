// The fixed-function layer: the part of OpenGL 1.1 and GLU that the show
// draws with, emulated over OpenGL ES 2 (WebGL 1) with one shader program.
// Code written for OpenGL 1.1 reaches it through the headers in include/
// (GL/gl.h, GL/glu.h), which give the GL names as inline calls of these.
//
// What it emulates, as OpenGL 1.1 defines it:
//   - immediate mode (glBegin/glEnd) with per-vertex colour, texture
//     coordinate and normal; GL_QUADS as two triangles (v0, v1, v3) and
//     (v1, v2, v3), as Mesa splits them; the primitives OpenGL ES 2 has
//   - client vertex, normal and texture-coordinate arrays drawn with
//     glDrawElements (8-, 16- or 32-bit indices): WebGL has no client arrays,
//     so the indexed vertices are gathered into the layer's stream buffer
//   - the modelview and projection stacks (32 deep each), glOrtho, glRotatef,
//     glTranslatef, glScalef; gluPerspective, gluLookAt
//   - texturing with GL_MODULATE, internal formats 1 to 4, GL_CLAMP (as
//     GL_CLAMP_TO_EDGE), texture name 0 (a texture object of the layer's own,
//     since WebGL has none), and OpenGL 1.1's rule that an incomplete texture
//     turns texturing off; gluBuild2DMipmaps with GLU's scaling of sides that
//     are no power of two
//   - sphere-map texture generation (GL_TEXTURE_GEN_S/T, GL_SPHERE_MAP) from
//     eye-space normals, normalised under GL_NORMALIZE
//   - colours clamped to 0..1 per vertex, as OpenGL does without lighting
//   - glPushAttrib/glPopAttrib (current, enable, colour buffer, depth
//     buffer, polygon, scissor, viewport, texture and transform groups, for
//     the state this layer can change) and glPushClientAttrib (pixel store,
//     vertex arrays), 16 deep each
//   - glReadPixels in GL_RGBA, GL_BGRA or GL_RGB with the pack parameters of
//     OpenGL 1.1 (alignment, row length, skipped rows and pixels)
//   - a framebuffer without alpha, as the desktop's: its alpha stays 1 (clears
//     write 1, drawing leaves alpha alone), so that copies into RGBA textures
//     and glReadPixels give alpha 1 whatever the context's framebuffer holds
//     (a WebGL canvas has alpha unless asked otherwise)
// Blending, depth test, culling, scissor, viewport, clears, glCopyTexSubImage2D
// and the rest pass straight to OpenGL ES.
//
// Calls outside that subset are not drawn wrong silently: an enum the layer
// does not take records GL_INVALID_ENUM (a primitive, a texture generation or
// environment mode, an array type), a stack that is full or empty
// GL_STACK_OVERFLOW or GL_STACK_UNDERFLOW, a pixel format that does not match
// the internal format GL_INVALID_OPERATION, and the call does nothing;
// glGetError reports the layer's first error before OpenGL ES's own. State
// calls before any context is current are kept; drawing then does nothing.
//
// One context, on one thread: the layer makes its program, buffer and
// texture object in the first context current when it first draws or binds.
#pragma once

namespace fixedGl {

// Immediate mode.
void begin(unsigned mode);
void end();
void vertex(float x, float y, float z);
void colour(float r, float g, float b, float a);
void texCoord(float s, float t);

// Client arrays (GL_FLOAT data only) and indexed drawing.
void enableClientState(unsigned array);
void disableClientState(unsigned array);
void vertexPointer(int size, unsigned type, int stride, const void* pointer);
void normalPointer(unsigned type, int stride, const void* pointer);
void texCoordPointer(int size, unsigned type, int stride, const void* pointer);
void drawElements(unsigned mode, int count, unsigned type, const void* indices);

// Matrices: each call acts on the stack glMatrixMode selects.
void matrixMode(unsigned mode);
void loadIdentity();
void pushMatrix();
void popMatrix();
void rotate(float degrees, float x, float y, float z);
void translate(float x, float y, float z);
void scale(float x, float y, float z);
void ortho(double left, double right, double bottom, double top, double zNear, double zFar);
void perspective(double fovyDegrees, double aspect, double zNear, double zFar);
void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ,
            double upX, double upY, double upZ);

// Server state.
void enable(unsigned cap);
void disable(unsigned cap);
void blendFunc(unsigned source, unsigned destination);
void clearColour(float r, float g, float b, float a);
void clear(unsigned mask);
void viewport(int x, int y, int width, int height);
void scissor(int x, int y, int width, int height);
void texGen(unsigned coord, unsigned pname, int mode);
void texEnv(unsigned target, unsigned pname, int mode);
void pushAttrib(unsigned mask);
void popAttrib();
void pushClientAttrib(unsigned mask);
void popClientAttrib();
void pixelStore(unsigned pname, int value);
void getIntegers(unsigned pname, int* values);
void getFloats(unsigned pname, float* values);
bool isEnabled(unsigned cap);
const unsigned char* getString(unsigned name);
unsigned getError();
void flush();
void finish();

// Textures and pixels.
void genTextures(int count, unsigned* names);
void deleteTextures(int count, const unsigned* names);
void bindTexture(unsigned target, unsigned name);
void texParameter(unsigned target, unsigned pname, int value);
void texImage2D(unsigned target, int level, int internalFormat, int width, int height, int border,
                unsigned format, unsigned type, const void* pixels);
void texSubImage2D(unsigned target, int level, int xOffset, int yOffset, int width, int height,
                   unsigned format, unsigned type, const void* pixels);
void copyTexSubImage2D(unsigned target, int level, int xOffset, int yOffset, int x, int y,
                       int width, int height);
void readPixels(int x, int y, int width, int height, unsigned format, unsigned type, void* pixels);
// GLU's mipmap builder: returns 0, or GLU_INVALID_VALUE / GLU_INVALID_ENUM.
int build2DMipmaps(unsigned target, int components, int width, int height, unsigned format,
                   unsigned type, const void* pixels);

// Framebuffer objects, as OpenGL ES 3 has them (WebGL 1 offers none: the
// show asks the version first). Texture names are the layer's.
void genFramebuffers(int count, unsigned* names);
void deleteFramebuffers(int count, const unsigned* names);
void bindFramebuffer(unsigned target, unsigned name);
void framebufferTexture2D(unsigned target, unsigned attachment, unsigned textureTarget,
                          unsigned texture, int level);
void blitFramebuffer(int x0, int y0, int x1, int y1, int toX0, int toY0, int toX1, int toY1,
                     unsigned mask, unsigned filter);

} // namespace fixedGl
