// vorn.ogg: a 64-second electronic track synthesised sample by sample
// (oscillators, envelopes, state-variable filters, noise drums, delay and
// reverb), levelled to about -14 LUFS and encoded with libvorbisenc.
// The arrangement follows the show: intro, a building beat, a breakdown under
// the pictures, the full beat under the spectrum bars, a calm passage, a
// second build and a finale that ends on a last chord at 61 s.
#include "assetgen.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int rate = 44100;
constexpr double lengthSeconds = 64.0; // seconds; the show ends at 62
constexpr int frames = int(lengthSeconds * rate);
constexpr double beatSeconds = 0.5; // 120 BPM
constexpr double gridStart = 1.0;   // bars start at 1, 3, 5 ... so 25, 39 and 55 s open a bar
constexpr double stepSeconds = beatSeconds / 4;
constexpr double pi = 3.14159265358979323846;
constexpr float targetLufs = -14.0f;
constexpr float peakCeiling = 0.72f; // sample-peak ceiling (-2.9 dBFS), leaves room for the codec

double stepTime(int bar, int step) {
    return gridStart + bar * 4 * beatSeconds + step * stepSeconds;
}
float midiHz(float note) {
    return 440.f * std::pow(2.f, (note - 69) / 12.f);
}

struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    float next() { // uniform -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int32_t(state) * (1.0f / 2147483648.0f);
    }
};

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

// Band-limited sawtooth (polyBLEP), phase 0..1.
struct Saw {
    float phase = 0;
    float next(float increment) {
        phase += increment;
        if (phase >= 1)
            phase -= 1;
        float v = 2 * phase - 1;
        if (phase < increment) {
            float t = phase / increment;
            v -= t + t - t * t - 1;
        } else if (phase > 1 - increment) {
            float t = (phase - 1) / increment;
            v -= t * t + t + t + 1;
        }
        return v;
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

int frameAt(double t) {
    return int(std::lround(t * rate));
}

void kick(Mix& mix, double t0, float velocity) {
    int start = frameAt(t0), length = int(0.45 * rate);
    float phase = 0;
    Noise noise(mix.seed++);
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        float freq = 46 + 120 * std::exp(-t * 28) + 500 * std::exp(-t * 400);
        phase += freq / rate;
        float body = std::sin(2 * float(pi) * phase) * std::exp(-t * 6.5f);
        float click = noise.next() * std::exp(-t * 900) * 0.5f;
        float v = std::tanh(1.6f * (body + click)) * velocity;
        mix.drums.add(start + n, v, 0);
    }
    // Side-chain: the music bus ducks under every kick and recovers in ~200 ms.
    for (int n = 0; n < int(0.3 * rate) && start + n < frames; ++n) {
        float t = float(n) / rate;
        float attack = std::min(1.f, t / 0.004f);
        mix.duck[start + n] =
            std::min(mix.duck[start + n], 1 - 0.55f * velocity * attack * std::exp(-t * 12));
    }
}

void snare(Mix& mix, double t0, float velocity, float pan = 0) {
    int start = frameAt(t0), length = int(0.3 * rate);
    Noise noise(mix.seed++);
    Svf band;
    band.set(2200, 0.3f);
    float phase = 0;
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        phase += (180 + 60 * std::exp(-t * 40)) / rate;
        float tone = std::sin(2 * float(pi) * phase) * std::exp(-t * 25) * 0.6f;
        float b, h;
        band.run(noise.next(), &b, &h);
        float rattle = (0.6f * b + 0.5f * h) * std::exp(-t * 16);
        float v = (tone + rattle) * velocity;
        mix.drums.add(start + n, v, pan);
        mix.reverbSend.add(start + n, v * 0.25f, pan);
    }
}

