// Cost of the frame loop with an empty schedule against a bare clear and present on
// the same window, and the cost of one spectrum fetch. Prints medians.
// Usage: frame_loop_bench MUSIC_FILE   (under X for a real swap; see bench/run)
#include "music/music.h"
#include "platform/services.h"
#include "shell/frame_loop.h"
#include "shell/gl_window.h"
#include "shell/schedule.h"

#include "bench_stats.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;

constexpr int framesPerBatch = 200;
constexpr int batches = 15;

// Tick readings that end the frame loop after framesPerBatch presented frames.
std::uint32_t tickReadings = 0;
std::uint32_t benchTicks() {
    return tickReadings++ * (showEndMs / (framesPerBatch - 1));
}

// The show's schedule without its scenes: cleared frames until the end.
bool emptySchedule(unsigned t) {
    return t <= showEndMs;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const char* music = argc > 1 ? argv[1] : "vorn.ogg";
    GLWindow window(1024, 768, 32, true, "frame loop bench");
    window.startMusic(music, 0.0f);
    platform::setTickSource(benchTicks);

    std::vector<double> loopMs, bareMs;
    for (int batch = 0; batch < batches; ++batch) {
        tickReadings = 0;
        Clock::time_point start = Clock::now();
        const unsigned frames = runFrameLoop(window, 0, emptySchedule);
        loopMs.push_back(msSince(start) / frames);

        start = Clock::now();
        for (int f = 0; f < framesPerBatch; ++f) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            window.presentFrame();
        }
        bareMs.push_back(msSince(start) / framesPerBatch);
    }

    std::vector<double> spectrumUs;
    for (int batch = 0; batch < batches; ++batch) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 1000; ++i)
            getMusicSpectrum(SpectrumBuffer);
        spectrumUs.push_back(msSince(start)); // ms per 1000 calls = us per call
    }

    const double loop = median(loopMs), bare = median(bareMs), spectrum = median(spectrumUs);
    std::printf("frame loop, empty schedule : %.3f ms/frame (median of %d batches of %d)\n", loop,
                batches, framesPerBatch);
    std::printf("clear + present            : %.3f ms/frame\n", bare);
    std::printf("getMusicSpectrum           : %.1f us/call (%.2f %% of an empty frame)\n", spectrum,
                100.0 * spectrum / 1000.0 / loop);
    return 0;
}
