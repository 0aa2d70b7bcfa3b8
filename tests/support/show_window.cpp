// ShowWindowTest; see show_window.h.
#include "support/show_window.h"

#include "platform/window.h"

#include <cstdlib>
#include <unistd.h>

// Shares one GLWindow among a suite's tests, with pending events drained before each test and the
// window deleted at the end.
GLWindow* ShowWindowTest::window = nullptr;

void ShowWindowTest::SetUpTestSuite() {
    // SDL picks its video driver at initialisation, so the environment is set before the window is
    // made.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    window = new GLWindow(1024, 768, 32, false, "show test");
    ASSERT_EQ(chdir(MORAVELLE7_DATA_DIR), 0);
}

void ShowWindowTest::TearDownTestSuite() {
    delete window;
    window = nullptr;
}

void ShowWindowTest::SetUp() {
    ASSERT_NE(window->hRC, nullptr);
    platform::WindowEvent event;
    while (platform::takeEvent(event)) {
    }
}
