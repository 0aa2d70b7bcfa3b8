// SpectrumBuffer: the spectrum of the music now playing, refilled once per
// frame before drawing; the spectrum bars read it and reweight some entries.
#pragma once

// FFT magnitudes, bin 0 (lowest frequency) first. Each fetch writes entries
// 0 to 255; entries 256 to 1023 stay 0. All zero at program start.
extern float SpectrumBuffer[1024];
