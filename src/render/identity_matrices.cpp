// Resetting both fixed-function matrices; see identity_matrices.h.
#include "render/identity_matrices.h"

#include <GL/gl.h>

void loadIdentityMatrices() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
