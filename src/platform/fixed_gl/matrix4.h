// 4 x 4 single-precision matrices of the fixed-function layer, column-major as
// OpenGL stores them, with the transforms OpenGL 1.1 and GLU define.
#pragma once

#include <cmath>

namespace fixedGl {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // identity

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
};

// a * b, in single precision as OpenGL's matrix stack multiplies.
inline Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.at(row, k) * b.at(k, column);
            product.at(row, column) = sum;
        }
    return product;
}

// A rotation of `degrees` about the axis (x, y, z); a zero axis gives identity.
inline Matrix4 rotation(float degrees, float x, float y, float z) {
    Matrix4 r;
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f)
        return r;
    x /= length;
    y /= length;
    z /= length;
    const float radians = static_cast<float>(degrees * M_PI / 180.0);
    const float s = std::sin(radians), c = std::cos(radians), k = 1.0f - c;
    r.at(0, 0) = x * x * k + c;
    r.at(0, 1) = x * y * k - z * s;
    r.at(0, 2) = x * z * k + y * s;
    r.at(1, 0) = y * x * k + z * s;
    r.at(1, 1) = y * y * k + c;
    r.at(1, 2) = y * z * k - x * s;
    r.at(2, 0) = x * z * k - y * s;
    r.at(2, 1) = y * z * k + x * s;
    r.at(2, 2) = z * z * k + c;
    return r;
}

inline Matrix4 translation(float x, float y, float z) {
    Matrix4 t;
    t.at(0, 3) = x;
    t.at(1, 3) = y;
    t.at(2, 3) = z;
    return t;
}

inline Matrix4 scaling(float x, float y, float z) {
    Matrix4 s;
    s.at(0, 0) = x;
    s.at(1, 1) = y;
    s.at(2, 2) = z;
    return s;
}

// glOrtho's matrix; the caller rejects equal bounds.
inline Matrix4 orthographic(double l, double r, double b, double t, double n, double f) {
    Matrix4 o;
    o.at(0, 0) = static_cast<float>(2.0 / (r - l));
    o.at(1, 1) = static_cast<float>(2.0 / (t - b));
    o.at(2, 2) = static_cast<float>(-2.0 / (f - n));
    o.at(0, 3) = static_cast<float>(-(r + l) / (r - l));
    o.at(1, 3) = static_cast<float>(-(t + b) / (t - b));
    o.at(2, 3) = static_cast<float>(-(f + n) / (f - n));
    return o;
}

// gluPerspective's matrix, worked out in double precision as GLU does; the
// caller rejects a zero aspect, depth range or field of view.
inline Matrix4 perspectiveMatrix(double fovyDegrees, double aspect, double n, double f) {
    const double halfAngle = fovyDegrees / 2.0 * M_PI / 180.0;
    const double cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    Matrix4 p;
    p.at(0, 0) = static_cast<float>(cotangent / aspect);
    p.at(1, 1) = static_cast<float>(cotangent);
    p.at(2, 2) = static_cast<float>((f + n) / (n - f));
    p.at(2, 3) = static_cast<float>(2.0 * f * n / (n - f));
    p.at(3, 2) = -1.0f;
    p.at(3, 3) = 0.0f;
    return p;
}

// gluLookAt's rotation (the translation by -eye follows it), in single
// precision as GLU computes it. A view direction along `up` gives a
// degenerate matrix, as in GLU.
inline Matrix4 lookAtRotation(float fx, float fy, float fz, float ux, float uy, float uz) {
    auto normalise = [](float& x, float& y, float& z) {
        const float length = std::sqrt(x * x + y * y + z * z);
        if (length == 0.0f)
            return;
        x /= length;
        y /= length;
        z /= length;
    };
    normalise(fx, fy, fz);
    // side = forward x up, then up = side x forward.
    float sx = fy * uz - fz * uy, sy = fz * ux - fx * uz, sz = fx * uy - fy * ux;
    normalise(sx, sy, sz);
    ux = sy * fz - sz * fy;
    uy = sz * fx - sx * fz;
    uz = sx * fy - sy * fx;
    Matrix4 l;
    l.at(0, 0) = sx;
    l.at(0, 1) = sy;
    l.at(0, 2) = sz;
    l.at(1, 0) = ux;
    l.at(1, 1) = uy;
    l.at(1, 2) = uz;
    l.at(2, 0) = -fx;
    l.at(2, 1) = -fy;
    l.at(2, 2) = -fz;
    return l;
}

// The inverse transpose of the upper-left 3 x 3 block, which turns normals
// into eye space; a singular block gives zeros.
inline void normalMatrix(const Matrix4& a, float out[9]) {
    const float m00 = a.at(0, 0), m01 = a.at(0, 1), m02 = a.at(0, 2);
    const float m10 = a.at(1, 0), m11 = a.at(1, 1), m12 = a.at(1, 2);
    const float m20 = a.at(2, 0), m21 = a.at(2, 1), m22 = a.at(2, 2);
    const float c00 = m11 * m22 - m12 * m21, c01 = m12 * m20 - m10 * m22,
                c02 = m10 * m21 - m11 * m20;
    const float c10 = m02 * m21 - m01 * m22, c11 = m00 * m22 - m02 * m20,
                c12 = m01 * m20 - m00 * m21;
    const float c20 = m01 * m12 - m02 * m11, c21 = m02 * m10 - m00 * m12,
                c22 = m00 * m11 - m01 * m10;
    const float determinant = m00 * c00 + m01 * c01 + m02 * c02;
    const float k = determinant == 0.0f ? 0.0f : 1.0f / determinant;
    // Column-major: the inverse's transpose holds the cofactors in place.
    const float cofactors[9] = {c00, c01, c02, c10, c11, c12, c20, c21, c22};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[column * 3 + row] = cofactors[row * 3 + column] * k;
}

} // namespace fixedGl
