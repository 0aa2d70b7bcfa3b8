// The frame loop; frames follow each other as fast as drawing and swap allow.
#include "shell/frame_loop.h"

#include "music/music.h"
#include "platform/services.h"

#include <GL/gl.h>

unsigned runFrameLoop(GLWindow& window, std::uint32_t start, SceneFunction drawScene) {
    unsigned presented = 0;
    for (;;) {
        const std::uint32_t t = platform::tickCount() - start;
        window.fetchSpectrum(SpectrumBuffer);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!drawScene(t))
            return presented;
        if (!window.presentFrame())
            return presented;
        ++presented;
        if (platform::queryEscapeKey() != 0)
            return presented;
    }
}
