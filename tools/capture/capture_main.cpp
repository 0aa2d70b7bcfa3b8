// moravelle7-capture: runs the very same show (runDemo) on the capture backend
// and turns the presented frames into a video, PNG stills or frames, or a
// benchmark table. Here: the command line, the window, the video and the
// benchmark; the PNG outputs are in png_outputs.cpp, what they all share in
// capture_run.cpp.
#include "capture_options.h"
#include "capture_run.h"
#include "data_directory.h"
#include "frame_bench.h"
#include "png_outputs.h"
#include "progress_line.h"
#include "sound_track.h"
#include "video_encoder.h"

#include "assets/data_files.h"
#include "platform/capture/capture_control.h"
#include "platform/image_decoder.h"
#include "platform/window.h"
#include "render/render_target.h"
#include "shell/demo_main.h"

#include <GL/gl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

namespace capture = platform::capture;
using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The creation time that SOURCE_DATE_EPOCH (seconds since 1970, UTC) gives,
// as ISO 8601; "" when it is not set or not such a number, so that reruns of
// the same command give the same file.
std::string creationTime() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (!epoch || !*epoch || std::strlen(epoch) > 12 ||
        std::strspn(epoch, "0123456789") != std::strlen(epoch))
        return "";
    const std::time_t seconds = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
    std::tm utc{};
    char text[32];
    if (!gmtime_r(&seconds, &utc) || !std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc))
        return "";
    return text;
}

int captureVideo(const CaptureOptions& options, GLWindow& window) {
    VideoEncoder encoder(stopPipe[0]);
    std::string error;
    if (!encoder.reserve(options.output, error))
        return fail(error);
    const Clip clip = planClip(options);
    DecodedMusic decodedMusic;
    bool started = false;
    bool failed = false;
    std::uint64_t done = 0;
    ProgressLine progress(clip.frames);
    capture::setFrameSink(
        [&](const capture::CapturedFrame& frame) {
            if (stopRequested() || failed || !frame.clockStarted || frame.index < clip.firstIndex)
                return;
            if (!started) {
                // The music is known to open only once the show has started it;
                // a show that plays in silence gives a silent video.
                VideoSettings settings;
                settings.path = options.output;
                settings.rate = options.rate;
                settings.width = frame.width;
                settings.height = frame.height;
                settings.scale = options.scale;
                settings.crf = options.crf;
                settings.preset = options.preset;
                settings.lossless = options.lossless;
                settings.tenBit = options.tenBit;
                settings.clip = clip.partOfShow;
                settings.frames = clip.frames;
                settings.fromMs = options.fromMs;
                // The title picture as the cover, when it is a picture at all.
                if (platform::decodeImageFile(dataFile::titlePicture).width > 0)
                    settings.coverPath = dataFile::titlePicture;
                settings.creationTime = creationTime();
                settings.streamable = encoder.streamable();
                started = chooseSoundTrack(settings, decodedMusic, error) &&
                          encoder.start(settings, error);
            }
            if (!started || !encoder.addFrame(frame.pixels)) {
                failed = true;
                platform::window::postQuit();
                return;
            }
            clipFrameWritten(frame.index, clip, done, progress);
        },
        true, capture::PixelOrder::bgra);
    const auto left = [&] {
        const std::string kept = encoder.stop(options.keepPartial);
        return "made " + std::to_string(done) + " of " + std::to_string(clip.frames) + " frames; " +
               (kept.empty() ? options.output + " not written" : "left " + kept);
    };
    const int status = runShow(window, progress, error, left);
    if (status >= 0)
        return status;
    if (!started)
        return failAfterProgress(progress, "the show presented no frame");
    if (!encoder.finish(error)) {
        // Stopped while ffmpeg finished the file.
        if (stopSignal != 0) {
            progress.end();
            return interrupted(left());
        }
        const std::string kept = encoder.discard(options.keepPartial);
        return failAfterProgress(progress, error + (kept.empty() ? "" : "; left " + kept));
    }
    if (!encoder.commit(error))
        return failAfterProgress(progress, error);
    progress.finish(done);
    std::fprintf(stderr, "moravelle7-capture: wrote %s (%llu frames at %s fps)\n",
                 options.output.c_str(), static_cast<unsigned long long>(done),
                 rateText(options.rate).c_str());
    return 0;
}

