// The capture backend under the show's own GLWindow and music module: the
// virtual clock's frame times, the frames handed to the sink, the quit message,
// and a spectrum that follows the clock through the decoded track.
#include "music/music.h"
#include "platform/capture/capture_control.h"
#include "platform/playback_stream.h"
#include "platform/services.h"
#include "render/picture.h"
#include "shell/gl_window.h"
#include "support/ogg_fixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace capture = platform::capture;

namespace {

struct SeenFrame {
    bool clockStarted;
    std::uint32_t demoTime;
    std::uint64_t index;
    std::uint8_t rgb[3]; // lower-left pixel
};

// One second of silence, then two detuned tones with a slow sweep: a spectrum
// taken at the wrong place in the track shows.
double silenceThenSweep(std::int64_t frame, int channel) {
    if (frame < 44100)
        return 0.0;
    const double t = frame / 44100.0;
    return 0.4 * std::sin(2 * M_PI * (300 + 40 * t) * t) +
           0.3 * std::sin(2 * M_PI * (1234.5 + 100 * channel) * t);
}

} // namespace

// The whole capture sequence of one process, as runDemo drives it: loading
// frames, the music start, then video frames on the frame-rate grid.
TEST(CaptureBackend, FramesFollowTheVirtualClockAndTheSpectrumFollowsTheFrames) {
    const std::string track = makeOggFixture("capture-track", 4.0, silenceThenSweep);
    ASSERT_FALSE(track.empty());

    GLWindow window(1024, 768, 32, true, "capture backend test");
    ASSERT_TRUE(window.opened());

    // 7 fps: 1000 / 7 ms is no whole number, so rounding per frame would drift.
    constexpr std::uint64_t fps = 7;
    capture::setFrameRate({static_cast<std::uint32_t>(fps), 1});
    std::vector<SeenFrame> seen;
    capture::setFrameSink(
        [&](const capture::CapturedFrame& frame) {
            ASSERT_NE(frame.pixels, nullptr);
            seen.push_back({frame.clockStarted,
                            frame.demoTime,
                            frame.index,
                            {frame.pixels[0], frame.pixels[1], frame.pixels[2]}});
        },
        true);
    auto drawFrame = [&] {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return window.presentFrame();
    };

    // Loading frames: the clock runs from 0 by the frame count; sleeps take no time.
    for (std::uint64_t n = 0; n < 3; ++n) {
        EXPECT_EQ(platform::tickCount(), n * 1000 / fps);
        ASSERT_TRUE(drawFrame());
    }
    platform::sleepMs(2000);
    EXPECT_EQ(platform::tickCount(), 3 * 1000 / fps);

    window.startMusic(track.c_str(), 0.0f);
    ASSERT_NE(musicStream, 0u);
    const std::uint32_t start = platform::tickCount();

    // The reference: the same track rendered from its start to the position
    // that the demo time says is playing.
    auto reference = platform::PlaybackStream::open(track.c_str());
    ASSERT_TRUE(reference);
    reference->play();
    std::uint64_t referenceFrames = 0;
    std::vector<std::int16_t> scratch;

    constexpr std::uint64_t videoFrames = 500;
    bool heardSilence = false, heardMusic = false;
    for (std::uint64_t k = 0; k < videoFrames; ++k) {
        const std::uint32_t t = platform::tickCount() - start;
        ASSERT_EQ(t, k * 1000 / fps) << "frame " << k;
        float magnitudes[256];
        ASSERT_NE(getMusicSpectrum(magnitudes), 0xFFFFFFFFu);

        const std::uint64_t position = std::uint64_t{t} * 44100 / 1000;
        scratch.resize(2 * (position - referenceFrames));
        reference->render(scratch.data(), static_cast<int>(position - referenceFrames));
        referenceFrames = position;
        float samples[platform::spectrumFrames], expected[256];
        reference->playedSamples(samples);
        platform::computeSpectrum(samples, expected);
        for (int bin = 0; bin < 256; ++bin)
            ASSERT_EQ(magnitudes[bin], expected[bin]) << "frame " << k << " bin " << bin;
        float sum = 0;
        for (float m : magnitudes)
            sum += m;
        // The spectrum's 512 frames lie wholly in the first second's silence up
        // to 988 ms, wholly in the music from 1012 ms.
        if (t < 988)
            heardSilence |= sum < 1e-3f;
        else if (t > 1012 && t < 3900)
            heardMusic |= sum > 0.1f;
        ASSERT_TRUE(drawFrame());
    }
    EXPECT_TRUE(heardSilence);
    EXPECT_TRUE(heardMusic);

    ASSERT_EQ(seen.size(), 3 + videoFrames);
    for (std::uint64_t i = 0; i < seen.size(); ++i) {
        const bool video = i >= 3;
        const std::uint64_t k = video ? i - 3 : i;
        EXPECT_EQ(seen[i].clockStarted, video);
        EXPECT_EQ(seen[i].index, k);
        EXPECT_EQ(seen[i].demoTime, video ? k * 1000 / fps : 0);
        EXPECT_EQ(seen[i].rgb[0], 51);
        EXPECT_EQ(seen[i].rgb[1], 102);
        EXPECT_EQ(seen[i].rgb[2], 153);
    }

    // The quit message ends presentation once, without handing a frame over.
    platform::window::postQuit();
    EXPECT_FALSE(drawFrame());
    EXPECT_EQ(seen.size(), 3 + videoFrames);
    EXPECT_TRUE(drawFrame());
    EXPECT_EQ(platform::queryEscapeKey(), 0);
    capture::setFrameSink(nullptr, false);
}

