// Warm-up of the show's drawing during loading, so that no scene's first frame
// waits for the renderer to prepare states it has not met before.
#pragma once

// Draws each scene's routines once into the back buffer, which the next
// loading frame clears before it is shown. A software renderer (llvmpipe)
// compiles code for every new combination of drawing state; this moves that
// work from the scenes' first frames (up to tens of milliseconds) into
// loading. Needs every object of demoObjects made. Leaves everything the show
// reads afterwards as found: OpenGL state and both matrices, the star fields
// and their motion clock, PeakBuffer and SpectrumBuffer; draws no demoRand
// number and prints nothing. Only the render targets' textures are written,
// and the model scene overwrites what it reads of them in every frame.
void warmUpScenes();
