// Model scene: the spinning, sphere-mapped mesh model with a blurred glow
// added on top, made with the two render targets.
#pragma once

#include "assets/model.h"
#include "assets/texture.h"
#include "render/render_target.h"

#include <functional>

// Draws one frame of the scene into its screen (RenderTarget::screen(): the
// design's lower-left 800 x 600 in the picture): draws the model, takes it
// scaled down into glowTarget, blurs that in three horizontal and three
// vertical passes weighing glowStrength each, then adds the glow over the
// scene. With framebuffer objects (RenderTarget::usesFramebuffers()) the
// model stays on screen as drawn and one scaled blit from the screen feeds the
// glow, which is read back once, blurred on the CPU and uploaded again; the
// buffer around the screen is left as it was. Without them the model is captured into
// sceneTarget, copied down and blurred in the frame buffer's corner, then drawn
// back there, and the whole colour buffer around the screen is cleared. The
// two give the same picture but for rounding in the scaled copy. time (ms)
// only sets the spin: 70 degrees per second. Enter with the modelview matrix
// selected. Leaves the projection set to the scene's perspective, the viewport
// at the screen, blending off and the colour opaque white.
void drawModelScene(int time, Model& model, const GLWrapper::Texture& envTexture,
                    RenderTarget& sceneTarget, RenderTarget& glowTarget, float glowStrength);
// The same, calling stepDone after each of its steps with the step's name, in
// drawing order, every frame the same names: where a benchmark finishes GL's
// work to time each step.
void drawModelScene(int time, Model& model, const GLWrapper::Texture& envTexture,
                    RenderTarget& sceneTarget, RenderTarget& glowTarget, float glowStrength,
                    const std::function<void(const char* step)>& stepDone);

// The scene's camera and the model's placement and spin at time (ms): sets the
// projection to the scene's perspective and the modelview matrix, leaving it
// selected.
void applyModelSceneView(int time);

// Texture coordinates s and t from sphere-map generation, on and off.
void enableSphereMap();
void disableSphereMap();

// The model as the scene draws it at time (ms): in the scene's view
// (applyModelSceneView), sphere-mapped with envTexture. Leaves envTexture
// enabled and sphere mapping off.
void drawSceneModel(int time, Model& model, const GLWrapper::Texture& envTexture);
