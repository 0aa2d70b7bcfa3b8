// A windowed GLWindow of the show's size on SDL's offscreen driver, working in
// the directory of the show's real data files: for tests of the loading screen
// and the schedule, which present frames and load the real objects.
#pragma once

#include "shell/gl_window.h"

#include <gtest/gtest.h>

class ShowWindowTest : public ::testing::Test {
protected:
    // One window per test program; message boxes go to stderr only.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Empties the event queue.
    void SetUp() override;

    static GLWindow* window;
};
