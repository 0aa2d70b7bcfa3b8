// The recording check of the sound-server test, on recordings made here of a
// track made here: a clean copy, a slow server drift, a server catching up
// within one second and a moment of silence under the dropout limit pass; a
// gap, a drift the eye can tell and a wrong sound fail, each for its own
// reason.
#include "tools/sound_matcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace sound_match;

constexpr double pi = 3.14159265358979323846;
constexpr double trackSeconds = 62.0; // as long as the show
constexpr long silenceFrames = 198;   // 4.5 ms, the longest digital silence in the track

// A stereo 16-bit track with what the matcher meets in the show's music: a
// bass line, chords and noise hits at 120 beats a minute, the sound cut to
// exact digital silence for 4.5 ms at the end of every bar, and a breakdown of
// 1.5 s of silence at 30 s.
std::vector<std::int16_t> makeTrack() {
    const long frames = std::lround(trackSeconds * rate);
    std::vector<std::int16_t> out(2 * frames);
    const double bassHz[] = {55.0, 65.41, 73.42, 49.0};
    const double chordHz[][3] = {
        {220.0, 261.63, 329.63}, {261.63, 329.63, 392.0}, {293.66, 349.23, 440.0}};
    std::uint32_t noise = 2463534242u;
    double hit = 0; // the noise hit's low-passed state
    for (long n = 0; n < frames; ++n) {
        const double t = n / rate;
        const long bar = static_cast<long>(t / 2.0);
        const double inBar = t - 2.0 * bar;
        const double inBeat = std::fmod(t, 0.5);
        const bool barEnd = inBar >= 2.0 - silenceFrames / rate;
        const bool breakdown = t >= 30.0 && t < 31.5;
        double v = 0;
        const double bass = bassHz[bar % 4];
        v += 0.35 * std::exp(-3.0 * inBeat) *
             (std::sin(2 * pi * bass * t) + 0.4 * std::sin(4 * pi * bass * t));
        for (double hz : chordHz[bar % 3])
            v += 0.08 * std::sin(2 * pi * hz * t) * (0.6 + 0.4 * std::sin(2 * pi * 0.5 * t));
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        hit += 0.1 * (static_cast<std::int32_t>(noise) / 2147483648.0 - hit);
        if (inBeat >= 0.25)
            v += 0.5 * std::exp(-30.0 * (inBeat - 0.25)) * hit;
        const auto sample =
            static_cast<std::int16_t>(barEnd || breakdown ? 0 : std::lround(v * 20000.0));
        // A little stereo: the right channel a touch quieter.
        out[2 * n] = sample;
        out[2 * n + 1] = static_cast<std::int16_t>(sample * 7 / 8);
    }
    return out;
}

const std::vector<std::int16_t>& track() {
    static const std::vector<std::int16_t> t = makeTrack();
    return t;
}

std::vector<float> mono(const std::vector<std::int16_t>& stereo) {
    return monoFromStereo(stereo.data(), stereo.size() / 2);
}

// A recording as the sink's monitor gives it: 0.3 s of silence before the
// music, the music as `play` renders it, 0.5 s of silence after.
std::vector<std::int16_t> record(const std::function<void(std::vector<std::int16_t>&)>& play) {
    std::vector<std::int16_t> music = track();
    play(music);
    std::vector<std::int16_t> rec(2 * std::lround(0.3 * rate), 0);
    rec.insert(rec.end(), music.begin(), music.end());
    rec.resize(rec.size() + 2 * std::lround(0.5 * rate), 0);
    return rec;
}

// `frames` frames of silence inserted at `seconds`: the server found no sound
// to play and the music went on after the gap.
std::function<void(std::vector<std::int16_t>&)> gap(double seconds, long frames) {
    return [=](std::vector<std::int16_t>& music) {
        music.insert(music.begin() + 2 * std::lround(seconds * rate), 2 * frames, 0);
    };
}

// The music resampled (linear interpolation) so that it ends `ms` later than
// it should, as a server's clock running slow would play it.
std::function<void(std::vector<std::int16_t>&)> drift(double ms) {
    return [=](std::vector<std::int16_t>& music) {
        const long frames = static_cast<long>(music.size() / 2);
        const double step = trackSeconds / (trackSeconds + ms / 1000.0);
        std::vector<std::int16_t> out;
        for (double x = 0; x < frames - 1; x += step) {
            const long i = static_cast<long>(x);
            const double f = x - i;
            for (int c = 0; c < 2; ++c)
                out.push_back(static_cast<std::int16_t>(
                    std::lround((1 - f) * music[2 * i + c] + f * music[2 * (i + 1) + c])));
        }
        music = out;
    };
}

