// The music stream: seeking by byte position, the spectrum's scale and bins, and
// what a failed or missing stream leaves in SpectrumBuffer.
#include "music/music.h"
#include "platform/audio.h"
#include "platform/playback_stream.h"
#include "platform/spectrum.h"
#include "support/ogg_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

// A track whose every frame differs from its neighbours, so a misplaced start
// shows: two detuned tones with a slow sweep.
double sweepSample(std::int64_t frame, int channel) {
    const double t = frame / 44100.0;
    return 0.4 * std::sin(2 * M_PI * (300 + 40 * t) * t) +
           0.3 * std::sin(2 * M_PI * (1234.5 + 100 * channel) * t);
}

std::vector<std::int16_t> renderFrom(const std::string& path, std::uint64_t seekFrame, int frames) {
    auto stream = platform::PlaybackStream::open(path.c_str());
    EXPECT_TRUE(stream);
    if (!stream)
        return {};
    stream->play();
    EXPECT_TRUE(stream->seek(seekFrame));
    std::vector<std::int16_t> out(2 * static_cast<size_t>(frames));
    stream->render(out.data(), frames);
    return out;
}

} // namespace

TEST(Spectrum, FullScaleToneAtBinCentreReadsOneInThatBin) {
    struct Case {
        int bin;
        float amplitude;
    };
    for (const Case c :
         {Case{1, 1.0f}, Case{7, 1.0f}, Case{64, 1.0f}, Case{255, 1.0f}, Case{100, 0.25f}}) {
        float samples[platform::spectrumFrames];
        for (int i = 0; i < platform::spectrumFrames; ++i)
            samples[i] =
                c.amplitude *
                static_cast<float>(std::sin(2 * M_PI * c.bin * i / platform::spectrumFrames));
        float magnitudes[platform::spectrumBins];
        platform::computeSpectrum(samples, magnitudes);
        const int peak = static_cast<int>(
            std::max_element(magnitudes, magnitudes + platform::spectrumBins) - magnitudes);
        EXPECT_EQ(peak, c.bin);
        EXPECT_NEAR(magnitudes[c.bin], c.amplitude, 0.01f) << "bin " << c.bin;
    }
}

TEST(Spectrum, SilenceGivesZeros) {
    float samples[platform::spectrumFrames] = {};
    float magnitudes[platform::spectrumBins];
    std::fill(std::begin(magnitudes), std::end(magnitudes), 7.0f);
    platform::computeSpectrum(samples, magnitudes);
    for (float m : magnitudes)
        EXPECT_EQ(m, 0.0f);
}

TEST(PlaybackStream, SeekStartsAtThatFrameOfTheDecodedTrack) {
    const std::string track = makeOggFixture("sweep", 3.0, sweepSample);
    ASSERT_FALSE(track.empty());
    const int frames = 4096;
    const std::vector<std::int16_t> fromStart = renderFrom(track, 0, 66150 + frames);
    const std::vector<std::int16_t> seeked = renderFrom(track, 66150, frames);
    ASSERT_EQ(seeked.size(), 2u * frames);
    EXPECT_TRUE(std::equal(seeked.begin(), seeked.end(), fromStart.end() - 2 * frames));
    EXPECT_NE(seeked[0] | seeked[1], 0);
    // Past the end of the track the position stays where it was.
    auto stream = platform::PlaybackStream::open(track.c_str());
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->seek(44100 * 4));
}

