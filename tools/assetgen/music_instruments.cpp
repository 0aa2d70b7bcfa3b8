// The music's sound sources: noise, filter and oscillator primitives, and
// the drum and synth instruments that add notes into the mix buses.
#include "music_synth.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

// Equal temperament with note 69 at 440 Hz: 12 notes more double the frequency, so 57 gives 220
// and 81 gives 880. Fractional notes work too.
float midiHz(float note) {
    return 440.f * std::pow(2.f, (note - 69) / 12.f);
}

// A xorshift generator: the same seed repeats the same sequence, and the multiplication spreads
// consecutive seeds far apart, so neighbouring hits do not sound alike. A state of 0 would stay 0
// for good; the added constant keeps seed 0 away from it.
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

// Band-limited sawtooth (polyBLEP), phase 0..1.
struct Saw {
    // Position in the cycle. A caller may set it before the first next() to start the voice
    // elsewhere in its cycle, as pad() does.
    float phase = 0;
    // The increment is frequency / rate, the share of a cycle per sample. It has to stay well
    // below 1, since a single subtraction does the wrapping.
    float next(float increment) {
        phase += increment;
        if (phase >= 1)
            phase -= 1;
        float v = 2 * phase - 1;
        // The plain saw jumps from 1 to -1 at the wrap, which would alias. The sample on each side
        // of the jump is bent towards the middle: just before the wrap t is near 0 and v becomes 1
        // - 1 = 0, just after it v becomes -1 + 1 = 0. One full increment away the correction has
        // faded to nothing.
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

// Adds a stereo drum sample (l, r) at frame i, none past the end: drumLevel
// of it to the drum bus and reverbLevel to the reverb send, each shaped by
// env and velocity.
void addStereoHit(Mix& mix, int i, float l, float r, float env, float velocity, float drumLevel,
                  float reverbLevel) {
    if (i >= frames)
        return;
    // The bus and the send share env and velocity, so a softer hit keeps the same balance of dry
    // sound to reverb.
    mix.drums.l[i] += drumLevel * l * env * velocity;
    mix.drums.r[i] += drumLevel * r * env * velocity;
    mix.reverbSend.l[i] += reverbLevel * l * env * velocity;
    mix.reverbSend.r[i] += reverbLevel * r * env * velocity;
}

} // namespace

void kick(Mix& mix, double t0, float velocity) {
    int start = frameAt(t0), length = int(0.45 * rate);
    float phase = 0;
    // Each noise source takes the next seed from the mix, so repeated hits differ in detail. The
    // order of the instrument calls thus decides which noise a hit gets, and moving a call changes
    // the samples of later ones.
    Noise noise(mix.seed++);
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        // The pitch starts at 46 + 120 + 500 = 666 Hz; the 500 Hz part is gone within about 10 ms
        // and the rest glides down to 46 Hz. Adding freq / rate to the phase, rather than
        // computing sin(freq * t), keeps the wave continuous during the glide.
        float freq = 46 + 120 * std::exp(-t * 28) + 500 * std::exp(-t * 400);
        phase += freq / rate;
        float body = std::sin(2 * float(pi) * phase) * std::exp(-t * 6.5f);
        float click = noise.next() * std::exp(-t * 900) * 0.5f;
        // Velocity is applied after the tanh, so it changes the level but not the amount of
        // saturation.
        float v = std::tanh(1.6f * (body + click)) * velocity;
        mix.drums.add(start + n, v, 0);
    }
    // Side-chain: the music bus ducks under every kick and recovers in ~200 ms.
    for (int n = 0; n < int(0.3 * rate) && start + n < frames; ++n) {
        // The duck starts at 1, dips to about 0.48 after 4 ms at velocity 1, and is back at about
        // 0.95 after 200 ms. The short attack avoids a click in the music. Taking the minimum lets
        // overlapping kicks keep the deeper dip instead of multiplying. master() applies the curve
        // to the music bus only, so drums and reverb are not ducked.
        float t = float(n) / rate;
        float attack = std::min(1.f, t / 0.004f);
        mix.duck[start + n] =
            std::min(mix.duck[start + n], 1 - 0.55f * velocity * attack * std::exp(-t * 12));
    }
}