void clap(Mix& mix, double t0, float velocity) {
    int start = frameAt(t0), length = int(0.35 * rate);
    Noise noise(mix.seed++);
    Svf left, right;
    left.set(1300, 0.5f);
    right.set(1450, 0.5f);
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        // Three quick slaps, then the room tail.
        float env = t < 0.03f ? std::exp(-std::fmod(t, 0.01f) * 300) : std::exp(-(t - 0.03f) * 14);
        float bl, br;
        left.run(noise.next(), &bl);
        right.run(noise.next(), &br);
        int i = start + n;
        if (i < frames) {
            mix.drums.l[i] += 1.6f * bl * env * velocity;
            mix.drums.r[i] += 1.6f * br * env * velocity;
            mix.reverbSend.l[i] += 0.5f * bl * env * velocity;
            mix.reverbSend.r[i] += 0.5f * br * env * velocity;
        }
    }
}

void hat(Mix& mix, double t0, float velocity, bool open, float pan) {
    int start = frameAt(t0), length = int((open ? 0.5 : 0.09) * rate);
    Noise noise(mix.seed++);
    Svf high;
    high.set(open ? 7000 : 8500, 0.2f);
    float decay = open ? 7 : 55;
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        float h;
        high.run(noise.next(), nullptr, &h);
        float v = h * std::exp(-t * decay) * velocity * 0.5f;
        mix.drums.add(start + n, v, pan);
        if (open)
            mix.reverbSend.add(start + n, v * 0.2f, pan);
    }
}

void crash(Mix& mix, double t0, float velocity) {
    int start = frameAt(t0), length = int(2.6 * rate);
    Noise left(mix.seed++), right(mix.seed++);
    Svf hl, hr;
    hl.set(4200, 0.1f);
    hr.set(4600, 0.1f);
    float phase[3] = {0, 0, 0};
    const float partials[3] = {427.f, 613.f, 1091.f};
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        float metal = 0;
        for (int p = 0; p < 3; ++p) {
            phase[p] += partials[p] / rate;
            metal +=
                std::sin(2 * float(pi) * phase[p] + 3 * std::sin(7.13f * 2 * float(pi) * phase[p]));
        }
        float env = std::exp(-t * 1.6f) * std::min(1.f, t / 0.002f);
        float sl, sr;
        hl.run(left.next() + 0.15f * metal, nullptr, &sl);
        hr.run(right.next() + 0.15f * metal, nullptr, &sr);
        int i = start + n;
        if (i < frames) {
            mix.drums.l[i] += 0.45f * sl * env * velocity;
            mix.drums.r[i] += 0.45f * sr * env * velocity;
            mix.reverbSend.l[i] += 0.15f * sl * env * velocity;
            mix.reverbSend.r[i] += 0.15f * sr * env * velocity;
        }
    }
}

// A low sine boom for section downbeats.
void boom(Mix& mix, double t0, float velocity) {
    int start = frameAt(t0), length = int(1.6 * rate);
    float phase = 0;
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        phase += (38 + 50 * std::exp(-t * 6)) / rate;
        mix.drums.add(start + n, std::sin(2 * float(pi) * phase) * std::exp(-t * 2.2f) * velocity,
                      0);
    }
}

// Filtered noise sweeping upward, ending at t1; the build-ups' riser.
void riser(Mix& mix, double t0, double t1, float velocity) {
    int start = frameAt(t0), length = frameAt(t1) - start;
    Noise left(mix.seed++), right(mix.seed++);
    Svf fl, fr;
    for (int n = 0; n < length; ++n) {
        float x = float(n) / length;
        if (n % 32 == 0) {
            fl.set(300 * std::pow(40.f, x), 0.75f);
            fr.set(330 * std::pow(40.f, x), 0.75f);
        }
        float bl, br;
        fl.run(left.next(), &bl);
        fr.run(right.next(), &br);
        float env = x * x * velocity * 0.6f;
        int i = start + n;
        mix.drums.l[i] += bl * env;
        mix.drums.r[i] += br * env;
        mix.reverbSend.l[i] += bl * env * 0.4f;
        mix.reverbSend.r[i] += br * env * 0.4f;
    }
}

