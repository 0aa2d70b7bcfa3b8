// Spectrum bars: a row of textured level-meter bars, one per sampled spectrum
// bin, each showing a peak that jumps up with its bin and decays 3 % per call.
#pragma once

#include "assets/texture.h"

// Decaying peak per SpectrumBuffer bin (indexed by bin, not by bar); 0 at
// program start, never reset, touched by nothing else.
extern float PeakBuffer[512];

// Draws bands + 2 bars across left..right standing on `bottom`, at most up to
// `top`, at depth 0.1 in the current colour and matrices; the image is laid
// over the full height so a bar uncovers it from texture row 1 at the base.
// Bar i shows bin (bins / (bands + 1) - 1) * i. First rewrites SpectrumBuffer
// entries 0, d, 2d, 3d in place to 0.1, 0.035, 0.045, 0.055 times bin 0 (the
// next refill undoes it). Arguments whose bin indices would leave the
// spectrum's 256 refilled entries (bands < 0, a negative bin step, or
// step * (bands + 1) > 255) draw nothing and change nothing.
void drawSpectrumBars(double left, double top, double right, double bottom, int bands,
                      const GLWrapper::Texture& texture, int bins);
