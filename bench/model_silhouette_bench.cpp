// How far the model scene's knot outline moves when its mesh changes: draws a
// reference .ebr and one or more others as the show places them over the
// scene's spin, supersampled, and measures the distance between their
// contours (the outline against the background and where one part of the tube
// passes in front of another) in pixels of the show's 800 x 600 scene. Also
// prints the share of the 800 x 600 area each model covers.
//   usage: model_silhouette_bench REFERENCE.ebr OTHER.ebr [OTHER.ebr ...]
//   (on the 1024 x 768 offscreen context; a few seconds per file)
#include "assets/model.h"
#include "effects/model_scene.h"
#include "support/show_gl_state.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int sceneWidth = 800, sceneHeight = 600;
constexpr int supersample = 4; // sub-pixels per scene pixel along each axis
constexpr int width = sceneWidth * supersample, height = sceneHeight * supersample;
// The scene's time argument over its seven seconds (demo time minus 35000 ms).
constexpr int firstTime = 20001, lastTime = 27000, timeStep = 100;
// Eye-space depth steps (model units, about one scene pixel each at the knot's
// distance) between neighbouring sub-pixels that mark one part of the tube in
// front of another. A contour of one model counts where its step is clear; it
// is measured to the other's contours taken down to a small step, so that
// where two parts come close in depth and a contour fades out, a little more
// or less of it on one side is not taken for a moved outline. The steepest
// step within one surface, at its rim, is a few units.
constexpr float contourStep = 10.0f, faintContourStep = 2.0f;
constexpr float infinity = std::numeric_limits<float>::infinity();

// Eye-space depth of a window depth under the scene's projection (near 1, far
// 1900); infinity where nothing was drawn.
float eyeDepth(float windowDepth) {
    constexpr float nearPlane = 1.0f, farPlane = 1900.0f;
    if (windowDepth >= 1.0f)
        return infinity;
    const float ndc = 2.0f * windowDepth - 1.0f;
    return 2.0f * farPlane * nearPlane / (farPlane + nearPlane - ndc * (farPlane - nearPlane));
}

// Eye depths of the whole supersampled scene, drawn tile by tile into the
// window's lower-left 800 x 600, bottom row first.
std::vector<float> drawDepths(Model& model, int time) {
    std::vector<float> depths(static_cast<size_t>(width) * height);
    std::vector<float> tile(static_cast<size_t>(sceneWidth) * sceneHeight);
    for (int ty = 0; ty < supersample; ++ty)
        for (int tx = 0; tx < supersample; ++tx) {
            glViewport(-tx * sceneWidth, -ty * sceneHeight, width, height);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            applyModelSceneView(time);
            model.draw();
            glReadPixels(0, 0, sceneWidth, sceneHeight, GL_DEPTH_COMPONENT, GL_FLOAT, tile.data());
            for (int y = 0; y < sceneHeight; ++y)
                for (int x = 0; x < sceneWidth; ++x)
                    depths[static_cast<size_t>(ty * sceneHeight + y) * width + tx * sceneWidth +
                           x] = eyeDepth(tile[static_cast<size_t>(y) * sceneWidth + x]);
        }
    return depths;
}

// Sub-pixels on a contour: covered, with a 4-neighbour uncovered or more than
// `step` behind.
std::vector<char> contours(const std::vector<float>& depths, float step) {
    std::vector<char> on(depths.size(), 0);
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            const float d = depths[at];
            if (d == infinity)
                continue;
            for (size_t next : {at - 1, at + 1, at - width, at + width})
                if (depths[next] - d > step)
                    on[at] = 1;
        }
    return on;
}

// One row or column of the exact squared Euclidean distance transform, the
// lower envelope of the parabolas rooted at the finite entries of f (Felzenszwalb
// and Huttenlocher); `n` entries in and out, all infinite when f has none finite.
void distance1d(const float* f, float* out, int n, std::vector<int>& v, std::vector<float>& z) {
    int k = -1;
    for (int q = 0; q < n; ++q) {
        if (f[q] == infinity)
            continue;
        float s = -infinity;
        while (k >= 0) {
            const int p = v[k];
            s = ((f[q] + float(q) * q) - (f[p] + float(p) * p)) / (2.0f * float(q - p));
            if (s > z[k])
                break;
            --k;
        }
        ++k;
        v[k] = q;
        z[k] = k == 0 ? -infinity : s;
        z[k + 1] = infinity;
    }
    if (k < 0) {
        std::fill(out, out + n, infinity);
        return;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < float(q))
            ++k;
        const float dq = float(q - v[k]);
        out[q] = dq * dq + f[v[k]];
    }
}

