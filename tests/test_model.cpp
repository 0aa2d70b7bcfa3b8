// Mesh model: .ebr loading, normals, drawing, and rejection of broken files.
#include "assets/model.h"
#include "platform/offscreen_context.h"
#include "support/asset_files.h"
#include "support/gl_feedback.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Tests write small .ebr files into a scratch directory, load them through the Model constructor,
// and check the mesh arrays, the triangles that draw() emits in feedback mode, or the text on
// stderr. One offscreen GL context is made before the first test and deleted after the last, so
// tests share its GL state, while each test gets its own fixture object and ScratchDir. Loading
// failures are judged by an empty model that still accepts draw(), not by an exception.
class ModelTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // No display: the missing-file box must not wait for a click.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // The 64 x 64 size fixes the window coordinates the drawing test expects: NDC x becomes (x
        // + 1) * 32.
        context = new platform::OffscreenContext(64, 64);
    }
    static void TearDownTestSuite() { delete context; }
    // A fatal failure in SetUp makes gtest skip the test body, so no GL call runs without a
    // working context.
    void SetUp() override { ASSERT_TRUE(context->ok()); }

    static platform::OffscreenContext* context;
    ScratchDir dir;
};
platform::OffscreenContext* ModelTest::context = nullptr;

// (0,0,0) (1,0,0) (0,1,0): counter-clockwise seen from +z.
const EbrMesh unitTriangle{
    "abcd", {{0, 0, 0, 0.1f, 0.2f}, {1, 0, 0, 0.3f, 0.4f}, {0, 1, 0, 0.5f, 0.6f}}, {0, 1, 2}};

// Normals are packed three floats to a vertex, so vertex 3 is read from elements 9 to 11. The
// trace names the vertex when a component is off.
void expectNormal(const Mesh& mesh, int vertex, float x, float y, float z) {
    SCOPED_TRACE("vertex " + std::to_string(vertex));
    EXPECT_NEAR(mesh.normals[3 * vertex], x, 1e-6f);
    EXPECT_NEAR(mesh.normals[3 * vertex + 1], y, 1e-6f);
    EXPECT_NEAR(mesh.normals[3 * vertex + 2], z, 1e-6f);
}

TEST_F(ModelTest, ReadsOneMeshWithNameFromA92ByteFile) {
    const auto bytes = encodeEbr({unitTriangle});
    // Mesh count 4, three counts 12, name 4, three vertices of 20 and three indices of 4 bytes: 92
    // in all.
    ASSERT_EQ(bytes.size(), 92u);
    writeFile(dir.path("one.ebr"), bytes);

    Model model(dir.path("one.ebr").c_str());
    ASSERT_EQ(model.meshCount, 1);
    ASSERT_EQ(model.meshes.size(), 1u);
    const Mesh& mesh = *model.meshes[0];
    EXPECT_EQ(mesh.vertexCount, 3);
    EXPECT_EQ(mesh.triangleCount, 1);
    // The five floats of a vertex are split, three into positions and two into texCoords. Exact
    // equality holds because loading must not alter them.
    EXPECT_EQ(mesh.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(mesh.texCoords, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2}));
    for (int v = 0; v < 3; ++v)
        expectNormal(mesh, v, 0, 0, 1);
}

TEST_F(ModelTest, LargerTrianglesWeighMoreAndUnusedVerticesGetZeroNormals) {
    // Name length 0; vertex 0 is shared by the unit triangle (face normal
    // (0,0,1)) and a triangle of face normal (0,4,0); vertex 5 is unused.
    EbrMesh mesh{"",
                 {{0, 0, 0, 0, 0},
                  {1, 0, 0, 0, 0},
                  {0, 1, 0, 0, 0},
                  {0, 0, 2, 0, 0},
                  {2, 0, 0, 0, 0},
                  {5, 5, 5, 0, 0}},
                 {0, 1, 2, 0, 3, 4}};
    writeFile(dir.path("shared.ebr"), encodeEbr({mesh}));

    Model model(dir.path("shared.ebr").c_str());
    ASSERT_EQ(model.meshCount, 1);
    const Mesh& m = *model.meshes[0];
    // The unnormalised face normals add up to (0,4,1), whose length is sqrt(17), giving about (0,
    // 0.970, 0.243). Averaging unit normals instead would give 0.707 for both y and z.
    expectNormal(m, 0, 0, 4 / std::sqrt(17.0f), 1 / std::sqrt(17.0f));
    expectNormal(m, 1, 0, 0, 1);
    // Vertex 3 belongs to the larger triangle alone, so its sum (0,4,0) must come out with length
    // 1.
    expectNormal(m, 3, 0, 1, 0);
    // The sum for an unused vertex has length zero. Dividing by it would give NaN, which fails
    // this comparison.
    expectNormal(m, 5, 0, 0, 0);
}

