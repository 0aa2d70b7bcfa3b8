// The show's command line; see show_options.h.
#include "shell/show_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

const char* const showUsage =
    "usage: moravelle7 [OPTIONS]\n"
    "Plays the 62-second demo Moravelle VII to its music. Escape or closing the\n"
    "window ends it.\n"
    "\n"
    "With no option the show is full screen: the screen switches to 1024x768 for\n"
    "the show and back at its end. Where the screen offers no 1024x768 mode, the\n"
    "show covers it at its own size and the picture is scaled to fit.\n"
    "\n"
    "  --desktop      full screen at the desktop's own size, no mode switch: the\n"
    "                 picture is scaled to fit, its shape kept, with black bars.\n"
    "  --window       a window of 1024x768 that may be resized; the picture is\n"
    "                 scaled to fit with black bars. The mouse pointer stays.\n"
    "  --display N    plays on display N (0 is the first), in every mode.\n"
    "  --debug        writes the show's debugging lines (the smear wipe's values)\n"
    "                 to stderr.\n"
    "  --help         prints this text.\n"
    "  --version      prints the version.\n"
    "\n"
    "Exit status: 0 the show ended (by itself or by the viewer), 1 the display's\n"
    "connection was lost, 2 bad command line.\n";

namespace {

// A display index: decimal digits only, 0 to INT_MAX.
bool parseDisplay(const char* text, int& display) {
    if (!text || !*text || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    if (errno != 0 || value > INT_MAX)
        return false;
    display = static_cast<int>(value);
    return true;
}

} // namespace

bool parseShowOptions(int argc, const char* const* argv, ShowOptions& options, std::string& error) {
    bool screenGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.action = ShowAction::help;
            return true;
        }
        if (arg == "--version") {
            options.action = ShowAction::version;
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
        } else if (arg == "--debug") {
            options.debug = true;
        } else if (arg == "--display" || arg.rfind("--display=", 0) == 0) {
            const bool joined = arg != "--display";
            if (!joined && i + 1 >= argc) {
                error = "--display needs a display number";
                return false;
            }
            const char* value = joined ? argv[i] + std::strlen("--display=") : argv[++i];
            if (!parseDisplay(value, options.display)) {
                error = std::string("--display ") + value + ": not a display number (0, 1, ...)";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else {
            error = "unexpected argument " + arg + " (the show takes only options)";
            return false;
        }
    }
    return true;
}
