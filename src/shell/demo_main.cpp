// The run: load, pause, start the music and the clock together, play the
// frames, then destroy the show's objects.
#include "shell/demo_main.h"

#include "assets/data_files.h"
#include "loading/demo_objects.h"
#include "loading/load_sequence.h"
#include "platform/services.h"
#include "shell/frame_loop.h"

int runDemo(GLWindow& window, SceneFunction drawScene) {
    bool quitTaken = false;
    const int lastLoadingFrame =
        runLoadSequence([&window] { return window.presentFrame(); }, quitTaken);
    // After a close request during loading the window is gone: without its
    // quit message the music would play on with nothing to stop it. Posted
    // again, it ends the frame loop at its first frame.
    if (quitTaken)
        platform::window::postQuit();
    // A longer pause when the loading screen showed its warning, so it can be read.
    platform::sleepMs(lastLoadingFrame != 0 ? 2000 : 100);
    window.startMusic(dataFile::music, 0.0f);
    // Demo time 0 is the start of the music.
    const std::uint32_t start = platform::tickCount();
    runFrameLoop(window, start, drawScene);
    destroyDemoObjects();
    return 0;
}
