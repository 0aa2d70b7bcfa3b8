// The fixed-function layer's GL/glext.h: of OpenGL's later additions, the
// framebuffer objects the show's render targets use, as OpenGL ES 3 has them.
// The show asks the version before it uses them (WebGL 1 has none).
#pragma once

#include <GL/gl.h>

#define GL_READ_FRAMEBUFFER 0x8CA8
#define GL_DRAW_FRAMEBUFFER 0x8CA9
#define GL_DRAW_FRAMEBUFFER_BINDING 0x8CA6
#define GL_READ_FRAMEBUFFER_BINDING 0x8CAA
#define GL_COLOR_ATTACHMENT0 0x8CE0

inline void glGenFramebuffers(GLsizei count, GLuint* names) {
    fixedGl::genFramebuffers(count, names);
}
inline void glDeleteFramebuffers(GLsizei count, const GLuint* names) {
    fixedGl::deleteFramebuffers(count, names);
}
inline void glBindFramebuffer(GLenum target, GLuint name) {
    fixedGl::bindFramebuffer(target, name);
}
inline void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget,
                                   GLuint texture, GLint level) {
    fixedGl::framebufferTexture2D(target, attachment, textureTarget, texture, level);
}
inline void glBlitFramebuffer(GLint x0, GLint y0, GLint x1, GLint y1, GLint toX0, GLint toY0,
                              GLint toX1, GLint toY1, GLbitfield mask, GLenum filter) {
    fixedGl::blitFramebuffer(x0, y0, x1, y1, toX0, toY0, toX1, toY1, mask, filter);
}
