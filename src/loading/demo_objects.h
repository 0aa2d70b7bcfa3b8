// The show's objects: made by the load sequence, drawn by the schedule, kept
// in static storage for the whole run.
#pragma once

#include "assets/model.h"
#include "assets/texture.h"
#include "effects/star_field.h"
#include "loading/progress_bar.h"
#include "render/render_target.h"

#include <optional>

// The textures and the model come from the data files of their names
// (assets/data_files.h).
struct DemoObjects {
    std::optional<GLWrapper::Texture> titleTexture;
    std::optional<Model> model;
    std::optional<GLWrapper::Texture> vubarTexture;
    std::optional<GLWrapper::Texture> starTexture;
    std::optional<GLWrapper::Texture> finalTexture;
    std::optional<GLWrapper::Texture> envmapTexture;
    std::optional<GLWrapper::Texture> kelvoTexture;
    std::optional<RenderTarget> sceneTarget; // the screen: 800 x 600 at 1024 x 768
    std::optional<RenderTarget> glowTarget;  // 128 x 128
    StarField starFieldA{};
    StarField starFieldB{};
    ProgressBar* progressBar = nullptr; // never freed: the process end reclaims it
};

extern DemoObjects demoObjects;

// Destroys the textures and the model in reverse order of their making. The
// render targets, star fields and progress bar are left to the process end.
void destroyDemoObjects();