// The spectrum's block can end behind the newest rendered frame by the output
// latency: any distance up to the kept history, zeros where nothing was
// rendered yet, and larger distances clamped to the oldest block kept.
TEST(PlaybackStream, PlayedSamplesEndFramesBackBehindTheNewest) {
    const std::string track = makeOggFixture("sweep_history", 3.0, sweepSample);
    auto stream = platform::PlaybackStream::open(track.c_str());
    ASSERT_TRUE(stream);
    stream->play();
    const int rendered = 20000;
    std::vector<std::int16_t> out(2 * rendered);
    stream->render(out.data(), 12000); // in two calls, as a device asks
    stream->render(out.data() + 2 * 12000, rendered - 12000);
    const int history = platform::PlaybackStream::playedHistoryFrames;
    for (int framesBack : {0, 4096, rendered - 100, history - platform::spectrumFrames, 1 << 20}) {
        SCOPED_TRACE(framesBack);
        float samples[platform::spectrumFrames];
        stream->playedSamples(samples, framesBack);
        const int back = std::min(framesBack, history - platform::spectrumFrames);
        for (int i = 0; i < platform::spectrumFrames; ++i) {
            const int frame = rendered - back - platform::spectrumFrames + i;
            const float expected =
                frame < 0 ? 0.0f : (out[2 * frame] + out[2 * frame + 1]) / 65536.0f;
            ASSERT_EQ(samples[i], expected) << "sample " << i;
        }
    }
}

TEST(PlaybackStream, MissingOrForeignFileDoesNotOpen) {
    EXPECT_FALSE(platform::PlaybackStream::open("/nonexistent/vorn.ogg"));
    const std::string notOgg = scratchPath("not_ogg.ogg");
    std::ofstream(notOgg) << "this is not an Ogg Vorbis file";
    EXPECT_FALSE(platform::PlaybackStream::open(notOgg.c_str()));
}

// Every frame the stream gives until the music ends, left and right.
std::vector<std::int16_t> renderAll(platform::PlaybackStream& stream) {
    std::vector<std::int16_t> all;
    std::int16_t chunk[2 * 1024];
    stream.play();
    while (const int frames = stream.render(chunk, 1024))
        all.insert(all.end(), chunk, chunk + 2 * frames);
    return all;
}

// Sign changes of the left channel over output frames [from, to).
int zeroCrossings(const std::vector<std::int16_t>& stereo, int from, int to) {
    int crossings = 0;
    for (int f = from + 1; f < to; ++f)
        crossings += (stereo[2 * f] < 0) != (stereo[2 * (f - 1)] < 0);
    return crossings;
}

TEST(PlaybackStream, ChainedLinksPlayEachAtItsOwnRateAndChannels) {
    // Two files joined: 2 s of 441 Hz at 44100 Hz stereo, then 1.5 s of the
    // same tone at 22050 Hz mono. (libvorbisfile 1.3.7 skips a first link
    // whose sound fits on one Ogg page, so the first link is not shorter.)
    auto tone = [](int rate) {
        return [rate](std::int64_t f, int) { return 0.5 * std::sin(2 * M_PI * 441.0 * f / rate); };
    };
    const std::string first = makeOggFixture("link-stereo", 2.0, tone(44100));
    const std::string second = makeOggFixture("link-mono", 1.5, tone(22050), 22050, 1);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const std::string joined = scratchPath("joined.ogg");
    {
        std::ofstream out(joined, std::ios::binary);
        out << std::ifstream(first, std::ios::binary).rdbuf()
            << std::ifstream(second, std::ios::binary).rdbuf();
    }
    auto stream = platform::PlaybackStream::open(joined.c_str());
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->linkCount(), 2);
    const std::vector<std::int16_t> all = renderAll(*stream);
    // 88200 + 66150 output frames; with one converter for both links the
    // second would last a quarter of its length.
    EXPECT_NEAR(static_cast<double>(all.size() / 2), 154350.0, 64.0);
    ASSERT_GE(all.size(), 2u * 150000);
    // 0.2 s of each link: 441 Hz crosses zero 882 times a second.
    EXPECT_NEAR(zeroCrossings(all, 2000, 2000 + 8820), 176, 4);
    EXPECT_NEAR(zeroCrossings(all, 130000, 130000 + 8820), 176, 4);
    // The mono link reaches both output channels.
    EXPECT_EQ(all[2 * 130000 + 100], all[2 * 130000 + 101]);

    // A seek lands in the link that plays that output frame, at its rate.
    auto seeked = platform::PlaybackStream::open(joined.c_str());
    ASSERT_TRUE(seeked);
    EXPECT_TRUE(seeked->seek(130000));
    const std::vector<std::int16_t> tail = renderAll(*seeked);
    EXPECT_NEAR(static_cast<double>(tail.size() / 2), 24350.0, 64.0);
    EXPECT_FALSE(seeked->seek(154350 + 1));
}

