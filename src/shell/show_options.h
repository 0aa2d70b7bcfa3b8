// The show's command line: how its window meets the screen, which display,
// debug text, and the usage text. Read before anything else is started.
#pragma once

#include "platform/live/live_control.h"

#include <string>

enum class ScreenMode {
    switchMode, // full screen, the display switched to the show's size (the default)
    desktop,    // full screen at the desktop's size, letterboxed, no mode switch
    window,     // a bordered, resizable window, letterboxed
};

enum class ShowAction { play, help, version };

struct ShowOptions {
    ShowAction action = ShowAction::play;
    ScreenMode screen = ScreenMode::switchMode;
    platform::live::Resolution resolution; // --resolution; fixed sizes 1 to 16384
    int display = 0;                       // SDL's display index
    bool vsync = true;                     // false: --no-vsync
    bool debug = false;
};

// The text --help prints.
extern const char* const showUsage;

// Reads argv[1..argc-1] into `options`. False, with one line in `error` that
// names the fault, for an unknown option, a stray argument, a missing or bad
// number or size, or two screen modes at once. --help or --version end the
// reading; so does "--", after which any word is a stray argument.
bool parseShowOptions(int argc, const char* const* argv, ShowOptions& options, std::string& error);
