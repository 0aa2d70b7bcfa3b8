// Image textures on flat quads: the textured-quad primitive of every image
// scene, a whole-texture rectangle, and the smear wipe built from two quads.
#pragma once

#include "assets/texture.h"

// One axis-aligned quad at depth z in the current matrices, opaque white
// modulating `texture`: texture (s1, t1) at corner (x1, y1) and (s2, t2) at
// corner (x2, y2). Leaves the current colour opaque white and texturing off.
// Corners are emitted (x1,y1), (x1,y2), (x2,y2), (x2,y1), so with back-face
// culling only an upper-left/lower-right pair (or its reverse) is visible.
void drawTexturedQuad(double x1, double y1, double z, double x2, double y2,
                      const GLWrapper::Texture& texture, double s1, double t1, double s2,
                      double t2);

// The whole texture into the rectangle (x1, y1)-(x2, y2) at depth 0.
void drawTextureRect(double x1, double y1, double x2, double y2, const GLWrapper::Texture& texture);

// A wipe over two seconds: `time` is milliseconds since the wipe began. The
// picture stays in place above a split line that climbs from y2 (ys = y2 * (1 - T),
// T in seconds) while the texture row at the split is stretched down to y2.
// Only mode 1 exists; other modes draw nothing. Once 0.5 * T * t2 >= t2 (T >= 2
// for t2 = 1) nothing is drawn. Each call that draws prints "y2 - T" through
// debugPrint.
void drawSmearWipe(unsigned time, int mode, double x1, double y1, double z, double x2, double y2,
                   const GLWrapper::Texture& texture, double s1, double t1, double s2, double t2);
