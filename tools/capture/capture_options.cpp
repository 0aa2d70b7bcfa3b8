// Parsing of the capture program's options; see captureUsage.
#include "capture_options.h"

#include "ffmpeg_arguments.h"

#include "shell/schedule.h"

#include <cstdlib>
#include <cstring>

const char* const captureUsage =
    "usage: moravelle7-capture [OPTIONS] OUTPUT.mp4|OUTPUT.mkv\n"
    "       moravelle7-capture [--fps N[/M]] [--data DIR] [--from MS] [--to MS] --frames DIR\n"
    "       moravelle7-capture [--fps N[/M]] [--data DIR] --stills DIR MS [MS ...]\n"
    "       moravelle7-capture [--fps N[/M]] [--data DIR] --bench\n"
    "\n"
    "Renders the show at a fixed frame rate with no window and no sound card.\n"
    "It reads its data files from the working directory or, when that holds none\n"
    "of them, from the installed data directory " MORAVELLE7_INSTALLED_DATA_DIR ".\n"
    "Relative output paths are always taken from the working directory.\n"
    "\n"
    "  OUTPUT.mp4     the show from demo time 0 to its end, 1024x768, H.264 (yuv420p)\n"
    "                 with the music in AAC; OUTPUT.mkv keeps the Vorbis track as it is.\n"
    "                 Written under a temporary name beside OUTPUT and renamed when\n"
    "                 complete. Needs the ffmpeg program.\n"
    "                   moravelle7-capture show.mp4\n"
    "  --stills DIR MS [MS ...]\n"
    "                 PNG files DIR/still-MS.png of the frames at demo times MS\n"
    "                 (milliseconds, 0 to 62000), each after the frames of the\n"
    "                 frame-rate grid before it.\n"
    "                   moravelle7-capture --stills shots 0 30500\n"
    "  --frames DIR   every frame as DIR/frame-000000.png, frame-000001.png, ...\n"
    "                 and the music beside them as DIR/audio.wav.\n"
    "                   moravelle7-capture --fps 25 --frames edit\n"
    "  --bench        renders the whole show without output and prints the time per\n"
    "                 frame of each scene window and the load sequence's time.\n"
    "                   moravelle7-capture --bench\n"
    "  --data DIR     reads the data files from DIR instead.\n"
    "                   moravelle7-capture --data /opt/show/data show.mp4\n"
    "  --fps N[/M]    frame rate N/M frames per second, from 1 to 1000 (default 60);\n"
    "                 frame k shows demo time floor(k * 1000 * M / N) ms.\n"
    "                   moravelle7-capture --fps 60000/1001 show.mp4\n"
    "  --from MS      first demo time of a clip (video or --frames; default 0).\n"
    "  --to MS        last demo time of a clip (default 62000). The show still runs\n"
    "                 from its start; the sound is cut to match.\n"
    "                   moravelle7-capture --from 25000 --to 39000 hexagon.mp4\n"
    "  --crf N        x264's quality, 0 (best) to 51 (default 20).\n"
    "                   moravelle7-capture --crf 16 show.mp4\n"
    "  --preset NAME  x264's speed preset, ultrafast to placebo (default superfast).\n"
    "                   moravelle7-capture --preset slow show.mp4\n"
    "  --lossless     decoded frames equal the rendered ones: FFV1 in .mkv (the\n"
    "                 Vorbis track copied, FLAC for a clip), x264 RGB lossless in .mp4.\n"
    "                   moravelle7-capture --lossless archive.mkv\n"
    "  --scale K      enlarges each frame K times (2, 3 or 4) by nearest neighbour.\n"
    "                   moravelle7-capture --scale 4 show-4096x3072.mp4\n"
    "  --keep-partial an interrupted or failed video that ffmpeg could finish is\n"
    "                 kept as OUTPUT.partial.\n"
    "                   moravelle7-capture --keep-partial show.mp4\n"
    "  --help         prints this text.\n"
    "\n"
    "Ctrl+C (SIGINT) or SIGTERM stops a capture within a frame and removes what\n"
    "it was writing.\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 bad command line (also a --data DIR that is\n"
    "not a directory), 130 interrupted by SIGINT, 143 interrupted by SIGTERM.\n";

