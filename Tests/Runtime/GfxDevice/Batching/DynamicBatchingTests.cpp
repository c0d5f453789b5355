/*
 * Checks that small meshes are merged into one draw by transforming their vertices and rebasing
 * their indices on the CPU. The first two tests call TransformIndices and TransformVertices
 * directly and compare the bytes written, with guard values behind the output. The device tests go
 * through BeginDynamicBatching, one DynamicBatchMesh for each mesh and EndDynamicBatching, then
 * look at pixels, GL calls and statistics. They also cover a batch that cannot be started and
 * meshes that do not fit the one that was.
 */
#include "Runtime/GfxDevice/BatchGeometry.h"
#include "Tests/Runtime/GfxDevice/Batching/BatchingTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/ScopedAddressSpaceLimit.h"

#include <gtest/gtest.h>

namespace
{
typedef std::vector<uint16_t> Indices;

TEST(DynamicBatchingTest, IndicesAreRebasedOntoTheBatch)
{
    struct Case
    {
        const char* name;
        Indices source;
        uint32_t firstIndex;
        uint32_t firstVertex;
        uint32_t base;
        bool strip;
        Indices expected;
    };
    // An index becomes source - firstVertex + base, so 12 from vertex 10 with base 3 gives 12 - 10
    // + 3 = 5. A strip that follows another is preceded by two joining indices: the last one
    // already written, here 7, and its own first one, here 4. A strip of odd length repeats its
    // last index, so 4, 5, 6 becomes 4, 5, 6, 6 and the total stays even.
    const Case cases[] = {
        {"a list after a 4-vertex mesh", {0, 1, 2}, 0, 0, 4, false, {4, 5, 6}},
        {"a list from vertex 10 first in its batch",
         {10, 11, 12, 12, 11, 13},
         0,
         10,
         0,
         false,
         {0, 1, 2, 2, 1, 3}},
        {"an odd list", {12, 11, 10}, 0, 10, 3, false, {5, 4, 3}},
        {"from the second index", {9, 0, 1, 2}, 1, 0, 2, false, {2, 3, 4}},
        {"the first strip of a batch", {0, 1, 2, 3}, 0, 0, 0, true, {0, 1, 2, 3}},
        {"a later strip is joined", {0, 1, 2, 3}, 0, 0, 4, true, {7, 4, 4, 5, 6, 7}},
        {"an odd strip is padded", {5, 6, 7}, 0, 5, 4, true, {7, 4, 4, 5, 6, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One index written before, for the join; guards after what may be written.
        Indices buffer(1 + c.expected.size() + 4, 0xBEEF);
        buffer[0] = 7;
        // The source offset is given in bytes, two for each index, while the count is what remains
        // after the skipped indices. Output starts at element 1 so that a join can read the index
        // before it.
        const int written = TransformIndices(buffer.data() + 1, c.source.data(), 2 * c.firstIndex,
                                             static_cast<uint32_t>(c.source.size()) - c.firstIndex,
                                             c.firstVertex, c.base, c.strip);
        ASSERT_EQ(written, static_cast<int>(c.expected.size()));
        EXPECT_EQ(Indices(buffer.begin() + 1, buffer.begin() + 1 + written), c.expected);
        EXPECT_EQ(Indices(buffer.begin() + 1 + written, buffer.end()), Indices(4, 0xBEEF));
    }
}

TEST(DynamicBatchingTest, InterleavedAndSeparateVerticesAreTransformedAlike)
{
    VertexTestMesh mesh(1, 2, 3, 4, ColorRGBA32(10, 20, 30, 40));
    Matrix4x4f matrix = Translation(100, 200);
    matrix[0] = 2.0F; // x doubled: normals and tangents follow, unnormalised
    // The masks move the colour and tangent to different offsets in the vertex, or leave them out,
    // so that a wrong offset shows up in at least one of them.
    const uint32_t masks[] = {kShaderChannelsVertex, kPositionsAndColors,
                              kShaderChannelsAll & ~kShaderChannelsTangent, kShaderChannelsAll};
    for (uint32_t mask : masks)
    {
        SCOPED_TRACE(::testing::Message() << "channels " << mask);
        const VertexBufferData separate = mesh.Data(mask);
        const InterleavedVertices interleaved(separate);
        const int size = GetTransformedVertexSize(separate);
        EXPECT_EQ(size, CalculateVertexSize(mask));
        // Room for three vertices plus eight guard bytes.
        std::vector<uint8_t> fromSeparate(size * 3 + 8, 0xCD);
        std::vector<uint8_t> fromInterleaved(size * 3 + 8, 0xCD);
        // Starts at vertex 1 and takes three, so a start that was ignored would show in the first
        // position read below.
        EXPECT_EQ(TransformVertices(fromSeparate.data(), matrix, separate, 1, 3), 3);
        EXPECT_EQ(TransformVertices(fromInterleaved.data(), matrix, interleaved.data, 1, 3), 3);
        // The whole buffers are compared, so the guard bytes have to agree as well.
        EXPECT_EQ(fromSeparate, fromInterleaved);
        float first[3];
        std::memcpy(first, fromSeparate.data(), sizeof(first));
        // x is 1 * 2 + 100 = 102 and y is 4 + 200 = 204.
        EXPECT_EQ(first[0], 102.0F); // vertex 1: (1, 4)
        EXPECT_EQ(first[1], 204.0F);
        EXPECT_EQ(fromSeparate[size * 3], 0xCD);
        if (mask & kShaderChannelsColor)
        {
            // The colour follows the position of 12 bytes and, where there is one, the normal of
            // another 12.
            const int colorOffset = (mask & kShaderChannelsNormal) ? 24 : 12;
            EXPECT_EQ(std::memcmp(fromSeparate.data() + colorOffset, &mesh.colors[1], 4), 0);
        }
        if (mask & kShaderChannelsTangent)
        {
            // The tangent is the last channel, four floats in the final 16 bytes of the vertex.
            // Its x stays at 2 after the scaling, where a normalised one would be 1.
            float tangent[4];
            std::memcpy(tangent, fromSeparate.data() + size - 16, sizeof(tangent));
            EXPECT_EQ(tangent[0], 2.0F);
            EXPECT_EQ(tangent[3], -1.0F);
        }
    }
}

class DynamicBatchingDeviceTest : public BatchingTest
{
protected:
    // A red and a green rectangle, both of the same local shape, placed by their matrices.
    VertexTestMesh red{0, 0, 12, 12, kRed};
    VertexTestMesh green{0, 0, 12, 12, kGreen};
    // Red then covers 4 to 16 on both axes; green covers 30 to 42 in x and 20 to 32 in y.
    const Matrix4x4f redPlace = Translation(4, 4);
    const Matrix4x4f greenPlace = Translation(30, 20);

    // The first two points are the centres of the rectangles. The other two combine the x of one
    // with the y of the other, so they stay black only if each mesh kept its own matrix and
    // nothing was drawn between them.
    void ExpectTheTwoRectangles()
    {
        EXPECT_TRUE(PixelNear(headless.ReadPixel(10, 10), kRed, 2));
        EXPECT_TRUE(PixelNear(headless.ReadPixel(36, 26), kGreen, 2));
        EXPECT_TRUE(PixelNear(headless.ReadPixel(36, 10), kBlack, 2));
        EXPECT_TRUE(PixelNear(headless.ReadPixel(10, 26), kBlack, 2));
    }
};

TEST_F(DynamicBatchingDeviceTest, TwoBatchedMeshesDrawInOneCallWhatTwoSeparateDrawsDraw)
{
    struct Case
    {
        const char* name;
        bool interleaved;
        bool strip;
    };
    const Case cases[] = {
        {"separate arrays, list", false, false},
        {"interleaved, list", true, false},
        {"interleaved, strip", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        headless.SetUpPixelSpace();
        const InterleavedVertices redInterleaved(red.Data(kPositionsAndColors));
        const InterleavedVertices greenInterleaved(green.Data(kPositionsAndColors));
        const VertexBufferData redData =
            c.interleaved ? redInterleaved.data : red.Data(kPositionsAndColors);
        const VertexBufferData greenData =
            c.interleaved ? greenInterleaved.data : green.Data(kPositionsAndColors);
        const uint16_t* indices = c.strip ? kRectangleStrip : kRectangleTriangles;
        const uint32_t count = c.strip ? 4 : 6;
        GLCallCounter calls;
        // Two meshes need 8 vertices. Their indices take 6 + 6 = 12 as lists or 4 + 2 + 4 = 10 as
        // joined strips, so a limit of 16 covers both.
        ASSERT_TRUE(device().BeginDynamicBatching(PositionsAndColors(), kPositionsAndColors, 8, 16,
                                                  c.strip));
        device().DynamicBatchMesh(redPlace, redData, 0, 4, indices, 0, count);
        device().DynamicBatchMesh(greenPlace, greenData, 0, 4, indices, 0, count);
        device().EndDynamicBatching(kTransformNoScale, 4);
        EXPECT_EQ(calls.Count("glDrawElements"), 1) << calls.Summary();
        ExpectTheTwoRectangles();
        // Each round expects a single batch, so the statistics must not carry over from the round
        // before.
        EXPECT_EQ(Stats().batches, 1);
        EXPECT_EQ(Stats().batchedCalls, 2);
        EXPECT_EQ(Stats().batchedVertices, 8);
        // The strip's 10 indices include the two that join the rectangles, so the joining
        // triangles are counted too; the lists give two triangles for each rectangle.
        EXPECT_EQ(Stats().batchedTriangles, c.strip ? GetPrimitiveCount(10, true) : 4);
    }

    // The same picture drawn the plain way for comparison: one buffer and one world matrix for
    // each mesh, hence two draw calls.
    headless.SetUpPixelSpace();
    GLESVBO& redBuffer = NewBuffer(red.Data(kPositionsAndColors), kRectangleTriangles, 6);
    GLESVBO& greenBuffer = NewBuffer(green.Data(kPositionsAndColors), kRectangleTriangles, 6);
    GLCallCounter calls;
    for (auto [vbo, place] :
         {std::make_pair(&redBuffer, redPlace), std::make_pair(&greenBuffer, greenPlace)})
    {
        device().SetWorldMatrixAndType(place.GetPtr(), kTransformNoScale);
        vbo->Draw(PositionsAndColors(), 0, 6, kPrimitiveTriangles, 2, 0, 4, 0, 0);
    }
    EXPECT_EQ(calls.Count("glDrawElements"), 2);
    ExpectTheTwoRectangles();
}

TEST_F(DynamicBatchingDeviceTest, ARefusedChunkTakesNoMeshesAndDrawsNothing)
{
    LogCapture log;
    bool taken = true;
    {
        // 512 << 20 is 512 MiB, while 0xFFFFFFFF vertices would need about 4 GiB even at one byte
        // each, so the memory cannot be had. The limit ends with this block, so that the drawing
        // and reading below can allocate normally.
        ScopedAddressSpaceLimit limit(size_t(512) << 20);
        taken = device().BeginDynamicBatching(PositionsAndColors(), kShaderChannelsAll, 0xFFFFFFFFu,
                                              6, false);
    }
    EXPECT_FALSE(taken);
    GLCallCounter calls;
    // A caller may carry on after a refusal: adding a mesh and ending the batch must then make no
    // GL call at all.
    device().DynamicBatchMesh(redPlace, red.Data(kShaderChannelsAll), 0, 4, kRectangleTriangles, 0,
                              6);
    device().EndDynamicBatching(kTransformNoScale, 2);
    EXPECT_EQ(calls.Total(), 0) << calls.Summary();
    EXPECT_EQ(Stats().batches, 0);
    EXPECT_TRUE(PixelNear(headless.ReadPixel(10, 10), kBlack, 2));
}

TEST_F(DynamicBatchingDeviceTest, AMeshThatDoesNotFitItsBatchIsRefused)
{
    struct Case
    {
        const char* name;
        uint32_t mask;
        uint32_t maxVertices;
        uint32_t maxIndices;
        const char* error;
    };
    // Each mesh brings 4 vertices and 6 indices. The first fits the first two batches, but the
    // second would need 8 vertices where 6 are allowed, or 12 indices where 9 are. In the last
    // case the batch holds positions only, so the colours of both meshes make them differ from it.
    const Case cases[] = {
        {"too many vertices", kPositionsAndColors, 6, 12, "cannot take a mesh"},
        {"too many indices", kPositionsAndColors, 8, 9, "cannot take a mesh"},
        {"other channels", kShaderChannelsVertex, 8, 12, "channels differ"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        headless.SetUpPixelSpace();
        LogCapture log;
        ASSERT_TRUE(device().BeginDynamicBatching(PositionsAndColors(), c.mask, c.maxVertices,
                                                  c.maxIndices, false));
        device().DynamicBatchMesh(redPlace, red.Data(kPositionsAndColors), 0, 4,
                                  kRectangleTriangles, 0, 6);
        device().DynamicBatchMesh(greenPlace, green.Data(kPositionsAndColors), 0, 4,
                                  kRectangleTriangles, 0, 6);
        device().EndDynamicBatching(kTransformNoScale, 2);
        EXPECT_TRUE(log.Contains(c.error));
        // Only the green place is checked, because the red mesh is within the limits of the first
        // two cases.
        EXPECT_TRUE(PixelNear(headless.ReadPixel(36, 26), kBlack, 2));
    }
}
} // namespace
