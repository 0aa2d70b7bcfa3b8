// Where the model scene's frame goes: CPU milliseconds per step of the show's
// drawModelScene (each step ended by glFinish where the routine reports it
// done), and of the whole routine, in a frame of WIDTHxHEIGHT pixels on an
// offscreen context, beside an empty frame. The scene's targets are the show's:
// one of the scene's screen (RenderTarget::screen(), 800 x 600 at 1024 x 768)
// and the 128 x 128 glow. CPU time of the whole process, so llvmpipe's threads
// count and a busy machine does not; LP_NUM_THREADS=0 makes llvmpipe draw on
// the calling thread, the steadiest figure for comparing builds.
//   usage: LP_NUM_THREADS=0 model_scene_bench [DATA_DIR] [FRAMES] [WIDTHxHEIGHT]
//   (DATA_DIR holds envmap.jpg and slimy.ebr, e.g. build/data; default ".";
//   FRAMES default 100; the frame default 1024x768)
#include "effects/model_scene.h"
#include "platform/offscreen_context.h"
#include "render/picture.h"
#include "support/show_gl_state.h"

#include "bench_stats.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench::cpuMs;
using bench::median;

// One row of the table: CPU ms of each frame's step, collected over the run.
struct Step {
    std::string name;
    std::vector<double> ms;
};

} // namespace

int main(int argc, char** argv) {
    const std::string dataDir = argc > 1 ? argv[1] : ".";
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    int width = designWidth, height = designHeight;
    if (argc > 3 &&
        (std::sscanf(argv[3], "%dx%d", &width, &height) != 2 || width < 1 || height < 1)) {
        std::fprintf(stderr, "model_scene_bench: frame size %s is not WIDTHxHEIGHT\n", argv[3]);
        return 2;
    }
    const std::string modelFile = dataDir + "/slimy.ebr";
    if (std::FILE* probe = std::fopen(modelFile.c_str(), "rb")) {
        std::fclose(probe); // Model reports a missing file in a blocking message box
    } else {
        std::fprintf(stderr, "model_scene_bench: %s not found\n", modelFile.c_str());
        return 1;
    }
    platform::OffscreenContext context(width, height);
    if (!context.ok())
        return 1;
    applyShowGlState(true);
    placePicture(width, height);
    Model model(modelFile.c_str());
    GLWrapper::Texture envTexture((dataDir + "/envmap.jpg").c_str());
    RenderTarget sceneTarget = RenderTarget::ofScreen();
    RenderTarget glowTarget(128, 128);

    std::vector<Step> steps; // in the order the frame reports them
    std::vector<double> emptyMs, wholeMs;
    // The first frames compile llvmpipe's pipeline variants: not counted.
    const int warmUp = 3;
    for (int frame = -warmUp; frame < frames; ++frame) {
        const int time = 20001 + 16 * (frame + warmUp);
        std::size_t step = 0;
        double mark = cpuMs();
        auto stepDone = [&](const char* name) {
            glFinish();
            const double now = cpuMs();
            if (step == steps.size())
                steps.push_back({name, {}});
            if (frame >= 0)
                steps[step].ms.push_back(now - mark);
            ++step;
            mark = now;
        };
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        stepDone("frame clear (colour, depth)");
        drawModelScene(time, model, envTexture, sceneTarget, glowTarget, 1.2f, stepDone);

        // The routine as the show calls it, and an empty frame.
        double start = cpuMs();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawModelScene(time, model, envTexture, sceneTarget, glowTarget, 1.2f);
        glFinish();
        if (frame >= 0)
            wholeMs.push_back(cpuMs() - start);
        start = cpuMs();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        if (frame >= 0)
            emptyMs.push_back(cpuMs() - start);
    }

    const platform::PictureRect screen = RenderTarget::screen();
    std::printf("CPU ms per frame, median of %d frames, %dx%d frame (scene %dx%d), on %s\n", frames,
                width, height, screen.width, screen.height,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    double sum = 0;
    for (const Step& step : steps) {
        sum += median(step.ms);
        std::printf("  %-32s %7.3f\n", step.name.c_str(), median(step.ms));
    }
    std::printf("  %-32s %7.3f\n", "sum of the step medians", sum);
    std::printf("drawModelScene with its clear     %7.3f\n", median(wholeMs));
    std::printf("empty frame (clear + finish)      %7.3f\n", median(emptyMs));
    return 0;
}
