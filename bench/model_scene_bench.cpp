// Where the model scene's frame goes: CPU milliseconds per step of
// drawModelScene (each step ended by glFinish), and of the whole routine, at
// 1024 x 768 on an offscreen context, beside an empty frame. CPU time of the
// whole process, so llvmpipe's threads count and a busy machine does not;
// LP_NUM_THREADS=0 makes llvmpipe draw on the calling thread, the steadiest
// figure for comparing builds.
//   usage: LP_NUM_THREADS=0 model_scene_bench [DATA_DIR] [FRAMES]
//   (DATA_DIR holds envmap.jpg and slimy.ebr, e.g. build/data; default ".")
#include "effects/model_scene.h"
#include "support/show_gl_state.h"

#include "bench_stats.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using bench::cpuMs;
using bench::median;

// One row of the table: CPU ms of each frame's step, collected over the run.
struct Step {
    const char* name;
    std::vector<double> ms;
};

} // namespace

int main(int argc, char** argv) {
    const std::string dataDir = argc > 1 ? argv[1] : ".";
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const std::string modelFile = dataDir + "/slimy.ebr";
    if (std::FILE* probe = std::fopen(modelFile.c_str(), "rb")) {
        std::fclose(probe); // Model reports a missing file in a blocking message box
    } else {
        std::fprintf(stderr, "model_scene_bench: %s not found\n", modelFile.c_str());
        return 1;
    }
    if (!sharedShowContext().ok())
        return 1;
    applyShowGlState(true);
    Model model(modelFile.c_str());
    GLWrapper::Texture envTexture((dataDir + "/envmap.jpg").c_str());
    RenderTarget sceneTarget(800, 600);
    RenderTarget glowTarget(128, 128);

    std::vector<Step> steps = {{"frame clear (colour, depth)", {}},
                               {"model drawn at 800x600", {}},
                               {"endCapture 800x600", {}},
                               {"copyTo 128x128", {}},
                               {"blur(3, 1, 1, 1.2) in the corner", {}},
                               {"clear outside the 800x600", {}},
                               {"scene drawn back in the corner", {}},
                               {"glowTarget.drawAdditive", {}}};
    std::vector<double> emptyMs, wholeMs;
    // The first frames compile llvmpipe's pipeline variants: not counted.
    const int warmUp = 3;
    for (int frame = -warmUp; frame < frames; ++frame) {
        const int time = 20001 + 16 * (frame + warmUp);
        double mark = cpuMs();
        auto endStep = [&](std::size_t step) {
            glFinish();
            const double now = cpuMs();
            if (frame >= 0)
                steps[step].ms.push_back(now - mark);
            mark = now;
        };
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        endStep(0);
        // drawModelScene's steps, in its order, with its scissor boxes.
        glPushMatrix();
        sceneTarget.beginCapture();
        applyModelSceneView(time);
        enableSphereMap();
        envTexture.enable();
        model.draw();
        disableSphereMap();
        endStep(1);
        sceneTarget.endCapture();
        endStep(2);
        sceneTarget.copyTo(glowTarget);
        endStep(3);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 128, 128);
        glowTarget.blur(3, 1, 1.0f, 1.2f);
        endStep(4);
        glScissor(800, 0, 224, 768);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(0, 600, 800, 168);
        glClear(GL_COLOR_BUFFER_BIT);
        endStep(5);
        glScissor(0, 0, 128, 128);
        sceneTarget.draw();
        glDisable(GL_SCISSOR_TEST);
        endStep(6);
        glowTarget.drawAdditive(1.0f, 1.0f, 1.0f, 1.0f);
        glPopMatrix();
        endStep(7);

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

    std::printf("CPU ms per frame, median of %d frames, on %s\n", frames,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    double sum = 0;
    for (const Step& step : steps) {
        sum += median(step.ms);
        std::printf("  %-30s %7.3f\n", step.name, median(step.ms));
    }
    std::printf("  %-30s %7.3f\n", "sum of the step medians", sum);
    std::printf("drawModelScene with its clear   %7.3f\n", median(wholeMs));
    std::printf("empty frame (clear + finish)    %7.3f\n", median(emptyMs));
    return 0;
}
