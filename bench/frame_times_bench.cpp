// Frame times of the live show: the whole run (loading, music, every frame on
// the real clock) in its window, each frame timed from the top of its scene
// to the top of the next one, so its drawing and its buffer swap count. Prints
// per scene window the median, 95th percentile, longest and first frame, then
// an empty frame (clear and swap) timed on the same window after the show.
// Every frame is listed in FILE when one is given: demo time, wall ms and the
// show thread's CPU ms, one frame a line. The show's options that follow
// (--resolution, --desktop, ...) apply as in the show.
//   usage: frame_times_bench [FILE [SHOW OPTIONS]]   (from the data directory,
//   under X, with SDL_AUDIODRIVER=dummy; see bench/frame_times)
#include "frame_bench.h"

#include "platform/live/live_control.h"
#include "shell/demo_main.h"
#include "shell/show_options.h"

#include <GL/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<FrameTiming> frames;
std::vector<double> frameCpuMs; // the show thread's CPU time per frame
Clock::time_point frameStart;
double frameStartCpuMs = 0;
Clock::time_point firstFrameStart;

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
    if (!frames.empty()) {
        frames.back().ms = std::chrono::duration<double, std::milli>(now - frameStart).count();
        frameCpuMs.push_back(cpuNow - frameStartCpuMs);
    } else {
        firstFrameStart = now;
    }
    frameStart = now;
    frameStartCpuMs = cpuNow;
    const bool drawn = drawScheduledScene(t);
    if (drawn)
        frames.push_back({t, 0.0});
    return drawn;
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
    frames.reserve(100000);
    const Clock::time_point runStart = Clock::now();
    runDemo(window, timedScene);
    // A show ended early (Escape, window closed) leaves its last frame untimed.
    if (!frames.empty() && frames.back().ms == 0.0)
        frames.pop_back();
    frameCpuMs.resize(frames.size());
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
    if (argc > 1) {
        if (std::FILE* log = std::fopen(argv[1], "w")) {
            for (std::size_t i = 0; i < frames.size(); ++i)
                std::fprintf(log, "%u %.3f %.3f\n", frames[i].demoTime, frames[i].ms,
                             frameCpuMs[i]);
            std::fclose(log);
        } else {
            std::perror(argv[1]);
            return 1;
        }
    }
    return 0;
}
