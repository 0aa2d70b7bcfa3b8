// Records what a drawing call emits, with GL_FEEDBACK render mode: the exact
// window-space vertices (3D, colour, texture coordinate) of every primitive.
#pragma once

#include <functional>
#include <vector>

struct FeedbackVertex {
    float x, y, z;    // window coordinates: pixels, depth 0..1
    float r, g, b, a; // colour after clamping
    float s, t, q, w; // texture coordinate (unused w: 4D texcoord)
};

struct FeedbackPrimitive {
    enum Kind { Point, Line, Polygon } kind;
    std::vector<FeedbackVertex> vertices;
};

// Runs `draw` in feedback mode (GL_3D_COLOR_TEXTURE) and returns the
// primitives that survived clipping and culling, in emission order. A GL_QUADS
// quad comes back as two triangles (v0, v1, v3) and (v1, v2, v3); a line loop
// as line segments. `capacity` is in floats.
std::vector<FeedbackPrimitive> captureFeedback(const std::function<void()>& draw,
                                               int capacity = 1 << 22);

// Window x/y of a normalised device coordinate in a viewport of the given size.
inline float ndcToWindowX(float x, int width) {
    return (x + 1.0f) * 0.5f * width;
}
inline float ndcToWindowY(float y, int height) {
    return (y + 1.0f) * 0.5f * height;
}
