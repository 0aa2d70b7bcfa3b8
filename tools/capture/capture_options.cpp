// Parsing of the capture program's options; see captureUsage.
#include "capture_options.h"

#include "show_windows.h"

#include <cstdlib>
#include <cstring>

const char* const captureUsage =
    "usage: moravelle7-capture [--fps N] [--data DIR] OUTPUT.mp4|OUTPUT.mkv\n"
    "       moravelle7-capture [--fps N] [--data DIR] --stills DIR MS [MS ...]\n"
    "       moravelle7-capture [--fps N] [--data DIR] --bench\n"
    "\n"
    "Renders the show at a fixed frame rate with no window and no sound card.\n"
    "It reads its data files from the working directory or, when that holds none\n"
    "of them, from the installed data directory " MORAVELLE7_INSTALLED_DATA_DIR ".\n"
    "Relative output paths are always taken from the working directory.\n"
    "\n"
    "  OUTPUT.mp4     the show from demo time 0 to its end, 1024x768, H.264 (yuv420p)\n"
    "                 with the music in AAC; OUTPUT.mkv keeps the Vorbis track as it is.\n"
    "                 Needs the ffmpeg program.\n"
    "  --stills DIR MS [MS ...]\n"
    "                 PNG files DIR/still-MS.png of the frames at demo times MS\n"
    "                 (milliseconds, 0 to 62000), each after the frames of the\n"
    "                 frame-rate grid before it.\n"
    "  --bench        renders the whole show without output and prints the time per\n"
    "                 frame of each scene window and the load sequence's time.\n"
    "  --data DIR     reads the data files from DIR instead.\n"
    "  --fps N        frames per second of the demo clock, 1 to 1000 (default 60).\n"
    "  --help         prints this text.\n"
    "\n"
    "Exit status: 0 done, 1 failed while capturing, 2 bad command line (also a\n"
    "--data DIR that is not a directory).\n";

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

bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

bool isOption(const char* arg) {
    return arg[0] == '-' && arg[1] != '\0';
}

} // namespace

bool parseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error) {
    options = CaptureOptions{};
    bool help = false, bench = false, stills = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--fps") {
            long fps = 0;
            if (i + 1 >= argc || !parseNumber(argv[i + 1], 1, 1000, fps)) {
                error = "--fps needs a whole number from 1 to 1000";
                return false;
            }
            options.framesPerSecond = static_cast<int>(fps);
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
            while (i + 1 < argc && !isOption(argv[i + 1])) {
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
    const int modes = (bench ? 1 : 0) + (stills ? 1 : 0) + (options.output.empty() ? 0 : 1);
    if (modes != 1) {
        error = modes == 0 ? "nothing to do: give OUTPUT.mp4, OUTPUT.mkv, --stills or --bench"
                           : "give only one of OUTPUT, --stills and --bench";
        return false;
    }
    if (!options.output.empty() && !endsWith(options.output, ".mp4") &&
        !endsWith(options.output, ".mkv")) {
        error = "the output '" + options.output + "' must end in .mp4 or .mkv";
        return false;
    }
    options.mode = bench ? CaptureMode::bench : stills ? CaptureMode::stills : CaptureMode::video;
    return true;
}
