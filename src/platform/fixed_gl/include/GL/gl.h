// OpenGL 1.1's names for code drawn over the fixed-function layer
// (fixed_gl.h): the types, the enums with their standard values, and each
// function the layer emulates as an inline call of it. This directory comes
// before the system's headers, so code built over the layer sees no other
// OpenGL: a call the layer lacks fails to compile instead of reaching
// OpenGL ES under its own name.
#pragma once

#include "platform/fixed_gl/fixed_gl.h"

// Plain typedefs, macros and inline forwarders that turn OpenGL calls into fixedGl calls. The GL
// types are the same C++ types that the fixedGl signatures use, so arguments and pointers pass
// through without casts. The forwarders hold no state and check nothing: errors, stacks, matrices
// and current values sit behind the fixedGl functions and last from one call to the next. Call
// order therefore matters as in OpenGL: glMatrixMode before the matrix calls, array pointers
// before glDrawElements, vertices between glBegin and glEnd.
typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
// Signed, so a negative size or count reaches the layer as negative instead of wrapping to a huge
// value.
typedef int GLsizei;
typedef float GLfloat;
// The name promises no clamping: this is a plain float, and values outside 0..1 are passed on as
// they are.
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;

#define GL_FALSE 0
#define GL_TRUE 1

#define GL_POINTS 0x0000
#define GL_LINES 0x0001
#define GL_LINE_LOOP 0x0002
#define GL_LINE_STRIP 0x0003
#define GL_TRIANGLES 0x0004
#define GL_TRIANGLE_STRIP 0x0005
#define GL_TRIANGLE_FAN 0x0006
// Modes 0 to 6 exist in OpenGL ES 2 with the same values; 7 does not, so this one cannot be handed
// to an ES draw call.
#define GL_QUADS 0x0007

#define GL_NO_ERROR 0
#define GL_INVALID_ENUM 0x0500
#define GL_INVALID_VALUE 0x0501
#define GL_INVALID_OPERATION 0x0502
#define GL_STACK_OVERFLOW 0x0503
#define GL_STACK_UNDERFLOW 0x0504
#define GL_OUT_OF_MEMORY 0x0505

#define GL_CULL_FACE 0x0B44
#define GL_DEPTH_TEST 0x0B71
#define GL_NORMALIZE 0x0BA1
#define GL_BLEND 0x0BE2
#define GL_SCISSOR_TEST 0x0C11
// Serves both as a capability for glEnable and as the target of the texture calls. OpenGL ES 2
// knows just the second use.
#define GL_TEXTURE_2D 0x0DE1
#define GL_TEXTURE_GEN_S 0x0C60
#define GL_TEXTURE_GEN_T 0x0C61

#define GL_LESS 0x0201
#define GL_ZERO 0
#define GL_ONE 1
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303

#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701

#define GL_VIEWPORT 0x0BA2
// Rows of source pixels start at multiples of this. With 4, a GL_RGB row 3 pixels wide takes 9
// bytes but advances 12, which is how build2DMipmaps steps through its input.
#define GL_UNPACK_ALIGNMENT 0x0CF5
#define GL_PACK_SWAP_BYTES 0x0D00
#define GL_PACK_LSB_FIRST 0x0D01
#define GL_PACK_ROW_LENGTH 0x0D02
#define GL_PACK_SKIP_ROWS 0x0D03
#define GL_PACK_SKIP_PIXELS 0x0D04
#define GL_PACK_ALIGNMENT 0x0D05
#define GL_MAX_TEXTURE_SIZE 0x0D33
#define GL_MAX_VIEWPORT_DIMS 0x0D3A

#define GL_VENDOR 0x1F00
#define GL_RENDERER 0x1F01
#define GL_VERSION 0x1F02
#define GL_CURRENT_COLOR 0x0B00
#define GL_EXTENSIONS 0x1F03

#define GL_UNSIGNED_BYTE 0x1401
#define GL_UNSIGNED_SHORT 0x1403
#define GL_UNSIGNED_INT 0x1405
#define GL_FLOAT 0x1406

#define GL_ALPHA 0x1906
#define GL_RGB 0x1907
#define GL_RGBA 0x1908
#define GL_LUMINANCE 0x1909
#define GL_LUMINANCE_ALPHA 0x190A
// build2DMipmaps does not take this format: formatComponents gives 0 for it, which ends in
// GLU_INVALID_ENUM.
#define GL_BGRA 0x80E1

