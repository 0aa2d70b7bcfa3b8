// Scan strips: fifteen thin translucent grey lines across the screen at new
// random heights every frame.
#pragma once

// Draws the strips in one GL_QUADS batch at depth -0.99, each 0.002 high at a
// height from one demoRand draw (exactly fifteen per call), blended at 40 %
// with the blending the caller has on. Expects identity matrices and texturing
// off; leaves the colour at the last strip's (0.65, 0.65, 0.65, 0.4).
void drawScanStrips();
