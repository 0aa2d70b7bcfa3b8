// Fixed-function transform of the model scene, evaluated in double precision.
#include "scene_view.h"

#include "effects/model_scene_camera.h"

#include <cmath>

namespace {

struct Mat4 {
    double m[4][4]; // row-major: m[row][column], column vectors
};

Mat4 identity() {
    Mat4 r{};
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1;
    return r;
}

// With column vectors, a * b applies b first, so chains of these products read from right to left.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// The axis may have any length except zero, which would fill the matrix with NaN. Positive angles
// turn counterclockwise seen from the axis tip: 90 degrees about z takes (1, 0, 0) to (0, 1, 0).
Mat4 rotation(double degrees, double x, double y, double z) {
    double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    double n = std::sqrt(x * x + y * y + z * z);
    x /= n, y /= n, z /= n;
    Mat4 r = identity();
    r.m[0][0] = x * x * (1 - c) + c, r.m[0][1] = x * y * (1 - c) - z * s,
    r.m[0][2] = x * z * (1 - c) + y * s;
    r.m[1][0] = y * x * (1 - c) + z * s, r.m[1][1] = y * y * (1 - c) + c,
    r.m[1][2] = y * z * (1 - c) - x * s;
    r.m[2][0] = x * z * (1 - c) - y * s, r.m[2][1] = y * z * (1 - c) + x * s,
    r.m[2][2] = z * z * (1 - c) + c;
    return r;
}

Mat4 translation(double x, double y, double z) {
    Mat4 r = identity();
    r.m[0][3] = x, r.m[1][3] = y, r.m[2][3] = z;
    return r;
}

Mat4 lookAt(double ex, double ey, double ez) {
    // Centre at the origin, up (0, 1, 0).
    double f[3] = {-ex, -ey, -ez};
    double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& v : f)
        v /= fl;
    // Zero when the eye lies on the y axis, so the division by sl needs an eye off that axis.
    double s[3] = {-f[2], 0, f[0]}; // f x up
    double sl = std::sqrt(s[0] * s[0] + s[2] * s[2]);
    s[0] /= sl, s[2] /= sl;
    double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    Mat4 r = identity();
    for (int j = 0; j < 3; ++j) {
        r.m[0][j] = s[j];
        r.m[1][j] = u[j];
        // Negated so that points ahead of the eye get negative z; project() flips the sign back.
        r.m[2][j] = -f[j];
    }
    return r * translation(-ex, -ey, -ez);
}

const Mat4& placement() {
    using namespace modelSceneCamera;
    // Built once, on first use, as no part of it depends on the spin.
    static const Mat4 m = lookAt(eyeX, eyeY, eyeZ) * rotation(yTurnDegrees, 0, 1, 0) *
                          rotation(xTurnDegrees, 1, 0, 0) * translation(offsetX, offsetY, offsetZ);
    return m;
}

} // namespace

ModelSceneView::ModelSceneView(double spinDegrees) {
    // The spin is rightmost, so it turns the model about its own z axis before the offset moves
    // it.
    Mat4 m = placement() * rotation(spinDegrees, 0, 0, 1);
    // The fourth row stays 0 0 0 1 through rotations and translations, so it is dropped.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            modelView[i][j] = m.m[i][j];
}

ScenePoint ModelSceneView::project(double x, double y, double z) const {
    double e[3];
    for (int i = 0; i < 3; ++i)
        e[i] = modelView[i][0] * x + modelView[i][1] * y + modelView[i][2] * z + modelView[i][3];
    // Cotangent of half the vertical field of view: at 90 degrees f is 1, and eye-space (0, 5,
    // -10) gives depth 10 and ndcY 0.5.
    static const double f = 1 / std::tan(modelSceneCamera::fieldOfViewDegrees / 2 * M_PI / 180);
    static const double aspect = modelSceneCamera::aspect;
    // Zero or negative for points level with or behind the eye, where the NDC values mean nothing,
    // so check eyeDepth first.
    double depth = -e[2];
    return {f / aspect * e[0] / depth, f * e[1] / depth, depth};
}
