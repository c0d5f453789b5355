#include "Runtime/GfxDevice/opengles/DynamicGLESVBO.h"
#include "Tests/Runtime/GfxDevice/opengles/VertexTestMesh.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ScopedAddressSpaceLimit.h"

#include <GLES/gl.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{
const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);
const uint32_t kPositionsAndColors = kShaderChannelsVertex | kShaderChannelsColor;

struct ChunkVertex
{
    Vector3f position;
    ColorRGBA32 color;
};

class DynamicVBOTest : public HeadlessPixelSpaceTest
{
protected:
    DynamicGLESVBO& Buffer() { return static_cast<DynamicGLESVBO&>(device().GetDynamicVBO()); }

    // Writes the rectangle's four vertices (strip order) into a chunk of the mode and draws it,
    // with the indices the mode reads.
    void DrawRectangle(DynamicVBO::RenderMode mode, float x0, float y0, float x1, float y1)
    {
        const VertexTestMesh mesh(x0, y0, x1, y1, kRed);
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(Buffer().GetChunk(kPositionsAndColors, 4, 6, mode, &vertices, &indices));
        ChunkVertex* out = static_cast<ChunkVertex*>(vertices);
        // Quads go around the rectangle; the other modes take the strip order.
        const int quadOrder[4] = {0, 1, 3, 2};
        for (int i = 0; i < 4; ++i)
        {
            const int source = mode == DynamicVBO::kDrawQuads ? quadOrder[i] : i;
            out[i] = ChunkVertex{mesh.positions[source], kRed};
        }
        uint32_t indexCount = 0;
        if (mode == DynamicVBO::kDrawIndexedTriangles)
        {
            std::memcpy(indices, kRectangleTriangles, sizeof(kRectangleTriangles));
            indexCount = 6;
        }
        else if (mode == DynamicVBO::kDrawIndexedTriangleStrip)
        {
            std::memcpy(indices, kRectangleStrip, sizeof(kRectangleStrip));
            indexCount = 4;
        }
        Buffer().ReleaseChunk(4, indexCount);
        Buffer().DrawChunk(PositionsAndColors(), 2);
    }
};

