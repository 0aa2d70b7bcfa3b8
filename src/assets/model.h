// The mesh model: triangle meshes read from an .ebr file, smooth vertex normals
// computed at load time, drawn with client-side vertex arrays.
#pragma once

#include <memory>
#include <vector>

struct Vec3 {
    float x, y, z;
};

// a × b.
Vec3 cross(Vec3 a, Vec3 b);

class Mesh {
  public:
    // Sizes the four arrays for `vertexCount` vertices and `triangleCount`
    // triangles (both 0 or more); their contents are zero until filled.
    Mesh(int vertexCount, int triangleCount);

    // Smooth normals: each triangle adds its unnormalised face normal (length
    // twice its area) to its three corners, then every sum is scaled to unit
    // length. A vertex whose sum has length 0 (unused, or only in degenerate
    // triangles) gets (0, 0, 0). Triangles with an index outside 0 .. V - 1
    // are skipped.
    void computeNormals();

    int vertexCount;
    int triangleCount;
    std::vector<float> positions; // x, y, z per vertex
    std::vector<float> normals;   // unit x, y, z per vertex
    std::vector<float> texCoords; // u, v per vertex
    std::vector<int> indices;     // i0, i1, i2 per triangle, each in 0 .. V - 1
};

class Model {
  public:
    // Reads every mesh of the .ebr file and computes its normals. A file that
    // cannot be opened shows the box "Error: .ebr file not found" captioned
    // with the file name (one the user may not read also a line on the debug
    // output saying so); a file whose counts, name lengths or indices do not
    // fit its size is rejected whole with one line on the debug output. Either
    // way the model is left empty: it draws nothing and destroys safely.
    explicit Model(const char* fileName);
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Draws every mesh as indexed triangles (32-bit indices) from client
    // arrays of positions, normals and texture coordinates. Matrices,
    // texturing, colour and lighting are the caller's.
    void draw();

    int meshCount = 0;                         // meshes.size()
    std::vector<std::unique_ptr<Mesh>> meshes; // in file order
};
