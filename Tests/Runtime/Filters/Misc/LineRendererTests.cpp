/*
 * Checks the line renderer from its settings to its pixels: the stored form, when it belongs to
 * the scene, its bounds in world and local space, and the ribbon it draws. Changes made through
 * the setters are queued or marked dirty, so the scene tests run the renderer update before they
 * look for a line that should have joined. A line needs two points to have content; with fewer it
 * is not visible, leaves the scene and draws nothing. The drawing tests count the draw calls and
 * read single pixels back at world positions.
 */
#include "Runtime/Filters/Misc/LineRenderer.h"

#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Filters/Misc/RibbonTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kLineRendererRed(255, 0, 0, 255);
const ColorRGBA32 kLineRendererBlue(0, 0, 255, 255);

using LineRendererTest = RibbonSceneTest;
using LineRendererDrawTest = RibbonDrawTest;

// The line renderer's own fields as stored after the renderer part.
dynamic_array<unsigned char> OwnFields(const std::vector<Vector3f>& positions, float startWidth,
                                       float endWidth, ColorRGBA32 start, ColorRGBA32 end,
                                       bool worldSpace)
{
    // The layout is written out by hand, so a change in the order or size of a stored field makes
    // the comparison fail. Every field before the flag is made of four-byte values, so no padding
    // is needed between them, and the flag is a single byte at the end.
    ByteBuilder bytes;
    bytes.Int32(static_cast<int32_t>(positions.size()));
    for (const Vector3f& p : positions)
        bytes.Float(p.x).Float(p.y).Float(p.z);
    bytes.Float(startWidth).Float(endWidth);
    bytes.Int32(static_cast<int32_t>(start.GetUInt32()))
        .Int32(static_cast<int32_t>(end.GetUInt32()));
    bytes.UInt8(worldSpace ? 1 : 0);
    return bytes.Array();
}

bool EndsWith(const dynamic_array<unsigned char>& bytes, const dynamic_array<unsigned char>& tail)
{
    // The size check must come first: with a tail longer than the data, the subtraction would step
    // in front of the array.
    return bytes.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), bytes.end() - tail.size());
}

// --- settings and stored form ----------------------------------------------------------------