namespace {

// Whole decimal number from `min` to `max`; false for anything else.
bool parseNumber(const char* text, long min, long max, long& value) {
    if (!text || !*text || std::strlen(text) > 9)
        return false;
    for (const char* c = text; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    value = std::strtol(text, nullptr, 10);
    return value >= min && value <= max;
}

// "N" or "N/M" with N / M from 1 to 1000.
bool parseFrameRate(const char* text, platform::capture::FrameRate& rate) {
    if (!text)
        return false;
    const char* slash = std::strchr(text, '/');
    const std::string frames = slash ? std::string(text, slash) : std::string(text);
    long n = 0, m = 1;
    if (!parseNumber(frames.c_str(), 1, 999999999, n) ||
        (slash && !parseNumber(slash + 1, 1, 999999999, m)))
        return false;
    if (n < m || n > 1000 * m)
        return false;
    rate = {static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(m)};
    return true;
}

bool isOption(const char* arg) {
    return arg[0] == '-' && arg[1] != '\0';
}

// A still time as given: "-5" is a bad time, not an option.
bool isStillTime(const char* arg) {
    return !isOption(arg) || (arg[1] >= '0' && arg[1] <= '9');
}

bool isPreset(const std::string& name) {
    static const char* const presets[] = {"ultrafast", "superfast", "veryfast", "faster",
                                          "fast",      "medium",    "slow",     "slower",
                                          "veryslow",  "placebo"};
    for (const char* preset : presets)
        if (name == preset)
            return true;
    return false;
}

} // namespace

bool parseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error) {
    options = CaptureOptions{};
    bool help = false, bench = false, stills = false, frames = false;
    bool from = false, to = false, crf = false;
    // Video options given, for the check that they go with a video.
    std::string videoOption;
    // The value of the option at argv[i], or false with the reason set.
    auto number = [&](int& i, long min, long max, long& value, const char* what) {
        if (i + 1 >= argc || !parseNumber(argv[i + 1], min, max, value)) {
            error = std::string(argv[i]) + " needs " + what;
            return false;
        }
        ++i;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--fps") {
            if (i + 1 >= argc || !parseFrameRate(argv[i + 1], options.rate)) {
                error = "--fps needs N or N/M (whole numbers) from 1 to 1000 frames per second";
                return false;
            }
            ++i;
        } else if (arg == "--data") {
            if (i + 1 >= argc || !*argv[i + 1]) {
                error = "--data needs a directory";
                return false;
            }
            options.dataDirectory = argv[++i];
        } else if (arg == "--bench") {
            bench = true;
        } else if (arg == "--stills") {
            if (stills) {
                error = "--stills given twice";
                return false;
            }
            stills = true;
            if (i + 1 >= argc || isOption(argv[i + 1])) {
                error = "--stills needs a directory and at least one time in ms";
                return false;
            }
            options.stillsDirectory = argv[++i];
            while (i + 1 < argc && isStillTime(argv[i + 1])) {
                long ms = 0;
                if (!parseNumber(argv[i + 1], 0, showEndMs, ms)) {
                    error = std::string("still time '") + argv[i + 1] +
                            "' is not a whole number of ms from 0 to " + std::to_string(showEndMs);
                    return false;
                }
                options.stillTimes.push_back(static_cast<std::uint32_t>(ms));
                ++i;
            }
            if (options.stillTimes.empty()) {
                error = "--stills needs at least one time in ms";
                return false;
            }
        } else if (arg == "--frames") {
            if (frames || i + 1 >= argc || isOption(argv[i + 1])) {
                error = frames ? "--frames given twice" : "--frames needs a directory";
                return false;
            }
            frames = true;
            options.framesDirectory = argv[++i];
        } else if (arg == "--from" || arg == "--to") {
            if (!number(i, 0, showEndMs, value, "a demo time in ms from 0 to 62000"))
                return false;
            (arg == "--from" ? options.fromMs : options.toMs) = static_cast<std::uint32_t>(value);
            (arg == "--from" ? from : to) = true;
        } else if (arg == "--crf") {
            if (!number(i, 0, 51, value, "a whole number from 0 to 51"))
                return false;
            options.crf = static_cast<int>(value);
            crf = true;
            videoOption = arg;
        } else if (arg == "--preset") {
            if (i + 1 >= argc || !isPreset(argv[i + 1])) {
                error = "--preset needs one of x264's presets: ultrafast, superfast, veryfast, "
                        "faster, fast, medium, slow, slower, veryslow, placebo";
                return false;
            }
            options.preset = argv[++i];
            videoOption = arg;
        } else if (arg == "--lossless") {
            options.lossless = true;
            videoOption = arg;
        } else if (arg == "--scale") {
            if (!number(i, 1, 4, value, "2, 3 or 4"))
                return false;
            options.scale = static_cast<int>(value);
            videoOption = arg;
        } else if (arg == "--keep-partial") {
            options.keepPartial = true;
            videoOption = arg;
        } else if (isOption(argv[i])) {
            error = "unknown option '" + arg + "'";
            return false;
        } else if (options.output.empty()) {
            options.output = arg;
        } else {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
    }
    if (help) {
        options.mode = CaptureMode::help;
        return true;
    }
    const bool video = !options.output.empty();
    const int modes = (bench ? 1 : 0) + (stills ? 1 : 0) + (frames ? 1 : 0) + (video ? 1 : 0);
    if (modes != 1) {
        error = modes == 0
                    ? "nothing to do: give OUTPUT.mp4, OUTPUT.mkv, --stills, --frames or --bench"
                    : "give only one of OUTPUT, --stills, --frames and --bench";
        return false;
    }
    if (video && !isVideoName(options.output)) {
        error = "the output '" + options.output + "' must end in .mp4 or .mkv";
        return false;
    }
    if (!video && !videoOption.empty()) {
        error = videoOption + " applies to a video output only";
        return false;
    }
    if (options.lossless && crf) {
        error = "--crf and --lossless do not go together";
        return false;
    }
    if ((from || to) && (stills || bench)) {
        error = "--from and --to apply to a video or --frames only";
        return false;
    }
    if (!to)
        options.toMs = showEndMs;
    if (options.fromMs > options.toMs) {
        error = "--from " + std::to_string(options.fromMs) + " is after --to " +
                std::to_string(options.toMs);
        return false;
    }
    options.mode = bench    ? CaptureMode::bench
                   : stills ? CaptureMode::stills
                   : frames ? CaptureMode::frames
                            : CaptureMode::video;
    return true;
}