void snare(Mix& mix, double t0, float velocity, float pan) {
    int start = frameAt(t0), length = int(0.3 * rate);
    Noise noise(mix.seed++);
    Svf band;
    band.set(2200, 0.3f);
    float phase = 0;
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        // The drum-skin tone drops from 240 Hz towards 180 Hz and dies faster than the noise
        // rattle (rates 25 and 16), so the rattle forms the tail.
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
    // Slightly different centre frequencies, fed with alternate values of one noise stream, make
    // the two channels differ and the clap sound wide.
    Svf left, right;
    left.set(1300, 0.5f);
    right.set(1450, 0.5f);
    for (int n = 0; n < length; ++n) {
        // The envelope restarts at 1 at 0, 10 and 20 ms, falling to about e^-3 = 0.05 before each
        // restart; at 30 ms the tail starts from 1 again and decays slowly.
        float t = float(n) / rate;
        // Three quick slaps, then the room tail.
        float env = t < 0.03f ? std::exp(-std::fmod(t, 0.01f) * 300) : std::exp(-(t - 0.03f) * 14);
        float bl, br;
        left.run(noise.next(), &bl);
        right.run(noise.next(), &br);
        addStereoHit(mix, start + n, bl, br, env, velocity, 1.6f, 0.5f);
    }
}

void hat(Mix& mix, double t0, float velocity, bool open, float pan) {
    int start = frameAt(t0), length = int((open ? 0.5 : 0.09) * rate);
    Noise noise(mix.seed++);
    Svf high;
    high.set(open ? 7000 : 8500, 0.2f);
    // Decay and length belong together: by the last sample the open hat is down to e^-3.5 = 0.03
    // and the closed one to e^-4.95 = 0.007, so neither ends in an audible step.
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
        // Three partials, each phase-modulated at 7.13 times its own frequency, give a dense
        // inharmonic clang. Both channels share it, while their noise is separate.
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
        addStereoHit(mix, start + n, sl, sr, env, velocity, 0.45f, 0.15f);
    }
}

// A low sine boom for section downbeats.
void boom(Mix& mix, double t0, float velocity) {
    int start = frameAt(t0), length = int(1.6 * rate);
    float phase = 0;
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        // The pitch falls from 88 Hz towards 38 Hz.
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
        // The cutoff rises exponentially, an even climb to the ear: 300 Hz at the start, about
        // 1900 Hz halfway, 12000 Hz at the end. It is updated only once per 32 frames.
        if (n % 32 == 0) {
            fl.set(300 * std::pow(40.f, x), 0.75f);
            fr.set(330 * std::pow(40.f, x), 0.75f);
        }
        float bl, br;
        fl.run(left.next(), &bl);
        fr.run(right.next(), &br);
        // The squared ramp keeps the first half quiet: halfway through, the level is a quarter of
        // its final value.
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
    // The note sounds for `duration` and then fades over 30 ms more, so its end overlaps a note
    // that follows directly.
    int start = frameAt(t0), hold = int(duration * rate), length = hold + int(0.03 * rate);
    Saw saw1, saw2;
    float subPhase = 0;
    Svf filter;
    float f = midiHz(note);
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        // With cutoff 200 and envelope 3 the filter opens at 800 Hz and is down to about 500 Hz
        // after 50 ms.
        if (n % 16 == 0)
            filter.set(cutoff * (1 + envelope * std::exp(-t * 14)), 0.55f);
        subPhase += f / rate;
        float osc = 0.5f * (saw1.next(f / rate) + saw2.next(f * 1.006f / rate));
        // The sub sine bypasses the filter, so the fundamental stays strong however low the cutoff
        // is.
        float v = filter.run(osc) + 0.6f * std::sin(2 * float(pi) * subPhase);
        float amp = std::min(1.f, t / 0.003f) *
                    (n < hold ? 1 : std::max(0.f, 1 - float(n - hold) / (0.03f * rate)));
        int i = start + n;
        if (i < frames) {
            // Bass goes equally to both channels and to neither send, which keeps the low end
            // centred and dry.
            mix.music.l[i] += v * amp * velocity;
            mix.music.r[i] += v * amp * velocity;
        }
    }
}