TEST_F(LineRendererTest, AResetLineIsTwoWhitePointsInWorldSpaceWithContent)
{
    // Produce gives an object straight from its constructor, so these are the values before a
    // reset: no points, transparent black and not visible. The line from MakeRenderer below shows
    // the values after one.
    LineRenderer& constructed = *static_cast<LineRenderer*>(
        Object::Produce(ClassID(LineRenderer), 0, kMemBaseObject, kCreateOnMainThread));
    EXPECT_FALSE(constructed.GetVisible());
    EXPECT_TRUE(constructed.GetPositions().empty());
    EXPECT_EQ(constructed.GetParameters().m_StartColor, ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(constructed.GetRendererType(), kRendererLine);
    DestroySingleObject(&constructed);

    LineRenderer& line = MakeRenderer<LineRenderer>("line");
    EXPECT_TRUE(line.GetVisible());
    EXPECT_TRUE(line.GetUseWorldSpace());
    EXPECT_EQ(line.GetPositions(),
              (std::vector<Vector3f>{Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 1.0F)}));
    EXPECT_EQ(line.GetParameters().startWidth, 1.0F);
    EXPECT_EQ(line.GetParameters().endWidth, 1.0F);
    EXPECT_EQ(line.GetParameters().m_StartColor, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(line.GetParameters().m_EndColor, ColorRGBA32(255, 255, 255, 255));
    // Being visible is not enough to be in the scene; the line joins it in this update.
    Renderer::UpdateAllRenderers();
    EXPECT_TRUE(line.IsInScene());
}

TEST_F(LineRendererTest, TheStoredFormFollowsTheRendererPartAndReadsBack)
{
    LineRenderer& line = MakeRenderer<LineRenderer>("line");
    // A reset line has two points, so index 2 exists once the count is raised.
    line.SetVertexCount(3);
    line.SetPosition(2, Vector3f(1.0F, 2.0F, 3.0F));
    line.SetWidth(0.5F, 2.0F);
    line.SetColors(ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F), ColorRGBAf(0.0F, 0.0F, 1.0F, 0.5F));
    line.SetUseWorldSpace(false);
    const dynamic_array<unsigned char> bytes = WriteObject(line, kTransferCloning);
    // The alpha of 0.5 is 127.5 in bytes and is stored as 128.
    const ColorRGBA32 halfBlue(0, 0, 255, 128);
    EXPECT_TRUE(EndsWith(
        bytes, OwnFields(line.GetPositions(), 0.5F, 2.0F, kLineRendererRed, halfBlue, false)));

    // The new line starts with the reset values, which differ from the stored points, end width,
    // end colour and flag, so each check below depends on the read.
    LineRenderer& loaded = MakeRenderer<LineRenderer>("loaded");
    EXPECT_EQ(ReadObject(loaded, bytes, kTransferCloning), bytes.size());
    loaded.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(loaded.GetPositions(), line.GetPositions());
    EXPECT_EQ(loaded.GetParameters().endWidth, 2.0F);
    EXPECT_EQ(loaded.GetParameters().m_EndColor, halfBlue);
    EXPECT_FALSE(loaded.GetUseWorldSpace());
    EXPECT_TRUE(loaded.GetVisible());

    const TypeTree tree = DescribeObject(line);
    const std::vector<std::pair<std::string, std::string>> fields = ChildNames(tree);
    // Guards the step back by three from the end in the next check.
    ASSERT_GE(fields.size(), 3U);
    using Field = std::pair<std::string, std::string>;
    EXPECT_EQ(std::vector<Field>(fields.end() - 3, fields.end()),
              (std::vector<Field>{{"m_Positions", "vector"},
                                  {"m_Parameters", "LineParameters"},
                                  {"m_UseWorldSpace", "bool"}}));
    // The parameters are the second field from the end, just before the world space flag.
    const TypeTree& parameters = Child(tree, fields.size() - 2);
    EXPECT_EQ(ChildNames(parameters), (std::vector<Field>{{"startWidth", "float"},
                                                          {"endWidth", "float"},
                                                          {"m_StartColor", "ColorRGBA"},
                                                          {"m_EndColor", "ColorRGBA"}}));

    // Data naming the flag the old way reads into it.
    const auto found = gAllowNameConversion.find(std::make_pair("LineRenderer", "m_UseWorldSpace"));
    ASSERT_NE(found, gAllowNameConversion.end());
    EXPECT_EQ(found->second.count("m_WorldSpace"), 1U);
}

TEST_F(LineRendererTest, ALoadedLineWithoutTwoPointsHasNoContent)
{
    LineRenderer& line = MakeRenderer<LineRenderer>("line");
    // One point can be stored but makes no ribbon. The line that reads it starts visible with two
    // points, so loading has to turn the visibility off.
    line.SetVertexCount(1);
    const dynamic_array<unsigned char> bytes = WriteObject(line, kTransferCloning);
    LineRenderer& loaded = MakeRenderer<LineRenderer>("loaded");
    ReadObject(loaded, bytes, kTransferCloning);
    loaded.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FALSE(loaded.GetVisible());
    Renderer::UpdateAllRenderers();
    EXPECT_FALSE(loaded.IsInScene());
}

// --- points and scene membership -------------------------------------------------------------

