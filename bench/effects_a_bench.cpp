// Median milliseconds per call of the star field, scan strips, render-target
// operations and model scene at 1024 x 768 on an offscreen context, beside an
// empty frame (clear and finish) measured in the same run; also counts heap
// allocations made by the show's code inside the timed calls (should be 0).
//   usage: effects_a_bench [DATA_DIR]   (DATA_DIR holds star.jpg, envmap.jpg and
//   slimy.ebr, e.g. build/data; default ".")
#include "effects/demo_rand.h"
#include "effects/model_scene.h"
#include "effects/scan_strips.h"
#include "effects/star_field.h"
#include "render/render_target.h"
#include "support/show_gl_state.h"

#include <GL/gl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {
long allocations = 0;
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int warmUp = 10; // untimed: llvmpipe compiles its pipeline variants here
constexpr int runs = 200;

// Median of runs frames of clear + `draw` + glFinish, in milliseconds, after
// a warm-up, and the operator-new calls made inside `draw` per frame (Mesa's
// LLVM-based rasteriser allocates through operator new too, while compiling).
void measure(const char* name, const std::function<void(int)>& draw) {
    std::vector<double> ms;
    ms.reserve(runs);
    long allocated = 0;
    for (int i = 0; i < warmUp; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw(i);
        glFinish();
    }
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const long before = allocations;
        draw(i);
        allocated += allocations - before;
        glFinish();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::nth_element(ms.begin(), ms.begin() + runs / 2, ms.end());
    std::printf("%-34s %8.3f ms   allocations/frame %ld\n", name, ms[runs / 2], allocated / runs);
}

} // namespace

int main(int argc, char** argv) {
    const std::string dataDir = argc > 1 ? argv[1] : ".";
    if (!sharedShowContext().ok())
        return 1;
    applyShowGlState(true);
    std::printf("median of %d frames at %dx%d on %s\n", runs, designWidth, designHeight,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    GLWrapper::Texture starTexture((dataDir + "/star.jpg").c_str());
    auto fieldA = std::make_unique<StarField>();
    initStarField(*fieldA);
    // Bring the field to the middle of its scene, as at demo time 9500.
    for (unsigned clock = 1; clock <= 6000; clock += 16)
        drawStarField(clock, *fieldA, &starTexture);
    unsigned clock = 6001;

    measure("empty frame (clear + finish)", [](int) {});
    measure("drawStarField (16 ms steps)", [&](int) {
        drawStarField(clock, *fieldA, &starTexture);
        clock += 16;
    });
    measure("drawScanStrips", [](int) { drawScanStrips(); });
    measure("scan strips + star field", [&](int) {
        drawScanStrips();
        drawStarField(clock, *fieldA, &starTexture);
        clock += 16;
    });

    RenderTarget sceneTarget(800, 600);
    RenderTarget glowTarget(128, 128);
    measure("RenderTarget 800x600 endCapture", [&](int) {
        sceneTarget.beginCapture();
        sceneTarget.endCapture();
    });
    measure("RenderTarget copyTo 128x128", [&](int) { sceneTarget.copyTo(glowTarget); });
    measure("RenderTarget blur(3, 1, 1, 1.2)", [&](int) { glowTarget.blur(3, 1, 1.0f, 1.2f); });
    measure("RenderTarget draw + drawAdditive", [&](int) {
        sceneTarget.draw();
        glowTarget.drawAdditive(1, 1, 1, 1);
    });

    // Last: the model scene leaves the viewport at 800 x 600 and its own
    // projection, as in the show.
    const std::string modelFile = dataDir + "/slimy.ebr";
    if (std::FILE* probe = std::fopen(modelFile.c_str(), "rb")) {
        std::fclose(probe); // Model reports a missing file in a blocking message box
        Model model(modelFile.c_str());
        GLWrapper::Texture envmapTexture((dataDir + "/envmap.jpg").c_str());
        measure("drawModelScene (slimy.ebr)", [&](int i) {
            drawModelScene(20001 + 16 * i, model, envmapTexture, sceneTarget, glowTarget, 1.2f);
        });
    } else {
        std::printf("drawModelScene: %s not found, skipped\n", modelFile.c_str());
    }
    return 0;
}
