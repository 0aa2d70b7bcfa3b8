// moravelle7-capture: runs the very same show (runDemo) on the capture backend
// and turns the presented frames into a video, PNG stills or frames, or a
// benchmark table.
#include "capture_options.h"
#include "data_directory.h"
#include "frame_bench.h"
#include "png_file.h"
#include "progress_line.h"
#include "sound_track.h"
#include "video_encoder.h"
#include "wav_file.h"

#include "assets/data_files.h"
#include "music/music.h"
#include "platform/audio.h"
#include "platform/capture/capture_control.h"
#include "platform/image_decoder.h"
#include "platform/signals.h"
#include "platform/window.h"
#include "render/render_target.h"
#include "shell/demo_main.h"
#include "shell/schedule.h"

#include <GL/gl.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

namespace {

namespace capture = platform::capture;
using Clock = std::chrono::steady_clock;

// The signal (SIGINT or SIGTERM) that asked the capture to stop; 0 for none.
volatile std::sig_atomic_t stopSignal = 0;
// A pipe that receives a byte for each stop signal: its read end becomes
// readable, which wakes whatever waits on ffmpeg (see VideoEncoder).
int stopPipe[2] = {-1, -1};

void onStopSignal(int signal) {
    // The first signal names the stop; a second one only wakes the waits.
    if (stopSignal == 0)
        stopSignal = signal;
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
    errno = savedErrno;
}

// Checked at every presented frame: once a stop signal came, asks the show to
// quit (again at each frame, as a loading frame takes the quit message
// without ending the run) and returns true.
bool stopRequested() {
    if (stopSignal == 0)
        return false;
    platform::window::postQuit();
    return true;
}

int interrupted(const std::string& left) {
    std::fprintf(stderr, "moravelle7-capture: interrupted by %s; %s\n",
                 stopSignal == SIGINT ? "SIGINT" : "SIGTERM", left.c_str());
    return 128 + stopSignal;
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

int fail(const std::string& message) {
    std::fprintf(stderr, "moravelle7-capture: %s\n", message.c_str());
    return 1;
}

// Ends the progress line before a failure's message.
int failAfterProgress(ProgressLine& progress, const std::string& message) {
    progress.end();
    return fail(message);
}

// Runs the show with the frame sink set beforehand. After a stop signal or a
// failure (`error` set by the sink) the progress line is ended and the exit
// status returned; left() names what the interrupted capture leaves, and runs
// after the show so it can first finish or remove what was being written.
// -1 when the show ran through and the capture goes on.
template <typename Left>
int runShow(GLWindow& window, ProgressLine& progress, const std::string& error, Left left) {
    runDemo(window);
    if (stopSignal != 0) {
        progress.end();
        return interrupted(left());
    }
    if (!error.empty())
        return failAfterProgress(progress, error);
    return -1;
}

std::string rateText(capture::FrameRate rate) {
    return std::to_string(rate.frames) +
           (rate.seconds == 1 ? "" : "/" + std::to_string(rate.seconds));
}

// The video frames written: those with demo time in [fromMs, toMs]. The show
// runs on the frame-rate grid up to fromMs, then on the grid again from
// fromMs, so the first written frame shows demo time fromMs exactly.
struct Clip {
    std::uint64_t firstIndex = 0; // video frames before the clip
    std::uint64_t frames = 0;     // frames in the clip
    std::uint32_t fromMs = 0;
    bool partOfShow = false; // not the whole show
};

// Counts clip frame `index` as written and asks the show to quit after the
// clip's last frame.
void clipFrameWritten(std::uint64_t index, const Clip& clip, std::uint64_t& done,
                      ProgressLine& progress) {
    done = index - clip.firstIndex + 1;
    progress.update(done);
    if (done == clip.frames)
        platform::window::postQuit();
}

Clip planClip(const CaptureOptions& options) {
    const std::uint64_t framesPerMs = options.rate.frames;
    const std::uint64_t perMs = std::uint64_t{1000} * options.rate.seconds;
    Clip clip;
    clip.fromMs = options.fromMs;
    clip.partOfShow = options.fromMs > 0 || options.toMs < showEndMs;
    // Grid frames k before fromMs: k * 1000 * M / N < fromMs.
    clip.firstIndex = (options.fromMs * framesPerMs + perMs - 1) / perMs;
    // Clip frames j: j * 1000 * M / N <= toMs - fromMs.
    clip.frames = ((options.toMs - options.fromMs + 1) * framesPerMs + perMs - 1) / perMs;
    if (clip.firstIndex > 0) {
        const capture::FrameRate rate = options.rate;
        const Clip c = clip;
        capture::setFrameTimeline([rate, c](std::uint64_t index) {
            return static_cast<std::uint32_t>(
                index < c.firstIndex ? capture::frameTimeMs(index, rate)
                                     : c.fromMs + capture::frameTimeMs(index - c.firstIndex, rate));
        });
    }
    return clip;
}

// Makes `directory` if needed and checks that a file can be made in it; false
// with the system's reason in `error`.
bool prepareDirectory(const std::string& directory, std::string& error) {
    if (mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
        error = directory + ": " + std::strerror(errno);
        return false;
    }
    std::string probe = directory + "/.moravelle7-capture-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        error = directory + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    unlink(probe.c_str());
    return true;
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

// The first file in `directory` that a capture to --frames writes (a
// frame-NNNNNN.png or audio.wav), or "" when it holds none or does not exist.
std::string earlierFrameFile(const std::string& directory) {
    DIR* listing = opendir(directory.c_str());
    if (!listing)
        return "";
    std::string found;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "audio.wav" || (name.rfind("frame-", 0) == 0 && name.size() > 10 &&
                                    name.compare(name.size() - 4, 4, ".png") == 0)) {
            found = name;
            break;
        }
    }
    closedir(listing);
    return found;
}

int captureFrames(const CaptureOptions& options, GLWindow& window) {
    const std::string& directory = options.framesDirectory;
    // Frames of an earlier capture would mix with the new ones, and deleting
    // them is not this program's call.
    const std::string earlier = earlierFrameFile(directory);
    if (!earlier.empty())
        return fail(directory + " already holds " + earlier +
                    " of an earlier capture; give an empty or new directory");
    std::string error;
    if (!prepareDirectory(directory, error))
        return fail(error);
    const Clip clip = planClip(options);
    bool musicOpened = false;
    std::uint64_t done = 0;
    ProgressLine progress(clip.frames);
    capture::setFrameSink(
        [&](const capture::CapturedFrame& frame) {
            if (stopRequested() || !error.empty() || !frame.clockStarted ||
                frame.index < clip.firstIndex)
                return;
            musicOpened = musicStream != 0;
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06llu.png",
                          static_cast<unsigned long long>(frame.index - clip.firstIndex));
            if (!writePng(directory + name, frame.pixels, frame.width, frame.height, error)) {
                platform::window::postQuit();
                return;
            }
            clipFrameWritten(frame.index, clip, done, progress);
        },
        true);
    const int status = runShow(window, progress, error, [&] {
        return "wrote " + std::to_string(done) + " of " + std::to_string(clip.frames) +
               " frames in " + directory;
    });
    if (status >= 0)
        return status;
    progress.finish(done);
    // The music of the clip: from the first frame's demo time to the end of
    // the last frame's time on screen, at the show's 44100 Hz.
    if (musicOpened) {
        const std::uint64_t rate = 44100;
        const std::uint64_t first = std::uint64_t{clip.fromMs} * rate / 1000;
        const std::uint64_t length =
            (clip.frames * options.rate.seconds * rate + options.rate.frames / 2) /
            options.rate.frames;
        std::vector<std::int16_t> samples;
        if (!capture::decodeMusic(dataFile::music, first, length, samples))
            return fail(std::string(dataFile::music) + ": cannot be decoded");
        if (!writeWav(directory + "/audio.wav", samples, static_cast<int>(rate), error))
            return fail(error);
    }
    std::fprintf(stderr, "moravelle7-capture: wrote %llu frames at %s fps%s in %s\n",
                 static_cast<unsigned long long>(done), rateText(options.rate).c_str(),
                 musicOpened ? " and audio.wav" : "", directory.c_str());
    return 0;
}

