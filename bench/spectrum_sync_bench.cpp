// How far the live spectrum is from the sound being heard: plays a click track
// through the live audio backend on the default sound device, records the
// device's monitor on the same clock, and compares when each click is heard
// with when the spectrum shows it.
// Usage: spectrum_sync_bench CLICKS.ogg MONITOR_SOURCE
//   CLICKS.ogg: 44100 Hz, a 10 ms burst of a 2756 Hz sine (spectrum bin 32)
//   every 0.5 s from 1 s on (bench/spectrum_sync makes it);
//   MONITOR_SOURCE: the PulseAudio source that hears the device (SINK.monitor).
// Prints, per click, the offset of the analysed block against the heard sound
// (positive: the bars show sound before it is heard), then the mean and range.
#include "platform/audio.h"
#include "platform/spectrum.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double rate = 44100.0;
constexpr int clickBin = 32;
constexpr double clickSeconds = 0.010;

double secondsSince(Clock::time_point origin, Clock::time_point t) {
    return std::chrono::duration<double>(t - origin).count();
}

// Records the monitor until `stop`, and keeps the time at which the middle of
// each click was heard (seconds since `origin`).
void recordClicks(const char* source, Clock::time_point origin, const std::atomic<bool>& stop,
                  std::vector<double>& heard) {
    const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), 2};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = 441 * 4;
    int error = 0;
    pa_simple* rec = pa_simple_new(nullptr, "spectrum_sync_bench", PA_STREAM_RECORD, source,
                                   "monitor", &format, nullptr, &attr, &error);
    if (!rec) {
        std::fprintf(stderr, "spectrum_sync_bench: %s\n", pa_strerror(error));
        return;
    }
    std::int16_t block[2 * 441];
    long frame = 0;       // frames recorded so far
    long quietSince = -1; // first frame of the current quiet run
    long loudStart = -1;  // first loud frame of the click being heard
    while (!stop) {
        if (pa_simple_read(rec, block, sizeof block, &error) < 0)
            break;
        const double now = secondsSince(origin, Clock::now());
        const double latency = pa_simple_get_latency(rec, &error) * 1e-6;
        // Frame n of this block was heard at blockEnd - (last - n) / rate.
        const long last = frame + 440;
        const double lastHeard = now - latency;
        for (int i = 0; i < 441; ++i, ++frame) {
            const bool loud = std::abs(block[2 * i]) > 1000;
            if (loud && loudStart < 0 && quietSince >= 0 && frame - quietSince > 4410)
                loudStart = frame;
            if (!loud && quietSince < 0)
                quietSince = frame;
            if (loud)
                quietSince = -1;
            if (loudStart >= 0 && frame - loudStart == 220) { // the click's middle
                heard.push_back(lastHeard - (last - frame) / rate);
                loudStart = -1;
            }
        }
    }
    pa_simple_free(rec);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CLICKS.ogg MONITOR_SOURCE\n", argv[0]);
        return 2;
    }
    const Clock::time_point origin = Clock::now();
    std::atomic<bool> stop{false};
    std::vector<double> heard;
    std::thread recorder(recordClicks, argv[2], origin, std::cref(stop), std::ref(heard));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    if (!platform::openAudioOutput()) {
        std::fprintf(stderr, "spectrum_sync_bench: no sound device\n");
        stop = true;
        recorder.join();
        return 1;
    }
    const platform::AudioStreamHandle stream = platform::openAudioStream(argv[1]);
    if (!stream || !platform::playAudioStream(stream)) {
        std::fprintf(stderr, "spectrum_sync_bench: cannot play %s\n", argv[1]);
        stop = true;
        recorder.join();
        return 1;
    }
    // The click's band level every 2 ms, far finer than a frame, so that the
    // moment the analysed block is centred on a click can be interpolated.
    std::vector<std::pair<double, float>> levels;
    float magnitudes[platform::spectrumBins];
    const Clock::time_point end = Clock::now() + std::chrono::seconds(9);
    for (Clock::time_point t = Clock::now(); t < end; t += std::chrono::milliseconds(2)) {
        std::this_thread::sleep_until(t);
        platform::getAudioStreamSpectrum(stream, magnitudes);
        const float level =
            magnitudes[clickBin - 1] + magnitudes[clickBin] + magnitudes[clickBin + 1];
        levels.emplace_back(secondsSince(origin, Clock::now()), level);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stop = true;
    recorder.join();

    // Each click shows in the spectrum as a hump of the band level; its
    // level-weighted centre is when the analysed block was centred on the
    // click's middle, that is when the block ended spectrumFrames / 2 later.
    const double halfBlock = platform::spectrumFrames / 2 / rate;
    std::vector<double> offsets;
    for (size_t i = 0; i < levels.size();) {
        if (levels[i].second < 0.05f) {
            ++i;
            continue;
        }
        double weight = 0, weighted = 0;
        for (; i < levels.size() && levels[i].second >= 0.05f; ++i) {
            weight += levels[i].second;
            weighted += levels[i].second * levels[i].first;
        }
        const double shown = weighted / weight;
        // The heard click nearest to this one.
        double best = 1e9;
        for (double h : heard)
            if (std::fabs(h - shown) < std::fabs(best))
                best = h - shown;
        if (std::fabs(best) < 0.25) {
            // At `shown` the block ends at the click's middle + halfBlock; the
            // sound heard then is the click's middle - best.
            offsets.push_back((halfBlock + best) * 1000.0);
            std::printf("click at %.3f s: offset %+.1f ms\n", shown, offsets.back());
        }
    }
    if (offsets.empty()) {
        std::printf("no click was both heard and seen (%zu heard)\n", heard.size());
        return 1;
    }
    double mean = 0;
    for (double o : offsets)
        mean += o;
    mean /= static_cast<double>(offsets.size());
    std::printf("spectrum ahead of the heard sound: mean %+.1f ms, from %+.1f to %+.1f ms, %zu "
                "clicks (click length %.0f ms)\n",
                mean, *std::min_element(offsets.begin(), offsets.end()),
                *std::max_element(offsets.begin(), offsets.end()), offsets.size(),
                clickSeconds * 1000);
    return 0;
}