// Saw bass with a sub sine and an enveloped resonant low-pass.
void bass(Mix& mix, double t0, double duration, float note, float velocity, float cutoff,
          float envelope) {
    int start = frameAt(t0), hold = int(duration * rate), length = hold + int(0.03 * rate);
    Saw saw1, saw2;
    float subPhase = 0;
    Svf filter;
    float f = midiHz(note);
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        if (n % 16 == 0)
            filter.set(cutoff * (1 + envelope * std::exp(-t * 14)), 0.55f);
        subPhase += f / rate;
        float osc = 0.5f * (saw1.next(f / rate) + saw2.next(f * 1.006f / rate));
        float v = filter.run(osc) + 0.6f * std::sin(2 * float(pi) * subPhase);
        float amp = std::min(1.f, t / 0.003f) *
                    (n < hold ? 1 : std::max(0.f, 1 - float(n - hold) / (0.03f * rate)));
        int i = start + n;
        if (i < frames) {
            mix.music.l[i] += v * amp * velocity;
            mix.music.r[i] += v * amp * velocity;
        }
    }
}

// A chord of detuned saws through a low-pass, with slow attack and release.
void pad(Mix& mix, double t0, double duration, const std::vector<float>& notes, float velocity,
         float cutoffStart, float cutoffEnd, float attack = 0.6f, float release = 1.2f) {
    int start = frameAt(t0), hold = int(duration * rate), length = hold + int(release * rate);
    for (size_t k = 0; k < notes.size(); ++k) {
        float f = midiHz(notes[k]);
        Saw saws[6];
        for (int s = 0; s < 6; ++s) // staggered phases, so the voices do not start in step
            saws[s].phase = float(s) / 6 + 0.1f * k;
        const float detune[6] = {-0.011f, 0.0f, 0.009f, -0.006f, 0.004f, 0.013f};
        Svf fl, fr;
        for (int n = 0; n < length; ++n) {
            float t = float(n) / rate;
            if (n % 32 == 0) {
                float x = std::min(1.f, float(n) / std::max(1, hold));
                float cutoff = cutoffStart * std::pow(cutoffEnd / cutoffStart, x);
                fl.set(cutoff, 0.25f);
                fr.set(cutoff * 1.05f, 0.25f);
            }
            float l = 0, r = 0;
            for (int s = 0; s < 3; ++s) {
                l += saws[s].next(f * (1 + detune[s]) / rate);
                r += saws[s + 3].next(f * (1 + detune[s + 3]) / rate);
            }
            float amp = std::min(1.f, t / attack) *
                        (n < hold ? 1 : std::max(0.f, 1 - float(n - hold) / (release * rate)));
            float vl = fl.run(l) * amp * velocity * 0.2f, vr = fr.run(r) * amp * velocity * 0.2f;
            int i = start + n;
            if (i < frames) {
                mix.music.l[i] += vl;
                mix.music.r[i] += vr;
                mix.reverbSend.l[i] += vl * 0.5f;
                mix.reverbSend.r[i] += vr * 0.5f;
            }
        }
    }
}

// Plucked square-ish synth with a fast filter envelope, sent to the delay.
void pluck(Mix& mix, double t0, float note, float velocity, float cutoff, float pan,
           float decay = 9) {
    int start = frameAt(t0), length = int(0.6 * rate);
    Saw a, b;
    Svf filter;
    float f = midiHz(note);
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        if (n % 16 == 0)
            filter.set(cutoff * (1 + 6 * std::exp(-t * 30)), 0.4f);
        float osc =
            a.next(f / rate) - b.next(f / rate * 1.0015f) * 0.9f; // near-square from two saws
        float v =
            filter.run(osc) * std::exp(-t * decay) * std::min(1.f, t / 0.002f) * velocity * 0.35f;
        mix.music.add(start + n, v, pan);
        mix.delaySend.add(start + n, v * 0.6f, pan);
        mix.reverbSend.add(start + n, v * 0.3f, pan);
    }
}

