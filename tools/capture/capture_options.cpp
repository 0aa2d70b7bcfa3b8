// Parsing of the capture program's options; see captureUsage.
#include "capture_options.h"

#include "ffmpeg_arguments.h"

#include "shell/schedule.h"

#include <cstdlib>
#include <cstring>

// Adjacent literals are joined at compile time, so MORAVELLE7_INSTALLED_DATA_DIR must itself be a
// string literal. The numbers are plain text: a change to showEndMs, a value range or optionRules
// has to be repeated here by hand.
const char* const captureUsage =
    "usage: moravelle7-capture [OPTIONS] OUTPUT.mp4|OUTPUT.mkv\n"
    "       moravelle7-capture [--fps N[/M]] [--size WxH] [--data DIR]\n"
    "                          [--from MS] [--to MS] --frames DIR\n"
    "       moravelle7-capture [--fps N[/M]] [--size WxH] [--data DIR]\n"
    "                          --stills DIR MS [MS ...]\n"
    "       moravelle7-capture [--fps N[/M]] [--size WxH] [--data DIR] --bench\n"
    "       moravelle7-capture --help|--version\n"
    "\n"
    "Renders the show at a fixed frame rate with no window and no sound card.\n"
    "It reads its data files from the working directory when that holds all nine\n"
    "of them, else from the installed data directory\n"
    "  " MORAVELLE7_INSTALLED_DATA_DIR "\n"
    "(a first line names the directory read). Relative output paths are always\n"
    "taken from the working directory.\n"
    "\n"
    "  OUTPUT.mp4     the show from demo time 0 to its end, 1024x768 (or --size),\n"
    "                 H.264 (yuv420p, BT.709 limited range, tagged so) with the\n"
    "                 music in AAC; OUTPUT.mkv keeps the Vorbis track as it is.\n"
    "                 Both hold the schedule's scenes as chapters, the title, the\n"
    "                 program's version and the title picture as cover; the same\n"
    "                 command gives the same bytes (a creation time only from\n"
    "                 SOURCE_DATE_EPOCH). Written under a temporary name beside\n"
    "                 OUTPUT and renamed when complete; a symbolic link's target\n"
    "                 is written, a FIFO or character device directly; a loop of\n"
    "                 links is refused before rendering (status 1). Needs the\n"
    "                 ffmpeg program.\n"
    "                   moravelle7-capture show.mp4\n"
    "  --stills DIR MS [MS ...]\n"
    "                 PNG files DIR/still-MS.png of the frames at demo times MS\n"
    "                 (milliseconds, 0 to 62000), each after the frames of the\n"
    "                 frame-rate grid before it. A DIR that already holds one of\n"
    "                 those files is refused; stills of other times stay.\n"
    "                   moravelle7-capture --stills shots 0 30500\n"
    "  --frames DIR   every frame as DIR/frame-000000.png, frame-000001.png, ...\n"
    "                 and the music beside them as DIR/audio.wav. A DIR that holds\n"
    "                 frames or audio.wav of an earlier capture is refused.\n"
    "                   moravelle7-capture --fps 25 --frames edit\n"
    "  --bench        renders the whole show without output and prints the time per\n"
    "                 frame of each scene window and the load sequence's time.\n"
    "                   moravelle7-capture --bench\n"
    "  --size WxH     draws the show at W x H pixels (video, stills, frames and\n"
    "                 --bench alike): its 4:3 picture as large as fits, centred,\n"
    "                 black bars beside it on another shape; every line and edge\n"
    "                 sharp at that size. W and H even for a video unless\n"
    "                 --lossless. A size the offscreen window or OpenGL cannot\n"
    "                 take (above 16384 either way, or a driver's lower limits)\n"
    "                 is refused before the first frame. Above 1024x768 it reads\n"
    "                 the pictures and the font from the data's hires/ folder.\n"
    "                   moravelle7-capture --size 2880x2160 show-4k.mp4\n"
    "  --data DIR     reads the data files from DIR instead, even a partial set.\n"
    "                   moravelle7-capture --data /opt/show/data show.mp4\n"
    "  --fps N[/M]    frame rate N/M frames per second, from 1 to 1000 (default 60);\n"
    "                 frame k shows demo time floor(k * 1000 * M / N) ms.\n"
    "                   moravelle7-capture --fps 60000/1001 show.mp4\n"
    "  --from MS      first demo time of a clip (video or --frames; default 0).\n"
    "  --to MS        last demo time of a clip (default 62000). The show still runs\n"
    "                 from its start; the sound is cut to match.\n"
    "                   moravelle7-capture --from 25001 --to 39000 hexagon.mp4\n"
    "  --crf N        x264's quality, 0 (best) to 51 (default 20).\n"
    "                   moravelle7-capture --crf 16 show.mp4\n"
    "  --preset NAME  x264's speed preset, ultrafast to placebo (default superfast).\n"
    "                   moravelle7-capture --preset slow show.mp4\n"
    "  --10bit        H.264 High 10 (yuv420p10le), tagged the same; software decoders\n"
    "                 play it (mpv, VLC, Chromium), hardware decoders do not.\n"
    "                   moravelle7-capture --10bit archive.mkv\n"
    "  --lossless     decoded frames equal the rendered ones: x264 RGB lossless in\n"
    "                 .mp4, FFV1 in .mkv (the Vorbis track copied, FLAC for a clip).\n"
    "                   moravelle7-capture --lossless archive.mkv\n"
    "  --scale K      enlarges each 1024x768 frame K times (2, 3 or 4) by nearest\n"
    "                 neighbour: the show's own pixels, blocky (--size draws sharp).\n"
    "                 Not with --size.\n"
    "                   moravelle7-capture --scale 4 show-4096x3072.mp4\n"
    "  --keep-partial an interrupted or failed video that ffmpeg could finish is\n"
    "                 kept as OUTPUT.partial; interrupted, ffmpeg gets 5 s.\n"
    "                   moravelle7-capture --keep-partial show.mp4\n"
    "  --help         prints this text.\n"
    "  --version      prints the program's name and version.\n"
    "  --             ends the options: what follows is OUTPUT, even a name that\n"
    "                 starts with '-'.\n"
    "                   moravelle7-capture -- -take2.mp4\n"
    "\n"
    "Ctrl+C (SIGINT), SIGTERM, a hang-up (SIGHUP) or any other signal that would\n"
    "end the program from outside (SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, ...; not\n"
    "SIGPIPE, which is ignored) stops a capture within a frame and removes what\n"
    "it was writing; a video's ffmpeg is ended at once, whatever it is doing.\n"
    "With --keep-partial a second Ctrl+C ends the finishing at once.\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 bad command line (also a --data DIR that is\n"
    "not a directory, or a --size that cannot be drawn here),\n"
    "130 interrupted by SIGINT, 143 interrupted by SIGTERM, 128+N interrupted by\n"
    "signal N (129 SIGHUP).\n";