// A chord of detuned saws through a low-pass, with slow attack and release.
void pad(Mix& mix, double t0, double duration, const std::vector<float>& notes, float velocity,
         float cutoffStart, float cutoffEnd, float attack, float release) {
    int start = frameAt(t0), hold = int(duration * rate), length = hold + int(release * rate);
    for (size_t k = 0; k < notes.size(); ++k) {
        float f = midiHz(notes[k]);
        Saw saws[6];
        for (int s = 0; s < 6; ++s) // staggered phases, so the voices do not start in step
            saws[s].phase = float(s) / 6 + 0.1f * k;
        // The first three voices go left and the last three right; the different detuning on each
        // side gives the width. For a 440 Hz note the left voices run at about 435, 440 and 444
        // Hz.
        const float detune[6] = {-0.011f, 0.0f, 0.009f, -0.006f, 0.004f, 0.013f};
        Svf fl, fr;
        for (int n = 0; n < length; ++n) {
            float t = float(n) / rate;
            if (n % 32 == 0) {
                // The cutoff glides by equal ratios during the hold, then stays at cutoffEnd
                // through the release: from 400 to 1600 Hz it passes 800 Hz halfway. The max()
                // avoids dividing by zero when the hold is empty.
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
            // The level is not divided by the number of notes, so larger chords come out louder.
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
void pluck(Mix& mix, double t0, float note, float velocity, float cutoff, float pan, float decay) {
    // The length is fixed, so `decay` must bring the note down within 0.6 s: a decay of 8 leaves
    // e^-4.8 = 0.008 at the cut.
    int start = frameAt(t0), length = int(0.6 * rate);
    Saw a, b;
    Svf filter;
    float f = midiHz(note);
    for (int n = 0; n < length; ++n) {
        float t = float(n) / rate;
        if (n % 16 == 0)
            filter.set(cutoff * (1 + 6 * std::exp(-t * 30)), 0.4f);
        // Both saws start in phase and b runs 0.15 % faster, so the pulse made by their difference
        // starts thin and widens. At 440 Hz they drift 0.66 cycles per second, about 0.4 of a
        // cycle by the end of the note.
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
        // This is the phase of the 5.5 Hz vibrato, in cycles. Its depth grows to 0.6 % of the
        // pitch over the first 0.4 s, so short notes stay nearly straight.
        vibrato += 5.5f / rate;
        float bend = 1 + 0.006f * std::min(1.f, t / 0.4f) * std::sin(2 * float(pi) * vibrato);
        if (n % 16 == 0)
            filter.set(cutoff * (1 + 2 * std::exp(-t * 8)), 0.35f);
        // The second saw sits just above the octave; the extra 0.003 makes it beat slowly against
        // the first.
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
        // The modulator runs at 3.5 times the carrier, which puts partials at non-integer
        // multiples such as 2.5 and 4.5 times f. As index falls from 2.2 to about 0.11 after one
        // second, they fade and leave almost a pure sine.
        pm += f * 3.5f / rate;
        float index = 2.2f * std::exp(-t * 3);
        float v = std::sin(2 * float(pi) * pc + index * std::sin(2 * float(pi) * pm));
        v *= std::exp(-t * 1.8f) * std::min(1.f, t / 0.003f) * velocity * 0.3f;
        mix.music.add(start + n, v, pan);
        mix.reverbSend.add(start + n, v * 0.7f, pan);
        mix.delaySend.add(start + n, v * 0.3f, pan);
    }
}

} // namespace music