// A saw lead with vibrato that grows over each note.
void lead(Mix& mix, double t0, double duration, float note, float velocity, float cutoff) {
    int start = frameAt(t0), hold = int(duration * rate), length = hold + int(0.15 * rate);
    Saw a, b;
    Svf filter;
    float f = midiHz(note), vibrato = 0;
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        vibrato += 5.5f / rate;
        float bend = 1 + 0.006f * std::min(1.f, t / 0.4f) * std::sin(2 * float(pi) * vibrato);
        if (n % 16 == 0)
            filter.set(cutoff * (1 + 2 * std::exp(-t * 8)), 0.35f);
        float osc = a.next(f * bend / rate) + 0.7f * b.next(f * bend * 2.003f / rate);
        float amp = std::min(1.f, t / 0.01f) *
                    (n < hold ? 1 : std::max(0.f, 1 - float(n - hold) / (0.15f * rate)));
        float v = filter.run(osc) * amp * velocity * 0.22f;
        mix.music.add(start + n, v, 0.15f);
        mix.delaySend.add(start + n, v * 0.5f, 0.15f);
        mix.reverbSend.add(start + n, v * 0.4f, 0.15f);
    }
}

// FM bell: a sine carrier with an inharmonic modulator whose depth decays.
void bell(Mix& mix, double t0, float note, float velocity, float pan) {
    int start = frameAt(t0), length = int(3.0 * rate);
    float f = midiHz(note), pc = 0, pm = 0;
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        pc += f / rate;
        pm += f * 3.5f / rate;
        float index = 2.2f * std::exp(-t * 3);
        float v = std::sin(2 * float(pi) * pc + index * std::sin(2 * float(pi) * pm));
        v *= std::exp(-t * 1.8f) * std::min(1.f, t / 0.003f) * velocity * 0.3f;
        mix.music.add(start + n, v, pan);
        mix.reverbSend.add(start + n, v * 0.7f, pan);
        mix.delaySend.add(start + n, v * 0.3f, pan);
    }
}

// ---- Harmony and patterns --------------------------------------------------

// One chord per bar: Am, F, C, G. Roots as MIDI notes in the bass octave.
const float roots[4] = {45, 41, 48, 43};
const float triads[4][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}};

int chordOf(int bar) {
    return ((bar % 4) + 4) % 4;
}

std::vector<float> padVoicing(int bar, int octave) {
    int c = chordOf(bar);
    return {roots[c] + 12, triads[c][0] + 12 * octave, triads[c][1] + 12 * octave,
            triads[c][2] + 12 * octave};
}

struct MelodyNote {
    int step, length;
    float note;
};
// Four bars of 16 steps over Am, F, C, G.
const MelodyNote melodyNotes[] = {
    {0, 3, 69},  {3, 3, 72},  {6, 2, 76},  {8, 2, 74},  {10, 2, 72}, {12, 4, 69},
    {16, 2, 69}, {18, 2, 72}, {20, 4, 77}, {24, 2, 76}, {26, 2, 72}, {28, 4, 69},
    {32, 3, 67}, {35, 3, 72}, {38, 2, 76}, {40, 4, 79}, {44, 2, 76}, {46, 2, 74},
    {48, 3, 74}, {51, 3, 71}, {54, 2, 67}, {56, 6, 69},
};

// Bar index on the grid for a time in seconds (bars start at gridStart).
int barAt(double t) {
    return int(std::floor((t - gridStart) / (4 * beatSeconds)));
}

void drumsBar(Mix& mix, int bar, bool kicks, bool claps, bool hats, bool openHats, float hatLevel) {
    for (int step = 0; step < 16; ++step) {
        double t = stepTime(bar, step);
        if (kicks && step % 4 == 0)
            kick(mix, t, 1.0f);
        if (claps && (step == 4 || step == 12)) {
            clap(mix, t, 0.55f);
            snare(mix, t, 0.35f);
        }
        if (hats && step % 4 != 0 && !(openHats && step % 4 == 2))
            hat(mix, t, hatLevel * (step % 2 ? 0.55f : 0.9f), false, step % 2 ? 0.35f : -0.25f);
        if (openHats && step % 4 == 2)
            hat(mix, t, hatLevel * 0.8f, true, 0.1f);
    }
}

