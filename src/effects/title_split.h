// The opening scene: the title picture splits at 27.5 % of its height; the
// lower part slides out to the left, the upper part is eaten by a smear.
#pragma once

#include "assets/texture.h"

// `time` is demo time in milliseconds (the show calls it from 0 to 3500).
// Draws three quads at depth -0.1 with identity matrices assumed: the smear
// band, the upper part, the lower part. The lower part is off screen from
// 1412 ms on; the upper part is gone (culled) from 3300 ms on.
void drawTitleSplit(unsigned time, const GLWrapper::Texture& title);
