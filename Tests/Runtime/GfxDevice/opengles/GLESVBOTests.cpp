/*
 * Checks the device's vertex buffers from filling to drawing on OpenGL ES 1.1. Vertex channels are
 * interleaved into a client copy; static buffers upload that copy into a GL buffer object, while
 * dynamic ones are drawn from client memory. Typically a test fills a buffer from a small mesh,
 * draws a rectangle, and looks at counted GL calls, frame statistics and pixels read back. A draw
 * needs index data first, and a buffer filled without a current context stays lost until Recreate.
 * Buffers made through the fixture are deleted by it after the test.
 */
#include "Platform/Shell/GLState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Tests/Runtime/GfxDevice/opengles/VertexTestMesh.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

namespace
{
const ColorRGBA32 kGLESVBOBlack(0, 0, 0, 255);
const ColorRGBA32 kGLESVBORed(255, 0, 0, 255);
const ColorRGBA32 kGLESVBOGreen(0, 255, 0, 255);
// These two channels take 12 + 4 = 16 bytes a vertex, the stride that many tests below count on.
const uint32_t kGLESVBOPositionsAndColors = kShaderChannelsVertex | kShaderChannelsColor;

class GLESVBOTest : public HeadlessPixelSpaceTest
{
protected:
    void TearDown() override
    {
        for (GLESVBO* vbo : buffers)
            device().DeleteVBO(vbo);
        // The vertex array test forces this capability on, and the record is global, so it is
        // cleared here for the tests that follow.
        gGraphicsCaps.hasVertexArrayObject = false;
    }

    // The fixture keeps the pointer and deletes the buffer in TearDown, so a test must not delete
    // it itself. The reference stays valid when more buffers are added, because the vector holds
    // pointers. The hint is set before any data arrives, since it decides whether a fill uploads
    // into GL.
    GLESVBO& NewBuffer(VBO::OptimizeHint hint = VBO::kHintStatic)
    {
        buffers.push_back(static_cast<GLESVBO*>(device().CreateVBO()));
        buffers.back()->SetVertexOptimizeHint(hint);
        return *buffers.back();
    }

    // A buffer of the mesh's positions and colours with the rectangle's triangle list.
    GLESVBO& RectangleBuffer(VertexTestMesh& mesh, VBO::OptimizeHint hint = VBO::kHintStatic)
    {
        GLESVBO& vbo = NewBuffer(hint);
        vbo.UpdateVertexData(mesh.Data(kGLESVBOPositionsAndColors));
        // The cast is needed only because the structure takes a pointer to non-const indices.
        vbo.UpdateIndexData(IndexBufferData{const_cast<uint16_t*>(kRectangleTriangles), 2, 6});
        return vbo;
    }

    // Draws all six indices, from byte 0 of the index data, as two triangles over vertices 0 to 3.
    // Channels named in `missing` are drawn as absent even if the buffer holds them.
    static void DrawTriangles(VBO& vbo, const ShadeForm::ChannelAssigns& channels,
                              uint32_t missing = 0)
    {
        vbo.Draw(channels, 0, 6, kPrimitiveTriangles, 2, 0, 4, missing, 0);
    }

