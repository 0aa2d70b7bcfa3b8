// moravelle7-capture: runs the very same show (runDemo) on the capture backend
// and turns the presented frames into a video, PNG stills or a benchmark table.
#include "capture_options.h"
#include "data_directory.h"
#include "frame_bench.h"
#include "png_file.h"
#include "progress_line.h"
#include "show_windows.h"
#include "video_encoder.h"

#include "music/music.h"
#include "platform/capture/capture_control.h"
#include "platform/window.h"
#include "shell/demo_main.h"
#include "shell/demo_window.h"

#include <GL/gl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

namespace capture = platform::capture;
using Clock = std::chrono::steady_clock;

// The show's music, as the show itself opens it from the working directory.
constexpr const char* musicFile = "vorn.ogg";

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

int fail(const std::string& message) {
    std::fprintf(stderr, "moravelle7-capture: %s\n", message.c_str());
    return 1;
}

int captureVideo(const CaptureOptions& options) {
    const std::uint64_t total = showFrames(options.framesPerSecond);
    VideoEncoder encoder;
    bool started = false;
    bool failed = false;
    std::string error;
    std::uint64_t done = 0;
    ProgressLine progress(total);
    capture::setFrameSink(
        [&](const capture::CapturedFrame& frame) {
            if (!frame.clockStarted || failed)
                return;
            if (!started) {
                // The music is known to open only once the show has started it;
                // a show that plays in silence gives a silent video.
                VideoSettings settings{
                    options.output,       options.framesPerSecond,           capture::frameWidth,
                    capture::frameHeight, musicStream != 0 ? musicFile : "", total};
                started = encoder.start(settings, error);
            }
            if (!started || !encoder.addFrame(frame.pixels)) {
                failed = true;
                platform::postQuit();
                return;
            }
            done = frame.index + 1;
            progress.update(done);
        },
        true, capture::PixelOrder::bgra);
    runDemo();
    progress.finish(done);
    if (!started)
        return fail(error.empty() ? "the show presented no frame" : error);
    if (!encoder.finish(error))
        return fail(error);
    std::fprintf(stderr, "moravelle7-capture: wrote %s (%llu frames at %d fps)\n",
                 options.output.c_str(), static_cast<unsigned long long>(done),
                 options.framesPerSecond);
    return 0;
}

int captureStills(const CaptureOptions& options) {
    if (mkdir(options.stillsDirectory.c_str(), 0777) != 0 && errno != EEXIST)
        return fail(options.stillsDirectory + ": " + std::strerror(errno));
    // Frame times: the frame-rate grid up to the last still, with every still
    // time that is not on the grid added in its place in time.
    const std::set<std::uint32_t> stills(options.stillTimes.begin(), options.stillTimes.end());
    std::set<std::uint32_t> times(stills);
    const std::uint64_t fps = static_cast<std::uint64_t>(options.framesPerSecond);
    for (std::uint64_t k = 0; k * 1000 / fps <= *stills.rbegin(); ++k)
        times.insert(static_cast<std::uint32_t>(k * 1000 / fps));
    const std::vector<std::uint32_t> frameTimes(times.begin(), times.end());
    capture::setFrameTimeline([frameTimes](std::uint64_t index) {
        // Past the last still the show is being stopped: any later time will do.
        return index < frameTimes.size()
                   ? frameTimes[index]
                   : frameTimes.back() + static_cast<std::uint32_t>(index - frameTimes.size() + 1);
    });

    auto next = stills.begin();
    std::string error;
    ProgressLine progress(frameTimes.size());
    capture::setFrameSink(
        [&](const capture::CapturedFrame& frame) {
            if (!frame.clockStarted || next == stills.end())
                return;
            progress.update(frame.index + 1);
            if (frame.demoTime != *next)
                return;
            const std::string path =
                options.stillsDirectory + "/still-" + std::to_string(*next) + ".png";
            if (!writePng(path, frame.pixels, capture::frameWidth, capture::frameHeight, error)) {
                next = stills.end();
                platform::postQuit();
                return;
            }
            if (++next == stills.end())
                platform::postQuit();
        },
        true);
    runDemo();
    progress.finish(frameTimes.size());
    if (!error.empty())
        return fail(error);
    if (next != stills.end())
        return fail("the show ended before demo time " + std::to_string(*next) + " ms");
    return 0;
}

int runBench(const CaptureOptions& options) {
    std::vector<FrameTiming> timings;
    int loadingFrames = 0;
    bool timingShow = true;
    const Clock::time_point runStart = Clock::now();
    Clock::time_point lastPresent = runStart;
    Clock::time_point loadEnd = runStart;
    ProgressLine progress(showFrames(options.framesPerSecond));
    capture::setFrameSink(
        [&](const capture::CapturedFrame& frame) {
            if (!timingShow)
                return;
            const Clock::time_point now = Clock::now();
            if (frame.clockStarted) {
                timings.push_back({frame.demoTime, msBetween(lastPresent, now)});
                progress.update(timings.size());
            } else {
                ++loadingFrames;
                loadEnd = now;
            }
            lastPresent = now;
        },
        false);
    runDemo();
    progress.finish(timings.size());

    // The empty frame, timed on the same context right after the show.
    timingShow = false;
    std::vector<double> emptyFrameMs;
    for (int i = 0; i < 200; ++i) {
        const Clock::time_point start = Clock::now();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        demoWindow.presentFrame();
        emptyFrameMs.push_back(msBetween(start, Clock::now()));
    }
    printBenchTable(stdout, timings, emptyFrameMs, loadingFrames, msBetween(runStart, loadEnd));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CaptureOptions options;
    std::string error;
    if (!parseCaptureOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "moravelle7-capture: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.mode == CaptureMode::help) {
        std::fputs(captureUsage, stdout);
        return 0;
    }
    std::string dataDirectory = options.dataDirectory;
    if (!dataDirectory.empty()) {
        struct stat info;
        const bool found = stat(dataDirectory.c_str(), &info) == 0;
        if (!found || !S_ISDIR(info.st_mode)) {
            std::fprintf(stderr, "moravelle7-capture: --data %s: %s\n", dataDirectory.c_str(),
                         found ? "not a directory" : std::strerror(errno));
            return 2;
        }
    } else {
        dataDirectory = defaultDataDirectory(MORAVELLE7_INSTALLED_DATA_DIR);
    }
    // Every output path of `options` is listed here: each keeps meaning the
    // user's working directory once the show's data directory is entered.
    if (!dataDirectory.empty() &&
        !enterDataDirectory(dataDirectory, {&options.output, &options.stillsDirectory}, error))
        return fail(error);
    // The window was made by static initialisation; without its context there
    // is nothing to capture (the reason went to stderr then).
    if (!demoWindow.hRC)
        return fail("no OpenGL context");
    // A vanished ffmpeg shows as a failed write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    capture::setFrameRate(options.framesPerSecond);
    // The show's per-frame debug lines would drown the progress line.
    capture::setDebugOutput(nullptr);
    switch (options.mode) {
    case CaptureMode::video:
        return captureVideo(options);
    case CaptureMode::stills:
        return captureStills(options);
    case CaptureMode::bench:
        return runBench(options);
    case CaptureMode::help:
        break;
    }
    return 0;
}