void snareRoll(Mix& mix, double t0, double t1) {
    // Sixteenths, then thirty-seconds in the last half, getting louder.
    for (double t = t0; t < t1 - 1e-6;) {
        float x = float((t - t0) / (t1 - t0));
        snare(mix, t, 0.2f + 0.6f * x, 0.3f * std::sin(float(t) * 9));
        t += x < 0.5f ? stepSeconds : stepSeconds / 2;
    }
}

void drivingBassBar(Mix& mix, int bar, float cutoff, float envelope) {
    // Sixteenths on the root with octave jumps; the first step of each beat
    // is left to the kick.
    static const int octave[16] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1};
    float root = roots[chordOf(bar)] - 12 * (roots[chordOf(bar)] > 46 ? 1 : 0);
    for (int step = 0; step < 16; ++step) {
        if (step % 4 == 0)
            continue;
        bass(mix, stepTime(bar, step), stepSeconds * 0.8, root + 12 * octave[step], 0.55f, cutoff,
             envelope);
    }
}

void arpBar(Mix& mix, int bar, float velocity, float cutoff, int octave) {
    static const int order[8] = {0, 1, 2, 3, 2, 1, 3, 0};
    int c = chordOf(bar);
    for (int step = 0; step < 16; ++step) {
        int k = order[step % 8];
        float note = (k == 3 ? triads[c][0] + 12 : triads[c][k]) + 12 * octave;
        pluck(mix, stepTime(bar, step), note, velocity * (step % 4 == 0 ? 1 : 0.7f), cutoff,
              step % 2 ? 0.5f : -0.5f);
    }
}

void melody(Mix& mix, int firstBar, int bars, float velocity, float cutoff, int transpose) {
    for (int bar = firstBar; bar < firstBar + bars; ++bar)
        for (const MelodyNote& m : melodyNotes) {
            if (m.step / 16 != ((bar - firstBar) % 4))
                continue;
            double t = stepTime(bar - (m.step / 16), m.step);
            lead(mix, t, m.length * stepSeconds * 0.92, m.note + transpose, velocity, cutoff);
        }
}