    std::vector<GLESVBO*> buffers;
};

TEST_F(GLESVBOTest, InterleavesThePresentChannelsInOrderAndDropsTangents)
{
    VertexTestMesh mesh(0, 0, 1, 1, kGLESVBORed);
    struct Case
    {
        const char* name;
        uint32_t channels;
        int stride;
        int offsets[kShaderChannelCount];
    };
    // Offsets add up the sizes of the channels present, in channel order, and -1 marks an absent
    // one. Every channel gives 12 + 12 + 4 + 8 + 8 = 44 bytes. In the last case the second
    // coordinates directly follow positions and normals, at 24. The tangent slot is -1 even where
    // tangents were asked for.
    const Case cases[] = {
        {"positions and colours", kGLESVBOPositionsAndColors, 16, {0, -1, 12, -1, -1, -1}},
        {"every channel", kShaderChannelsAll, 44, {0, 12, 24, 28, 36, -1}},
        {"normals and second coordinates",
         kShaderChannelsVertex | kShaderChannelsNormal | kShaderChannelsTexCoord1 |
             kShaderChannelsTangent,
         32,
         {0, 12, -1, -1, 24, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GLESVBO& vbo = NewBuffer();
        const VertexBufferData source = mesh.Data(c.channels);
        vbo.UpdateVertexData(source);
        EXPECT_EQ(vbo.GetVertexStride(), c.stride);
        // Four vertices of one stride each, so 64 bytes for positions and colours; the tangents
        // add nothing.
        EXPECT_EQ(vbo.GetRuntimeMemorySize(), c.stride * 4);
        // A static buffer keeps its client copy after the upload, so the interleaved bytes can be
        // compared here.
        const uint8_t* copy = static_cast<const uint8_t*>(vbo.GetClientCopy());
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            // A static buffer keeps its channels as offsets into the GL buffer.
            const void* stored = vbo.GetStoredVertexData().channel[channel];
            // Absent channels are told apart by the table, not by the pointer: positions at offset
            // 0 are stored as a null pointer as well.
            if (c.offsets[channel] < 0)
            {
                EXPECT_EQ(stored, nullptr) << channel;
                continue;
            }
            EXPECT_EQ(reinterpret_cast<uintptr_t>(stored),
                      static_cast<uintptr_t>(c.offsets[channel]))
                << channel;
            const int size = VBO::GetChannelByteSize(channel);
            for (int vertex = 0; vertex < 4; ++vertex)
            {
                // The mesh keeps each channel in its own tightly packed array, so the source steps
                // by the channel's size and the copy by the whole stride. With every channel, the
                // colour of vertex 2 lies at 2 * 44 + 24 = 112 in the copy.
                const uint8_t* expected =
                    static_cast<const uint8_t*>(source.channel[channel]) + vertex * size;
                EXPECT_EQ(
                    std::memcmp(copy + vertex * c.stride + c.offsets[channel], expected, size), 0)
                    << "channel " << channel << " vertex " << vertex;
            }
        }
    }
}

TEST_F(GLESVBOTest, ACommonSourceStrideIsFollowedAndDynamicBuffersPointIntoTheClientCopy)
{
    // The padding makes the source stride 20 bytes while the packed stride is 16, so a copy that
    // used one stride for both sides would fail.
    struct Interleaved
    {
        Vector3f position;
        float padding;
        ColorRGBA32 color;
    };
    Interleaved vertices[3] = {{Vector3f(1, 2, 3), 0, ColorRGBA32(1, 2, 3, 4)},
                               {Vector3f(4, 5, 6), 0, ColorRGBA32(5, 6, 7, 8)},
                               {Vector3f(7, 8, 9), 0, ColorRGBA32(9, 10, 11, 12)}};
    VertexBufferData data;
    // A null channel pointer means the channel is absent, so every pointer is cleared before the
    // two in use are set.
    std::memset(&data, 0, sizeof(data));
    data.channel[kShaderChannelVertex] = &vertices[0].position;
    data.channel[kShaderChannelColor] = &vertices[0].color;
    data.stride = sizeof(Interleaved);
    data.vertexCount = 3;
    GLESVBO& vbo = NewBuffer(VBO::kHintDynamic);
    vbo.UpdateVertexData(data);
    const uint8_t* copy = static_cast<const uint8_t*>(vbo.GetClientCopy());
    // A dynamic buffer has no GL buffer to be relative to, so its channels are real addresses in
    // the client copy, not offsets.
    EXPECT_EQ(vbo.GetStoredVertexData().channel[kShaderChannelVertex], copy);
    EXPECT_EQ(vbo.GetStoredVertexData().channel[kShaderChannelColor], copy + 12);
    EXPECT_EQ(vbo.GetStoredVertexData().stride, 16);
    for (int vertex = 0; vertex < 3; ++vertex)
    {
        // The padding is dropped on the way: vertex 2 starts at byte 40 of the source and at byte
        // 32 of the copy.
        EXPECT_EQ(std::memcmp(copy + vertex * 16, &vertices[vertex].position, 12), 0) << vertex;
        EXPECT_EQ(std::memcmp(copy + vertex * 16 + 12, &vertices[vertex].color, 4), 0) << vertex;
    }
}

TEST_F(GLESVBOTest, ATangentChannelAddsNothingAndAnEqualSizeReusesTheClientCopy)
{
    VertexTestMesh mesh(0, 0, 1, 1, kGLESVBORed);
    GLESVBO& vbo = NewBuffer();
    vbo.UpdateVertexData(mesh.Data(kGLESVBOPositionsAndColors | kShaderChannelsTangent));
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 16 * 4);
    const void* copy = vbo.GetClientCopy();
    // Positions and first coordinates of 4 vertices: 80 bytes, like positions and colours of 5.
    VertexTestMesh five(0, 0, 1, 1, kGLESVBORed);
    // Only positions and colours get a fifth vertex, which is enough because the other channels of
    // this mesh are never asked for.
    five.positions.push_back(Vector3f());
    five.colors.push_back(kGLESVBORed);
    vbo.UpdateVertexData(mesh.Data(kShaderChannelsVertex | kShaderChannelsTexCoord0));
    // The address is taken after this fill because the size has just gone from 64 to 80 bytes. The
    // next fill needs 5 * 16 = 80 again, so the memory must stay in place although the layout and
    // vertex count differ.
    const void* reused = vbo.GetClientCopy();
    vbo.UpdateVertexData(five.Data(kGLESVBOPositionsAndColors));
    EXPECT_EQ(vbo.GetClientCopy(), reused);
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 80);
    EXPECT_NE(copy, nullptr);
}

