// Times the image, colour, outline and spectrum effects at 1024 x 768 on the
// offscreen GL driver: median milliseconds per frame (clear, one effect,
// glFinish) beside an empty frame (clear, glFinish) measured in the same run.
// Reads "mrv7-title.jpg", "kelvo.jpg" and "vubar.jpg" from the working
// directory (missing files give untextured quads). With `--stills DIR` it also
// writes one PPM picture per effect into DIR.
//
//   SDL_VIDEODRIVER=offscreen effects_b_bench [--frames N] [--stills DIR]
#include "assets/texture.h"
#include "effects/colour_rays_bars.h"
#include "effects/morph_hexagon.h"
#include "effects/spectrum_bars.h"
#include "effects/textured_quad.h"
#include "effects/title_split.h"
#include "music/music.h"
#include "support/show_gl_state.h"

#include <GL/gl.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A spectrum that changes from frame to frame like music: a falling slope
// with a moving bump, so peaks both rise and decay.
void fillSpectrum(int frame) {
    for (int k = 0; k < 256; ++k) {
        const double bump = std::exp(-std::pow((k - 60 - 40 * std::sin(frame * 0.05)) / 12.0, 2));
        SpectrumBuffer[k] = static_cast<float>(0.5 / (1 + k) + 0.03 * bump);
    }
}

struct Effect {
    const char* name;
    std::function<void(int frame)> draw;
};

double medianFrameMs(const Effect& effect, int frames) {
    std::vector<double> ms(frames);
    for (int f = 0; f < frames; ++f) {
        fillSpectrum(f);
        const auto start = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3f(1, 1, 1); // the show's image scenes leave white for the effects that set none
        effect.draw(f);
        glFinish();
        ms[f] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
    }
    std::nth_element(ms.begin(), ms.begin() + frames / 2, ms.end());
    return ms[frames / 2];
}

void writeStill(const Effect& effect, const std::string& dir) {
    for (int f = 0; f < 30; ++f) { // let the spectrum peaks build up
        fillSpectrum(f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3f(1, 1, 1);
        effect.draw(f);
    }
    const std::string path = dir + "/" + effect.name + ".ppm";
    if (!writePpm(path, designWidth, designHeight, readPixelsRgb(0, 0, designWidth, designHeight)))
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

} // namespace

int main(int argc, char** argv) {
    int frames = 200;
    const char* stillsDir = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--stills"))
            stillsDir = argv[i + 1];
    }
    if (!sharedShowContext().ok())
        return 1;
    applyShowGlState(true);
    const GLWrapper::Texture title("mrv7-title.jpg");
    const GLWrapper::Texture kelvo("kelvo.jpg");
    const GLWrapper::Texture vubar("vubar.jpg");

    // Each at a time inside its scene of the show, with the show's arguments.
    const Effect effects[] = {
        {"empty_frame", [](int) {}},
        {"textured_quad", [&](int) { drawTexturedQuad(-1, 1, 0, 1, -1, kelvo, 0, 0, 1, 1); }},
        {"smear_wipe",
         [&](int) {
             drawTexturedQuad(-1, 1, -1, 0.05, -1, kelvo, 0, 0, 0.525, 1);
             drawSmearWipe(1100, 1, 0.05, 1, -1, 1, -1, kelvo, 0.525, 0, 1, 1);
         }},
        {"title_split", [&](int) { drawTitleSplit(700, title); }},
        {"colour_bars", [](int) { drawColourBars(6500); }},
        {"colour_rays", [](int) { drawColourRays(50000); }},
        {"morph_hexagon", [](int) { drawMorphHexagon(1500, 3); }},
        {"spectrum_bars", [&](int) { drawSpectrumBars(-1, 1, 1, -1, 64, vubar, 256); }},
        {"hexagon_over_bars",
         [&](int) {
             drawMorphHexagon(1500, 3);
             drawSpectrumBars(-1, 1, 1, -1, 64, vubar, 256);
         }},
    };
    if (stillsDir)
        for (const Effect& effect : effects)
            writeStill(effect, stillsDir);

    std::printf("%-18s %10s  (%d frames each, clear + effect + glFinish)\n", "effect", "median ms",
                frames);
    for (const Effect& effect : effects)
        std::printf("%-18s %10.3f\n", effect.name, medianFrameMs(effect, frames));
    return 0;
}
