// Star field: 4000 textured sprites flying toward the viewer in fixed 10 ms
// steps, thrown back to the far end once they pass the eye.
#pragma once

#include "assets/texture.h"

#include <array>

// One particle. x, y: the sprite's left and top edge; z: depth, the eye at 0
// and the field at negative z (-4 to 0); r, g, b: base colour, 0.7 to 0.799.
struct Star {
    float x, y, z;
    float r, g, b;
};

constexpr int starCount = 4000;
using StarField = std::array<Star, starCount>;

// Scene-clock milliseconds up to which motion has been applied; one clock for
// every field. Starts at 0; only drawStarField changes it.
extern unsigned starFieldLastUpdate;

// Gives every particle new random values: six demoRand draws each (x, y, z, r,
// g, b), in array order, 24000 in all.
void initStarField(StarField& field);

// Draws the field at the positions reached so far (one GL_QUADS batch, sprite
// texture modulated by a depth-dimmed colour), then moves it by 0.0065 units per
// whole 10 ms step of sceneClock past starFieldLastUpdate. A particle that moves
// past the eye (z > 0) respawns at z = -4 with two demoRand draws. A scene clock
// below starFieldLastUpdate (a new scene whose clock starts again) only resets
// starFieldLastUpdate to it, so the field flies from that scene's next frame.
// Expects identity matrices; pushes and pops its perspective on the current
// matrix and leaves the colour at the last particle's. `sprite` must not be null.
void drawStarField(unsigned sceneClock, StarField& field, const GLWrapper::Texture* sprite);