int runBench(const CaptureOptions& options, GLWindow& window) {
    std::vector<FrameTiming> timings;
    int loadingFrames = 0;
    bool timingShow = true;
    const Clock::time_point runStart = Clock::now();
    Clock::time_point lastPresent = runStart;
    Clock::time_point loadEnd = runStart;
    ProgressLine progress(planClip(options).frames);
    capture::setFrameSink(
        [&](const capture::CapturedFrame& frame) {
            if (stopRequested() || !timingShow)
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
    const int status = runShow(window, progress, "", [] { return std::string("no table"); });
    if (status >= 0)
        return status;
    progress.finish(timings.size());

    // The empty frame, timed on the same context right after the show.
    timingShow = false;
    std::vector<double> emptyFrameMs;
    for (int i = 0; i < 200 && stopSignal == 0; ++i) {
        const Clock::time_point start = Clock::now();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.presentFrame();
        emptyFrameMs.push_back(msBetween(start, Clock::now()));
    }
    if (stopSignal != 0)
        return interrupted("no table");
    printBenchTable(stdout, timings, emptyFrameMs);
    std::printf("load sequence: %.0f ms, %d loading frames\n", msBetween(runStart, loadEnd),
                loadingFrames);
    return 0;
}

// Why the show cannot be drawn here at --size, or "" when it can: the
// offscreen window must be made at that size (`opened` false: the capture
// backend says whether the size is to blame), the frame must fit OpenGL's
// largest viewport, and the model scene's screen (the picture's lower-left
// 800 x 600 design pixels) a texture. The limits are asked of the window's
// context, before the first frame. The answer is one line that says what to do.
std::string frameSizeProblem(const CaptureOptions& options, bool opened) {
    std::string limit, wanted = "a smaller --size";
    if (!opened) {
        std::string refusal = capture::frameSizeRefusal();
        if (refusal.empty())
            return "";
        if (refusal.back() == '.')
            refusal.pop_back();
        limit = "the offscreen window cannot be made that large: " + refusal;
    } else {
        GLint viewport[2] = {0, 0}, texture = 0;
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
        const platform::PictureRect screen = RenderTarget::screen();
        const int screenTexture = std::max(RenderTarget::textureSizeFor(screen.width),
                                           RenderTarget::textureSizeFor(screen.height));
        if (options.width > viewport[0] || options.height > viewport[1]) {
            const std::string largest =
                std::to_string(viewport[0]) + "x" + std::to_string(viewport[1]);
            limit = "OpenGL's largest viewport is " + largest;
            wanted = "a --size within " + largest;
        } else if (screenTexture > texture) {
            limit = "the model scene would need a texture of " + std::to_string(screenTexture) +
                    " pixels, OpenGL's largest is " + std::to_string(texture);
        } else {
            return "";
        }
    }
    return "--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
           ": more than can be drawn here (" + limit + "); ask for " + wanted;
}

} // namespace

// Options first, so that --help and a bad command line answer without loading
// the GL driver (some twenty libraries); then the show's window, before
// anything else.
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
    if (options.mode == CaptureMode::version) {
        std::puts("moravelle7-capture " MORAVELLE7_VERSION);
        return 0;
    }
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
    catchStopSignals();
    capture::setFrameSize(options.width, options.height);
    GLWindow window(designWidth, designHeight, showBits, true, showTitle);
    if (options.width > 0) {
        const std::string problem = frameSizeProblem(options, window.opened());
        if (!problem.empty()) {
            std::fprintf(stderr, "moravelle7-capture: %s\n", problem.c_str());
            return 2;
        }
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
    }
    std::string why = "--data";
    if (dataDirectory.empty())
        dataDirectory = defaultDataDirectory(MORAVELLE7_INSTALLED_DATA_DIR, why);
    // Every output path of `options` is listed here: each keeps meaning the
    // user's working directory once the show's data directory is entered.
    if (!dataDirectory.empty() &&
        !enterDataDirectory(dataDirectory,
                            {&options.output, &options.stillsDirectory, &options.framesDirectory},
                            error))
        return fail(error);
    char reading[PATH_MAX];
    std::fprintf(stderr, "moravelle7-capture: data files from %s (%s)\n",
                 getcwd(reading, sizeof reading) ? reading : dataDirectory.c_str(), why.c_str());
    // Without the window's context there is nothing to capture (the reason
    // went to stderr when the window was made).
    if (!window.opened())
        return fail("no OpenGL context");
    // A vanished ffmpeg shows as a failed write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    capture::setFrameRate(options.rate);
    // The show's per-frame debug lines would drown the progress line.
    capture::setDebugOutput(nullptr);
    switch (options.mode) {
    case CaptureMode::video:
        return captureVideo(options, window);
    case CaptureMode::stills:
        return captureStills(options, window);
    case CaptureMode::frames:
        return captureFrames(options, window);
    case CaptureMode::bench:
        return runBench(options, window);
    case CaptureMode::help:
    case CaptureMode::version:
        break;
    }
    return 0;
}