TEST_F(DynamicVBOTest, ChunksGrowTheMemoryToWhatTheyAskFor)
{
    struct Case
    {
        const char* name;
        uint32_t channels;
        uint32_t vertices;
        uint32_t indices;
        DynamicVBO::RenderMode mode;
        size_t vertexCapacity;
        size_t indexCapacity;
        bool handsOutIndices;
    };
    const Case cases[] = {
        {"within the first memory", kPositionsAndColors, 3, 6, DynamicVBO::kDrawIndexedTriangles,
         32768, 8096, true},
        {"no vertices", kPositionsAndColors, 0, 0, DynamicVBO::kDrawTriangleStrip, 32768, 8096,
         false},
        {"a multiple of eight", kShaderChannelsVertex, 3000, 0, DynamicVBO::kDrawTriangleStrip,
         36000, 8096, false},
        {"rounded up to a multiple of eight", kShaderChannelsVertex, 2731, 0,
         DynamicVBO::kDrawTriangleStrip, 32776, 8096, false},
        {"indices", kPositionsAndColors, 4, 5000, DynamicVBO::kDrawIndexedTriangleStrip, 32768,
         10000, true},
        {"strips read no indices", kPositionsAndColors, 4, 5000, DynamicVBO::kDrawTriangleStrip,
         32768, 8096, false},
        {"quads read the quad list", kPositionsAndColors, 4, 5000, DynamicVBO::kDrawQuads, 32768,
         8096, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device().InvalidateState();
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(
            Buffer().GetChunk(c.channels, c.vertices, c.indices, c.mode, &vertices, &indices));
        EXPECT_TRUE(Buffer().IsChunkTaken());
        EXPECT_NE(vertices, nullptr);
        EXPECT_EQ(indices != nullptr, c.handsOutIndices);
        EXPECT_EQ(Buffer().GetVertexCapacity(), c.vertexCapacity);
        EXPECT_EQ(Buffer().GetIndexCapacity(), c.indexCapacity);
        EXPECT_EQ(Buffer().GetChunkStride(),
                  static_cast<uint32_t>(CalculateVertexSize(c.channels)));
        Buffer().ReleaseChunk(0, 0);
        EXPECT_FALSE(Buffer().IsChunkTaken());
    }
}

TEST_F(DynamicVBOTest, AChunkWhoseMemoryCannotGrowIsRefusedAndDrawsNothing)
{
    struct Case
    {
        const char* name;
        uint32_t channels;
        uint32_t vertices;
        uint32_t indices;
    };
    // Every channel of 2^32 - 1 vertices, and 1.5 billion indices under a capped address space.
    const Case cases[] = {
        {"vertex memory", kShaderChannelsAll, 0xFFFFFFFFu, 6},
        {"index memory", kPositionsAndColors, 4, 1500000000u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device().InvalidateState();
        LogCapture log;
        void* vertices = nullptr;
        void* indices = nullptr;
        bool taken = true;
        {
            ScopedAddressSpaceLimit limit(size_t(512) << 20);
            taken = Buffer().GetChunk(c.channels, c.vertices, c.indices,
                                      DynamicVBO::kDrawIndexedTriangles, &vertices, &indices);
        }
        EXPECT_FALSE(taken);
        EXPECT_EQ(vertices, nullptr);
        EXPECT_EQ(indices, nullptr);
        EXPECT_FALSE(Buffer().IsChunkTaken());
        EXPECT_EQ(Buffer().GetIndexCapacity(), DynamicGLESVBO::kInitialIndexBytes);
        EXPECT_TRUE(log.Contains("Could not allocate memory"));
        GLCallCounter calls;
        Buffer().ReleaseChunk(4, 6);
        Buffer().DrawChunk(PositionsAndColors(), 2);
        EXPECT_EQ(calls.Total(), 0) << calls.Summary();
    }
}

TEST_F(DynamicVBOTest, TheReleasedCountsDecideWhetherAChunkIsDrawn)
{
    struct Case
    {
        const char* name;
        DynamicVBO::RenderMode mode;
        uint32_t vertices;
        uint32_t indices;
        int draws;
    };
    const Case cases[] = {
        {"no vertices", DynamicVBO::kDrawIndexedTriangles, 0, 6, 0},
        {"indexed without indices", DynamicVBO::kDrawIndexedTriangles, 4, 0, 0},
        {"indexed strip without indices", DynamicVBO::kDrawIndexedTriangleStrip, 4, 0, 0},
        {"a quad needs no indices", DynamicVBO::kDrawQuads, 4, 0, 1},
        {"a strip needs no indices", DynamicVBO::kDrawTriangleStrip, 4, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(Buffer().GetChunk(kPositionsAndColors, 4, 6, c.mode, &vertices, &indices));
        std::fill_n(static_cast<ChunkVertex*>(vertices), 4, ChunkVertex{Vector3f(), kRed});
        Buffer().ReleaseChunk(c.vertices, c.indices);
        GLCallCounter calls;
        Buffer().DrawChunk(PositionsAndColors(), 2);
        EXPECT_EQ(calls.Count("glDrawElements") + calls.Count("glDrawArrays"), c.draws)
            << calls.Summary();
    }
}

TEST_F(DynamicVBOTest, EveryRenderModeDrawsItsRectangle)
{
    struct Case
    {
        const char* name;
        DynamicVBO::RenderMode mode;
    };
    const Case cases[] = {{"indexed triangles", DynamicVBO::kDrawIndexedTriangles},
                          {"strip", DynamicVBO::kDrawTriangleStrip},
                          {"quads", DynamicVBO::kDrawQuads},
                          {"indexed strip", DynamicVBO::kDrawIndexedTriangleStrip}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
        device().Clear(kGfxClearColor, black, 1.0F, 0);
        device().ResetFrameStats();
        DrawRectangle(c.mode, 16, 8, 40, 56);
        EXPECT_TRUE(PixelNear(headless.ReadPixel(18, 10), kRed, 0));
        EXPECT_TRUE(PixelNear(headless.ReadPixel(38, 54), kRed, 0));
        EXPECT_TRUE(PixelNear(headless.ReadPixel(28, 30), kRed, 0));
        EXPECT_TRUE(PixelNear(headless.ReadPixel(44, 30), kBlack, 0));
        EXPECT_TRUE(PixelNear(headless.ReadPixel(28, 60), kBlack, 0));
        const GfxDeviceStats::DrawStats& stats = device().GetFrameStats().GetDrawStats();
        EXPECT_EQ(stats.calls, 1);
        EXPECT_EQ(stats.triangles, 2);
        EXPECT_EQ(stats.indexTriangles, 2);
        EXPECT_EQ(stats.vertices, 4);
    }
}

TEST_F(DynamicVBOTest, TheQuadListReachesItsLastQuad)
{
    const uint32_t quads = DynamicGLESVBO::kQuadCount;
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(Buffer().GetChunk(kPositionsAndColors, quads * 4, 0, DynamicVBO::kDrawQuads,
                                  &vertices, &indices));
    ChunkVertex* out = static_cast<ChunkVertex*>(vertices);
    // Every quad but the last collapses to a point; the last, vertices 65516 to 65519, is a
    // rectangle.
    std::fill(out, out + quads * 4, ChunkVertex{Vector3f(), kRed});
    ChunkVertex* last = out + (quads - 1) * 4;
    last[0] = ChunkVertex{Vector3f(20, 20, 0), kRed};
    last[1] = ChunkVertex{Vector3f(20, 44, 0), kRed};
    last[2] = ChunkVertex{Vector3f(44, 44, 0), kRed};
    last[3] = ChunkVertex{Vector3f(44, 20, 0), kRed};
    Buffer().ReleaseChunk(quads * 4, 0);
    Buffer().DrawChunk(PositionsAndColors(), quads);
    EXPECT_TRUE(PixelNear(headless.ReadPixel(30, 30), kRed, 0));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(10, 30), kBlack, 0));
}

TEST_F(DynamicVBOTest, InvalidateStateDestroysTheBufferWithItsGrownMemory)
{
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(Buffer().GetChunk(kShaderChannelsVertex, 10000, 0, DynamicVBO::kDrawTriangleStrip,
                                  &vertices, &indices));
    Buffer().ReleaseChunk(0, 0);
    EXPECT_EQ(Buffer().GetVertexCapacity(), 120000u);
    device().InvalidateState();
    EXPECT_EQ(Buffer().GetVertexCapacity(), DynamicGLESVBO::kInitialVertexBytes);
}
} // namespace
