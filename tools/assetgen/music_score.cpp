// The music's arrangement: harmony, patterns and the sections of the track,
// whose changes fall on the show's scene changes.
#include "music_synth.h"

#include "shell/schedule.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

// The show's scene changes (s of demo time), on which the sections change.
constexpr double sceneSeconds(unsigned ms) {
    return ms / 1000.0;
}
constexpr double buildStart = sceneSeconds(sceneEnd::titleSplit);          // the stars
constexpr double bassEntry = sceneSeconds(sceneEnd::starFieldA);           // the colour bars
constexpr double hatsEntry = sceneSeconds(sceneEnd::colourBars);           // the scan strips
constexpr double clapsEntry = sceneSeconds(sceneEnd::scanStrips);          // strips and bars
constexpr double breakdownStart = sceneSeconds(sceneEnd::stripsBarsStars); // the pictures
constexpr double wipeStart = sceneSeconds(sceneEnd::kelvoPicture);         // the smear wipe
constexpr double fullBeatStart = sceneSeconds(sceneEnd::kelvoSmearWipe);   // the hexagon
constexpr double calmStart = sceneSeconds(sceneEnd::hexagon);              // the final picture
constexpr double secondBuildStart = sceneSeconds(sceneEnd::titlePicture);  // star field B
constexpr double finaleStart = sceneSeconds(sceneEnd::starFieldB);         // the model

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

// Intro (0 - 3.5 s): a pad swells out of silence, bells twinkle.
void playIntro(Mix& mix) {
    pad(mix, 0.0, 3.2, {45, 57, 60, 64, 69}, 0.9f, 250, 1800, 2.2f, 1.0f);
    const float intro[] = {81, 76, 72, 79, 76, 84};
    for (int i = 0; i < 6; ++i)
        bell(mix, 0.2 + i * 0.5, intro[i], 0.5f + 0.08f * i, i % 2 ? 0.5f : -0.5f);
    riser(mix, 1.9, buildStart, 0.35f);
}

// Build (3.5 - 15.3 s): the kick from 3.5, bass from 5, hats from 8,
// plucks from 9, claps from 12, a riser and snare roll into 15.3.
void playBuild(Mix& mix) {
    crash(mix, buildStart, 0.8f);
    boom(mix, buildStart, 0.7f);
    for (int bar = barAt(buildStart); bar <= barAt(breakdownStart - 0.1); ++bar) {
        double barStart = stepTime(bar, 0);
        float x =
            float((barStart - buildStart) / (breakdownStart - buildStart)); // 0 .. 1 over the build
        pad(mix, std::max(barStart, buildStart),
            std::max(0.1, stepTime(bar + 1, 0) - std::max(barStart, buildStart)),
            padVoicing(bar, 0), 0.55f, 500 + 1500 * x, 700 + 2000 * x, 0.05f, 0.4f);
        for (int step = 0; step < 16; ++step) {
            double t = stepTime(bar, step);
            if (t < buildStart - 1e-6 || t >= breakdownStart)
                continue;
            if (step % 4 == 0)
                kick(mix, t, 0.9f);
            if (t >= bassEntry - 1e-6 && step % 4 == 2)
                bass(mix, t, stepSeconds * 1.6,
                     roots[chordOf(bar)] - 12 * (roots[chordOf(bar)] > 46), 0.6f, 250 + 900 * x, 3);
            if (t >= hatsEntry - 1e-6 && step % 2 == 1)
                hat(mix, t, 0.35f + 0.35f * x, false, step % 4 == 1 ? -0.3f : 0.3f);
            if (t >= 9.0 - 1e-6 && step % 2 == 0)
                pluck(mix, t, triads[chordOf(bar)][(step / 2) % 3] + 12, 0.45f + 0.3f * x,
                      700 + 1800 * x, step % 4 ? 0.6f : -0.6f);
            if (t >= clapsEntry - 1e-6 && (step == 4 || step == 12))
                clap(mix, t, 0.5f);
        }
    }
    riser(mix, 12.8, breakdownStart, 0.5f);
    snareRoll(mix, 14.3, breakdownStart);
}

