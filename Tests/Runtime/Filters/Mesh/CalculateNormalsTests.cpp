/*
 * Checks CalculateNormals on small meshes worked out by hand. Each case is copied into interleaved
 * vertices, the function reads positions and writes normals through strides, and the results are
 * compared with a tolerance. A normal is the normalised sum of the cross products of the triangles
 * around the vertex, so larger triangles weigh more, and a sum of zero stays zero.
 */
#include "Runtime/Filters/Mesh/MeshUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A position and its normal interleaved with a marker, as in a vertex buffer: the normals are
// written through a stride and must leave the markers alone.
struct Vertex
{
    Vector3f position;
    Vector3f normal;
    float marker;
};

// The tolerance allows for rounding in the square root and the division; the case name and vertex
// tell which entry of the table failed.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* name, int vertex)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << name << " vertex " << vertex;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << name << " vertex " << vertex;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << name << " vertex " << vertex;
}
} // namespace

TEST(CalculateNormalsTest, WeighsEachTriangleByItsAreaAndLeavesUnreachedVerticesZero)
{
    // In the fold, the two equal triangles face -z and -x, so the two vertices they share get (-1,
    // 0, -1) divided by the square root of 2.
    const float s = 1.0f / std::sqrt(2.0f);
    // Vertex 0 is shared by a large triangle facing +z (area 2) and a small one facing +x
    // (area 0.5): twice the areas along their normals sum to (1, 0, 4).
    const float mixedLength = std::sqrt(1.0f + 16.0f);
    // Three indices make a triangle, and the normals are listed one per position, also for
    // positions that no triangle uses.
    struct Case
    {
        const char* name;
        std::vector<Vector3f> positions;
        std::vector<uint32_t> triangles;
        std::vector<Vector3f> normals;
    };
    const Case cases[] = {
        {"one triangle, one unused vertex",
         {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(5, 5, 5)},
         {0, 1, 2},
         {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 0)}},
        {"a fold of two equal triangles",
         {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)},
         {0, 1, 2, 0, 3, 1},
         {Vector3f(-s, 0, -s), Vector3f(-s, 0, -s), Vector3f(0, 0, -1), Vector3f(-1, 0, 0)}},
        {"areas weigh",
         {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 1, 0),
          Vector3f(0, 0, 1)},
         {0, 1, 2, 0, 3, 4},
         {Vector3f(1 / mixedLength, 0, 4 / mixedLength), Vector3f(0, 0, 1), Vector3f(0, 0, 1),
          Vector3f(1, 0, 0), Vector3f(1, 0, 0)}},
        {"two faces that cancel",
         {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
         {0, 1, 2, 0, 2, 1},
         {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)}},
        {"a degenerate triangle",
         {Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)},
         {0, 1, 2},
         {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)}},
    };
    for (const Case& c : cases)
    {
        std::vector<Vertex> vertices;
        // The normals start as (9, 9, 9), so a vertex that is only skipped, not zeroed, fails.
        for (const Vector3f& position : c.positions)
            vertices.push_back(Vertex{position, Vector3f(9, 9, 9), 42.0f});
        const int count = static_cast<int>(vertices.size());
        // Both iterators step by the whole Vertex; a step of one Vector3f would run into the
        // normals and markers.
        CalculateNormals(StrideIterator<Vector3f>(&vertices[0].position, sizeof(Vertex)),
                         c.triangles.data(), count, static_cast<int>(c.triangles.size() / 3),
                         StrideIterator<Vector3f>(&vertices[0].normal, sizeof(Vertex)));
        for (int i = 0; i < count; ++i)
        {
            ExpectNear(vertices[i].normal, c.normals[i], c.name, i);
            EXPECT_EQ(vertices[i].marker, 42.0f) << c.name << " vertex " << i;
        }
    }
}
