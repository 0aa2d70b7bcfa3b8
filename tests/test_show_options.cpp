// The show's command line: what each accepted line asks for, and the lines
// refused with the fault they name.
#include "shell/show_options.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Puts a program name in front, since entry 0 of the list given to parseShowOptions is not read as
// an option: an empty args still passes a count of 1. The vector is taken by value so that the
// insert leaves the case table's row alone. No null pointer follows the last entry, so the count
// is what bounds the list.
bool parse(std::vector<const char*> args, ShowOptions& options, std::string& error) {
    args.insert(args.begin(), "moravelle7");
    return parseShowOptions(static_cast<int>(args.size()), args.data(), options, error);
}

} // namespace

TEST(ShowOptions, AcceptedLines) {
    struct Case {
        std::vector<const char*> args;
        ShowAction action;
        ScreenMode screen;
        int display;
        bool debug;
        // Rows that stop after debug expect vsync on; a row with --no-vsync spells out a sixth
        // value.
        bool vsync = true;
    };
    // Options may come in either order, --window may be repeated, and a display number may follow
    // a space or an equals sign. What stands before --version still counts, so that row expects
    // debug to be true.
    const Case cases[] = {
        {{}, ShowAction::play, ScreenMode::switchMode, 0, false},
        {{"--desktop"}, ShowAction::play, ScreenMode::desktop, 0, false},
        {{"--window", "--display", "2", "--debug"}, ShowAction::play, ScreenMode::window, 2, true},
        {{"--display=1", "--window", "--window"}, ShowAction::play, ScreenMode::window, 1, false},
        {{"--no-vsync"}, ShowAction::play, ScreenMode::switchMode, 0, false, false},
        {{"--desktop", "--no-vsync", "--debug"},
         ShowAction::play,
         ScreenMode::desktop,
         0,
         true,
         false},
        // --help and --version answer whatever follows them.
        {{"--help", "--bogus"}, ShowAction::help, ScreenMode::switchMode, 0, false},
        {{"--debug", "--version", "stray"}, ShowAction::version, ScreenMode::switchMode, 0, true},
        // "--" ends the options, and the show takes no argument.
        {{"--"}, ShowAction::play, ScreenMode::switchMode, 0, false},
        {{"--window", "--"}, ShowAction::play, ScreenMode::window, 0, false},
        {{"--help", "--", "stray"}, ShowAction::help, ScreenMode::switchMode, 0, false},
    };
    for (const Case& c : cases) {
        // A fresh object for each row, so the fields an argument list does not mention are checked
        // at their defaults and nothing carries over from the row before.
        ShowOptions options;
        std::string error;
        ASSERT_TRUE(parse(c.args, options, error)) << error;
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.screen, c.screen);
        EXPECT_EQ(options.display, c.display);
        EXPECT_EQ(options.debug, c.debug);
        EXPECT_EQ(options.vsync, c.vsync);
    }
}

TEST(ShowOptions, ResolutionsAsked) {
    using Kind = platform::live::Resolution::Kind;
    // Width and height are nonzero for a fixed size alone. In the last row the later "original"
    // must also clear the 640 x 480 set before it, hence the expected zeros.
    struct Case {
        std::vector<const char*> args;
        Kind kind;
        int width, height;
    };
    const Case cases[] = {
        {{}, Kind::native, 0, 0},
        {{"--resolution", "original"}, Kind::original, 0, 0},
        {{"--resolution=native"}, Kind::native, 0, 0},
        {{"--resolution", "1920x1440", "--window"}, Kind::fixed, 1920, 1440},
        {{"--resolution=1x16384"}, Kind::fixed, 1, 16384},
        // The last one given holds.
        {{"--resolution", "640x480", "--resolution", "original"}, Kind::original, 0, 0},
    };
    for (const Case& c : cases) {
        ShowOptions options;
        std::string error;
        ASSERT_TRUE(parse(c.args, options, error)) << error;
        EXPECT_EQ(options.resolution.kind, c.kind);
        EXPECT_EQ(options.resolution.width, c.width);
        EXPECT_EQ(options.resolution.height, c.height);
    }
}

TEST(ShowOptions, RefusedLinesNameTheirFault) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // Arguments are judged from left to right: -x is refused although --help follows it. The word
    // after --display is taken as its value even when it starts with a dash, and an empty value
    // leaves a space before the colon in the message. After the first "--" everything is an
    // argument, a second "--" included.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--no-vsync=1"}, "unknown option --no-vsync=1"},
        {{"-x", "--help"}, "unknown option -x"},
        {{"show.mp4"}, "unexpected argument show.mp4 (the show takes only options)"},
        {{"--", "show.mp4"}, "unexpected argument show.mp4 (the show takes only options)"},
        {{"--", "--help"}, "unexpected argument --help (the show takes only options)"},
        {{"--window", "--", "--"}, "unexpected argument -- (the show takes only options)"},
        {{"--display"}, "--display needs a display number"},
        {{"--display", "-1"}, "--display -1: not a display number (0, 1, ...)"},
        {{"--display", "1x"}, "--display 1x: not a display number (0, 1, ...)"},
        {{"--display="}, "--display : not a display number (0, 1, ...)"},
        {{"--display", "99999999999"}, "--display 99999999999: not a display number (0, 1, ...)"},
        {{"--desktop", "--window"}, "--desktop and --window exclude each other"},
        {{"--resolution"}, "--resolution needs native, original or WxH"},
    };
    for (const Case& c : cases) {
        ShowOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.args, options, error)) << c.error;
        // The whole text is compared, so any rewording of a message has to be made here too.
        EXPECT_EQ(error, c.error);
    }
    // Sizes out of range or malformed, and other words.
    for (const char* value : {"0x768", "1024x0", "16385x768", "1024x", "x768", "1024*768", "-1x768",
                              "1024x768x2", "Native", ""}) {
        ShowOptions options;
        std::string error;
        EXPECT_FALSE(parse({"--resolution", value}, options, error)) << value;
        // The refused value is quoted as it was typed. 16385 is one past the upper limit, and
        // "Native" shows that capitals matter.
        EXPECT_EQ(error, std::string("--resolution ") + value +
                             ": not native, original or WxH (such as 1920x1440, 1 to 16384 each)");
    }
}
