// Model scene: the spinning, sphere-mapped mesh model with a blurred glow
// added on top, made with the two render targets.
#pragma once

#include "assets/model.h"
#include "assets/texture.h"
#include "render/render_target.h"

// Draws one frame of the scene into the lower-left 800 x 600 of the window:
// captures the model into sceneTarget, copies it down into glowTarget, blurs
// that in three horizontal and three vertical passes weighing glowStrength
// each, then draws the scene back with the glow added. time (ms) only sets the
// spin: 70 degrees per second. Enter with the modelview matrix selected. Leaves
// the projection set to the scene's perspective, the viewport at 800 x 600,
// blending off and the colour opaque white; clears the whole colour buffer.
void drawModelScene(int time, Model& model, const GLWrapper::Texture& envTexture,
                    RenderTarget& sceneTarget, RenderTarget& glowTarget, float glowStrength);

// The scene's camera and the model's placement and spin at time (ms): sets the
// projection to the scene's perspective and the modelview matrix, leaving it
// selected.
void applyModelSceneView(int time);

// Texture coordinates s and t from sphere-map generation, on and off.
void enableSphereMap();
void disableSphereMap();
