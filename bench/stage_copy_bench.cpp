// What the letterbox costs per frame: the live backend's stage (the show's
// 1024 x 768 picture) copied scaled to fit onto a window framebuffer of each
// size, with its black bars, as the show does it (sharp scaling); beside
// it, for where the floor lies, the same copy with nearest filtering, a 1:1
// copy of a whole window-sized picture (no scaling at all) and a clear of the
// whole window (writing its pixels once). Each operation is ended by glFinish.
// Wall-clock and CPU ms of the process (llvmpipe's threads included; a loaded
// machine stretches the wall clock, the CPU time much less), medians over the
// frames. At 1024 x 768 the show draws on the window directly and copies
// nothing; that row shows what a 1:1 copy would cost.
//   usage: stage_copy_bench [FRAMES]   (default 100; LP_NUM_THREADS sets
//   llvmpipe's thread count, by default one per core)
#define GL_GLEXT_PROTOTYPES 1
#include "platform/live/stage.h"
#include "platform/offscreen_context.h"

#include "bench_stats.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using bench::cpuMs;
using bench::median;

struct Size {
    int width;
    int height;
};

double wallMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A width x height colour framebuffer, filled with one colour.
GLuint makeFilledFramebuffer(int width, int height) {
    GLuint colour = 0, framebuffer = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return framebuffer;
}

// Median wall and CPU ms of `operation` (ended by glFinish) over `frames`
// runs, after ten that warm llvmpipe's shader cache. `prepare` runs untimed
// before each.
void measure(const char* name, const Size& size, int frames, const std::function<void()>& prepare,
             const std::function<void()>& operation) {
    std::vector<double> wall, cpu;
    for (int frame = 0; frame < frames + 10; ++frame) {
        prepare();
        glFinish();
        const double wallStart = wallMs(), cpuStart = cpuMs();
        operation();
        glFinish();
        if (frame >= 10) {
            wall.push_back(wallMs() - wallStart);
            cpu.push_back(cpuMs() - cpuStart);
        }
    }
    std::printf("%4dx%-4d  %-34s %8.2f %8.2f\n", size.width, size.height, name, median(wall),
                median(cpu));
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const Size sizes[] = {{1024, 768}, {1920, 1080}, {3840, 2160}};
    std::printf("window     operation                          wall ms   CPU ms  (medians of %d)\n",
                frames);
    for (const Size& size : sizes) {
        platform::OffscreenContext context(size.width, size.height);
        if (!context.ok())
            return 1;
        platform::live::Stage stage;
        if (!stage.create(1024, 768))
            return 1;
        // A frame of the show: a plain clear of the stage, whose content does
        // not change what the copy costs.
        const auto drawFrame = [] {
            glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        };
        measure("stage copy, sharp (the show's)", size, frames, drawFrame, [&] {
            stage.beginPresent(size.width, size.height);
            glFinish();
            stage.endPresent();
        });
        stage.destroy();

        const platform::PictureRect to = platform::fitPicture(1024, 768, size.width, size.height);
        const GLuint picture = makeFilledFramebuffer(1024, 768);
        const GLuint whole = makeFilledFramebuffer(size.width, size.height);
        const auto noPreparation = [] {};
        measure("scaled copy, nearest", size, frames, noPreparation, [&] {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, 1024, 768, to.x, to.y, to.x + to.width, to.y + to.height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        });
        measure("1:1 copy of the whole window", size, frames, noPreparation, [&] {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, whole);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, size.width, size.height, 0, 0, size.width, size.height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        });
        measure("clear of the whole window", size, frames, noPreparation, [] {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        });
    }
    return 0;
}
