// The frame loop on the demo clock and GLWindow's event handling, on a real
// window of SDL's offscreen driver with a substituted tick counter and events
// pushed into SDL's queue as the desktop would queue them.
#include "platform/services.h"
#include "shell/frame_loop.h"
#include "shell/gl_window.h"
#include "shell/schedule.h"
#include "support/show_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The tick counter's readings, one per call; the last one repeats.
std::vector<std::uint32_t> ticks;
size_t ticksRead = 0;

// The show's schedule without its scenes: cleared frames until the end.
bool emptySchedule(unsigned t) {
    return t <= showEndMs;
}

std::uint32_t nextTick() {
    const std::uint32_t now = ticks[std::min(ticksRead, ticks.size() - 1)];
    ++ticksRead;
    return now;
}

class FrameLoop : public ShowWindowTest {
  protected:
    void SetUp() override {
        ShowWindowTest::SetUp();
        ticksRead = 0;
        platform::setTickSource(nextTick);
    }
    void TearDown() override { platform::setTickSource(nullptr); }
};

// Empties SDL's queue of what the window system put there and queues `event`
// alone, so that the next presented frame takes it.
void queueAlone(SDL_Event event) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_PushEvent(&event);
}

void queueKeyDown(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    queueAlone(event);
}

// Frames presented until one takes the quit message, of at most `frames`.
// SDL reports its queue empty once after each refill, so a quit posted while
// a frame is presented is taken by the next frame but one.
int framesUntilQuit(GLWindow& window, int frames) {
    for (int frame = 0; frame < frames; ++frame)
        if (!window.presentFrame())
            return frame;
    return frames;
}

} // namespace

TEST_F(FrameLoop, LastFrameAt62000IsPresentedAnd62001EndsWithoutPresenting) {
    struct Case {
        std::uint32_t start;
        std::vector<std::uint32_t> ticks;
        unsigned presented;
    };
    const Case cases[] = {
        {1000, {1000, 1000 + 61999, 1000 + 62000, 1000 + 62001}, 3},
        // The counter wraps during the show: demo time runs on (240, 512, 62000).
        {0xFFFFFF00u, {0xFFFFFFF0u, 0x00000100u, 0xFFFFFF00u + 62000u, 0xFFFFFF00u + 62001u}, 3},
        // A reading right before the start is a huge unsigned time: the end.
        {5000, {4999}, 0},
    };
    for (const Case& c : cases) {
        ticks = c.ticks;
        ticksRead = 0;
        EXPECT_EQ(runFrameLoop(*window, c.start, emptySchedule), c.presented)
            << "start " << c.start;
        EXPECT_EQ(ticksRead, c.ticks.size()) << "start " << c.start;
    }
}

TEST_F(FrameLoop, QueuedQuitIsTakenWithoutPresentingAndEndsTheLoop) {
    platform::window::postQuit();
    EXPECT_FALSE(window->presentFrame());
    EXPECT_TRUE(window->presentFrame());

    ticks = {100, 200, 300};
    platform::window::postQuit();
    EXPECT_EQ(runFrameLoop(*window, 0, emptySchedule), 0u);
    EXPECT_EQ(ticksRead, 1u);
}

TEST_F(FrameLoop, EscapeKeyDownPostsQuitOtherKeysDoNot) {
    queueKeyDown(SDLK_a);
    EXPECT_EQ(framesUntilQuit(*window, 5), 5);
    // Taken by a presented frame, Escape posts the quit for a later one.
    queueKeyDown(SDLK_ESCAPE);
    EXPECT_TRUE(window->presentFrame());
    EXPECT_LE(framesUntilQuit(*window, 5), 1);
}

TEST(GLWindowLifecycle, CloseRequestDestroysTheWindowAndPostsQuit) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    GLWindow window(320, 240, 32, false, "close test");
    ASSERT_TRUE(window.opened());
    const Uint32 id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    ASSERT_NE(id, 0u);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = id;
    SDL_PushEvent(&close);
    // The request may sit behind events of the window's creation.
    EXPECT_LT(framesUntilQuit(window, 100), 100);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
    // The stale handle stays harmless: presenting and destruction do nothing.
    EXPECT_TRUE(window.presentFrame());
}

TEST(GLWindowLifecycle, WithoutADisplayRegistrationFailsInsteadOfDrawingUnseen) {
    // Nothing to show on: SDL would fall back to its offscreen driver unless
    // the live backend refuses it when it was not asked for by name.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    {
        testing::internal::CaptureStderr();
        GLWindow window(320, 240, 32, false, "no display test");
        const std::string messages = testing::internal::GetCapturedStderr();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (window.opened() || window.failedStep() != platform::window::Step::windowSystem) {
            // A desktop found anyway (a Wayland socket at its usual place, a
            // console with direct rendering access) is a real display.
            EXPECT_STRNE(SDL_GetCurrentVideoDriver(), "offscreen");
            return;
        }
        EXPECT_NE(messages.find("window: video: no display to show the window on\n"
                                "GLWindow::GLWindow: Unable to register window class\n"),
                  std::string::npos)
            << messages;
    }
}
