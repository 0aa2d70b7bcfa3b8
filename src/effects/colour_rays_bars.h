// Colour rays and colour bars: ten rows of flat quads each, coloured by one
// shared colour cycle of the demo time. Both are pure functions of the time.
#pragma once

// Ten spinning beams about centres that sway along the horizontal axis.
// `time` is the demo time in milliseconds; negative times hold each row at
// angle 0 (straight up and down). Loads identity into both matrices (leaving
// GL_MODELVIEW current) and leaves the colour at row 9's bright colour.
void drawColourRays(int time);

// Ten horizontal bars bouncing on a sine wave, each row later, narrower and
// thinner than the one before. `time` as for the rays; a row whose phase
// would be negative rests with its top at y = 0. Loads identity into both
// matrices and leaves the colour at row 9's base colour.
void drawColourBars(int time);