TEST_F(GLESVBOTest, StaticBuffersUploadIntoGLAndDynamicOnesStayInClientMemory)
{
    VertexTestMesh mesh(8, 8, 24, 24, kGLESVBORed);
    // Upload statistics add up over a frame, so they start from zero before the one upload that is
    // measured.
    device().ResetFrameStats();
    {
        GLCallCounter calls;
        GLESVBO& vbo = RectangleBuffer(mesh);
        // One buffer name and one upload cover both the vertex and the index update, so the
        // indices do not get a GL buffer of their own.
        EXPECT_EQ(calls.Count("glGenBuffers"), 1) << calls.Summary();
        EXPECT_EQ(calls.Count("glBufferData"), 1);
        EXPECT_NE(vbo.GetGLBuffer(), 0u);
        EXPECT_FALSE(vbo.IsVertexBufferLost());
        EXPECT_EQ(device().GetFrameStats().GetStateStats().vboUploads, 1);
        // Four vertices of 16 bytes.
        EXPECT_EQ(device().GetFrameStats().GetStateStats().vboUploadBytes, 64);
        calls.Reset();
        vbo.UpdateVertexData(mesh.Data(kGLESVBOPositionsAndColors));
        // Filling again keeps the GL buffer's name and only replaces its contents.
        EXPECT_EQ(calls.Count("glGenBuffers"), 0);
        EXPECT_EQ(calls.Count("glBufferData"), 1);
        DrawTriangles(vbo, PositionsAndColors());
    }
    VertexTestMesh other(40, 40, 56, 56, kGLESVBOGreen);
    GLCallCounter calls;
    GLESVBO& dynamic = RectangleBuffer(other, VBO::kHintDynamic);
    EXPECT_EQ(calls.Count("glGenBuffers"), 0) << calls.Summary();
    EXPECT_EQ(calls.Count("glBufferData"), 0);
    EXPECT_EQ(dynamic.GetGLBuffer(), 0u);
    // Having no GL buffer is normal for a dynamic buffer and does not count as lost.
    EXPECT_FALSE(dynamic.IsVertexBufferLost());
    DrawTriangles(dynamic, PositionsAndColors());
    EXPECT_TRUE(PixelNear(headless.ReadPixel(16, 16), kGLESVBORed, 0));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(48, 48), kGLESVBOGreen, 0));
    // This pixel lies in the gap between the two rectangles, which end at 24 and start at 40.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(32, 32), kGLESVBOBlack, 0));
}

