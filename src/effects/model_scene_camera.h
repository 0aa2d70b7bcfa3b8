// The model scene's camera and the model's placement and spin: drawn with by
// the scene, and used by the model generator to fit the model into the view.
#pragma once

namespace modelSceneCamera {

// Perspective: vertical field of view (degrees), aspect, near and far planes.
// 1.333 rather than 4/3: the aspect the scene was composed with.
constexpr double fieldOfViewDegrees = 65.0;
constexpr float aspect = 1.333f;
constexpr double nearPlane = 1.0;
constexpr double farPlane = 1900.0;

// The eye, looking at the origin with (0, 1, 0) up.
constexpr double eyeX = 400.0, eyeY = 200.0, eyeZ = 100.0;

// The model's placement, applied in this order: a turn about y, a turn about
// x (degrees), a move; then the spin about the model's z axis.
constexpr float yTurnDegrees = 80.0f;
constexpr float xTurnDegrees = 260.0f;
constexpr float offsetX = 50.0f, offsetY = 0.0f, offsetZ = 110.0f;

// The spin (degrees) at the scene's time argument (ms): 70 degrees per
// second, from seconds held in single precision.
inline float spinDegrees(int timeMs) {
    const float seconds = static_cast<float>(timeMs / 1000.0);
    return 70.0f * seconds;
}

} // namespace modelSceneCamera
