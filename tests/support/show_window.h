// A windowed GLWindow of the show's size on SDL's offscreen driver, working in
// the directory of the show's real data files: for tests of the frame loop, the
// loading screen and the schedule, which present frames and load the real
// objects. Header only, so the support sources need no GoogleTest.
#pragma once

#include "platform/services.h"
#include "shell/gl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

class ShowWindowTest : public ::testing::Test {
  protected:
    // One window per test program; message boxes go to stderr only.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        unsetenv("DISPLAY");
        window = new GLWindow(1024, 768, 32, false, "show test");
        ASSERT_EQ(chdir(MORAVELLE7_DATA_DIR), 0);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    // Empties the event queue and the Escape query's latch of what window
    // creation and earlier tests left there.
    void SetUp() override {
        ASSERT_TRUE(window->opened());
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        platform::queryEscapeKey();
    }

    inline static GLWindow* window = nullptr;
};
