// GLU's names for code drawn over the fixed-function layer (fixed_gl.h):
// the three GLU calls the layer emulates. See GL/gl.h beside this file.
#pragma once

#include <GL/gl.h>

#define GLU_INVALID_ENUM 100900
#define GLU_INVALID_VALUE 100901

inline void gluPerspective(GLdouble fovyDegrees, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    fixedGl::perspective(fovyDegrees, aspect, zNear, zFar);
}
inline void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX,
                      GLdouble centreY, GLdouble centreZ, GLdouble upX, GLdouble upY,
                      GLdouble upZ) {
    fixedGl::lookAt(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ);
}
inline GLint gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height,
                               GLenum format, GLenum type, const void* pixels) {
    return fixedGl::build2DMipmaps(target, components, width, height, format, type, pixels);
}