TEST_F(GLESVBOTest, TriangleListsAndStripsDrawTheirPixelsAndCountTheirTriangles)
{
    struct Case
    {
        const char* name;
        uint32_t topology;
        const uint16_t* indices;
        uint32_t indexCount;
    };
    const Case cases[] = {{"triangle list", kPrimitiveTriangles, kRectangleTriangles, 6},
                          {"strip", kPrimitiveTriangleStrip, kRectangleStrip, 4}};
    VertexTestMesh mesh(10, 20, 30, 50, kGLESVBORed);
    GLESVBO& vbo = RectangleBuffer(mesh);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
        // Both cases draw the same rectangle, so without the clear the pixels of the first would
        // satisfy the checks of the second.
        device().Clear(kGfxClearColor, black, 1.0F, 0);
        device().ResetFrameStats();
        vbo.UpdateIndexData(
            IndexBufferData{const_cast<uint16_t*>(c.indices), 2, static_cast<int>(c.indexCount)});
        // Seven is deliberately not the real triangle count, so the statistics below show which
        // number comes from the caller and which from the indices.
        vbo.Draw(PositionsAndColors(), 0, c.indexCount, c.topology, 7, 0, 4, 0, 0);
        // The rectangle covers 10..30 by 20..50. Samples just inside two opposite corners and at
        // the centre catch a missing triangle, and the two black ones lie just beyond the right
        // and upper edges.
        EXPECT_TRUE(PixelNear(headless.ReadPixel(12, 22), kGLESVBORed, 0));
        EXPECT_TRUE(PixelNear(headless.ReadPixel(28, 48), kGLESVBORed, 0));
        EXPECT_TRUE(PixelNear(headless.ReadPixel(20, 35), kGLESVBORed, 0));
        EXPECT_TRUE(PixelNear(headless.ReadPixel(32, 35), kGLESVBOBlack, 0));
        EXPECT_TRUE(PixelNear(headless.ReadPixel(20, 52), kGLESVBOBlack, 0));
        const GfxDeviceStats::DrawStats& stats = device().GetFrameStats().GetDrawStats();
        EXPECT_EQ(stats.calls, 1);
        EXPECT_EQ(stats.triangles, 7); // as reported by the caller
        // The list gives 6 / 3 = 2 triangles and the strip 4 - 2 = 2.
        EXPECT_EQ(stats.indexTriangles, 2);
        EXPECT_EQ(stats.vertices, 4);
    }
}

TEST_F(GLESVBOTest, AnIndexRangeDrawsFromItsFirstByteAndWithoutIndicesNothingIsDrawn)
{
    VertexTestMesh mesh(10, 10, 50, 50, kGLESVBORed);
    GLESVBO& vbo = NewBuffer();
    vbo.UpdateVertexData(mesh.Data(kGLESVBOPositionsAndColors));
    {
        GLCallCounter calls;
        DrawTriangles(vbo, PositionsAndColors());
        // With vertices but no indices the draw returns before touching GL at all.
        EXPECT_EQ(calls.Total(), 0) << calls.Summary();
    }
    vbo.UpdateIndexData(IndexBufferData{const_cast<uint16_t*>(kRectangleTriangles), 2, 6});
    // Only the second triangle (2, 1, 3): the upper right half.
    vbo.Draw(PositionsAndColors(), 6, 3, kPrimitiveTriangles, 1, 0, 4, 0, 0);
    // The range starts at byte 6, which skips three indices of two bytes and so the whole first
    // triangle. That leaves the lower left half black.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(45, 45), kGLESVBORed, 0));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(15, 15), kGLESVBOBlack, 0));
}

TEST_F(GLESVBOTest, ABufferFilledWithoutAContextIsLostDrawsNothingAndRecreatesItsStorage)
{
    VertexTestMesh mesh(10, 10, 50, 50, kGLESVBORed);
    GLESVBO& vbo = NewBuffer();
    // Without a current context the fill cannot reach GL, so the vertices exist only in the client
    // copy.
    ASSERT_TRUE(shell::GLContext::SetCurrentContext(nullptr));
    vbo.UpdateVertexData(mesh.Data(kGLESVBOPositionsAndColors));
    ASSERT_TRUE(shell::GLContext::SetCurrentContext(&headless.GetContext()));
    vbo.UpdateIndexData(IndexBufferData{const_cast<uint16_t*>(kRectangleTriangles), 2, 6});
    // The context is back and the indices are set, yet the buffer is still lost: only the vertex
    // upload counts, and nothing repeats it on its own.
    EXPECT_TRUE(vbo.IsVertexBufferLost());
    {
        GLCallCounter calls;
        DrawTriangles(vbo, PositionsAndColors());
        // Indices supplied by the caller do not help either, since the vertices are what is
        // lacking.
        vbo.DrawCustomIndexed(PositionsAndColors(), kRectangleTriangles, 6, kPrimitiveTriangles, 2,
                              0, 4, 4, 0, 0);
        EXPECT_EQ(calls.Total(), 0) << calls.Summary();
    }
    EXPECT_TRUE(PixelNear(headless.ReadPixel(30, 30), kGLESVBOBlack, 0));

    // Edits of a lost buffer go to its client copy, which Recreate uploads.
    VertexBufferData mapped;
    ASSERT_TRUE(vbo.MapVertexBuffer(mapped));
    ColorRGBA32* colors = static_cast<ColorRGBA32*>(mapped.channel[kShaderChannelColor]);
    // Colours lie 16 bytes apart among the positions, so the pointer advances in bytes. Plain
    // indexing would step by 4 and write over positions.
    for (int vertex = 0; vertex < 4; ++vertex)
        *reinterpret_cast<ColorRGBA32*>(reinterpret_cast<uint8_t*>(colors) + vertex * 16) =
            kGLESVBOGreen;
    vbo.UnmapVertexBuffer();
    GLCallCounter calls;
    vbo.Recreate();
    EXPECT_EQ(calls.Count("glGenBuffers"), 1) << calls.Summary();
    EXPECT_EQ(calls.Count("glBufferData"), 1);
    EXPECT_FALSE(vbo.IsVertexBufferLost());
    // Green pixels prove that the edited client copy was uploaded, not the red data of the first
    // fill.
    DrawTriangles(vbo, PositionsAndColors());
    EXPECT_TRUE(PixelNear(headless.ReadPixel(30, 30), kGLESVBOGreen, 0));
}

