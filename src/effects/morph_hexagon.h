// The morphing outline: six points moving on straight lines, over 2000 ms,
// between a triangle (scale 0.8), a hexagon (0.4) and an hourglass (0.9).
#pragma once

// `clock` is milliseconds since this morph began (0 to 2000 inclusive; later
// clocks draw nothing). `morph` 1 = triangle to hexagon, 2 = hexagon to
// hourglass, 3 = hourglass to hexagon; any other number draws nothing. Draws
// one line loop at depth -1 in the current colour and current matrices, a line
// one pixel wide of the 1024 x 768 design: in a picture at a larger scale, six
// quads of that width (each reaching half a width past its corners, so the
// corners close), counter-clockwise.
void drawMorphHexagon(unsigned clock, int morph);