int captureStills(const CaptureOptions& options, GLWindow& window) {
    std::string error;
    if (!prepareDirectory(options.stillsDirectory, error))
        return fail(error);
    // Frame times: the frame-rate grid up to the last still, with every still
    // time that is not on the grid added in its place in time.
    const std::set<std::uint32_t> stills(options.stillTimes.begin(), options.stillTimes.end());
    std::set<std::uint32_t> times(stills);
    for (std::uint64_t k = 0; capture::frameTimeMs(k, options.rate) <= *stills.rbegin(); ++k)
        times.insert(static_cast<std::uint32_t>(capture::frameTimeMs(k, options.rate)));
    const std::vector<std::uint32_t> frameTimes(times.begin(), times.end());
    capture::setFrameTimeline([frameTimes](std::uint64_t index) {
        // Past the last still the show is being stopped: any later time will do.
        return index < frameTimes.size()
                   ? frameTimes[index]
                   : frameTimes.back() + static_cast<std::uint32_t>(index - frameTimes.size() + 1);
    });

    auto next = stills.begin();
    std::size_t written = 0;
    ProgressLine progress(frameTimes.size());
    capture::setFrameSink(
        [&](const capture::CapturedFrame& frame) {
            if (stopRequested() || !frame.clockStarted || next == stills.end())
                return;
            progress.update(frame.index + 1);
            if (frame.demoTime != *next)
                return;
            const std::string path =
                options.stillsDirectory + "/still-" + std::to_string(*next) + ".png";
            if (!writePng(path, frame.pixels, frame.width, frame.height, error)) {
                next = stills.end();
                platform::window::postQuit();
                return;
            }
            ++written;
            if (++next == stills.end())
                platform::window::postQuit();
        },
        true);
    const int status = runShow(window, progress, error, [&] {
        return "wrote " + std::to_string(written) + " of " + std::to_string(stills.size()) +
               " stills in " + options.stillsDirectory;
    });
    if (status >= 0)
        return status;
    if (next != stills.end())
        return failAfterProgress(progress, "the show ended before demo time " +
                                               std::to_string(*next) + " ms");
    progress.finish(frameTimes.size());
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
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
    platform::catchSignals({SIGINT, SIGTERM}, onStopSignal);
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
        break;
    }
    return 0;
}
