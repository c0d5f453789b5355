/*
 * Checks how immediate-mode vertices are gathered and drawn on OpenGL ES. The tests feed colours,
 * texture coordinates and positions to the device, then look at the result from several sides: the
 * GL calls seen by a GLCallCounter, the frame's draw statistics, and pixels read back from the
 * headless surface. Where the buffered vertices or the current attributes matter, Immediate()
 * gives read access to the device's own state. A counter sees the calls made during its lifetime,
 * so the place of its declaration decides what is counted.
 */
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace
{
const ColorRGBA32 kImmediateModeBlack(0, 0, 0, 255);
const ColorRGBA32 kImmediateModeRed(255, 0, 0, 255);
const ColorRGBA32 kImmediateModeBlue(0, 0, 255, 255);

class ImmediateModeTest : public HeadlessPixelSpaceTest
{
protected:
    const ImmediateModeGLES& Immediate() { return device().GetGLESState().immediate; }
};

// Triangles, quads and lines go out as 252 + 48 vertices; 252 divides by 2, 3 and 4, so no piece
// ends inside a primitive. The strip makes 250 triangles from its first 252 vertices and 48 from
// the next 50, which is the 298 an unsplit strip of 300 would give.
TEST_F(ImmediateModeTest, LongPrimitivesAreDrawnInPiecesOfWholePrimitives)
{
    struct Case
    {
        const char* name;
        GfxPrimitiveType type;
        int vertices;
        int drawnVertices;
        // Compared with stats.triangles, which counts a line as one (300 / 2 = 150) and a quad as
        // two (300 / 4 * 2 = 150).
        int primitives;
    };
    // A strip goes on from the last two vertices of each piece: 252 + (2 + 48) vertices.
    const Case cases[] = {{"triangles", kPrimitiveTriangles, 300, 300, 100},
                          {"strip", kPrimitiveTriangleStrip, 300, 302, 298},
                          {"quads", kPrimitiveQuads, 300, 300, 150},
                          {"lines", kPrimitiveLines, 300, 300, 150}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device().ResetFrameStats();
        GLCallCounter calls;
        device().ImmediateBegin(c.type);
        for (int i = 0; i < c.vertices; ++i)
            device().ImmediateVertex(static_cast<float>(i % 64), static_cast<float>(i / 64), 0.0F);
        // The full piece must be drawn while vertices are still arriving; ImmediateEnd then draws
        // the rest.
        EXPECT_EQ(calls.Count("glDrawArrays") + calls.Count("glDrawElements"), 1)
            << calls.Summary();
        device().ImmediateEnd();
        EXPECT_EQ(calls.Count("glDrawArrays") + calls.Count("glDrawElements"), 2);
        const GfxDeviceStats::DrawStats& stats = device().GetFrameStats().GetDrawStats();
        EXPECT_EQ(stats.calls, 2);
        EXPECT_EQ(stats.vertices, c.drawnVertices);
        EXPECT_EQ(stats.triangles, c.primitives);
        EXPECT_EQ(stats.drawTicks, 0u);
        EXPECT_EQ(Immediate().GetVertexCount(), 0);
    }
}

TEST_F(ImmediateModeTest, AStripSplitKeepsTheTrianglesAcrossTheSplit)
{
    // Vertices 0-249 collapse to a point; 250-253 make a rectangle whose two triangles need
    // vertices on both sides of the split after vertex 251.
    device().ImmediateBegin(kPrimitiveTriangleStrip);
    device().ImmediateColor(1.0F, 0.0F, 0.0F, 1.0F);
    for (int i = 0; i < 250; ++i)
        device().ImmediateVertex(0.0F, 0.0F, 0.0F);
    // This vertex and the next are the last of the first piece. The second piece has to begin with
    // copies of them to form the triangles (250, 251, 252) and (251, 252, 253).
    device().ImmediateVertex(10.0F, 10.0F, 0.0F);
    device().ImmediateVertex(10.0F, 50.0F, 0.0F);
    device().ImmediateVertex(50.0F, 10.0F, 0.0F);
    device().ImmediateVertex(50.0F, 50.0F, 0.0F);
    device().ImmediateEnd();
    // The two triangles meet on the line x + y = 60: (15, 20) lies in the first and (45, 40) in
    // the second, so losing either one shows. (55, 30) is past the right edge at x = 50.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(15, 20), kImmediateModeRed, 0));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(45, 40), kImmediateModeRed, 0));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(55, 30), kImmediateModeBlack, 0));
    // Collapsed triangles are counted too: 250 in the first piece and 2 in the second.
    EXPECT_EQ(device().GetFrameStats().GetDrawStats().triangles, 254 - 2);
}

TEST_F(ImmediateModeTest, TrianglesAndQuadsDrawInTheirVertexColours)
{
    device().ImmediateBegin(kPrimitiveTriangles);
    device().ImmediateColor(1.0F, 0.0F, 0.0F, 1.0F);
    device().ImmediateVertex(4.0F, 4.0F, 0.0F);
    device().ImmediateVertex(4.0F, 28.0F, 0.0F);
    device().ImmediateVertex(28.0F, 4.0F, 0.0F);
    device().ImmediateEnd();
    device().ImmediateBegin(kPrimitiveQuads);
    device().ImmediateColor(0.0F, 0.0F, 1.0F, 1.0F);
    device().ImmediateVertex(36.0F, 36.0F, 0.0F);
    device().ImmediateVertex(36.0F, 60.0F, 0.0F);
    device().ImmediateVertex(60.0F, 60.0F, 0.0F);
    device().ImmediateVertex(60.0F, 36.0F, 0.0F);
    device().ImmediateEnd();
    EXPECT_TRUE(PixelNear(headless.ReadPixel(8, 8), kImmediateModeRed, 0));
    // The triangle's long side is x + y = 32, so this point is outside it although inside its
    // bounding box.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(24, 24), kImmediateModeBlack, 0));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(48, 48), kImmediateModeBlue, 0));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(32, 48), kImmediateModeBlack, 0));
    const GfxDeviceStats::DrawStats& stats = device().GetFrameStats().GetDrawStats();
    EXPECT_EQ(stats.calls, 2);
    EXPECT_EQ(stats.triangles, 1 + 2);
    EXPECT_EQ(stats.vertices, 3 + 4);
    // The arrays are off again afterwards.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
}

TEST_F(ImmediateModeTest, AnEmptyPrimitiveDrawsNothing)
{
    device().ImmediateBegin(kPrimitiveTriangles);
    // Declared after ImmediateBegin, so the count holds just what ImmediateEnd does without
    // vertices.
    GLCallCounter calls;
    device().ImmediateEnd();
    EXPECT_EQ(calls.Total(), 0) << calls.Summary();
    EXPECT_EQ(device().GetFrameStats().GetDrawStats().calls, 0);
}

TEST_F(ImmediateModeTest, ColoursAreClampedAndTruncatedToBytes)
{
    struct Case
    {
        float value;
        uint8_t byte;
    };
    // 0.5 * 255 = 127.5 becomes 127 and 0.999 * 255 = 254.745 becomes 254, where rounding would
    // give 128 and 255. -2 and 7 must be clamped before the conversion, as their products do not
    // fit a byte.
    const Case cases[] = {{0.0F, 0},     {1.0F, 255}, {0.5F, 127},
                          {0.999F, 254}, {-2.0F, 0},  {7.0F, 255}};
    for (const Case& c : cases)
    {
        device().ImmediateColor(c.value, 1.0F, 0.0F, c.value);
        const uint8_t* color = Immediate().GetCurrentVertex().color;
        EXPECT_EQ(color[0], c.byte) << c.value;
        EXPECT_EQ(color[1], 255);
        EXPECT_EQ(color[2], 0);
        EXPECT_EQ(color[3], c.byte) << c.value;
    }
}

TEST_F(ImmediateModeTest, TextureCoordinatesGoToTheirUnitsAndABadUnitIsReported)
{
    device().ImmediateTexCoordAll(0.25F, 0.75F, 9.0F);
    for (int unit = 0; unit < kMaxSupportedTextureUnitsGLES; ++unit)
    {
        EXPECT_EQ(Immediate().GetCurrentVertex().texCoords[unit].x, 0.25F) << unit;
        EXPECT_EQ(Immediate().GetCurrentVertex().texCoords[unit].y, 0.75F) << unit;
    }
    struct Case
    {
        int unit;
        bool valid;
    };
    // 0 and 7 are the ends of the accepted range; 8 and -1 lie just outside it.
    const Case cases[] = {{0, true}, {7, true}, {8, false}, {-1, false}, {1000, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unit);
        LogCapture log;
        device().ImmediateTexCoord(c.unit, 0.5F, 0.125F, 0.0F);
        if (c.valid)
        {
            EXPECT_TRUE(log.Messages().empty());
            EXPECT_EQ(Immediate().GetCurrentVertex().texCoords[c.unit].y, 0.125F);
            continue;
        }
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].text, "Invalid unit for texcoord");
        EXPECT_NE(log.Console().find("Runtime/GfxDevice/opengles/GfxDeviceGLES"),
                  std::string::npos);
    }
    // The valid cases overwrote units 0 and 7. The units between them must still hold the value
    // from ImmediateTexCoordAll, which shows that the refused calls did not land there.
    for (int unit = 1; unit < 7; ++unit)
        EXPECT_EQ(Immediate().GetCurrentVertex().texCoords[unit].y, 0.75F) << unit;
}

