// Writer and validating reader of the .ebr mesh file, and the closed-surface
// check that the generator's tests run on its model.
#include "ebr_format.h"

#include <algorithm>
#include <cmath>

// Meshes are turned into a flat byte stream and back, and a mesh's surface can be tested
// separately. The encoder takes its counts from the vectors, and the decoder walks the same field
// order with one cursor, checking each count against the bytes left before it sizes an array. The
// surface test subscripts vertices directly, so its indices must already be in range, as they are
// after a successful decode. Both checkers stop at the first fault and return its text.
Bytes encodeEbr(const std::vector<EbrMesh>& meshes) {
    Bytes out;
    platform::appendI32le(out, static_cast<int32_t>(meshes.size()));
    for (const EbrMesh& mesh : meshes) {
        platform::appendI32le(out, static_cast<int32_t>(mesh.vertices.size()));
        platform::appendI32le(out, static_cast<int32_t>(mesh.indices.size() / 3));
        platform::appendI32le(out, static_cast<int32_t>(mesh.name.size()));
        out.insert(out.end(), mesh.name.begin(), mesh.name.end());
        for (const EbrVertex& v : mesh.vertices)
            for (float f : {v.x, v.y, v.z, v.u, v.v})
                platform::appendF32le(out, f);
        for (int32_t i : mesh.indices)
            platform::appendI32le(out, i);
    }
    return out;
}

std::string decodeEbr(const Bytes& bytes, std::vector<EbrMesh>& meshes) {
    platform::ByteCursor in(bytes);
    const bool counted = in.left() >= 4;
    int32_t meshCount = in.i32();
    // Each mesh needs at least its 12-byte header, which bounds the count before the allocation
    // below: a count of 2 with 20 bytes left fails, as 24 > 20.
    if (!counted || meshCount < 0 || int64_t(meshCount) * 12 > int64_t(in.left()))
        return "bad mesh count";
    meshes.assign(static_cast<size_t>(meshCount), EbrMesh{});
    for (EbrMesh& mesh : meshes) {
        if (in.left() < 12)
            return "file ends inside a mesh header";
        int32_t vertexCount = in.i32();
        int32_t triangleCount = in.i32();
        int32_t nameLength = in.i32();
        if (vertexCount < 0 || triangleCount < 0 || nameLength < 0)
            return "negative count";
        // Summed in 64 bits because 20 times a large count would overflow 32. A 4-byte name, 3
        // vertices and 1 triangle need 4 + 60 + 12 = 76 bytes.
        int64_t size =
            int64_t(nameLength) + 20 * int64_t(vertexCount) + 12 * int64_t(triangleCount);
        if (size > int64_t(in.left()))
            return "file shorter than its counts announce";
        // The cursor's offset in the file, taken before the skip moves it past the name.
        size_t nameStart = bytes.size() - in.left();
        in.skip(nameLength);
        mesh.name.assign(bytes.begin() + nameStart, bytes.begin() + nameStart + nameLength);
        mesh.vertices.resize(static_cast<size_t>(vertexCount));
        for (EbrVertex& v : mesh.vertices) {
            v.x = in.f32();
            v.y = in.f32();
            v.z = in.f32();
            v.u = in.f32();
            v.v = in.f32();
            for (float f : {v.x, v.y, v.z, v.u, v.v})
                if (!std::isfinite(f))
                    return "non-finite vertex value";
        }
        mesh.indices.resize(3 * static_cast<size_t>(triangleCount));
        for (int32_t& i : mesh.indices) {
            i = in.i32();
            if (i < 0 || i >= vertexCount)
                return "vertex index out of range";
        }
    }
    if (in.left() != 0)
        return "bytes left over after the last mesh";
    return "";
}

std::string checkClosedOutward(const EbrMesh& mesh) {
    std::vector<uint64_t> edges;
    edges.reserve(mesh.indices.size());
    double volume = 0;
    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
        int32_t a = mesh.indices[k], b = mesh.indices[k + 1], c = mesh.indices[k + 2];
        if (a == b || b == c || a == c)
            return "degenerate triangle";
        // Packs a directed edge into one sortable key, start in the high half: 1 to 2 becomes
        // 0x0000000100000002.
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
            edges.push_back(uint64_t(uint32_t(from)) << 32 | uint32_t(to));
        const EbrVertex &p = mesh.vertices[a], &q = mesh.vertices[b], &r = mesh.vertices[c];
        // Signed volume of the tetrahedron from the origin to this triangle. Over a closed surface
        // the parts outside it cancel, wherever the origin lies.
        volume += (double(p.x) * (double(q.y) * r.z - double(q.z) * r.y) -
                   double(p.y) * (double(q.x) * r.z - double(q.z) * r.x) +
                   double(p.z) * (double(q.x) * r.y - double(q.y) * r.x)) /
                  6.0;
    }
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size(); ++i) {
        // Sorting has put equal keys side by side, so comparing neighbours finds every duplicate.
        if (i + 1 < edges.size() && edges[i + 1] == edges[i])
            return "directed edge used twice: inconsistent orientation or non-manifold";
        uint64_t reverse = edges[i] << 32 | edges[i] >> 32;
        if (!std::binary_search(edges.begin(), edges.end(), reverse))
            return "open edge: the surface is not closed";
    }
    // Meaningful only once the edges have proved the surface closed. A mesh without triangles also
    // ends here, with volume 0.
    if (volume <= 0)
        return "triangles face inward (clockwise seen from outside)";
    return "";
}
