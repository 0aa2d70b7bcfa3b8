// The .ebr mesh file: a mesh count, then per mesh its counts, a name,
// interleaved vertices (position, texture coordinates) and triangles.
#pragma once

#include "byte_io.h"

#include <string>

struct EbrVertex {
    float x, y, z; // model units
    float u, v;    // texture coordinates
};

// One mesh block as written, for the generator and for tests that build good
// and broken models.
struct EbrMesh {
    std::string name;
    std::vector<EbrVertex> vertices;
    std::vector<int32_t> indices; // three per triangle
};

Bytes encodeEbr(const std::vector<EbrMesh>& meshes);

// Parses `bytes` into `meshes`. Returns "" when every count, name and index
// fits the file and its arrays and no byte is left over, otherwise the fault.
std::string decodeEbr(const Bytes& bytes, std::vector<EbrMesh>& meshes);

// "" when the mesh is closed and consistently counter-clockwise seen from
// outside: every directed edge occurs once with its reverse once, and the
// enclosed signed volume is positive. Otherwise the fault.
std::string checkClosedOutward(const EbrMesh& mesh);