#define GL_NEAREST 0x2600
#define GL_LINEAR 0x2601
#define GL_NEAREST_MIPMAP_NEAREST 0x2700
#define GL_LINEAR_MIPMAP_NEAREST 0x2701
// OpenGL's initial minification filter. A texture given level 0 alone stays incomplete until its
// filter is changed to GL_NEAREST or GL_LINEAR, and so draws untextured.
#define GL_NEAREST_MIPMAP_LINEAR 0x2702
#define GL_LINEAR_MIPMAP_LINEAR 0x2703
#define GL_TEXTURE_MAG_FILTER 0x2800
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_TEXTURE_WRAP_S 0x2802
#define GL_TEXTURE_WRAP_T 0x2803
#define GL_CLAMP 0x2900
#define GL_REPEAT 0x2901
#define GL_CLAMP_TO_EDGE 0x812F
#define GL_GENERATE_MIPMAP 0x8191

#define GL_S 0x2000
#define GL_T 0x2001
#define GL_EYE_LINEAR 0x2400
#define GL_OBJECT_LINEAR 0x2401
#define GL_SPHERE_MAP 0x2402
#define GL_TEXTURE_GEN_MODE 0x2500
#define GL_MODULATE 0x2100
#define GL_TEXTURE_ENV_MODE 0x2200
#define GL_TEXTURE_ENV 0x2300

#define GL_VERTEX_ARRAY 0x8074
#define GL_NORMAL_ARRAY 0x8075
#define GL_TEXTURE_COORD_ARRAY 0x8078

#define GL_CURRENT_BIT 0x00000001
#define GL_POLYGON_BIT 0x00000008
// This bit and GL_COLOR_BUFFER_BIT are shared by glClear, where they name buffers, and
// glPushAttrib, where they name groups of state.
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_VIEWPORT_BIT 0x00000800
#define GL_TRANSFORM_BIT 0x00001000
#define GL_ENABLE_BIT 0x00002000
#define GL_COLOR_BUFFER_BIT 0x00004000
#define GL_TEXTURE_BIT 0x00040000
#define GL_SCISSOR_BIT 0x00080000
#define GL_ALL_ATTRIB_BITS 0xFFFFFFFF
// Has the same value as GL_CURRENT_BIT, so the compiler cannot tell a client mask from a server
// one; it belongs with glPushClientAttrib.
#define GL_CLIENT_PIXEL_STORE_BIT 0x00000001
#define GL_CLIENT_VERTEX_ARRAY_BIT 0x00000002
#define GL_CLIENT_ALL_ATTRIB_BITS 0xFFFFFFFF

inline void glBegin(GLenum mode) {
    fixedGl::begin(mode);
}
inline void glEnd() {
    fixedGl::end();
}
// The vertex takes the colour and texture coordinate current at this call, so glColor and
// glTexCoord2f must come before it.
inline void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    fixedGl::vertex(x, y, z);
}
// Narrowing to float keeps about seven significant digits: 16777217.0 arrives as 16777216.
inline void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    fixedGl::vertex(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
// Sets alpha to 1 rather than keeping the old one: after glColor4f(1, 1, 1, 0.5), glColor3f(1, 0,
// 0) is opaque again.
inline void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    fixedGl::colour(r, g, b, 1.0f);
}
inline void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    fixedGl::colour(r, g, b, a);
}
inline void glTexCoord2f(GLfloat s, GLfloat t) {
    fixedGl::texCoord(s, t);
}

inline void glEnableClientState(GLenum array) {
    fixedGl::enableClientState(array);
}
inline void glDisableClientState(GLenum array) {
    fixedGl::disableClientState(array);
}
// Stride counts bytes from one vertex to the next, with 0 meaning tightly packed. The vertices are
// gathered when glDrawElements runs, so the memory must still be valid then.
inline void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    fixedGl::vertexPointer(size, type, stride, pointer);
}
inline void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
    fixedGl::normalPointer(type, stride, pointer);
}
inline void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    fixedGl::texCoordPointer(size, type, stride, pointer);
}
inline void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    fixedGl::drawElements(mode, count, type, indices);
}

