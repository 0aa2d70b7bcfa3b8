// Magnitude spectrum of a block of played samples, shared by the audio backends.
#pragma once

namespace platform {

// Frames analysed per spectrum.
constexpr int spectrumFrames = 512;

// Hann-windows spectrumFrames mono samples (oldest first, full scale +-1.0), takes
// their real FFT and writes the magnitudes of bins 0 to 255 into `magnitudes`.
// Scaled so that a full-scale sine at a bin's centre frequency (k * 44100 / 512 Hz)
// reads about 1.0 in bin k.
void computeSpectrum(const float* samples, float* magnitudes);

} // namespace platform