TEST_F(GLESVBOTest, MappingHandsOutTheClientCopyAndUnmappingUploadsIt)
{
    VertexTestMesh mesh(10, 10, 50, 50, kGLESVBORed);
    GLESVBO& vbo = RectangleBuffer(mesh);
    VertexBufferData mapped;
    ASSERT_TRUE(vbo.MapVertexBuffer(mapped));
    EXPECT_TRUE(vbo.IsVertexBufferMapped());
    // The mapped pointers lead into client memory even for a static buffer, whose stored channels
    // are offsets.
    EXPECT_EQ(mapped.channel[kShaderChannelVertex], vbo.GetClientCopy());
    EXPECT_EQ(mapped.stride, 16);
    uint8_t* colors = static_cast<uint8_t*>(mapped.channel[kShaderChannelColor]);
    for (int vertex = 0; vertex < 4; ++vertex)
        std::memcpy(colors + vertex * mapped.stride, &kGLESVBOGreen, 4);
    // Counting starts after the writes, so the single upload seen belongs to the unmapping.
    GLCallCounter calls;
    vbo.UnmapVertexBuffer();
    EXPECT_FALSE(vbo.IsVertexBufferMapped());
    EXPECT_EQ(calls.Count("glBufferData"), 1) << calls.Summary();
    DrawTriangles(vbo, PositionsAndColors());
    EXPECT_TRUE(PixelNear(headless.ReadPixel(30, 30), kGLESVBOGreen, 0));
}

TEST_F(GLESVBOTest, TheSameChannelsTwiceEnableNoArrayAndMissingChannelsStayUnbound)
{
    VertexTestMesh mesh(10, 10, 50, 50, kGLESVBORed);
    GLESVBO& vbo = RectangleBuffer(mesh);
    {
        GLCallCounter calls;
        DrawTriangles(vbo, PositionsAndColors());
        // One array for positions and one for colours.
        EXPECT_EQ(calls.Count("glEnableClientState"), 2) << calls.Summary();
        calls.Reset();
        DrawTriangles(vbo, PositionsAndColors());
        // The enabled arrays are remembered between draws, but the pointers are given to GL again
        // each time.
        EXPECT_EQ(calls.Count("glEnableClientState"), 0) << calls.Summary();
        EXPECT_EQ(calls.Count("glVertexPointer"), 1);
        EXPECT_EQ(calls.Count("glColorPointer"), 1);
    }
    // Without the colour channel the colour array goes off and GL's current colour (white) shows.
    GLCallCounter calls;
    DrawTriangles(vbo, PositionsAndColors(), kShaderChannelsColor);
    // Only the colour array is switched off; the position array stays enabled as it was.
    EXPECT_EQ(calls.Count("glDisableClientState"), 1) << calls.Summary();
    EXPECT_EQ(calls.Count("glColorPointer"), 0);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(30, 30), ColorRGBA32(255, 255, 255, 255), 0));
}