TEST_F(LineRendererTest, TheVertexCountTakesTheLineOutOfTheSceneAndBack)
{
    LineRenderer& line = MakeRenderer<LineRenderer>("line");
    line.SetPosition(1, Vector3f(4.0F, 0.0F, 0.0F));
    Renderer::UpdateAllRenderers();
    ASSERT_TRUE(line.IsInScene());

    // Leaving the scene happens at once, inside the setter. Coming back further down is queued and
    // waits for the next update.
    line.SetVertexCount(1);
    EXPECT_FALSE(line.IsInScene());
    EXPECT_FALSE(line.GetVisible());
    // Shrinking drops points from the end: the moved point 1 is gone and point 0 keeps its value.
    EXPECT_EQ(line.GetPositions(), (std::vector<Vector3f>{Vector3f(0.0F, 0.0F, 0.0F)}));
    Renderer::UpdateAllRenderers();
    EXPECT_FALSE(line.IsInScene());

    line.SetVertexCount(3);
    EXPECT_TRUE(line.IsQueuedForUpdate());
    EXPECT_EQ(line.GetVertexCount(), 3);
    Renderer::UpdateAllRenderers();
    EXPECT_TRUE(line.IsInScene());

    LogCapture log;
    // A negative count is refused before anything changes, so the line keeps its three points and
    // its place in the scene.
    line.SetVertexCount(-1);
    EXPECT_TRUE(log.Contains("LineRenderer.SetVertexCount count must not be negative!"));
    EXPECT_EQ(line.GetVertexCount(), 3);
    EXPECT_TRUE(line.IsInScene());
}

TEST_F(LineRendererTest, PositionsOutsideThePointsAreReportedAndChangeNothing)
{
    LineRenderer& line = MakeRenderer<LineRenderer>("line");
    const std::vector<Vector3f> before = line.GetPositions();
    // The three cases are just below the range, just past the last of the two points, and far
    // outside.
    for (int index : {-1, 2, 100})
    {
        SCOPED_TRACE(index);
        // A capture for each index keeps the message of an earlier one from satisfying this check.
        LogCapture log;
        line.SetPosition(index, Vector3f(9.0F, 9.0F, 9.0F));
        EXPECT_TRUE(log.Contains("LineRenderer.SetPosition index out of bounds!"));
        EXPECT_EQ(line.GetPositions(), before);
    }
    LogCapture log;
    line.SetPosition(1, Vector3f(9.0F, 9.0F, 9.0F));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(line.GetPositions()[1], Vector3f(9.0F, 9.0F, 9.0F));
}

