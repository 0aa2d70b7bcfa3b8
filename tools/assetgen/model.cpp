// slimy.ebr: a trefoil knot of slime, a closed tube with swelling bulges and
// soft ripples, tilted on its spin axis and fitted into the model scene's view.
#include "assetgen.h"
#include "ebr_format.h"
#include "scene_view.h"

#include "effects/model_scene_camera.h"

#include <algorithm>
#include <cmath>

namespace {

// The mesh's density: the fewest vertices (each one sphere-mapped and
// transformed every frame on the CPU by a software renderer) that keep the
// outline within a pixel of a 480 x 40 mesh over the whole spin; the tube's
// round cross-section needs more vertices around than along.
constexpr int rings = 160;       // along the knot
constexpr int ringVertices = 40; // around the tube
// The grid the fit below samples the surface on: finer than the mesh and fixed,
// so the model's size and place do not hang on the mesh's density.
constexpr int fitRings = 480, fitRingVertices = 40;
constexpr double twoPi = 2 * M_PI;
// Share of the view's half-width and half-height that the model may reach at
// its widest over the whole spin.
constexpr double viewFill = 0.86;
// Spin angles over the scene's window of 20001..27000 ms (one sample per 50 ms).
constexpr int firstSpinMs = 20001, lastSpinMs = 27000, spinStepMs = 50;

struct V3 {
    double x, y, z;
};
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V3 normalised(V3 a) {
    return a * (1 / std::sqrt(dot(a, a)));
}
V3 rotateAbout(V3 v, V3 axis, double angle) {
    // Rodrigues' rotation of v about a unit axis.
    double c = std::cos(angle), s = std::sin(angle);
    return v * c + cross(axis, v) * s + axis * (dot(axis, v) * (1 - c));
}

// The (2, 3) torus knot, stretched in its height so it reads as a solid form
// from every side, then tilted 50 degrees so the spin shows it tumbling.
V3 knotPoint(double u) {
    double a = twoPi * u;
    double ring = 2 + std::cos(3 * a);
    V3 p{ring * std::cos(2 * a), ring * std::sin(2 * a), -1.4 * std::sin(3 * a)};
    double tilt = 50 * M_PI / 180;
    return {p.x, p.y * std::cos(tilt) - p.z * std::sin(tilt),
            p.y * std::sin(tilt) + p.z * std::cos(tilt)};
}

// Tube radius in knot units: swellings that travel along the knot, plus small
// ripples around it, all smooth so the sphere map slides over them cleanly.
double tubeRadius(double u, double angle) {
    double a = twoPi * u;
    double swell = 1 + 0.28 * std::sin(5 * a + 0.7) + 0.12 * std::sin(13 * a + 2.1);
    double ripple = 0.05 * std::sin(3 * angle + 9 * a) + 0.03 * std::sin(5 * angle - 17 * a + 1.0);
    return 0.42 * swell * (1 + ripple);
}

// Largest view extent of the points over the spin, and the mid height.
struct Extent {
    double halfWidth, halfHeight, middleY, nearest;
};

Extent measure(const std::vector<V3>& points, double scale, double lift) {
    Extent e{0, 0, 0, 1e30};
    double minY = 1e30, maxY = -1e30;
    for (int t = firstSpinMs; t <= lastSpinMs; t += spinStepMs) {
        ModelSceneView view(modelSceneCamera::spinDegrees(t));
        for (const V3& p : points) {
            ScenePoint s = view.project(p.x * scale, p.y * scale, p.z * scale + lift);
            e.halfWidth = std::max(e.halfWidth, std::abs(s.ndcX));
            minY = std::min(minY, s.ndcY);
            maxY = std::max(maxY, s.ndcY);
            e.nearest = std::min(e.nearest, s.eyeDepth);
        }
    }
    e.halfHeight = (maxY - minY) / 2;
    e.middleY = (maxY + minY) / 2;
    return e;
}

// Points of the tube's surface on a grid of `ringCount` rings along the knot
// and `perRing` points around the tube, ring after ring.
std::vector<V3> tubePoints(int ringCount, int perRing) {
    // Parallel-transport frame along the closed curve; the twist left over
    // after one loop is spread evenly so the tube closes without a seam.
    std::vector<V3> centre(ringCount), tangent(ringCount), normal(ringCount);
    for (int i = 0; i < ringCount; ++i) {
        double u = double(i) / ringCount, h = 1e-5;
        centre[i] = knotPoint(u);
        tangent[i] = normalised(knotPoint(u + h) - knotPoint(u - h));
    }
    V3 start = normalised(cross(tangent[0], V3{0, 0, 1}));
    V3 n = start;
    for (int i = 0; i <= ringCount; ++i) {
        V3 t = tangent[i % ringCount];
        n = normalised(n - t * dot(n, t));
        if (i < ringCount)
            normal[i] = n;
    }
    double twist = std::atan2(dot(cross(n, start), tangent[0]), dot(n, start));
    for (int i = 0; i < ringCount; ++i)
        normal[i] = rotateAbout(normal[i], tangent[i], twist * i / ringCount);

    std::vector<V3> points;
    points.reserve(size_t(ringCount) * perRing);
    for (int i = 0; i < ringCount; ++i) {
        V3 binormal = cross(tangent[i], normal[i]);
        for (int j = 0; j < perRing; ++j) {
            double angle = twoPi * j / perRing;
            double r = tubeRadius(double(i) / ringCount, angle);
            points.push_back(centre[i] +
                             (normal[i] * std::cos(angle) + binormal * std::sin(angle)) * r);
        }
    }
    return points;
}

} // namespace

Bytes makeModel() {
    // Fit: scale about the spin axis and lift along it until the model's widest
    // extent over the spin reaches viewFill of the view, centred in height.
    const std::vector<V3> fitPoints = tubePoints(fitRings, fitRingVertices);
    std::vector<V3> sample;
    for (size_t k = 0; k < fitPoints.size(); k += 7)
        sample.push_back(fitPoints[k]);
    double scale = 40, lift = -100;
    for (int iteration = 0; iteration < 12; ++iteration) {
        Extent e = measure(sample, scale, lift);
        lift -= e.middleY * 260; // about 260 model units per NDC unit of height at this depth
        scale *= std::pow(viewFill / std::max(e.halfWidth, e.halfHeight), 0.8);
    }

    const std::vector<V3> points = tubePoints(rings, ringVertices);
    EbrMesh mesh;
    mesh.name = "slime";
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < ringVertices; ++j) {
            const V3& p = points[size_t(i) * ringVertices + j];
            mesh.vertices.push_back({float(p.x * scale), float(p.y * scale),
                                     float(p.z * scale + lift), float(i) / rings,
                                     float(j) / ringVertices});
        }
    auto index = [](int i, int j) { return (i % rings) * ringVertices + j % ringVertices; };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < ringVertices; ++j) {
            // Around-the-tube direction crossed with along-the-knot points outward.
            mesh.indices.insert(mesh.indices.end(),
                                {index(i, j), index(i, j + 1), index(i + 1, j)});
            mesh.indices.insert(mesh.indices.end(),
                                {index(i, j + 1), index(i + 1, j + 1), index(i + 1, j)});
        }
    return encodeEbr({mesh});
}