inline void glMatrixMode(GLenum mode) {
    fixedGl::matrixMode(mode);
}
inline void glLoadIdentity() {
    fixedGl::loadIdentity();
}
inline void glPushMatrix() {
    fixedGl::pushMatrix();
}
inline void glPopMatrix() {
    fixedGl::popMatrix();
}
// Matrix calls multiply on the right, so the last one issued acts on the vertex first:
// glTranslatef(1, 0, 0) then glScalef(2, 2, 2) takes x = 1 to 2, then to 3.
inline void glRotatef(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z) {
    fixedGl::rotate(degrees, x, y, z);
}
inline void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    fixedGl::translate(x, y, z);
}
inline void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    fixedGl::scale(x, y, z);
}
// Multiplies the current matrix instead of replacing it, so a fresh projection needs
// glLoadIdentity first.
inline void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                    GLdouble zFar) {
    fixedGl::ortho(left, right, bottom, top, zNear, zFar);
}

inline void glEnable(GLenum cap) {
    fixedGl::enable(cap);
}
inline void glDisable(GLenum cap) {
    fixedGl::disable(cap);
}
inline void glBlendFunc(GLenum source, GLenum destination) {
    fixedGl::blendFunc(source, destination);
}
inline void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    fixedGl::clearColour(r, g, b, a);
}
inline void glClear(GLbitfield mask) {
    fixedGl::clear(mask);
}
inline void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    fixedGl::viewport(x, y, width, height);
}
inline void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    fixedGl::scissor(x, y, width, height);
}
inline void glTexGeni(GLenum coord, GLenum pname, GLint mode) {
    fixedGl::texGen(coord, pname, mode);
}
inline void glTexEnvi(GLenum target, GLenum pname, GLint mode) {
    fixedGl::texEnv(target, pname, mode);
}
// A push onto a full stack does nothing, so its matching glPopAttrib would then restore the
// enclosing push's state.
inline void glPushAttrib(GLbitfield mask) {
    fixedGl::pushAttrib(mask);
}
inline void glPopAttrib() {
    fixedGl::popAttrib();
}
inline void glPushClientAttrib(GLbitfield mask) {
    fixedGl::pushClientAttrib(mask);
}
inline void glPopClientAttrib() {
    fixedGl::popClientAttrib();
}
inline void glPixelStorei(GLenum pname, GLint value) {
    fixedGl::pixelStore(pname, value);
}
// The caller's array must fit the query: GL_VIEWPORT writes four values, GL_MAX_VIEWPORT_DIMS two,
// GL_MAX_TEXTURE_SIZE one.
inline void glGetIntegerv(GLenum pname, GLint* values) {
    fixedGl::getIntegers(pname, values);
}
inline void glGetFloatv(GLenum pname, GLfloat* values) {
    fixedGl::getFloats(pname, values);
}
inline GLboolean glIsEnabled(GLenum cap) {
    return fixedGl::isEnabled(cap) ? GL_TRUE : GL_FALSE;
}
inline const GLubyte* glGetString(GLenum name) {
    return fixedGl::getString(name);
}
// One call reports one error, and the layer's comes ahead of OpenGL ES's, so a second may still be
// waiting after the first is read.
inline GLenum glGetError() {
    return fixedGl::getError();
}
inline void glFlush() {
    fixedGl::flush();
}
inline void glFinish() {
    fixedGl::finish();
}

inline void glGenTextures(GLsizei count, GLuint* names) {
    fixedGl::genTextures(count, names);
}
inline void glDeleteTextures(GLsizei count, const GLuint* names) {
    fixedGl::deleteTextures(count, names);
}
inline void glBindTexture(GLenum target, GLuint name) {
    fixedGl::bindTexture(target, name);
}
inline void glTexParameteri(GLenum target, GLenum pname, GLint value) {
    fixedGl::texParameter(target, pname, value);
}
// The internal format may be a component count, as build2DMipmaps passes it, and must agree with
// the format: 3 goes with GL_RGB.
inline void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const GLvoid* pixels) {
    fixedGl::texImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}
inline void glTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width,
                            GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) {
    fixedGl::texSubImage2D(target, level, xOffset, yOffset, width, height, format, type, pixels);
}
inline void glCopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x,
                                GLint y, GLsizei width, GLsizei height) {
    fixedGl::copyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height);
}
// The destination must have room for padded rows: under a pack alignment of 4, three GL_RGB pixels
// take 12 bytes per row, not 9.
inline void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                         GLenum type, GLvoid* pixels) {
    fixedGl::readPixels(x, y, width, height, format, type, pixels);
}
