// The show's objects: made by the load sequence, drawn by the schedule, kept
// in static storage for the whole run.
#pragma once

#include "assets/model.h"
#include "assets/texture.h"
#include "effects/star_field.h"
#include "loading/progress_bar.h"
#include "render/render_target.h"

#include <optional>

struct DemoObjects {
    std::optional<GLWrapper::Texture> titleTexture;  // "mrv7-title.jpg"
    std::optional<Model> model;                      // "slimy.ebr"
    std::optional<GLWrapper::Texture> vubarTexture;  // "vubar.jpg"
    std::optional<GLWrapper::Texture> starTexture;   // "star.jpg"
    std::optional<GLWrapper::Texture> finalTexture;  // "final.jpg"
    std::optional<GLWrapper::Texture> envmapTexture; // "envmap.jpg"
    std::optional<GLWrapper::Texture> kelvoTexture;  // "kelvo.jpg"
    std::optional<RenderTarget> sceneTarget;         // 800 x 600
    std::optional<RenderTarget> glowTarget;          // 128 x 128
    StarField starFieldA{};
    StarField starFieldB{};
    ProgressBar* progressBar = nullptr; // never freed: the process end reclaims it
};

extern DemoObjects demoObjects;

// Destroys the textures and the model in reverse order of their making. The
// render targets, star fields and progress bar are left to the process end.
void destroyDemoObjects();
