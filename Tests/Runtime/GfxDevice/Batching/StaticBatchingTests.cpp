/*
 * Checks that sub-meshes sharing one vertex buffer are drawn together by stitching their indices,
 * with the vertices left where they are. The first test runs AppendMeshIndices alone. The device
 * tests call BeginStaticBatching, StaticBatchMesh for each sub-mesh and EndStaticBatching, which
 * takes the buffer and the one matrix that applies to them all.
 */
#include "Runtime/GfxDevice/BatchGeometry.h"
#include "Tests/Runtime/GfxDevice/Batching/BatchingTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <gtest/gtest.h>

namespace
{
typedef std::vector<uint16_t> Indices;

TEST(StaticBatchingTest, AppendedMeshesAreStitchedIntoOneList)
{
    struct Case
    {
        const char* name;
        bool strip;
        std::vector<Indices> meshes;
        Indices expected;
    };
    // Strips are joined by repeating the last index written and the first of the next strip, as in
    // 3, 4 between 0 1 2 3 and 4 5 6 7 8. An odd strip also repeats its own last index: 0 1 2
    // becomes 0 1 2 2, so the next strip starts at an even position and its triangles keep their
    // facing.
    const Case cases[] = {
        {"lists are concatenated", false, {{0, 1, 2}, {3, 4, 5}}, {0, 1, 2, 3, 4, 5}},
        {"strips of 4 and 5: 4 + 2 + 5 + 1",
         true,
         {{0, 1, 2, 3}, {4, 5, 6, 7, 8}},
         {0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 8, 8}},
        {"an odd first strip keeps the winding",
         true,
         {{0, 1, 2}, {3, 4, 5, 6}},
         {0, 1, 2, 2, 2, 3, 3, 4, 5, 6}},
        {"an empty mesh adds nothing", true, {{0, 1, 2, 3}, {}}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Indices buffer(32, 0xFFFF);
        uint32_t count = 0;
        for (const Indices& mesh : c.meshes)
        {
            // The returned count is the position at which the next mesh is written.
            count = AppendMeshIndices(buffer.data(), count, mesh.data(),
                                      static_cast<uint32_t>(mesh.size()), c.strip);
            EXPECT_LE(count, 32u);
        }
        buffer.resize(count);
        EXPECT_EQ(buffer, c.expected);
    }
}

class StaticBatchingDeviceTest : public BatchingTest
{
};

// Two rectangles of one vertex buffer, each its own strip sub-mesh.
TEST_F(StaticBatchingDeviceTest, SubMeshesOfOneBufferAreDrawnWithOneDraw)
{
    VertexTestMesh red(4, 4, 20, 20, kRed);
    VertexTestMesh green(30, 4, 50, 20, kGreen);
    red.positions.insert(red.positions.end(), green.positions.begin(), green.positions.end());
    red.colors.insert(red.colors.end(), green.colors.begin(), green.colors.end());
    // Taken after the inserts, since growing the arrays can move them and leave earlier pointers
    // dangling.
    VertexBufferData vertices = red.Data(kPositionsAndColors);
    vertices.vertexCount = 8;
    const uint16_t strips[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    GLESVBO& vbo = NewBuffer(vertices, strips, 8);

    GLCallCounter calls;
    device().BeginStaticBatching(PositionsAndColors(), true);
    device().StaticBatchMesh(0, 4, strips, 0, 4);
    // The fourth argument is a byte offset: the second strip starts after 4 indices of 2 bytes.
    // Its vertices are 4 to 7.
    device().StaticBatchMesh(4, 4, strips, 8, 4);
    device().EndStaticBatching(vbo, Translation(0, 10), kTransformNoScale, 4, 0,
                               kPositionsAndColors);
    EXPECT_EQ(calls.Count("glDrawElements"), 1) << calls.Summary();
    // The matrix moves the rows from 4..20 to 14..30, so y = 22 is inside and y = 8, inside before
    // the move, is now empty.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(12, 22), kRed, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(40, 22), kGreen, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(25, 22), kBlack, 2)); // the joins draw nothing
    EXPECT_TRUE(PixelNear(headless.ReadPixel(12, 8), kBlack, 2));  // moved by the matrix
    EXPECT_EQ(Stats().batches, 1);
    EXPECT_EQ(Stats().batchedCalls, 2);
    EXPECT_EQ(Stats().batchedTriangles, GetPrimitiveCount(10, true));
    EXPECT_EQ(Stats().batchedVertices, 8);
}

TEST_F(StaticBatchingDeviceTest, ASubMeshThatWouldOverflowTheBatchIsRefused)
{
    VertexTestMesh mesh(4, 4, 20, 20, kRed);
    // Two short of the limit of 12288, so it would fit alone. After the first strip, even without
    // a join, 4 + 12286 = 12290 is too many.
    std::vector<uint16_t> many(GfxDevice::GetMaxStaticBatchIndices() - 2, 0);
    GLESVBO& vbo = NewBuffer(mesh.Data(kPositionsAndColors), kRectangleStrip, 4);
    LogCapture log;
    GLCallCounter calls;
    device().BeginStaticBatching(PositionsAndColors(), true);
    device().StaticBatchMesh(0, 4, kRectangleStrip, 0, 4);
    device().StaticBatchMesh(0, 4, many.data(), 0, static_cast<uint32_t>(many.size()));
    device().EndStaticBatching(vbo, Matrix4x4f::identity, kTransformNoScale, 2, 0,
                               kPositionsAndColors);
    EXPECT_TRUE(log.Contains("A static batch holds at most 12288 indices"));
    // The refusal costs only the second sub-mesh; the first is still drawn and counted.
    EXPECT_EQ(calls.Count("glDrawElements"), 1);
    EXPECT_EQ(Stats().batchedCalls, 1);
    EXPECT_TRUE(PixelNear(headless.ReadPixel(12, 12), kRed, 2));
}
} // namespace
