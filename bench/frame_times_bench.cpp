// Frame times of the live show: the whole run (loading, music, every frame on
// the real clock) in its window, each frame timed from the top of its scene
// to the top of the next one, so its drawing and its buffer swap count. Prints
// per scene window the median, 95th percentile, longest and first frame, then
// an empty frame (clear and swap) timed on the same window after the show.
// On the tests' 60 Hz screen (tests/e2e/lib/screen_refresh.c preloaded) it
// also prints per scene window the refreshes that frames missed, as a count
// and as a percentage of the window's refreshes (frames shown plus refreshes
// missed). Every frame is listed in FILE when one is given: demo time, wall
// ms, the show thread's CPU ms and the refreshes it missed (0 without the
// 60 Hz screen), one frame a line. The show's options that follow
// (--resolution, --desktop, ...) apply as in the show.
//   usage: frame_times_bench [FILE [SHOW OPTIONS]]   (from the data directory,
//   under X, with SDL_AUDIODRIVER=dummy; see bench/frame_times)
#include "frame_bench.h"

#include "platform/live/live_control.h"
#include "shell/demo_main.h"
#include "shell/schedule.h"
#include "shell/show_options.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<FrameTiming> frames;
std::vector<double> frameCpuMs;     // the show thread's CPU time per frame
std::vector<long long> frameMissed; // refreshes each frame missed on the 60 Hz screen
Clock::time_point frameStart;
double frameStartCpuMs = 0;
Clock::time_point firstFrameStart;

// The 60 Hz screen's count of missed refreshes, or null when it is not loaded.
using MissedRefreshes = long long (*)();
MissedRefreshes screenRefreshMissed = nullptr;
long long frameStartMissed = 0;

long long missedNow() {
    return screenRefreshMissed ? screenRefreshMissed() : 0;
}

// CPU time of the calling thread: llvmpipe compiles its pipeline variants on
// the drawing thread, so a compile stall shows here even on a busy machine.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The scene schedule, timed: each call ends the previous frame's timing.
bool timedScene(unsigned t) {
    const Clock::time_point now = Clock::now();
    const double cpuNow = threadCpuMs();
    const long long missed = missedNow();
    if (!frames.empty()) {
        frames.back().ms = std::chrono::duration<double, std::milli>(now - frameStart).count();
        frameCpuMs.push_back(cpuNow - frameStartCpuMs);
        // The first frame follows the pause before the music, in which no
        // frame was due: the refreshes of the pause are not missed.
        frameMissed.push_back(frames.size() == 1 ? 0 : missed - frameStartMissed);
    } else {
        firstFrameStart = now;
    }
    frameStart = now;
    frameStartCpuMs = cpuNow;
    frameStartMissed = missed;
    const bool drawn = drawScheduledScene(t);
    if (drawn)
        frames.push_back({t, 0.0});
    return drawn;
}

// Per scene window: frames, refreshes missed, and those as a percentage of the
// window's refreshes (frames plus missed refreshes: each frame is shown for
// one refresh, and the screen shows the old frame again for each one missed).
void printMissedRefreshes() {
    std::printf("\n%-13s  %-22s  %6s  %9s  %8s  %7s\n", "window (ms)", "scene", "frames",
                "refreshes", "missed", "%");
    std::uint32_t first = 0;
    long long allFrames = 0, allMissed = 0;
    for (const ScheduleWindow& window : schedule) {
        long long count = 0, missed = 0;
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i].demoTime >= first && frames[i].demoTime <= window.last) {
                ++count;
                missed += frameMissed[i];
            }
        char range[32];
        std::snprintf(range, sizeof range, "%u-%u", first, window.last);
        std::printf("%-13s  %-22s  %6lld  %9lld  %8lld  %7.2f\n", range, window.scene, count,
                    count + missed, missed,
                    count > 0 ? 100.0 * static_cast<double>(missed) / (count + missed) : 0.0);
        allFrames += count;
        allMissed += missed;
        first = window.last + 1;
    }
    std::printf(
        "whole show: %lld of %lld refreshes missed (%.2f %%)\n", allMissed, allFrames + allMissed,
        allFrames > 0 ? 100.0 * static_cast<double>(allMissed) / (allFrames + allMissed) : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    ShowOptions options;
    std::string error;
    if (argc > 1 && !parseShowOptions(argc - 1, argv + 1, options, error)) {
        std::fprintf(stderr, "frame_times_bench: %s\n", error.c_str());
        return 2;
    }
    platform::live::setScreenChoice({options.display, options.screen == ScreenMode::desktop});
    platform::live::setResolution(options.resolution);
    platform::live::setVsync(options.vsync);
    platform::live::setDebugTrace(options.debug);
    GLWindow window(designWidth, designHeight, showBits, options.screen != ScreenMode::window,
                    showTitle);
    if (!window.opened()) {
        std::fprintf(stderr, "frame_times_bench: no OpenGL context\n");
        return 1;
    }
    screenRefreshMissed =
        reinterpret_cast<MissedRefreshes>(dlsym(RTLD_DEFAULT, "screen_refresh_missed"));
    frames.reserve(100000);
    const Clock::time_point runStart = Clock::now();
    runDemo(window, timedScene);
    // A show ended early (Escape, window closed) leaves its last frame untimed.
    if (!frames.empty() && frames.back().ms == 0.0)
        frames.pop_back();
    frameCpuMs.resize(frames.size());
    frameMissed.resize(frames.size());
    const double runMs = msSince(runStart);

    std::vector<double> emptyFrameMs;
    for (int i = 0; i < 200; ++i) {
        const Clock::time_point start = Clock::now();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.presentFrame();
        emptyFrameMs.push_back(msSince(start));
    }

    printBenchTable(stdout, frames, emptyFrameMs);
    std::printf("loading, pause and music start: %.0f ms; whole run %.0f ms, %zu frames\n",
                std::chrono::duration<double, std::milli>(firstFrameStart - runStart).count(),
                runMs, frames.size());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("CPU time of the run: user %.1f s, system %.1f s\n",
                static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6,
                static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6);
    if (screenRefreshMissed)
        printMissedRefreshes();
    if (argc > 1) {
        if (std::FILE* log = std::fopen(argv[1], "w")) {
            for (std::size_t i = 0; i < frames.size(); ++i)
                std::fprintf(log, "%u %.3f %.3f %lld\n", frames[i].demoTime, frames[i].ms,
                             frameCpuMs[i], frameMissed[i]);
            std::fclose(log);
        } else {
            std::perror(argv[1]);
            return 1;
        }
    }
    return 0;
}