// Breakdown (15.3 - 25 s): no beat; wide chords, echoing plucks, the
// melody on bells; a build with kick roll over the smear wipe from 23 s.
void playBreakdown(Mix& mix) {
    crash(mix, breakdownStart, 0.9f);
    boom(mix, breakdownStart, 0.9f);
    for (int bar = barAt(breakdownStart); bar <= barAt(fullBeatStart - 0.1); ++bar) {
        double start = std::max(stepTime(bar, 0), breakdownStart);
        pad(mix, start, stepTime(bar + 1, 0) - start, padVoicing(bar, 1), 0.42f, 900, 3200, 0.3f,
            1.5f);
        bass(mix, start, stepTime(bar + 1, 0) - start - 0.05, roots[chordOf(bar)] - 12, 0.35f, 180,
             0.5f);
        for (int step = 0; step < 16; step += 3)
            if (stepTime(bar, step) >= breakdownStart)
                pluck(mix, stepTime(bar, step), triads[chordOf(bar)][(step / 3) % 3] + 24, 0.25f,
                      1800, (step / 3) % 2 ? 0.7f : -0.7f, 6);
    }
    for (const MelodyNote& m : melodyNotes) {
        double t = stepTime(barAt(17.0), m.step);
        if (t < wipeStart)
            bell(mix, t, m.note + 12, 0.35f, 0.2f);
    }
    riser(mix, 22.0, fullBeatStart, 0.55f);
    snareRoll(mix, wipeStart, fullBeatStart);
    for (int step = 0; step < 8; ++step) // kick roll over the last bar
        kick(mix, stepTime(barAt(wipeStart), step * 2), 0.5f + 0.05f * step);
}

// Full beat (25 - 39 s): driving bass, bright open hats, plucks, lead,
// crashes on every second bar as the hexagon changes shape.
void playFullBeat(Mix& mix) {
    for (int bar = barAt(fullBeatStart); bar < barAt(calmStart); ++bar) {
        int i = bar - barAt(fullBeatStart);
        drumsBar(mix, bar, true, true, true, true, 1.5f);
        drivingBassBar(mix, bar, 300 + 40 * i, 4.5f);
        arpBar(mix, bar, 0.4f, 1500 + 150 * i, 1);
        pad(mix, stepTime(bar, 0), 4 * beatSeconds, padVoicing(bar, 1), 0.45f, 1500, 2500, 0.05f,
            0.3f);
        if (i % 2 == 0)
            crash(mix, stepTime(bar, 0), i == 0 ? 1.0f : 0.6f);
    }
    boom(mix, fullBeatStart, 1.0f);
    melody(mix, barAt(27.0), 6, 0.8f, 2600, 0);
}

// Calm (39 - 46 s): pads and bells, a soft pulse; a reverse swell into 46.
void playCalm(Mix& mix) {
    crash(mix, calmStart, 0.7f);
    boom(mix, calmStart, 0.8f);
    for (int bar = barAt(calmStart); bar <= barAt(secondBuildStart - 0.1); ++bar) {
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
    riser(mix, 44.4, secondBuildStart, 0.45f);
}

// Second build (46 - 55 s): half-time kick, then four to the floor from
// 49, bass and hats joining, plucks opening up, roll into 55.
void playSecondBuild(Mix& mix) {
    crash(mix, secondBuildStart, 0.8f);
    for (int bar = barAt(secondBuildStart); bar < barAt(finaleStart); ++bar) {
        for (int step = 0; step < 16; ++step) {
            double t = stepTime(bar, step);
            if (t < secondBuildStart - 1e-6)
                continue;
            float x = float((t - secondBuildStart) / (finaleStart - secondBuildStart));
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
        double start = std::max(stepTime(bar, 0), secondBuildStart);
        pad(mix, start, stepTime(bar + 1, 0) - start, padVoicing(bar, 0), 0.5f, 500, 2500, 0.1f,
            0.4f);
    }
    riser(mix, 52.0, finaleStart, 0.55f);
    snareRoll(mix, 53.0, finaleStart);
}

// Finale (55 - 61 s): everything, the melody an octave up, then the last
// chord at 61 s ringing out past the end of the show.
void playFinale(Mix& mix) {
    boom(mix, finaleStart, 1.0f);
    for (int bar = barAt(finaleStart); bar < barAt(61.0); ++bar) {
        drumsBar(mix, bar, true, true, true, true, 1.6f);
        drivingBassBar(mix, bar, 700, 5.0f);
        arpBar(mix, bar, 0.45f, 2800, 1);
        pad(mix, stepTime(bar, 0), 4 * beatSeconds, padVoicing(bar, 1), 0.55f, 2000, 3500, 0.05f,
            0.3f);
        crash(mix, stepTime(bar, 0), 0.8f);
    }
    melody(mix, barAt(finaleStart), 3, 0.85f, 3200, 12);
    kick(mix, 61.0, 1.0f);
    boom(mix, 61.0, 1.0f);
    crash(mix, 61.0, 1.0f);
    pad(mix, 61.0, 0.8, {33, 45, 57, 60, 64, 69, 76}, 0.9f, 3000, 900, 0.01f, 1.6f);
    bell(mix, 61.0, 81, 0.6f, 0);
}

} // namespace

void compose(Mix& mix) {
    playIntro(mix);
    playBuild(mix);
    playBreakdown(mix);
    playFullBeat(mix);
    playCalm(mix);
    playSecondBuild(mix);
    playFinale(mix);
}

} // namespace music
