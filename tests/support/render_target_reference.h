// Reference drawings of the render targets for tests: a target's whole texture
// read back, and the model scene's glow drawn the plain way (every step over
// the whole screen), which the show's own drawModelScene must match.
#pragma once

#include "assets/model.h"
#include "assets/texture.h"
#include "render/render_target.h"

#include <vector>

// The whole texture of a target, RGBA, bottom row first.
std::vector<unsigned char> textureTexels(const RenderTarget& target);

// The model scene at `time` as the whole-screen sequence draws it: capture,
// copy down, blur, draw back, add the glow over all of the screen.
void drawWholeGlowBlend(Model& model, const GLWrapper::Texture& envTexture,
                        RenderTarget& sceneTarget, RenderTarget& glowTarget, int time);
