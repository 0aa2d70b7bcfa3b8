// Textured quads and the smear wipe; see textured_quad.h.
#include "effects/textured_quad.h"

#include "platform/services.h"

#include <GL/gl.h>

void drawTexturedQuad(double x1, double y1, double z, double x2, double y2,
                      const GLWrapper::Texture& texture, double s1, double t1, double s2,
                      double t2) {
    // The current colour multiplies the texture, so without this the quad would be tinted by
    // whatever was drawn before, such as the last star or scan strip.
    glColor3f(1, 1, 1);
    texture.enable();
    glBegin(GL_QUADS);
    glTexCoord2f(static_cast<float>(s1), static_cast<float>(t1));
    glVertex3f(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(z));
    glTexCoord2f(static_cast<float>(s1), static_cast<float>(t2));
    glVertex3f(static_cast<float>(x1), static_cast<float>(y2), static_cast<float>(z));
    glTexCoord2f(static_cast<float>(s2), static_cast<float>(t2));
    glVertex3f(static_cast<float>(x2), static_cast<float>(y2), static_cast<float>(z));
    glTexCoord2f(static_cast<float>(s2), static_cast<float>(t1));
    glVertex3f(static_cast<float>(x2), static_cast<float>(y1), static_cast<float>(z));
    glEnd();
    texture.disable();
}

// Row t = 0 lies along y1 and t = 1 along y2, so swapping y1 and y2 flips the picture and also
// reverses the winding.
void drawTextureRect(double x1, double y1, double x2, double y2,
                     const GLWrapper::Texture& texture) {
    drawTexturedQuad(x1, y1, 0, x2, y2, texture, 0, 0, 1, 1);
}

void drawSmearWipe(unsigned time, int mode, double x1, double y1, double z, double x2, double y2,
                   const GLWrapper::Texture& texture, double s1, double t1, double s2, double t2) {
    const float seconds = static_cast<float>(time) / 1000.0f;
    if (mode != 1)
        return;
    // With t2 = 0 this returns at any time, since 0 < 0 is false.
    if (!(0.5 * seconds * t2 < t2))
        return;
    // Row and height must move together or the upper picture would slide. With y1 = 1, y2 = -1, t1
    // = 0, t2 = 1 at 500 ms, splitT is 0.75 and splitY -0.5, just where row 0.75 lies in the
    // unsplit picture. This match needs t1 = 0 and y1 = -y2.
    const double splitT = t2 - 0.5 * seconds * t2;
    const double splitY = y2 - seconds * y2;
    drawTexturedQuad(x1, y1, z, x2, splitY, texture, s1, t1, s2, splitT);
    // A texture band of 0.00001: the one row at the split, stretched to y2.
    drawTexturedQuad(x1, splitY, z, x2, y2, texture, s1, splitT, s2, splitT + 0.00001);
    // The dash is a separator, not a subtraction: the example above prints "-1.00 - 0.50".
    platform::debugPrint("%1.2f - %1.2f\n", y2, static_cast<double>(seconds));
}
