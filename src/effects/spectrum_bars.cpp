// Spectrum bars; see spectrum_bars.h.
#include "effects/spectrum_bars.h"

#include "music/music.h"

#include <GL/gl.h>

float PeakBuffer[512];

namespace {

constexpr double peakDecay = 0.97; // per call, not per unit of time
constexpr double heightScale = 18; // display units per unit of magnitude
constexpr double gapShare = 0.1;   // of the bar pitch, right of each bar
constexpr float barDepth = 0.1f;

// The four lowest bars all show bin 0: the lowest bins dominate the spectrum.
constexpr double lowBarWeights[4] = {0.1, 0.35, 0.45, 0.55};

} // namespace

void drawSpectrumBars(double left, double top, double right, double bottom, int bands,
                      const GLWrapper::Texture& texture, int bins) {
    if (bands < 0)
        return;
    const int binStep = bins / (bands + 1) - 1;
    if (binStep < 0 || static_cast<long long>(binStep) * (bands + 1) > 255)
        return;

    texture.enable();
    glBegin(GL_QUADS);
    const double span = top - bottom;
    const int barCount = bands + 2;
    const double pitch = (right - left) / barCount;
    const double gap = gapShare * pitch;
    for (int i = 0; i < barCount; ++i) {
        const int bin = binStep * i;
        // Weighted from entry 0 as already scaled at i = 0.
        if (i < 4)
            SpectrumBuffer[bin] = static_cast<float>(SpectrumBuffer[0] * lowBarWeights[i]);
        const float level = SpectrumBuffer[bin];
        if (PeakBuffer[bin] < level)
            PeakBuffer[bin] = level;
        else
            PeakBuffer[bin] = static_cast<float>(PeakBuffer[bin] * peakDecay);

        double y = bottom + heightScale * PeakBuffer[bin];
        if (y > top)
            y = top;
        const float t = static_cast<float>(1 - (y - bottom) / span);
        const float x0 = static_cast<float>(left + i * pitch);
        const float x1 = static_cast<float>(left + (i + 1) * pitch - gap);
        glTexCoord2f(0, t);
        glVertex3f(x0, static_cast<float>(y), barDepth);
        glTexCoord2f(0, 1);
        glVertex3f(x0, static_cast<float>(bottom), barDepth);
        glTexCoord2f(1, 1);
        glVertex3f(x1, static_cast<float>(bottom), barDepth);
        glTexCoord2f(1, t);
        glVertex3f(x1, static_cast<float>(y), barDepth);
    }
    glEnd();
    texture.disable();
}
