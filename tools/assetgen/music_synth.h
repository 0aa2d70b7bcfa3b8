// The parts of the music generator (music_instruments.cpp, music_score.cpp,
// music_mastering.cpp): the 120 BPM grid, the mix buses and the instruments.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace music {

constexpr int rate = 44100;
constexpr double lengthSeconds = 64.0; // seconds; the show ends at 62
constexpr int frames = int(lengthSeconds * rate);
constexpr double beatSeconds = 0.5; // 120 BPM
constexpr double gridStart = 1.0;   // bars start at 1, 3, 5 ... so 25, 39 and 55 s open a bar
constexpr double stepSeconds = beatSeconds / 4;
constexpr double pi = 3.14159265358979323846;

// Start (s) of a sixteenth step of a bar on the grid.
inline double stepTime(int bar, int step) {
    return gridStart + bar * 4 * beatSeconds + step * stepSeconds;
}

// Zero-delay-feedback state-variable filter (Simper); cutoff in Hz, res 0..~0.97.
struct Svf {
    float ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 0;
    void set(float cutoff, float res) {
        cutoff = std::clamp(cutoff, 20.f, rate * 0.45f);
        float g = std::tan(float(pi) * cutoff / rate);
        k = 2 - 2 * res;
        a1 = 1 / (1 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // Returns low-pass; band and high through the pointers.
    float run(float v0, float* band = nullptr, float* high = nullptr) {
        float v3 = v0 - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        if (band)
            *band = v1;
        if (high)
            *high = v0 - k * v1 - v2;
        return v2;
    }
};

struct Stereo {
    std::vector<float> l, r;
    Stereo() : l(frames, 0.f), r(frames, 0.f) {}
    void add(int i, float v, float pan) { // pan -1 left .. 1 right, equal power
        if (i < 0 || i >= frames)
            return;
        float a = (pan + 1) * float(pi) / 4;
        l[i] += v * std::cos(a);
        r[i] += v * std::sin(a);
    }
};

// Every instrument adds into these buses. The music bus is ducked by the kick.
struct Mix {
    Stereo drums, music, reverbSend, delaySend;
    std::vector<float> duck = std::vector<float>(frames, 1.f);
    uint32_t seed = 1;
};

// The sample frame at time t (s).
inline int frameAt(double t) {
    return int(std::lround(t * rate));
}

// The instruments (music_instruments.cpp). Each adds one note or hit,
// starting at t0 seconds, into the buses of `mix`; velocity 0..1, pan -1
// (left) .. 1 (right), notes as MIDI numbers, cutoffs in Hz.
void kick(Mix& mix, double t0, float velocity);
void snare(Mix& mix, double t0, float velocity, float pan = 0);
void clap(Mix& mix, double t0, float velocity);
void hat(Mix& mix, double t0, float velocity, bool open, float pan);
void crash(Mix& mix, double t0, float velocity);
// A low sine boom for section downbeats.
void boom(Mix& mix, double t0, float velocity);
// Filtered noise sweeping upward, ending at t1; the build-ups' riser.
void riser(Mix& mix, double t0, double t1, float velocity);
// Saw bass with a sub sine and an enveloped resonant low-pass.
void bass(Mix& mix, double t0, double duration, float note, float velocity, float cutoff,
          float envelope);
// A chord of detuned saws through a low-pass, with slow attack and release.
void pad(Mix& mix, double t0, double duration, const std::vector<float>& notes, float velocity,
         float cutoffStart, float cutoffEnd, float attack = 0.6f, float release = 1.2f);
// Plucked square-ish synth with a fast filter envelope, sent to the delay.
void pluck(Mix& mix, double t0, float note, float velocity, float cutoff, float pan,
           float decay = 9);
// A saw lead with vibrato that grows over each note.
void lead(Mix& mix, double t0, double duration, float note, float velocity, float cutoff);
// FM bell: a sine carrier with an inharmonic modulator whose depth decays.
void bell(Mix& mix, double t0, float note, float velocity, float pan);

// The arrangement (music_score.cpp): every note of the track into `mix`.
void compose(Mix& mix);

// Delay, reverb, the final mix and its levelling to the target loudness
// under the peak ceiling (music_mastering.cpp).
Stereo master(Mix& mix);

} // namespace music