// One second from `seconds` on played `ms` longer (resampled, linear
// interpolation), the rest as it is: a server's rate matching catching up.
std::function<void(std::vector<std::int16_t>&)> rateStep(double seconds, double ms) {
    return [=](std::vector<std::int16_t>& music) {
        const long from = std::lround(seconds * rate), frames = static_cast<long>(rate);
        const double step = 1.0 / (1.0 + ms / 1000.0);
        std::vector<std::int16_t> out(music.begin(), music.begin() + 2 * from);
        for (double x = from; x < from + frames; x += step) {
            const long i = static_cast<long>(x);
            const double f = x - i;
            for (int c = 0; c < 2; ++c)
                out.push_back(static_cast<std::int16_t>(
                    std::lround((1 - f) * music[2 * i + c] + f * music[2 * (i + 1) + c])));
        }
        out.insert(out.end(), music.begin() + 2 * (from + frames), music.end());
        music = out;
    };
}

struct Case {
    const char* name;
    std::function<void(std::vector<std::int16_t>&)> play;
    double driftMs;               // the drift the match must report, within 0.5 ms
    double gapMs;                 // the dropout it must report, within 0.1 ms
    std::vector<std::string> why; // the start of each fault it must find, in order
};

TEST(SoundMatch, JudgesRecordingsAsAListener) {
    const std::vector<Case> cases = {
        {"clean copy", [](std::vector<std::int16_t>&) {}, 0, 0, {}},
        // The lags are those of whole seconds: the first and the last are 60
        // of the track's 62 s apart, so they see 60/62 of its drift.
        {"server drift of 5 ms", drift(5), 4.8, 0, {}},
        {"gap of 10 ms", gap(20.3, 441), 10, 10, {"a dropout of 10.0 ms at 20.30 s"}},
        // An underrun of one 256-frame cycle of a 48 kHz server, through its
        // resampler: 4.7 ms of digital silence, the music on after it.
        {"silence of 4.7 ms within one second", gap(44.3, 207), 4.7, 0, {}},
        // 10 ms of silence, the first 4.5 of them the track's own: still a gap.
        {"gap ending the track's own silence",
         gap(16.0 - silenceFrames / rate, 441 - silenceFrames),
         5.5,
         10,
         {"a dropout of 10.0 ms at 16.00 s"}},
        {"drift of 60 ms", drift(60), 58.1, 0, {"the sound drifts by 58."}},
        {"rate step of 5 ms within one second", rateStep(40.5, 5), 5, 0, {}},
    };
    const std::vector<float> trackMono = mono(track());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Match m = matchRecording(trackMono, mono(record(c.play)), trackSeconds);
        const std::vector<std::string> found = faults(m);
        std::string report;
        for (const std::string& f : found)
            report += "\n  " + f;
        std::printf("%s: %zu blocks, drift %.1f ms, longest gap %.1f ms, faults:%s\n", c.name,
                    m.blocks.size(), m.driftMs, m.longestGapMs,
                    report.empty() ? " none" : report.c_str());
        EXPECT_NEAR(m.driftMs, c.driftMs, 0.5);
        EXPECT_NEAR(m.longestGapMs, c.gapMs, 0.1);
        ASSERT_EQ(found.size(), c.why.size()) << report;
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(found[i].rfind(c.why[i], 0), 0u) << found[i];
    }
}

// The blocks of the show where the track sounds are matched, and no others:
// the breakdown's silent second at 30 s is skipped, the one that starts in it
// and ends in sound at 31 s is not.
TEST(SoundMatch, MatchesEverySecondThatSounds) {
    const std::vector<float> trackMono = mono(track());
    const Match m = matchRecording(trackMono, mono(record(gap(0, 0))), trackSeconds);
    // The track's first frames are 0 (its waves start at phase 0).
    ASSERT_LT(m.trackStart, 10);
    ASSERT_EQ(m.blocks.size(), 60u);
    EXPECT_EQ(m.blocks[29].trackFrame, m.trackStart + 29 * blockFrames);
    EXPECT_EQ(m.blocks[30].trackFrame, m.trackStart + 31 * blockFrames);
    for (const Block& b : m.blocks) {
        EXPECT_EQ(b.lag, std::lround(0.3 * rate));
        EXPECT_NEAR(b.correlation, 1.0, 1e-6);
    }
}

// Nothing to compare: a silent track or recording is an error, not a match.
TEST(SoundMatch, SilenceIsNoMatch) {
    const std::vector<float> silence(std::lround(3 * rate), 0.0f);
    const std::vector<float> trackMono = mono(track());
    EXPECT_EQ(faults(matchRecording(trackMono, silence, trackSeconds)),
              std::vector<std::string>{"the recording is silent"});
    EXPECT_EQ(faults(matchRecording(silence, trackMono, trackSeconds)),
              std::vector<std::string>{"the track is silent"});
}

} // namespace