// Squared distance of every sub-pixel to the nearest contour sub-pixel.
std::vector<float> squaredDistances(const std::vector<char>& on) {
    std::vector<float> grid(on.size());
    for (size_t i = 0; i < on.size(); ++i)
        grid[i] = on[i] ? 0.0f : infinity;
    const int longest = std::max(width, height);
    std::vector<float> line(longest), out(longest), z(longest + 1);
    std::vector<int> v(longest);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            line[y] = grid[static_cast<size_t>(y) * width + x];
        distance1d(line.data(), out.data(), height, v, z);
        for (int y = 0; y < height; ++y)
            grid[static_cast<size_t>(y) * width + x] = out[y];
    }
    for (int y = 0; y < height; ++y) {
        float* row = &grid[static_cast<size_t>(y) * width];
        distance1d(row, out.data(), width, v, z);
        std::copy(out.begin(), out.begin() + width, row);
    }
    return grid;
}

// Distances (scene pixels) from each contour sub-pixel of `from` to the
// nearest contour of the other model, given that model's squared distances.
void collectDistances(const std::vector<char>& from, const std::vector<float>& toSquared,
                      std::vector<float>& distances) {
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i])
            distances.push_back(std::sqrt(toSquared[i]) / supersample);
}

double coveredShare(const std::vector<float>& depths) {
    const auto covered =
        std::count_if(depths.begin(), depths.end(), [](float d) { return d != infinity; });
    return static_cast<double>(covered) / static_cast<double>(depths.size());
}

struct Comparison {
    std::string file;
    std::unique_ptr<Model> model;
    std::vector<float> distances; // every contour sub-pixel of both, all frames
    float worst = 0;
    int worstTime = 0;
    double shareSum = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: model_silhouette_bench REFERENCE.ebr OTHER.ebr [...]\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i)
        if (std::FILE* probe = std::fopen(argv[i], "rb")) {
            std::fclose(probe); // Model reports a missing file in a blocking message box
        } else {
            std::fprintf(stderr, "model_silhouette_bench: %s not found\n", argv[i]);
            return 1;
        }
    if (!sharedShowContext().ok())
        return 1;
    applyShowGlState(false);
    Model reference(argv[1]);
    std::vector<Comparison> others;
    for (int i = 2; i < argc; ++i)
        others.push_back({argv[i], std::make_unique<Model>(argv[i]), {}, 0, 0, 0});

    double referenceShareSum = 0;
    int frames = 0;
    for (int time = firstTime; time <= lastTime; time += timeStep, ++frames) {
        const std::vector<float> referenceDepths = drawDepths(reference, time);
        referenceShareSum += coveredShare(referenceDepths);
        const std::vector<char> referenceOn = contours(referenceDepths, contourStep);
        const std::vector<float> toReference =
            squaredDistances(contours(referenceDepths, faintContourStep));
        for (Comparison& other : others) {
            const std::vector<float> depths = drawDepths(*other.model, time);
            other.shareSum += coveredShare(depths);
            const size_t before = other.distances.size();
            collectDistances(contours(depths, contourStep), toReference, other.distances);
            collectDistances(referenceOn, squaredDistances(contours(depths, faintContourStep)),
                             other.distances);
            const float frameWorst =
                *std::max_element(other.distances.begin() + before, other.distances.end());
            if (frameWorst > other.worst) {
                other.worst = frameWorst;
                other.worstTime = time;
            }
        }
    }

    std::printf("contour distance to %s in scene pixels (800 x 600), %d frames, %dx "
                "supersampled; share of the 800 x 600 covered\n",
                argv[1], frames, supersample);
    std::printf("%-40s  %8s  %8s  %8s  %7s  %7s\n", "model", "p99", "p99.9", "max", "at time",
                "covered");
    std::printf("%-40s  %8s  %8s  %8s  %7s  %7.4f\n", argv[1], "", "", "", "",
                referenceShareSum / frames);
    for (Comparison& other : others) {
        std::vector<float>& d = other.distances;
        std::sort(d.begin(), d.end());
        auto at = [&d](double fraction) {
            return d[static_cast<size_t>(fraction * (d.size() - 1))];
        };
        std::printf("%-40s  %8.3f  %8.3f  %8.3f  %7d  %7.4f\n", other.file.c_str(), at(0.99),
                    at(0.999), other.worst, other.worstTime, other.shareSum / frames);
    }
    return 0;
}