TEST_F(GLESVBOTest, DirectlyWiredPassesKeepOneVertexArrayObjectPerSourceMask)
{
    // The capabilities confirm the extension by making an object: Mesa's OpenGL ES 1.1 names
    // GL_OES_vertex_array_object among its extensions but refuses its functions.
    const bool driverMakesObjects = gGraphicsCaps.hasVertexArrayObject;
    gGraphicsCaps.hasVertexArrayObject = true;
    VertexTestMesh mesh(10, 10, 50, 50, kGLESVBORed);
    GLESVBO& vbo = RectangleBuffer(mesh);
    // A second set of source channels, which needs an object of its own.
    ShadeForm::ChannelAssigns positionsOnly;
    positionsOnly.Bind(kShaderChannelVertex, kVertexCompVertex);
    {
        GLCallCounter calls;
        DrawTriangles(vbo, PositionsAndColors());
        // The first draw asks for an object and sets its pointers whichever way the driver
        // answers, so these counts are the same in both cases.
        EXPECT_EQ(calls.Count("glGenVertexArraysOES"), 1) << calls.Summary();
        EXPECT_EQ(calls.Count("glVertexPointer"), 1);
        EXPECT_TRUE(PixelNear(headless.ReadPixel(30, 30), kGLESVBORed, 0));
        calls.Reset();
        DrawTriangles(vbo, PositionsAndColors());
        if (driverMakesObjects)
        {
            // The object holds the bindings: bound, drawn, unbound.
            EXPECT_EQ(calls.Count("glGenVertexArraysOES"), 0) << calls.Summary();
            EXPECT_EQ(calls.Count("glVertexPointer"), 0);
            EXPECT_EQ(calls.Count("glBindVertexArrayOES"), 2);
        }
        else
        {
            // Without names from the driver the buffer keeps none and binds its arrays itself.
            EXPECT_EQ(vbo.GetVertexArrayObjectCount(), 0);
            EXPECT_EQ(calls.Count("glVertexPointer"), 1) << calls.Summary();
        }
        EXPECT_EQ(calls.Count("glEnableClientState"), 0);
        EXPECT_TRUE(PixelNear(headless.ReadPixel(30, 30), kGLESVBORed, 0));
        DrawTriangles(vbo, positionsOnly);
        // One object for positions with colours and one for positions alone.
        EXPECT_EQ(vbo.GetVertexArrayObjectCount(), driverMakesObjects ? 2 : 0);
    }
    // Outside the objects the default bindings are what the cache knows: a pass of the same
    // channels that is not directly wired sets its arrays up afresh and draws right.
    ShadeForm::ChannelAssigns crossed = PositionsAndColors();
    // Feeding the first texture coordinate from the second component means the pass no longer maps
    // each channel straight to its own slot, so it may not use a vertex array object.
    crossed.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord1);
    ASSERT_FALSE(crossed.IsDirectlyWired());
    {
        GLCallCounter calls;
        const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
        // Clears the rectangle drawn before, so that the red pixel below can only come from this
        // pass.
        device().Clear(kGfxClearColor, black, 1.0F, 0);
        DrawTriangles(vbo, crossed);
        EXPECT_EQ(calls.Count("glGenVertexArraysOES"), 0) << calls.Summary();
        EXPECT_EQ(calls.Count("glVertexPointer"), 1);
        EXPECT_TRUE(PixelNear(headless.ReadPixel(30, 30), kGLESVBORed, 0));
    }
    GLCallCounter calls;
    // The objects describe the old vertex data, so a refill discards both, and later draws have to
    // make new ones.
    vbo.UpdateVertexData(mesh.Data(kGLESVBOPositionsAndColors));
    EXPECT_EQ(calls.Count("glDeleteVertexArraysOES"), driverMakesObjects ? 2 : 0)
        << calls.Summary();
    EXPECT_EQ(vbo.GetVertexArrayObjectCount(), 0);
    // A driver that refuses the vertex array functions leaves GL errors behind, which would
    // otherwise show up in a later error check.
    shell::ClearGLErrors();
}

TEST_F(GLESVBOTest, EveryLiveBufferIsInTheDeviceList)
{
    // The device may already own buffers, so the test compares with this count and not with zero.
    const size_t before = device().GetVBOList().size_slow();
    VBO* first = device().CreateVBO();
    VBO* second = device().CreateVBO();
    EXPECT_EQ(device().GetVBOList().size_slow(), before + 2);
    EXPECT_TRUE(first->GetListNode().IsInList());
    // These buffers were not made through NewBuffer, so the test has to delete them itself. Each
    // deletion must take exactly one entry off the list.
    device().DeleteVBO(first);
    EXPECT_EQ(device().GetVBOList().size_slow(), before + 1);
    device().DeleteVBO(second);
    EXPECT_EQ(device().GetVBOList().size_slow(), before);
}
} // namespace