TEST(PlaybackStream, OtherOggCodecsAreNamedOnTheDebugOutput) {
    auto encode = [&](const std::string& name, const std::string& codec) {
        const std::string path = scratchPath(name);
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                    "sine=frequency=440:duration=0.5 -c:a " +
                                    codec + " -f ogg '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    };
    const std::string empty = scratchPath("empty.ogg");
    std::ofstream{empty};
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {encode("opus.ogg", "libopus"), "Ogg Opus, not Ogg Vorbis"},
        {encode("flac.ogg", "flac"), "Ogg FLAC, not Ogg Vorbis"},
        {empty, "the file is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform::PlaybackStream::open(c.path.c_str()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  c.path + ": music not played, " + c.reason + "\n");
    }
}

// One run of the music module through the live backend on SDL's disk driver,
// which writes the exact samples handed to the device.
TEST(Music, PlayFromOneAndAHalfSecondsOnTheDevice) {
    unsetenv("DISPLAY"); // message boxes go to stderr only
    const std::string track = makeOggFixture("sweep_device", 3.0, sweepSample);
    ASSERT_FALSE(track.empty());
    const std::string output = scratchPath("music_disk_output.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);

    // Before any stream: the fetch fails and writes nothing.
    float buffer[1024];
    std::fill(std::begin(buffer), std::end(buffer), -1.0f);
    EXPECT_EQ(getMusicSpectrum(buffer), 0xFFFFFFFFu);
    EXPECT_TRUE(
        std::all_of(std::begin(buffer), std::end(buffer), [](float v) { return v == -1.0f; }));

    initMusic(nullptr);
    openMusicStream(track.c_str());
    ASSERT_NE(musicStream, 0u);
    playMusic(1.5);

    // The spectrum follows what is heard, a little over a device buffer after
    // the music was mixed; the disk driver plays in real time, so wait for it
    // (up to 10 s on a loaded machine). The track's tones are all below bin 256.
    const auto lowBinsSound = [] {
        return std::any_of(SpectrumBuffer, SpectrumBuffer + 256, [](float v) { return v > 0.01f; });
    };
    for (int wait = 0; wait < 200 && !(getMusicSpectrum(SpectrumBuffer) == 1024u && lowBinsSound());
         ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(getMusicSpectrum(SpectrumBuffer), 1024u);
    EXPECT_TRUE(lowBinsSound());
    EXPECT_TRUE(std::all_of(SpectrumBuffer + 256, SpectrumBuffer + 1024,
                            [](float v) { return v == 0.0f; }));

    // The device's output: silence until the play, then the track from frame
    // 66150 (byte position 264600).
    std::vector<std::int16_t> samples;
    {
        std::ifstream raw(output, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), {});
        samples.resize(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    }
    auto firstSound =
        std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    const size_t offset = static_cast<size_t>(firstSound - samples.begin()) & ~size_t(1);
    const int frames = 2048;
    ASSERT_GE(samples.size(), offset + 2 * frames);
    const std::vector<std::int16_t> expected = renderFrom(track, 66150, frames);
    EXPECT_TRUE(
        std::equal(expected.begin(), expected.end(), samples.begin() + static_cast<long>(offset)));
}

TEST(Music, MissingFileLeavesNoStreamAndSpectrumUntouched) {
    unsetenv("DISPLAY");
    openMusicStream("/nonexistent/vorn.ogg");
    EXPECT_EQ(musicStream, 0u);
    playMusic(0);
    float buffer[1024] = {};
    EXPECT_EQ(getMusicSpectrum(buffer), 0xFFFFFFFFu);
    EXPECT_TRUE(
        std::all_of(std::begin(buffer), std::end(buffer), [](float v) { return v == 0.0f; }));
}