TEST_F(LineRendererTest, TheBoundsEncloseThePointsInTheSpaceTheyAreGivenIn)
{
    LineRenderer& line = MakeRenderer<LineRenderer>("line");
    line.SetPosition(0, Vector3f(-1.0F, 0.0F, 0.0F));
    line.SetPosition(1, Vector3f(3.0F, 2.0F, 0.0F));
    TransformOf(line).SetPosition(Vector3f(5.0F, 0.0F, 0.0F));
    Renderer::UpdateAllRenderers();
    ASSERT_TRUE(line.IsInScene());
    // The handle is taken once and used for both cases and the check after them, so the line has
    // to keep its node when its space changes.
    const int handle = line.GetSceneHandle();

    struct Case
    {
        const char* name;
        bool worldSpace;
        Vector3f worldCenter;
        Vector3f localCenter;
    };
    // The points (-1, 0, 0) and (3, 2, 0) have their centre at (1, 1, 0) and reach 2 and 1 units
    // from it. The object stands at x = 5, so in world space the local centre is 1 - 5 = -4, and
    // in local space the world centre is 1 + 5 = 6.
    const Case cases[] = {
        {"world space: the object's move changes nothing", true, Vector3f(1.0F, 1.0F, 0.0F),
         Vector3f(-4.0F, 1.0F, 0.0F)},
        {"local space: the points move with the object", false, Vector3f(6.0F, 1.0F, 0.0F),
         Vector3f(1.0F, 1.0F, 0.0F)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        line.SetUseWorldSpace(c.worldSpace);
        Renderer::UpdateAllRenderers();
        AABB world;
        line.GetWorldAABB(world);
        EXPECT_TRUE(VectorNear(world.GetCenter(), c.worldCenter));
        EXPECT_TRUE(VectorNear(world.GetExtent(), Vector3f(2.0F, 1.0F, 0.0F)));
        EXPECT_TRUE(VectorNear(line.GetTransformInfo().localAABB.GetCenter(), c.localCenter));
        EXPECT_TRUE(VectorNear(GetTestScene().GetRendererAABB(handle).GetCenter(), c.worldCenter));
    }

    // A moved point reaches the scene's node.
    line.SetPosition(1, Vector3f(7.0F, 2.0F, 0.0F));
    EXPECT_TRUE(GetTestScene().GetRendererNode(handle).boundsDirty);
    // The setter marks the node dirty, and this call computes its box. The last case left the line
    // in local space, so the points run from x = -1 to 7, the centre is 3, and the object's 5
    // units make it 8.
    GetTestScene().RecalculateDirtyBounds();
    EXPECT_TRUE(
        VectorNear(GetTestScene().GetRendererAABB(handle).GetCenter(), Vector3f(8.0F, 1.0F, 0.0F)));
}

// --- drawing ---------------------------------------------------------------------------------

TEST_F(LineRendererDrawTest, TheRibbonIsDrawnWithItsWidthAndColours)
{
    LineRenderer& line = MakeRenderer<LineRenderer>("line");
    line.SetPosition(0, Vector3f(-1.0F, 0.0F, 0.0F));
    line.SetPosition(1, Vector3f(1.0F, 0.0F, 0.0F));
    line.SetColors(ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F), ColorRGBAf(0.0F, 0.0F, 1.0F, 1.0F));
    GLCallCounter calls;
    Draw(line);
    EXPECT_EQ(calls.Count("glDrawArrays"), 1) << calls.Summary();
    // Two points with two vertices each, drawn as one strip.
    EXPECT_EQ(device().GetFrameStats().GetDrawStats().vertices, 4);

    // 1 unit wide: half a unit (8 pixels) above and below the line.
    EXPECT_TRUE(PixelNear(Pixel(PixelX(-0.9F), PixelY(0.0F)), ColorRGBA32(242, 0, 13, 255), 12));
    // The line is 2 units or 32 pixels long, so one pixel changes a channel by about 8. The
    // tolerance of 12 near the ends thus allows for a sample about one pixel off. At x = -0.9 the
    // blend is 5% along: red 242 and blue 13.
    EXPECT_TRUE(PixelNear(Pixel(PixelX(0.0F), PixelY(0.4F)), ColorRGBA32(128, 0, 128, 255), 6));
    EXPECT_TRUE(PixelNear(Pixel(PixelX(0.9F), PixelY(-0.4F)), ColorRGBA32(13, 0, 242, 255), 12));
    // These lie 0.1 beyond the edges at 0.5 and 0.2 beyond the ends at 1, so the ribbon has no
    // caps past its end points.
    for (const Vector2f outside :
         {Vector2f(0.0F, 0.6F), Vector2f(0.0F, -0.6F), Vector2f(-1.2F, 0.0F), Vector2f(1.2F, 0.0F)})
        EXPECT_TRUE(PixelNear(Pixel(PixelX(outside.x), PixelY(outside.y)), kBlack, 0))
            << outside.x << " " << outside.y;
}