TEST_F(ImmediateModeTest, EveryVertexCopiesTheCurrentAttributes)
{
    device().ImmediateBegin(kPrimitiveLines);
    device().ImmediateColor(1.0F, 0.0F, 0.0F, 1.0F);
    device().ImmediateTexCoord(1, 0.5F, 0.5F, 0.0F);
    device().ImmediateVertex(1.0F, 2.0F, 3.0F);
    device().ImmediateColor(0.0F, 1.0F, 0.0F, 1.0F);
    device().ImmediateVertex(4.0F, 5.0F, 6.0F);
    // Two vertices are far below the split size, so they stay in the buffer and can be inspected.
    ASSERT_EQ(Immediate().GetVertexCount(), 2);
    EXPECT_EQ(Immediate().GetVertex(0).vertex.z, 3.0F);
    EXPECT_EQ(Immediate().GetVertex(0).color[0], 255);
    EXPECT_EQ(Immediate().GetVertex(1).color[0], 0);
    EXPECT_EQ(Immediate().GetVertex(1).color[1], 255);
    EXPECT_EQ(Immediate().GetVertex(1).texCoords[1].x, 0.5F);
    // Beginning again without ImmediateEnd drops the vertices still waiting.
    device().ImmediateBegin(kPrimitiveTriangles);
    EXPECT_EQ(Immediate().GetVertexCount(), 0);
}
} // namespace
