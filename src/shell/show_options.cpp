// The show's command line; see show_options.h.
#include "shell/show_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Turns the command line into a ShowOptions, one word at a time from left to right, and holds the
// help text. Words are compared with the known options; the values of --display and --resolution
// go to two helpers, which write their result only once the whole text has passed. Settings go
// straight into the caller's struct, so after a failure those read before the bad word stay set.
// Help and version are only recorded as an action; nothing is printed here.
const char* const showUsage =
    "usage: moravelle7 [OPTIONS]\n"
    "Plays the 62-second demo Moravelle VII to its music. Escape or closing the\n"
    "window ends it.\n"
    "\n"
    "With no option the show is full screen: the screen switches to 1024x768 for\n"
    "the show and back at its end. Where the screen offers no 1024x768 mode, the\n"
    "show covers it at its own size. Whatever the window's size, the show draws\n"
    "at its pixels: its 4:3 picture as large as fits, between black bars.\n"
    "\n"
    "  --desktop      full screen at the desktop's own size, no mode switch.\n"
    "  --window       a window of 1024x768 that may be resized. The mouse pointer\n"
    "                 stays.\n"
    "  --resolution native|original|WxH\n"
    "                 the size the show draws at: native (the default) the\n"
    "                 window's own pixels, sharp at any size; original its own\n"
    "                 1024x768 pixels, WxH a size of your own, each scaled to the\n"
    "                 window between black bars: on X11 with software OpenGL by\n"
    "                 the CPU, on Wayland by the compositor, elsewhere sharp by\n"
    "                 OpenGL (whole pixels, blended only at their edges).\n"
    "  --display N    plays on display N (0 is the first), in every mode.\n"
    "  --no-vsync     shows each frame as soon as it is drawn. By default a frame\n"
    "                 waits for the display's next refresh (one that comes late\n"
    "                 is shown at once where the driver can).\n"
    "  --debug        writes the show's debugging lines (the size it draws at, the\n"
    "                 swap interval, the smear wipe's values) to stderr.\n"
    "  --help         prints this text.\n"
    "  --version      prints the version.\n"
    "  --             ends the options; the show takes no argument after them.\n"
    "\n"
    "Exit status: 0 the show ended (by itself or by the viewer), 1 the display's\n"
    "connection was lost, 2 bad command line.\n";

namespace {

// A display index: decimal digits only, 0 to INT_MAX.
bool parseDisplay(const char* text, int& display) {
    // The digit run must span the whole text, which shuts out the leading blanks and signs that
    // strtol would accept: "-1" has a run of 0 against a length of 2. Empty text needs its own
    // test, since there 0 equals 0.
    if (!text || !*text || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
    // strtol reports overflow through errno but does not clear it on success, so a stale value
    // would reject a good number.
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    // Where long has 64 bits, 3000000000 converts without an error and only the INT_MAX test stops
    // it.
    if (errno != 0 || value > INT_MAX)
        return false;
    display = static_cast<int>(value);
    return true;
}

// "native", "original" or "WxH" with whole numbers from 1 to 16384.
bool parseResolution(const char* text, platform::live::Resolution& resolution) {
    using Kind = platform::live::Resolution::Kind;
    if (!text)
        return false;
    const std::string value = text;
    if (value == "native" || value == "original") {
        resolution = {value == "native" ? Kind::native : Kind::original, 0, 0};
        return true;
    }
    // Splits at the first x; a second one lands in the height and fails the digit test, as "2x3"
    // does in "1x2x3".
    const std::size_t x = value.find('x');
    if (x == std::string::npos)
        return false;
    const std::string width = value.substr(0, x), height = value.substr(x + 1);
    const auto pixels = [](const std::string& digits, int& out) {
        // Five digits are enough for 16384 and keep atoi within int, as it has no defined result
        // on overflow. Leading zeros count: "01024" passes, "001024" does not.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::atoi(digits.c_str());
        return out >= 1 && out <= 16384;
    };
    // A local copy, because the lambda stores a number before checking its range: "800x0" must not
    // leave a half-changed size with the caller.
    platform::live::Resolution fixed{Kind::fixed, 0, 0};
    if (!pixels(width, fixed.width) || !pixels(height, fixed.height))
        return false;
    resolution = fixed;
    return true;
}

} // namespace

bool parseShowOptions(int argc, const char* const* argv, ShowOptions& options, std::string& error) {
    // The screen mode alone cannot tell a default from a choice, so this records that an option
    // set it. Repeating the same option is accepted.
    bool screenGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Returns at once, so later words go unchecked: "--help --bogus" succeeds, while
            // "--bogus --help" fails on its first word.
            options.action = ShowAction::help;
            return true;
        }
        if (arg == "--version") {
            options.action = ShowAction::version;
            return true;
        }
        // "--" ends the options; the show takes no argument after them.
        if (arg == "--") {
            if (i + 1 < argc) {
                error = std::string("unexpected argument ") + argv[i + 1] +
                        " (the show takes only options)";
                return false;
            }
            return true;
        }
        if (arg == "--desktop" || arg == "--window") {
            const ScreenMode mode = arg == "--desktop" ? ScreenMode::desktop : ScreenMode::window;
            if (screenGiven && options.screen != mode) {
                error = "--desktop and --window exclude each other";
                return false;
            }
            options.screen = mode;
            screenGiven = true;
        } else if (arg == "--no-vsync") {
            options.vsync = false;
        } else if (arg == "--debug") {
            options.debug = true;
        } else if (arg == "--resolution" || arg.rfind("--resolution=", 0) == 0) {
            const bool joined = arg != "--resolution";
            if (!joined && i + 1 >= argc) {
                error = "--resolution needs native, original or WxH";
                return false;
            }
            // The separate form steps i onto the value, so the loop does not read it again as an
            // option. Even a word with dashes is taken: "--resolution --debug" fails as a bad
            // size.
            const char* value = joined ? argv[i] + std::strlen("--resolution=") : argv[++i];
            if (!parseResolution(value, options.resolution)) {
                error = std::string("--resolution ") + value +
                        ": not native, original or WxH (such as 1920x1440, 1 to 16384 each)";
                return false;
            }
        } else if (arg == "--display" || arg.rfind("--display=", 0) == 0) {
            const bool joined = arg != "--display";
            if (!joined && i + 1 >= argc) {
                error = "--display needs a display number";
                return false;
            }
            // A repeated option overwrites the earlier value: "--display 1 --display=2" leaves 2.
            const char* value = joined ? argv[i] + std::strlen("--display=") : argv[++i];
            if (!parseDisplay(value, options.display)) {
                error = std::string("--display ") + value + ": not a display number (0, 1, ...)";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else {
            // A lone "-" and an empty word also end up here, as the option test above asks for
            // more than one character.
            error = "unexpected argument " + arg + " (the show takes only options)";
            return false;
        }
    }
    return true;
}