TEST_F(ModelTest, DrawsEveryMeshInOrderAndLeavesClientArraysOff) {
    EbrMesh shifted = unitTriangle;
    // Moving the copy by -1 in x shifts it 32 pixels left, which tells the two meshes apart and
    // shows their order.
    for (EbrVertex& v : shifted.vertices)
        v.x -= 1;
    writeFile(dir.path("two.ebr"), encodeEbr({unitTriangle, shifted}));
    Model model(dir.path("two.ebr").c_str());
    ASSERT_EQ(model.meshCount, 2);

    const auto primitives = captureFeedback([&] { model.draw(); });
    ASSERT_EQ(primitives.size(), 2u);
    // NDC (0,0) (1,0) (0,1) in a 64 x 64 viewport, then the same moved by -1.
    const float expected[2][3][2] = {{{32, 32}, {64, 32}, {32, 64}}, {{0, 32}, {32, 32}, {0, 64}}};
    for (int p = 0; p < 2; ++p) {
        // Points at NDC -1 and 1 lie on the clip boundary and count as inside, so clipping adds no
        // vertices.
        ASSERT_EQ(primitives[p].vertices.size(), 3u);
        for (int v = 0; v < 3; ++v) {
            EXPECT_FLOAT_EQ(primitives[p].vertices[v].x, expected[p][v][0]);
            EXPECT_FLOAT_EQ(primitives[p].vertices[v].y, expected[p][v][1]);
        }
    }
    // Vertex 1 carries s = 0.3 in the file, so this ties the texture coordinates to the right
    // vertex.
    EXPECT_FLOAT_EQ(primitives[0].vertices[1].s, 0.3f);
    // An array left enabled would make later draw calls read through this model's pointers, even
    // after it is destroyed.
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY})
        EXPECT_FALSE(glIsEnabled(array));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ModelTest, MeshCountZeroGivesAnEmptyModelThatDrawsNothing) {
    writeFile(dir.path("empty.ebr"), encodeEbr({}));
    Model model(dir.path("empty.ebr").c_str());
    EXPECT_EQ(model.meshCount, 0);
    EXPECT_TRUE(captureFeedback([&] { model.draw(); }).empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ModelTest, MissingFileShowsTheBoxAndLeavesAnEmptyModel) {
    const std::string name = dir.path("slimy.ebr");
    // Capture must begin before the constructor, since loading and its error message happen there.
    testing::internal::CaptureStderr();
    Model model(name.c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(name + ": Error: .ebr file not found"), std::string::npos) << err;
    EXPECT_EQ(model.meshCount, 0);
    EXPECT_TRUE(captureFeedback([&] { model.draw(); }).empty());
}

// Most cases change one field or length of a valid file, so the named fault alone must cause the
// rejection. The 0x40000000 triangles need 12 bytes each, 3 * 2^32 in total, which wraps to 0 in
// 32 bits and would slip past a size check done at that width.
TEST_F(ModelTest, RejectsWholeFilesThatCannotDescribeAMesh) {
    const auto valid = encodeEbr({unitTriangle});
    // Offsets in the 92-byte file: M 0, V 4, F 8, L 12, name 16, vertices 20,
    // indices 80.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty file", {}},
        {"mesh count cut short", cutTo(valid, 3)},
        {"negative mesh count", withInt32(valid, 0, -1)},
        {"huge mesh count", withInt32(valid, 0, 0x7fffffff)},
        {"one mesh too many", withInt32(valid, 0, 2)},
        {"counts cut short", cutTo(valid, 12)},
        {"negative vertex count", withInt32(valid, 4, -3)},
        {"negative triangle count", withInt32(valid, 8, -1)},
        {"negative name length", withInt32(valid, 12, -4)},
        {"huge vertex count", withInt32(valid, 4, 0x7fffffff)},
        {"huge triangle count", withInt32(valid, 8, 0x40000000)},
        {"name longer than the file", withInt32(valid, 12, 1000)},
        {"last index cut short", cutTo(valid, 91)},
        {"index equal to the vertex count", withInt32(valid, 88, 3)},
        {"negative index", withInt32(valid, 80, -1)},
        {"bad second mesh after a good one",
         [&] {
             auto bytes = encodeEbr({unitTriangle, unitTriangle});
             // The last byte belongs to the second mesh's final index. Setting it to 0x7f makes
             // that index at least 127 in either byte order, while three vertices allow 0 to 2.
             bytes[bytes.size() - 1] = 0x7f;
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir.path("bad.ebr"), c.bytes);
        testing::internal::CaptureStderr();
        Model model(dir.path("bad.ebr").c_str());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(model.meshCount, 0);
        // In the two-mesh case the first mesh is valid, so this also proves that nothing read
        // before the fault is kept.
        EXPECT_TRUE(model.meshes.empty());
        EXPECT_NE(err.find("bad.ebr: rejected, "), std::string::npos) << err;
        // One newline means one line of output per rejected file.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(captureFeedback([&] { model.draw(); }).empty());
    }
}

} // namespace