// A frame size of the capture's own: the window is made at that size whatever
// the show asks for, the picture is placed in it with bars beside it, and each
// frame handed over carries the size.
TEST(CaptureBackend, DrawsAtTheFrameSizeItIsGiven) {
    capture::setFrameSize(1920, 1080);
    {
        GLWindow window(1024, 768, 32, true, "capture size test");
        ASSERT_TRUE(window.opened());
        EXPECT_EQ(platform::window::frameSize().width, 1920);
        EXPECT_EQ(platform::window::frameSize().height, 1080);
        const platform::PictureRect picture = currentPicture().rect;
        EXPECT_EQ(picture.x, 240);
        EXPECT_EQ(picture.width, 1440);
        EXPECT_EQ(picture.height, 1080);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 240);
        EXPECT_EQ(viewport[2], 1440);

        int width = 0, height = 0;
        capture::setFrameSink(
            [&](const capture::CapturedFrame& frame) {
                width = frame.width;
                height = frame.height;
            },
            true);
        EXPECT_TRUE(window.presentFrame());
        EXPECT_EQ(width, 1920);
        EXPECT_EQ(height, 1080);
        capture::setFrameSink(nullptr, false);
    }
    capture::setFrameSize(0, 0);
}

// Fraction frame rates: hand-worked demo times, floored to the millisecond.
TEST(CaptureBackend, FractionFrameRatesGiveExactDemoTimes) {
    struct Case {
        capture::FrameRate rate;
        std::uint64_t index;
        std::uint64_t ms;
    };
    const Case cases[] = {
        {{60000, 1001}, 1, 16},       // 16.683
        {{60000, 1001}, 3, 50},       // 50.05
        {{60000, 1001}, 59, 984},     // 984.317
        {{60000, 1001}, 60, 1001},    // exactly
        {{60000, 1001}, 3721, 62078}, // 62078.683
        {{30000, 1001}, 1, 33},       // 33.367
        {{30000, 1001}, 30, 1001},    {{25, 1}, 7, 280},
        {{1000, 1}, 62000, 62000},    {{3, 2}, 1, 666}, // 1.5 fps: 666.67
    };
    for (const Case& c : cases)
        EXPECT_EQ(capture::frameTimeMs(c.index, c.rate), c.ms)
            << c.rate.frames << "/" << c.rate.seconds << " frame " << c.index;
}
