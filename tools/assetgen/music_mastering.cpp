// The music's effects and mastering: ping-pong delay, reverb, loudness
// measurement, the look-ahead limiter and the final levelled mix.
#include "music_synth.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

constexpr float targetLufs = -14.0f;
constexpr float peakCeiling = 0.72f; // sample-peak ceiling (-2.9 dBFS), leaves room for the codec

// ---- Effects and mastering --------------------------------------------------

// Stereo ping-pong delay of a dotted eighth.
void applyDelay(Mix& mix) {
    int length = int(0.375 * rate);
    std::vector<float> left(length, 0.f), right(length, 0.f);
    Svf toneL, toneR;
    toneL.set(3500, 0);
    toneR.set(3500, 0);
    for (int i = 0, p = 0; i < frames; ++i, p = (p + 1) % length) {
        float outL = left[p], outR = right[p];
        float inMono = 0.5f * (mix.delaySend.l[i] + mix.delaySend.r[i]);
        left[p] = inMono + toneR.run(outR) * 0.45f; // crossing feedback bounces left-right
        right[p] = toneL.run(outL) * 0.45f;
        mix.music.l[i] += outL * 0.5f;
        mix.music.r[i] += outR * 0.5f;
        mix.reverbSend.l[i] += outL * 0.2f;
        mix.reverbSend.r[i] += outR * 0.2f;
    }
}

// Freeverb-style reverb: eight damped combs and four all-passes per channel,
// the right channel's delays a little longer for width. Adds into `out`.
void applyReverb(const Stereo& send, Stereo& out) {
    const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int allpasses[4] = {556, 441, 341, 225};
    const float feedback = 0.86f, damping = 0.25f, wet = 0.33f;
    for (int channel = 0; channel < 2; ++channel) {
        const std::vector<float>& in = channel ? send.r : send.l;
        std::vector<float>& target = channel ? out.r : out.l;
        int spread = channel ? 23 : 0;
        std::vector<float> sum(frames, 0.f);
        for (int c = 0; c < 8; ++c) {
            std::vector<float> buffer(combs[c] + spread, 0.f);
            float store = 0;
            size_t p = 0;
            for (int i = 0; i < frames; ++i) {
                float y = buffer[p];
                store = y * (1 - damping) + store * damping;
                buffer[p] = in[i] * 0.015f + store * feedback;
                sum[i] += y;
                if (++p == buffer.size())
                    p = 0;
            }
        }
        for (int a = 0; a < 4; ++a) {
            std::vector<float> buffer(allpasses[a] + spread, 0.f);
            size_t p = 0;
            for (int i = 0; i < frames; ++i) {
                float b = buffer[p];
                buffer[p] = sum[i] + b * 0.5f;
                sum[i] = b - sum[i];
                if (++p == buffer.size())
                    p = 0;
            }
        }
        for (int i = 0; i < frames; ++i)
            target[i] += sum[i] * wet * 3;
    }
}

struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Integrated loudness (ITU-R BS.1770: K-weighting, 400 ms blocks with 75 %
// overlap, absolute gate at -70 LUFS and relative gate at -10 LU), in LUFS.
double integratedLoudness(const Stereo& s) {
    std::vector<double> power(frames / 4410 + 1,
                              0.0); // mean square per 100 ms, both channels summed
    for (int channel = 0; channel < 2; ++channel) {
        const std::vector<float>& x = channel ? s.r : s.l;
        // Pre-filter: high shelf (+4 dB above ~1.7 kHz) then the RLB high-pass.
        double gainDb = 3.999843853973347, q = 0.7071752369554196, fc = 1681.974450955533;
        double a = std::pow(10, gainDb / 40), w = 2 * pi * fc / rate, alpha = std::sin(w) / (2 * q);
        double cw = std::cos(w), sa = 2 * std::sqrt(a) * alpha;
        double a0 = (a + 1) - (a - 1) * cw + sa;
        Biquad shelf{a * ((a + 1) + (a - 1) * cw + sa) / a0, -2 * a * ((a - 1) + (a + 1) * cw) / a0,
                     a * ((a + 1) + (a - 1) * cw - sa) / a0, 2 * ((a - 1) - (a + 1) * cw) / a0,
                     ((a + 1) - (a - 1) * cw - sa) / a0};
        double fh = 38.13547087602444, qh = 0.5003270373238773;
        double wh = 2 * pi * fh / rate, ah = std::sin(wh) / (2 * qh), ch = std::cos(wh);
        Biquad highPass{(1 + ch) / 2 / (1 + ah), -(1 + ch) / (1 + ah), (1 + ch) / 2 / (1 + ah),
                        -2 * ch / (1 + ah), (1 - ah) / (1 + ah)};
        for (int i = 0; i < frames; ++i) {
            double y = highPass.run(shelf.run(x[i]));
            power[i / 4410] += y * y / 4410;
        }
    }
    std::vector<double> blocks;
    for (size_t i = 0; i + 4 <= power.size(); ++i)
        blocks.push_back((power[i] + power[i + 1] + power[i + 2] + power[i + 3]) / 4);
    auto lufs = [](double p) { return -0.691 + 10 * std::log10(std::max(p, 1e-20)); };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double b : blocks)
            if (lufs(b) > gate)
                sum += b, ++n;
        return n ? sum / n : 1e-20;
    };
    double relativeGate = lufs(gatedMean(-70)) - 10;
    return lufs(gatedMean(relativeGate));
}

// Look-ahead peak limiter: the gain never lets a sample exceed the ceiling,
// reaches its minimum over 3 ms before the peak and recovers over ~80 ms.
void limit(Stereo& s, float ceiling) {
    const int window = int(0.003 * rate);
    std::vector<float> need(frames);
    for (int i = 0; i < frames; ++i) {
        float peak = std::max(std::abs(s.l[i]), std::abs(s.r[i]));
        need[i] = peak > ceiling ? ceiling / peak : 1.f;
    }
    std::vector<float> ahead(frames);
    for (int i = frames - 1; i >= 0; --i) { // minimum of need[i .. i + window)
        float m = need[i];
        for (int k = 1; k < window && i + k < frames && m > need[i + k] - 1; ++k)
            m = std::min(m, need[i + k]);
        ahead[i] = m;
    }
    double sum = 0;
    float gain = 1, release = 1 - std::exp(-1.f / (0.08f * rate));
    for (int i = 0; i < frames; ++i) {
        sum += ahead[i] - (i >= window ? ahead[i - window] : 1.f);
        float smooth = float((sum + window) / window);
        smooth =
            std::min(smooth, ahead[i]); // rounding in the running sum must not let a peak through
        gain = smooth < gain ? smooth : gain + (smooth - gain) * release;
        s.l[i] *= gain;
        s.r[i] *= gain;
    }
}

} // namespace

Stereo master(Mix& mix) {
    applyDelay(mix);
    Stereo out;
    applyReverb(mix.reverbSend, out);
    for (int i = 0; i < frames; ++i) {
        out.l[i] += mix.drums.l[i] + mix.music.l[i] * mix.duck[i];
        out.r[i] += mix.drums.r[i] + mix.music.r[i] * mix.duck[i];
    }
    // Fade the tail to silence over the last two seconds (after the show ends).
    for (int i = int(62.0 * rate); i < frames; ++i) {
        float k = float(frames - i) / (2.0f * rate);
        out.l[i] *= k * k;
        out.r[i] *= k * k;
    }
    // Level: a gain to the target loudness, the limiter, then the gain once
    // more corrected by what the limiter took, and the limiter again.
    float gain = float(std::pow(10.0, (targetLufs - integratedLoudness(out)) / 20));
    Stereo levelled;
    for (int round = 0; round < 2; ++round) {
        levelled = out;
        for (int i = 0; i < frames; ++i) {
            levelled.l[i] *= gain;
            levelled.r[i] *= gain;
        }
        limit(levelled, peakCeiling);
        gain *= float(std::pow(10.0, (targetLufs - integratedLoudness(levelled)) / 20));
    }
    return levelled;
}

} // namespace music
