// Hann-windowed real FFT of the played samples, with kissfft.
#include "platform/spectrum.h"

#include "platform/audio.h"

#include <kiss_fftr.h>

#include <cmath>

namespace platform {

namespace {

struct SpectrumState {
    kiss_fftr_cfg fft = nullptr;
    float window[spectrumFrames];
};

// Made on first use and kept to the end of the process.
SpectrumState* spectrumState() {
    static SpectrumState* state = [] {
        auto* s = new SpectrumState;
        s->fft = kiss_fftr_alloc(spectrumFrames, 0, nullptr, nullptr);
        for (int i = 0; i < spectrumFrames; ++i)
            s->window[i] =
                static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / spectrumFrames));
        return s;
    }();
    return state;
}

} // namespace

void computeSpectrum(const float* samples, float* magnitudes) {
    SpectrumState* state = spectrumState();
    kiss_fft_scalar in[spectrumFrames];
    kiss_fft_cpx out[spectrumFrames / 2 + 1];
    for (int i = 0; i < spectrumFrames; ++i)
        in[i] = samples[i] * state->window[i];
    kiss_fftr(state->fft, in, out);
    // A sine of amplitude A at a bin centre gives |X[k]| = A * sum(window) / 2,
    // and the Hann window sums to spectrumFrames / 2.
    const float scale = 4.0f / spectrumFrames;
    for (int k = 0; k < spectrumBins; ++k)
        magnitudes[k] = std::sqrt(out[k].r * out[k].r + out[k].i * out[k].i) * scale;
}

} // namespace platform
