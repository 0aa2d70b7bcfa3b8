// Entry point of the show: its options first (--help and a bad command line
// answer without a window or GL driver), then its window, then the whole run in it.
#include "platform/live/live_control.h"
#include "shell/demo_main.h"
#include "shell/show_options.h"

#include <cstdio>
#include <string>

#ifndef MORAVELLE7_VERSION
#error "the build names the show's version"
#endif

namespace {

int usageError(const std::string& error) {
    std::fprintf(stderr, "moravelle7: %s\n%s", error.c_str(), showUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    ShowOptions options;
    std::string error;
    if (!parseShowOptions(argc, argv, options, error))
        return usageError(error);
    if (options.action == ShowAction::help) {
        std::fputs(showUsage, stdout);
        return 0;
    }
    if (options.action == ShowAction::version) {
        std::puts("moravelle7 " MORAVELLE7_VERSION);
        return 0;
    }
    platform::live::setScreenChoice({options.display, options.screen == ScreenMode::desktop});
    if (options.display != 0) {
        // Where no window system answers, the window's opening says so.
        const int displays = platform::live::countDisplays();
        if (displays >= 0 && options.display >= displays)
            return usageError("--display " + std::to_string(options.display) +
                              ": no such display (this desktop has " + std::to_string(displays) +
                              ", 0 to " + std::to_string(displays - 1) + ")");
    }
    platform::live::setResolution(options.resolution);
    platform::live::setVsync(options.vsync);
    platform::live::setDebugTrace(options.debug);
    GLWindow window(designWidth, designHeight, showBits, options.screen != ScreenMode::window,
                    showTitle);
    return runDemo(window);
}