void compose(Mix& mix) {
    // Intro (0 - 3.5 s): a pad swells out of silence, bells twinkle.
    pad(mix, 0.0, 3.2, {45, 57, 60, 64, 69}, 0.9f, 250, 1800, 2.2f, 1.0f);
    const float intro[] = {81, 76, 72, 79, 76, 84};
    for (int i = 0; i < 6; ++i)
        bell(mix, 0.2 + i * 0.5, intro[i], 0.5f + 0.08f * i, i % 2 ? 0.5f : -0.5f);
    riser(mix, 1.9, 3.5, 0.35f);

    // Build (3.5 - 15.3 s): the kick from 3.5, bass from 5, hats from 8,
    // plucks from 9, claps from 12, a riser and snare roll into 15.3.
    crash(mix, 3.5, 0.8f);
    boom(mix, 3.5, 0.7f);
    for (int bar = barAt(3.5); bar <= barAt(15.2); ++bar) {
        double barStart = stepTime(bar, 0);
        float x = float((barStart - 3.5) / 11.8); // 0 .. 1 over the build
        pad(mix, std::max(barStart, 3.5),
            std::max(0.1, stepTime(bar + 1, 0) - std::max(barStart, 3.5)), padVoicing(bar, 0),
            0.55f, 500 + 1500 * x, 700 + 2000 * x, 0.05f, 0.4f);
        for (int step = 0; step < 16; ++step) {
            double t = stepTime(bar, step);
            if (t < 3.5 - 1e-6 || t >= 15.3)
                continue;
            if (step % 4 == 0)
                kick(mix, t, 0.9f);
            if (t >= 5.0 - 1e-6 && step % 4 == 2)
                bass(mix, t, stepSeconds * 1.6,
                     roots[chordOf(bar)] - 12 * (roots[chordOf(bar)] > 46), 0.6f, 250 + 900 * x, 3);
            if (t >= 8.0 - 1e-6 && step % 2 == 1)
                hat(mix, t, 0.35f + 0.35f * x, false, step % 4 == 1 ? -0.3f : 0.3f);
            if (t >= 9.0 - 1e-6 && step % 2 == 0)
                pluck(mix, t, triads[chordOf(bar)][(step / 2) % 3] + 12, 0.45f + 0.3f * x,
                      700 + 1800 * x, step % 4 ? 0.6f : -0.6f);
            if (t >= 12.0 - 1e-6 && (step == 4 || step == 12))
                clap(mix, t, 0.5f);
        }
    }
    riser(mix, 12.8, 15.3, 0.5f);
    snareRoll(mix, 14.3, 15.3);

    // Breakdown (15.3 - 25 s): no beat; wide chords, echoing plucks, the
    // melody on bells; a build with kick roll over the smear wipe from 23 s.
    crash(mix, 15.3, 0.9f);
    boom(mix, 15.3, 0.9f);
    for (int bar = barAt(15.3); bar <= barAt(24.9); ++bar) {
        double start = std::max(stepTime(bar, 0), 15.3);
        pad(mix, start, stepTime(bar + 1, 0) - start, padVoicing(bar, 1), 0.42f, 900, 3200, 0.3f,
            1.5f);
        bass(mix, start, stepTime(bar + 1, 0) - start - 0.05, roots[chordOf(bar)] - 12, 0.35f, 180,
             0.5f);
        for (int step = 0; step < 16; step += 3)
            if (stepTime(bar, step) >= 15.3)
                pluck(mix, stepTime(bar, step), triads[chordOf(bar)][(step / 3) % 3] + 24, 0.25f,
                      1800, (step / 3) % 2 ? 0.7f : -0.7f, 6);
    }
    for (const MelodyNote& m : melodyNotes) {
        double t = stepTime(barAt(17.0), m.step);
        if (t < 23.0)
            bell(mix, t, m.note + 12, 0.35f, 0.2f);
    }
    riser(mix, 22.0, 25.0, 0.55f);
    snareRoll(mix, 23.0, 25.0);
    for (int step = 0; step < 8; ++step) // kick roll over the last bar
        kick(mix, stepTime(barAt(23.0), step * 2), 0.5f + 0.05f * step);

    // Full beat (25 - 39 s): driving bass, bright open hats, plucks, lead,
    // crashes on every second bar as the hexagon changes shape.
    for (int bar = barAt(25.0); bar < barAt(39.0); ++bar) {
        int i = bar - barAt(25.0);
        drumsBar(mix, bar, true, true, true, true, 1.5f);
        drivingBassBar(mix, bar, 300 + 40 * i, 4.5f);
        arpBar(mix, bar, 0.4f, 1500 + 150 * i, 1);
        pad(mix, stepTime(bar, 0), 4 * beatSeconds, padVoicing(bar, 1), 0.45f, 1500, 2500, 0.05f,
            0.3f);
        if (i % 2 == 0)
            crash(mix, stepTime(bar, 0), i == 0 ? 1.0f : 0.6f);
    }
    boom(mix, 25.0, 1.0f);
    melody(mix, barAt(27.0), 6, 0.8f, 2600, 0);

    // Calm (39 - 46 s): pads and bells, a soft pulse; a reverse swell into 46.
    crash(mix, 39.0, 0.7f);
    boom(mix, 39.0, 0.8f);
    for (int bar = barAt(39.0); bar <= barAt(45.9); ++bar) {
        double start = stepTime(bar, 0);
        pad(mix, start, 4 * beatSeconds, padVoicing(bar, 0), 0.4f, 600, 1400, 0.5f, 1.6f);
        bass(mix, start, 4 * beatSeconds - 0.1, roots[chordOf(bar)] - 12, 0.3f, 150, 0.3f);
    }
    for (int i = 0; i < 12; ++i) {
        double t = 39.5 + i * 0.5;
        int bar = barAt(t);
        bell(mix, t, triads[chordOf(bar)][i % 3] + 24 - (i % 4 == 3 ? 12 : 0), 0.35f,
             i % 2 ? 0.6f : -0.6f);
    }
    riser(mix, 44.4, 46.0, 0.45f);

    // Second build (46 - 55 s): half-time kick, then four to the floor from
    // 49, bass and hats joining, plucks opening up, roll into 55.
    crash(mix, 46.0, 0.8f);
    for (int bar = barAt(46.0); bar < barAt(55.0); ++bar) {
        for (int step = 0; step < 16; ++step) {
            double t = stepTime(bar, step);
            if (t < 46.0 - 1e-6)
                continue;
            float x = float((t - 46.0) / 9.0);
            bool fourFloor = t >= 49.0 - 1e-6;
            if (step % (fourFloor ? 4 : 8) == 0)
                kick(mix, t, 0.95f);
            if (t >= 47.0 - 1e-6 && step % 4 == 2)
                bass(mix, t, stepSeconds * 1.6,
                     roots[chordOf(bar)] - 12 * (roots[chordOf(bar)] > 46), 0.6f, 300 + 1200 * x,
                     3);
            if (t >= 49.0 - 1e-6 && step % 2 == 1)
                hat(mix, t, 0.5f + 0.4f * x, false, step % 4 == 1 ? -0.3f : 0.3f);
            if (t >= 51.0 - 1e-6 && (step == 4 || step == 12))
                clap(mix, t, 0.55f);
            pluck(mix, t, triads[chordOf(bar)][step % 3] + 12 * (1 + (step % 8 == 7)),
                  0.35f + 0.3f * x, 600 + 3500 * x * x, step % 2 ? 0.5f : -0.5f);
        }
        double start = std::max(stepTime(bar, 0), 46.0);
        pad(mix, start, stepTime(bar + 1, 0) - start, padVoicing(bar, 0), 0.5f, 500, 2500, 0.1f,
            0.4f);
    }
    riser(mix, 52.0, 55.0, 0.55f);
    snareRoll(mix, 53.0, 55.0);

    // Finale (55 - 61 s): everything, the melody an octave up, then the last
    // chord at 61 s ringing out past the end of the show.
    boom(mix, 55.0, 1.0f);
    for (int bar = barAt(55.0); bar < barAt(61.0); ++bar) {
        drumsBar(mix, bar, true, true, true, true, 1.6f);
        drivingBassBar(mix, bar, 700, 5.0f);
        arpBar(mix, bar, 0.45f, 2800, 1);
        pad(mix, stepTime(bar, 0), 4 * beatSeconds, padVoicing(bar, 1), 0.55f, 2000, 3500, 0.05f,
            0.3f);
        crash(mix, stepTime(bar, 0), 0.8f);
    }
    melody(mix, barAt(55.0), 3, 0.85f, 3200, 12);
    kick(mix, 61.0, 1.0f);
    boom(mix, 61.0, 1.0f);
    crash(mix, 61.0, 1.0f);
    pad(mix, 61.0, 0.8, {33, 45, 57, 60, 64, 69, 76}, 0.9f, 3000, 900, 0.01f, 1.6f);
    bell(mix, 61.0, 81, 0.6f, 0);
}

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

Bytes encode(const Stereo& s) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, rate, 0.5f) != 0) {
        std::fprintf(stderr, "assetgen: vorbis encoder set-up failed\n");
        std::exit(1);
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "vorn");
    vorbis_comment_add_tag(&comment, "ALBUM", "Moravelle VII");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4D375256); // fixed serial number: same bytes on every build
    Bytes out;
    auto append = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page))
        append(page);
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    append(page);
            }
        }
    };
    const int chunk = 4096;
    for (int offset = 0; offset < frames; offset += chunk) {
        int n = std::min(chunk, frames - offset);
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        std::copy(s.l.begin() + offset, s.l.begin() + offset + n, buffer[0]);
        std::copy(s.r.begin() + offset, s.r.begin() + offset + n, buffer[1]);
        vorbis_analysis_wrote(&dsp, n);
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0); // end of stream
    drain();
    while (ogg_stream_flush(&stream, &page))
        append(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace

Bytes makeMusic() {
    Mix mix;
    compose(mix);
    return encode(master(mix));
}