TEST_F(LineRendererDrawTest, PointsInLocalSpaceMoveWithTheObject)
{
    LineRenderer& line = MakeRenderer<LineRenderer>("line");
    line.SetPosition(0, Vector3f(-1.5F, -1.0F, 0.0F));
    line.SetPosition(1, Vector3f(-1.5F, 1.0F, 0.0F));
    line.SetWidth(0.5F, 0.5F);
    TransformOf(line).SetPosition(Vector3f(3.0F, 0.0F, 0.0F));
    struct Case
    {
        const char* name;
        bool worldSpace;
        float drawnAt;
        float emptyAt;
    };
    // The two cases swap the drawn and the empty place, so the second also fails if the first
    // ribbon is still on the surface.
    const Case cases[] = {
        {"world space", true, -1.5F, 1.5F},
        {"local space: shifted by the object's 3 units", false, 1.5F, -1.5F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        line.SetUseWorldSpace(c.worldSpace);
        Draw(line);
        EXPECT_TRUE(
            PixelNear(Pixel(PixelX(c.drawnAt), PixelY(0.5F)), ColorRGBA32(255, 255, 255, 255), 0));
        EXPECT_TRUE(PixelNear(Pixel(PixelX(c.emptyAt), PixelY(0.5F)), kBlack, 0));
    }
}

TEST_F(LineRendererDrawTest, ALongLineIsOneStripAndFewerThanTwoPointsDrawNothing)
{
    LineRenderer& line = MakeRenderer<LineRenderer>("line");
    // More points than the stack holds, across the surface.
    const int count = 300;
    line.SetVertexCount(count);
    // The points are spread evenly from -1.5 to 1.5. The product 3.0F * i is a float, so the
    // division by 299 does not drop the fraction.
    for (int i = 0; i < count; ++i)
        line.SetPosition(i, Vector3f(-1.5F + 3.0F * i / (count - 1), 0.0F, 0.0F));
    {
        // The inner scope ends this counter before the next one starts.
        GLCallCounter calls;
        Draw(line);
        EXPECT_EQ(calls.Count("glDrawArrays"), 1) << calls.Summary();
        // A strip has two triangles fewer than vertices: 300 points give 600 vertices and 598
        // triangles, all in one call.
        EXPECT_EQ(device().GetFrameStats().GetDrawStats().triangles, 2 * count - 2);
        EXPECT_TRUE(
            PixelNear(Pixel(PixelX(-1.4F), PixelY(0.0F)), ColorRGBA32(255, 255, 255, 255), 0));
        EXPECT_TRUE(
            PixelNear(Pixel(PixelX(1.4F), PixelY(0.0F)), ColorRGBA32(255, 255, 255, 255), 0));
    }
    line.SetVertexCount(1);
    GLCallCounter calls;
    Draw(line);
    EXPECT_EQ(calls.Count("glDrawArrays"), 0) << calls.Summary();
}

TEST_F(LineRendererDrawTest, TheCamerasRenderDrawsTheLineWithItsMaterial)
{
    LineRenderer& line = MakeRenderer<LineRenderer>("line");
    line.SetPosition(0, Vector3f(-1.0F, 0.5F, 0.0F));
    line.SetPosition(1, Vector3f(1.0F, 0.5F, 0.0F));
    line.SetColors(ColorRGBAf(0.0F, 1.0F, 0.0F, 1.0F), ColorRGBAf(0.0F, 1.0F, 0.0F, 1.0F));
    // Rendering through the camera uses the renderer's own material, so it is set here, unlike in
    // the tests that call Draw.
    line.SetMaterial(&GetMaterial(), 0);
    GLCallCounter calls;
    RenderCamera();
    EXPECT_EQ(calls.Count("glDrawArrays"), 1) << calls.Summary();
    EXPECT_TRUE(PixelNear(Pixel(PixelX(0.0F), PixelY(0.5F)), ColorRGBA32(0, 255, 0, 255), 0));
    EXPECT_TRUE(PixelNear(Pixel(PixelX(0.0F), PixelY(-0.5F)), kBlack, 0));

    // Moved out of the camera's view, it is culled.
    TransformOf(line).SetPosition(Vector3f(0.0F, 0.0F, 0.0F));
    line.SetUseWorldSpace(false);
    line.SetPosition(0, Vector3f(10.0F, 0.5F, 0.0F));
    line.SetPosition(1, Vector3f(12.0F, 0.5F, 0.0F));
    // Clears the call from the first render, so the count below belongs to the second one alone.
    calls.Reset();
    RenderCamera();
    // No draw call means that culling already used the new points. With the old box, from x = -1
    // to 1, the line would still have been in view.
    EXPECT_EQ(calls.Count("glDrawArrays"), 0) << calls.Summary();
}

TEST_F(LineRendererDrawTest, TheDevicesViewMatrixIsPutBack)
{
    LineRenderer& line = MakeRenderer<LineRenderer>("line");
    // The ribbon's vertices are already in camera space, so the view must not be applied to them
    // again while drawing. What is drawn afterwards still needs the camera's matrix on the device.
    const Matrix4x4f view = GetCamera().GetWorldToCameraMatrix();
    Draw(line);
    // The 16 elements are compared exactly, without a tolerance, and as vectors, so a failure
    // prints the values.
    EXPECT_EQ(std::vector<float>(device().GetViewMatrix().GetPtr(),
                                 device().GetViewMatrix().GetPtr() + 16),
              std::vector<float>(view.GetPtr(), view.GetPtr() + 16));
}
} // namespace