namespace {

// Whole decimal number from `min` to `max`; false for anything else.
bool parseNumber(const char* text, long min, long max, long& value) {
    // Nine characters at most keep the value at or below 999999999, which fits even a 32-bit long,
    // so strtol cannot overflow. Leading zeros count towards the nine.
    if (!text || !*text || std::strlen(text) > 9)
        return false;
    // The digits are checked by hand because strtol alone would accept a leading blank or sign and
    // would stop quietly at the first letter: "+5" and "12ms" are refused here.
    for (const char* c = text; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    value = std::strtol(text, nullptr, 10);
    // The value is stored even when it is out of range, so callers may use it only after a true
    // result.
    return value >= min && value <= max;
}

// "N" or "N/M" with N / M from 1 to 1000.
bool parseFrameRate(const char* text, platform::capture::FrameRate& rate) {
    if (!text)
        return false;
    const char* slash = std::strchr(text, '/');
    // "60000/1001" is split into "60000" and "1001". An empty half, as in "/25" or "25/", is
    // refused by parseNumber, and so is a second slash, since it lands in the part after the
    // first.
    const std::string frames = slash ? std::string(text, slash) : std::string(text);
    long n = 0, m = 1;
    if (!parseNumber(frames.c_str(), 1, 999999999, n) ||
        (slash && !parseNumber(slash + 1, 1, 999999999, m)))
        return false;
    // Compares by multiplication so that no fraction is rounded: 60000/1001 passes because 60000
    // is at least 1001 and at most 1001000, while 1/2 fails as less than one frame per second.
    if (n < m || n > 1000 * m)
        return false;
    // Written only once both parts are known to be good, so a refused rate leaves the earlier one
    // in place. Nine digits fit in 32 bits.
    rate = {static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(m)};
    return true;
}

bool isOption(const char* arg) {
    // A lone "-" counts as an ordinary word. The second character is read only after a '-', so an
    // empty argument is never read past its end.
    return arg[0] == '-' && arg[1] != '\0';
}

// A still time as given: "-5" is a bad time, not an option.
bool isStillTime(const char* arg) {
    // Any word that is not an option also counts as a time, so "abc" after --stills is reported as
    // a bad time. "--10bit" has '-' as its second character and therefore ends the list.
    return !isOption(arg) || (arg[1] >= '0' && arg[1] <= '9');
}

bool isPreset(const std::string& name) {
    // The match is exact, including case. The same ten names are written out in takePreset's
    // message, which must change with this list.
    static const char* const presets[] = {"ultrafast", "superfast", "veryfast", "faster",
                                          "fast",      "medium",    "slow",     "slower",
                                          "veryslow",  "placebo"};
    for (const char* preset : presets)
        if (name == preset)
            return true;
    return false;
}

// The command line as it is read: argv, the place reached, what was seen so
// far, and the first error.
struct CommandLine {
    // Options and error are references to the caller's objects, so the take functions fill the
    // result directly; after a failure it may be half filled.
    CommandLine(int count, char** values, CaptureOptions& parsed, std::string& reason)
        : argc(count), argv(values), options(parsed), error(reason) {}

    int argc;
    char** argv;
    // Starts at 1 because argv[0] is the program. A take function finds i on its option and leaves
    // it on the last word it used; the loop in parseCaptureOptions then steps to the next.
    int i = 1; // the option being read
    CaptureOptions& options;
    std::string& error;
    // These record what was given, for the checks that can only be made once the whole line has
    // been read.
    bool help = false, version = false, bench = false, stills = false, frames = false;
    // Kept apart from the values, since an option given with its default value looks the same as
    // one left out: "--crf 20" must still clash with --lossless.
    bool from = false, to = false, crf = false;
    std::string videoOption; // the last video option given, for the check that they go with a video

    std::string option() const { return argv[i]; }
    // The argument after the option, or null at the end of the line.
    const char* next() const { return i + 1 < argc ? argv[i + 1] : nullptr; }
    // The result is always false, so a take function can set the reason and leave in one return
    // statement.
    bool fail(const std::string& message) {
        error = message;
        return false;
    }
    // The option's number from `min` to `max`, or false with the reason set.
    bool number(long min, long max, long& value, const char* what) {
        // A missing argument arrives as null and is refused by parseNumber. The index moves only
        // after success, because option() must still name the option in the message.
        if (!parseNumber(next(), min, max, value))
            return fail(option() + " needs " + what);
        ++i;
        return true;
    }
};

// --help and --version end the reading: what follows is not looked at, and
// the options before them must have been right.
bool takeHelp(CommandLine& line) {
    line.help = true;
    return true;
}

bool takeVersion(CommandLine& line) {
    line.version = true;
    return true;
}

bool takeFps(CommandLine& line) {
    // Given twice, the later rate replaces the earlier one.
    if (!parseFrameRate(line.next(), line.options.rate))
        return line.fail("--fps needs N or N/M (whole numbers) from 1 to 1000 frames per second");
    ++line.i;
    return true;
}

bool takeData(CommandLine& line) {
    // Only a missing or empty word is refused, so a directory name may start with '-' here, unlike
    // after --stills and --frames.
    if (!line.next() || !*line.next())
        return line.fail("--data needs a directory");
    line.options.dataDirectory = line.argv[++line.i];
    return true;
}

bool takeBench(CommandLine& line) {
    line.bench = true;
    return true;
}

bool takeStills(CommandLine& line) {
    // A second list would add its times to the first while replacing the directory, so it is
    // refused.
    if (line.stills)
        return line.fail("--stills given twice");
    line.stills = true;
    // A word that looks like an option is not taken as the directory, so "--stills --fps 25"
    // reports the missing directory instead of using "--fps" as one.
    if (!line.next() || isOption(line.next()))
        return line.fail("--stills needs a directory and at least one time in ms");
    line.options.stillsDirectory = line.argv[++line.i];
    // Takes words until the line ends or an option follows. In "--stills shots 0 30500 --fps 25"
    // it collects 0 and 30500 and leaves the index on 30500, so the main loop reads --fps next.
    while (line.next() && isStillTime(line.next())) {
        long ms = 0;
        if (!parseNumber(line.next(), 0, showEndMs, ms))
            return line.fail(std::string("still time '") + line.next() +
                             "' is not a whole number of ms from 0 to " +
                             std::to_string(showEndMs));
        // Times are kept in the order given, repeats included; the range check above makes the
        // narrowing cast lossless.
        line.options.stillTimes.push_back(static_cast<std::uint32_t>(ms));
        ++line.i;
    }
    // Reached with an empty list when an option or the end of the line follows the directory, as
    // in "--stills shots --fps 25".
    if (line.options.stillTimes.empty())
        return line.fail("--stills needs at least one time in ms");
    return true;
}

bool takeFrames(CommandLine& line) {
    // One test covers a repeat, a missing word and an option in the directory's place; the repeat
    // is reported first, whatever follows it.
    if (line.frames || !line.next() || isOption(line.next()))
        return line.fail(line.frames ? "--frames given twice" : "--frames needs a directory");
    line.frames = true;
    line.options.framesDirectory = line.argv[++line.i];
    return true;
}

bool takeFromOrTo(CommandLine& line) {
    // Must be read before number() moves the index on, because option() would then return the
    // number instead of the name.
    const bool from = line.option() == "--from";
    long value = 0;
    // The limit checked is showEndMs, but the 62000 in the message is typed text and has to be
    // kept equal to it.
    if (!line.number(0, showEndMs, value, "a demo time in ms from 0 to 62000"))
        return false;
    (from ? line.options.fromMs : line.options.toMs) = static_cast<std::uint32_t>(value);
    (from ? line.from : line.to) = true;
    return true;
}

bool takeCrf(CommandLine& line) {
    long value = 0;
    if (!line.number(0, 51, value, "a whole number from 0 to 51"))
        return false;
    line.options.crf = static_cast<int>(value);
    // Remembered so that the clash with --lossless is found in whichever order the two are given.
    line.crf = true;
    return true;
}

bool takePreset(CommandLine& line) {
    // The name is checked here so that a misspelt preset is reported as a bad command line, before
    // any rendering starts.
    if (!line.next() || !isPreset(line.next()))
        return line.fail("--preset needs one of x264's presets: ultrafast, superfast, veryfast, "
                         "faster, fast, medium, slow, slower, veryslow, placebo");
    line.options.preset = line.argv[++line.i];
    return true;
}

bool takeLossless(CommandLine& line) {
    line.options.lossless = true;
    return true;
}

bool takeScale(CommandLine& line) {
    long value = 0;
    // A factor of 1 is not accepted, so each accepted value passes the later scale > 1 test
    // against --size.
    if (!line.number(2, 4, value, "2, 3 or 4"))
        return false;
    line.options.scale = static_cast<int>(value);
    return true;
}

// "WxH": whole numbers from 1 to 65535 each.
bool takeSize(CommandLine& line) {
    const char* text = line.next();
    // Splits at the first lower-case 'x': "2880x2160" gives 2880 and 2160. In "1x2x3" the second
    // part is "2x3", which parseNumber refuses. Without an 'x' the test below stops before it
    // reads either part.
    const char* x = text ? std::strchr(text, 'x') : nullptr;
    long width = 0, height = 0;
    if (!x || !parseNumber(std::string(text, x).c_str(), 1, 65535, width) ||
        !parseNumber(x + 1, 1, 65535, height))
        return line.fail("--size needs WxH, whole numbers of pixels from 1 to 65535 such as "
                         "2880x2160");
    // Both numbers are at least 1, so a width above 0 tells the later checks, and main, that a
    // size was given. Neither is stored unless both are good.
    line.options.width = static_cast<int>(width);
    line.options.height = static_cast<int>(height);
    ++line.i;
    return true;
}

bool takeTenBit(CommandLine& line) {
    line.options.tenBit = true;
    return true;
}

bool takeKeepPartial(CommandLine& line) {
    line.options.keepPartial = true;
    return true;
}

// Every option: its name, whether it applies to a video output only, and what
// reads it (and its values, moving past them); false with the error set.
struct OptionRule {
    // Compared with the whole argument, so a value must be a separate word: "--fps=25" matches no
    // rule and is reported as unknown.
    const char* name;
    // Does not stop the option from being read; it only makes the parser remember the name until
    // it knows whether the output is a video.
    bool videoOnly;
    // Called with the index on the option's own name. It must leave the index on the last value it
    // used, not beyond it, or the main loop would skip a word.
    bool (*take)(CommandLine& line);
};
// A new option needs a row here and its text in captureUsage. One function may serve several
// names, as for --from and --to, which it tells apart by option().
const OptionRule optionRules[] = {
    {"--help", false, takeHelp},       {"-h", false, takeHelp},
    {"--fps", false, takeFps},         {"--data", false, takeData},
    {"--bench", false, takeBench},     {"--stills", false, takeStills},
    {"--frames", false, takeFrames},   {"--from", false, takeFromOrTo},
    {"--to", false, takeFromOrTo},     {"--crf", true, takeCrf},
    {"--preset", true, takePreset},    {"--lossless", true, takeLossless},
    {"--scale", true, takeScale},      {"--keep-partial", true, takeKeepPartial},
    {"--10bit", true, takeTenBit},     {"--size", false, takeSize},
    {"--version", false, takeVersion},
};

// Returns a pointer into the constant table, or null for a word that is not listed, which may
// still be the output name.
const OptionRule* findOption(const std::string& name) {
    for (const OptionRule& rule : optionRules)
        if (name == rule.name)
            return &rule;
    return nullptr;
}

} // namespace

// Works in two passes: the loop reads each word and checks it alone, then the tests after it check
// the combination. Options may therefore come in any order, and a clash is reported only when
// every word was readable. On false, error holds the reason; on true it is left as it was.
bool parseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error) {
    // Clears values left from an earlier call, since an old output name would count as a second
    // mode below.
    options = CaptureOptions{};
    CommandLine line(argc, argv, options, error);
    // After "--" every word is OUTPUT, even one that starts with '-'.
    bool optionsEnded = false;
    for (; line.i < argc && !line.help && !line.version; ++line.i) {
        const std::string arg = argv[line.i];
        if (!optionsEnded) {
            // Only the first "--" has this meaning; a second one is taken as the output name.
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            if (const OptionRule* rule = findOption(arg)) {
                if (!rule->take(line))
                    return false;
                // Set only after the option was read without error. A later one overwrites it, so
                // a message names the last video option given.
                if (rule->videoOnly)
                    line.videoOption = arg;
                continue;
            }
            // Tested after the table, so this catches only unlisted names. A lone "-" passes and
            // is treated as the output name.
            if (isOption(argv[line.i])) {
                error = "unknown option '" + arg + "'";
                return false;
            }
        }
        // An empty argument leaves the output empty, so it ends up counted as no output at all.
        if (options.output.empty()) {
            options.output = arg;
        } else {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
    }
    // Leaves before the combination checks, so "--help" needs no output or mode. The loop stops at
    // the first of the two, so only one flag can be set.
    if (line.version || line.help) {
        options.mode = line.version ? CaptureMode::version : CaptureMode::help;
        return true;
    }
    // Video has no option of its own; an output name is what selects it.
    const bool video = !options.output.empty();
    const int modes =
        (line.bench ? 1 : 0) + (line.stills ? 1 : 0) + (line.frames ? 1 : 0) + (video ? 1 : 0);
    // Exactly one mode must be asked for: "--bench show.mp4" counts as two and is refused, while
    // "--fps 25" alone counts as none.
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
    // For example, "--bench --crf 16" stops here with --crf named in the message.
    if (!video && !line.videoOption.empty()) {
        error = line.videoOption + " applies to a video output only";
        return false;
    }
    if (options.lossless && line.crf) {
        error = "--crf and --lossless do not go together";
        return false;
    }
    if (options.lossless && options.tenBit) {
        error = "--10bit and --lossless do not go together";
        return false;
    }
    if (options.width > 0 && options.scale > 1) {
        error = "--scale and --size do not go together: give --size alone to draw at that "
                "size, or --scale alone to enlarge the 1024x768 frame";
        return false;
    }
    // H.264's 4:2:0 chroma takes whole pairs of pixels.
    if (video && !options.lossless && (options.width % 2 != 0 || options.height % 2 != 0)) {
        error = "--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                ": a video needs an even width and height: give even ones, or add --lossless";
        return false;
    }
    // Stills carry their own times and the benchmark runs the whole show, so a clip range has no
    // meaning for either.
    if ((line.from || line.to) && (line.stills || line.bench)) {
        error = "--from and --to apply to a video or --frames only";
        return false;
    }
    // Must come before the comparison below, so that "--from 30000" alone is measured against the
    // end of the show.
    if (!line.to)
        options.toMs = showEndMs;
    // Equal times are allowed and ask for a single moment; "--from 39000 --to 25001" is refused.
    if (options.fromMs > options.toMs) {
        error = "--from " + std::to_string(options.fromMs) + " is after --to " +
                std::to_string(options.toMs);
        return false;
    }
    // The count above leaves at most one of the three flags set, so the order of these tests does
    // not matter and what remains is a video.
    options.mode = line.bench    ? CaptureMode::bench
                   : line.stills ? CaptureMode::stills
                   : line.frames ? CaptureMode::frames
                                 : CaptureMode::video;
    return true;
}
