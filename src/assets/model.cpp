// Mesh model loading (.ebr), normals and drawing.
//
// .ebr layout, little-endian, no padding: int32 mesh count M, then M blocks of
// int32 V, int32 F, int32 L, L name bytes, V × (float x, y, z, u, v),
// F × (int32 i0, i1, i2).
#include "assets/model.h"

#include "platform/file_bytes.h"
#include "platform/services.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Mesh::Mesh(int vertexCount, int triangleCount)
    : vertexCount(vertexCount), triangleCount(triangleCount),
      positions(3 * static_cast<std::size_t>(vertexCount)),
      normals(3 * static_cast<std::size_t>(vertexCount)),
      texCoords(2 * static_cast<std::size_t>(vertexCount)),
      indices(3 * static_cast<std::size_t>(triangleCount)) {}

void Mesh::computeNormals() {
    std::fill(normals.begin(), normals.end(), 0.0f);
    auto position = [&](int i) {
        return Vec3{positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
    };
    for (int k = 0; k < triangleCount; ++k) {
        const int* corner = &indices[3 * static_cast<std::size_t>(k)];
        if (corner[0] < 0 || corner[0] >= vertexCount || corner[1] < 0 ||
            corner[1] >= vertexCount || corner[2] < 0 || corner[2] >= vertexCount)
            continue;
        const Vec3 p0 = position(corner[0]), p1 = position(corner[1]), p2 = position(corner[2]);
        const Vec3 n =
            cross({p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z});
        for (int c = 0; c < 3; ++c) {
            float* sum = &normals[3 * static_cast<std::size_t>(corner[c])];
            sum[0] += n.x;
            sum[1] += n.y;
            sum[2] += n.z;
        }
    }
    for (int v = 0; v < vertexCount; ++v) {
        float* n = &normals[3 * static_cast<std::size_t>(v)];
        const float squares = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
        const float length = std::sqrt(squares);
        if (length == 0.0f)
            continue; // stays (0, 0, 0) rather than 0 / 0
        n[0] /= length;
        n[1] /= length;
        n[2] /= length;
    }
}

namespace {

// Parses the whole file into `meshes`; on the first inconsistency returns the
// reason (and `meshes` may hold a partial result the caller discards).
std::string parseEbr(const std::vector<unsigned char>& bytes,
                     std::vector<std::unique_ptr<Mesh>>& meshes) {
    platform::ByteCursor in{bytes};
    if (in.left() < 4)
        return "file is shorter than its mesh count";
    const std::int32_t meshCount = in.i32();
    // Every mesh block holds at least its three 4-byte counts.
    if (meshCount < 0 || static_cast<std::uint64_t>(meshCount) * 12 > in.left())
        return "mesh count " + std::to_string(meshCount) + " does not fit the file";
    meshes.reserve(static_cast<std::size_t>(meshCount));
    for (std::int32_t i = 0; i < meshCount; ++i) {
        const std::string mesh = "mesh " + std::to_string(i) + ": ";
        if (in.left() < 12)
            return mesh + "file ends inside its counts";
        const std::int32_t v = in.i32(), f = in.i32(), l = in.i32();
        if (v < 0 || f < 0 || l < 0)
            return mesh + "negative count (V " + std::to_string(v) + ", F " + std::to_string(f) +
                   ", L " + std::to_string(l) + ")";
        const std::uint64_t need = static_cast<std::uint64_t>(l) + 20ull * v + 12ull * f;
        if (need > in.left())
            return mesh + "needs " + std::to_string(need) + " bytes, file has " +
                   std::to_string(in.left()) + " left";
        in.skip(static_cast<std::size_t>(l)); // the name is not kept

        auto m = std::make_unique<Mesh>(v, f);
        for (std::int32_t j = 0; j < v; ++j) {
            for (int c = 0; c < 3; ++c)
                m->positions[3 * static_cast<std::size_t>(j) + c] = in.f32();
            for (int c = 0; c < 2; ++c)
                m->texCoords[2 * static_cast<std::size_t>(j) + c] = in.f32();
        }
        for (int& index : m->indices) {
            index = in.i32();
            if (index < 0 || index >= v)
                return mesh + "index " + std::to_string(index) + " outside 0.." +
                       std::to_string(v - 1);
        }
        m->computeNormals();
        meshes.push_back(std::move(m));
    }
    return {};
}

void reportRejected(const char* fileName, const std::string& why) {
    platform::debugOutput((std::string(fileName) + ": rejected, " + why + "\n").c_str());
}

} // namespace

Model::Model(const char* fileName) {
    platform::FileProblem fileProblem = platform::FileProblem::none;
    const std::vector<unsigned char> bytes = platform::readWholeFile(fileName, fileProblem);
    // A file the user may not read cannot be opened either, though it is
    // there; the debug line says so beside the box.
    if (fileProblem == platform::FileProblem::denied)
        reportRejected(fileName, platform::describeFileProblem(fileProblem));
    if (fileProblem == platform::FileProblem::missing ||
        fileProblem == platform::FileProblem::denied) {
        platform::showMessageBox(nullptr, "Error: .ebr file not found", fileName);
        return;
    }
    // A path that is there but gives no bytes (a directory, a FIFO, a file too
    // large) is a file that does not hold whole meshes, not a missing one.
    std::vector<std::unique_ptr<Mesh>> loaded;
    std::string problem;
    if (fileProblem != platform::FileProblem::none) {
        problem = platform::describeFileProblem(fileProblem);
    } else {
        // The mesh arrays take about 1.6 times the file's size.
        try {
            problem = parseEbr(bytes, loaded);
        } catch (const std::bad_alloc&) {
            problem = "its meshes are too large for the memory left";
        }
    }
    if (!problem.empty()) {
        reportRejected(fileName, problem);
        return;
    }
    meshes = std::move(loaded);
    meshCount = static_cast<int>(meshes.size());
}

void Model::draw() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (const auto& mesh : meshes) {
        glVertexPointer(3, GL_FLOAT, 0, mesh->positions.data());
        glNormalPointer(GL_FLOAT, 0, mesh->normals.data());
        glTexCoordPointer(2, GL_FLOAT, 0, mesh->texCoords.data());
        glDrawElements(GL_TRIANGLES, 3 * mesh->triangleCount, GL_UNSIGNED_INT,
                       mesh->indices.data());
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
