/*
 * Tests the stack of clip areas that the GUI draws and reads the mouse through. BeginFrame sets up
 * the root area, a push cuts a new area out of the one on top and moves the mouse into its local
 * coordinates, and a pop restores what was there before. The first tests check this arithmetic and
 * the messages for unbalanced stacks. The later ones send repaint events, which also load the
 * projection and the clip rectangle, and compare device state, the clip texture and drawn pixels.
 */
#include "Runtime/GUI/GUIClip.h"

#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/GUITextureClip.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GUI/GUIDrawTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <GLES/gl.h>
#include <algorithm>
#include <cmath>

namespace
{
const ColorRGBA32 kWhite(255, 255, 255, 255);
const ColorRGBA32 kBlack(0, 0, 0, 255);

class GUIClipTest : public GUIDrawTest
{
protected:
    void SetUp() override
    {
        GUIDrawTest::SetUp();
        // The tests start with the root area in place and the mouse at (15, 12), the point from
        // which the expected local positions are worked out.
        event = BeginFrame(InputEvent::kMouseMove, Vector2f(15.0F, 12.0F));
    }

    InputEvent event;

    void Push(const Rectf& rect, const Vector2f& scroll = Vector2f(0.0F, 0.0F))
    {
        // Passes no render offset and does not reset the inherited one. The event is handed over
        // by reference, and its mouse position changes with the push.
        GUIClip::Push(event, event.type, rect, scroll, Vector2f(0.0F, 0.0F), false);
    }
    // The root counts too, so a frame that has just begun has a depth of 1.
    static size_t Depth() { return GetGUIClipGlobals()->clips.size(); }
};

Texture2D* FindTexture(TextureID id)
{
    // The material side knows the texture by its ID alone, so the loaded textures are searched for
    // the one that carries it. The result is null when none does.
    std::vector<int> textures;
    Object::FindAllDerivedObjects(ClassID(Texture2D), &textures, false);
    for (int instanceID : textures)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::IDToPointer(instanceID));
        if (texture != nullptr && texture->GetTextureID() == id)
            return texture;
    }
    return nullptr;
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // Compares exactly, without tolerance, because the tests that use it expect a matrix that was
    // not touched or was set to the identity.
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

void ExpectRect(const Rectf& actual, const Rectf& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.width, expected.width) << what;
    EXPECT_FLOAT_EQ(actual.height, expected.height) << what;
}

TEST_F(GUIClipTest, BeginMakesTheRootWhoseLocalOriginIsTheGUIScroll)
{
    ExpectRect(GUIClip::GetTopMostPhysicalRect(), Rectf(-10000.0F, -10000.0F, 40000.0F, 40000.0F),
               "root");
    EXPECT_EQ(event.mousePosition, Vector2f(15.0F, 12.0F));
    EXPECT_TRUE(GUIClip::GetEnabled());
    ExpectRect(GUIClip::GetVisibleRect(), Rectf(-10000.0F, -10000.0F, 40000.0F, 40000.0F),
               "visible");

    // The scroll is picked up by the next BeginFrame, which is why a new frame starts here. The
    // mouse then becomes (15 - 5, 12 - 7) = (10, 5), and the local origin lies at (5, 7).
    GUIClip::SetAbsoluteGUIScroll(Vector2f(5.0F, 7.0F));
    event = BeginFrame(InputEvent::kMouseMove, Vector2f(15.0F, 12.0F));
    EXPECT_EQ(event.mousePosition, Vector2f(10.0F, 5.0F));
    EXPECT_EQ(GUIClip::Unclip(Vector2f(0.0F, 0.0F)), Vector2f(5.0F, 7.0F));
    EXPECT_EQ(Depth(), 1U);
}

TEST_F(GUIClipTest, PushCutsAtTheParentsEdgesAndKeepsTheContentWhereItWas)
{
    // The parent covers x 10 to 110 and y 10 to 60. A rectangle at -20 begins at -10, is cut at 10
    // and keeps 50 - 20 = 30 of its width; the scroll of -20 holds its content in place. One at
    // (60, 30) begins at (70, 40) and has 40 by 20 left. One at 200 begins at 210, beyond the
    // parent, and its width becomes 0 and not negative.
    const struct
    {
        const char* name;
        Rectf rect;
        Rectf physical;
        Vector2f scroll;
        Vector2f mouse;
        bool enabled;
    } cases[] = {
        {"inside", Rectf(0.0F, 0.0F, 50.0F, 20.0F), Rectf(10.0F, 10.0F, 50.0F, 20.0F),
         Vector2f(0.0F, 0.0F), Vector2f(5.0F, 2.0F), true},
        {"20 left of the edge", Rectf(-20.0F, 0.0F, 50.0F, 20.0F),
         Rectf(10.0F, 10.0F, 30.0F, 20.0F), Vector2f(-20.0F, 0.0F), Vector2f(25.0F, 2.0F), true},
        {"over the far edges", Rectf(60.0F, 30.0F, 100.0F, 100.0F),
         Rectf(70.0F, 40.0F, 40.0F, 20.0F), Vector2f(0.0F, 0.0F), Vector2f(-55.0F, -28.0F), false},
        {"wholly outside", Rectf(200.0F, 0.0F, 10.0F, 10.0F), Rectf(210.0F, 10.0F, 0.0F, 10.0F),
         Vector2f(0.0F, 0.0F), Vector2f(-195.0F, 2.0F), false},
    };
    for (const auto& c : cases)
    {
        event = BeginFrame(InputEvent::kMouseMove, Vector2f(15.0F, 12.0F));
        Push(Rectf(10.0F, 10.0F, 100.0F, 50.0F));
        EXPECT_EQ(event.mousePosition, Vector2f(5.0F, 2.0F)) << c.name;
        Push(c.rect);
        ExpectRect(GUIClip::GetTopMostPhysicalRect(), c.physical, c.name);
        const GUIClip& top = GetGUIClipGlobals()->clips.back();
        EXPECT_EQ(top.scrollOffset, c.scroll) << c.name;
        EXPECT_EQ(top.globalScrollOffset, c.scroll) << c.name;
        // The local mouse follows the content, not the cut edge: in the second case it is 5 + 20 =
        // 25, although the visible area still begins at absolute 10.
        EXPECT_EQ(event.mousePosition, c.mouse) << c.name;
        EXPECT_EQ(GUIClip::GetEnabled(), c.enabled) << c.name;
        // In local coordinates the visible part starts at the negated scroll, so the area that
        // lost 20 on its left shows x from 20 to 50.
        ExpectRect(GUIClip::GetVisibleRect(),
                   Rectf(-c.scroll.x, -c.scroll.y, c.physical.width, c.physical.height), c.name);
        // The pop has to bring the mouse back to its position in the parent, including after a
        // push that left nothing visible.
        GUIClip::Pop(event, event.type);
        EXPECT_EQ(event.mousePosition, Vector2f(5.0F, 2.0F)) << c.name;
    }
}

TEST_F(GUIClipTest, APushWithResetOffsetMovesTheRenderOffsetToTheContentOrigin)
{
    Push(Rectf(10.0F, 10.0F, 100.0F, 50.0F));
    // With the reset flag the render offset is the absolute content origin plus scroll plus the
    // given offset: x is 10 - 20 + 1 = -9 and y is 10 + 5 + 3 + 2 = 20.
    GUIClip::Push(event, event.type, Rectf(-20.0F, 5.0F, 50.0F, 20.0F), Vector2f(0.0F, 3.0F),
                  Vector2f(1.0F, 2.0F), true);
    const GUIClip& top = GetGUIClipGlobals()->clips.back();
    EXPECT_EQ(top.renderOffset, Vector2f(10.0F - 20.0F + 1.0F, 15.0F + 3.0F + 2.0F));
    Push(Rectf(0.0F, 0.0F, 5.0F, 5.0F));
    EXPECT_EQ(GetGUIClipGlobals()->clips.back().renderOffset, top.renderOffset);
}

TEST_F(GUIClipTest, UnbalancedStacksAreReportedWithTheEventType)
{
    LogCapture log;
    // The root cannot be popped this way. The call is reported and the depth stays at 1; taking
    // the root away is left to End.
    GUIClip::Pop(event, event.type);
    EXPECT_TRUE(log.Contains("Invalid GUIClip stack popping"));
    EXPECT_EQ(Depth(), 1U);

    Push(Rectf(0.0F, 0.0F, 10.0F, 10.0F));
    Push(Rectf(0.0F, 0.0F, 10.0F, 10.0F));
    log.Clear();
    // End expects the root alone but finds three entries. It reports the event type, 0 here, and
    // still removes just one, so two remain.
    GUIClip::End(InputEvent::kMouseDown);
    EXPECT_TRUE(log.Contains("GUI Error: You are pushing more GUIClips than you are popping. Make "
                             "sure they are balanced (type:0)"));
    EXPECT_EQ(Depth(), 2U);
    log.Clear();
    // An event that is already used ends without a message although a pushed area is left. The
    // following End finds the root alone, which is the balanced case, and is silent too.
    GUIClip::End(InputEvent::kUsed);
    GUIClip::End(InputEvent::kRepaint);
    EXPECT_EQ(Depth(), 0U);
    EXPECT_EQ(log.Console(), "");

    // The stack is empty by now, so an End means one pop too many.
    GUIClip::End(InputEvent::kLayout);
    EXPECT_TRUE(log.Contains("GUI Error: You are popping more GUIClips than you are pushing. Make "
                             "sure they are balanced (type:8)"));
    log.Clear();
    GUIClip::End(InputEvent::kIgnore);
    // Without a root there is nothing to cut the rectangle from, so the push is refused and the
    // stack stays empty.
    GUIClip::Push(event, event.type, Rectf(0.0F, 0.0F, 1.0F, 1.0F), Vector2f(0.0F, 0.0F),
                  Vector2f(0.0F, 0.0F), false);
    EXPECT_TRUE(log.Contains("GUIClip pushing empty stack not allowed."));
    EXPECT_EQ(Depth(), 0U);
}

TEST_F(GUIClipTest, EndThroughExceptionEmptiesTheStackSilently)
{
    Push(Rectf(0.0F, 0.0F, 10.0F, 10.0F));
    LogCapture log;
    // An exception can leave areas on the stack that their code had no chance to pop, so this way
    // of ending drops them all and logs nothing.
    GUIClip::EndThroughException();
    EXPECT_EQ(Depth(), 0U);
    EXPECT_EQ(log.Console(), "");
    // With no area on the stack the conversions give zero points and empty rectangles, and must
    // not read a top entry that does not exist.
    EXPECT_EQ(GUIClip::Clip(Vector2f(3.0F, 4.0F)), Vector2f(0.0F, 0.0F));
    EXPECT_EQ(GUIClip::Unclip(Vector2f(3.0F, 4.0F)), Vector2f(0.0F, 0.0F));
    ExpectRect(GUIClip::Clip(Rectf(1.0F, 2.0F, 3.0F, 4.0F)), Rectf(), "clip");
    ExpectRect(GUIClip::Unclip(Rectf(1.0F, 2.0F, 3.0F, 4.0F)), Rectf(), "unclip");
    ExpectRect(GUIClip::GetTopMostPhysicalRect(), Rectf(), "topmost");
}

TEST_F(GUIClipTest, PointsConvertThroughTheMatrixAndRectanglesDoNot)
{
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0F, 2.0F, 1.0F));
    // The mouse is converted through the inverse of the matrix: (15, 12) halved is (7.5, 6).
    GUIClip::SetMatrix(event, event.type, scale);
    EXPECT_EQ(event.mousePosition, Vector2f(7.5F, 6.0F));
    // The area's corner (2, 1) plus the scroll (1, 1) puts the local origin at (3, 2), the offset
    // in the sums below.
    Push(Rectf(2.0F, 1.0F, 100.0F, 100.0F), Vector2f(1.0F, 1.0F));
    // Clip goes through the inverse matrix first and then takes the offset off: 20 / 2 - 3 = 7 and
    // 20 / 2 - 2 = 8.
    EXPECT_EQ(GUIClip::Clip(Vector2f(20.0F, 20.0F)), Vector2f(10.0F - 3.0F, 10.0F - 2.0F));
    // Unclip applies the matrix first and then adds the offset: 1 * 2 + 3 = 5 and 1 * 2 + 2 = 4.
    EXPECT_EQ(GUIClip::Unclip(Vector2f(1.0F, 1.0F)), Vector2f(2.0F + 3.0F, 2.0F + 2.0F));
    // Rectangles are moved by the offset alone: 20 - 3 = 17 and 20 - 2 = 18, with the size
    // unchanged in spite of the scale of 2.
    ExpectRect(GUIClip::Clip(Rectf(20.0F, 20.0F, 5.0F, 6.0F)), Rectf(17.0F, 18.0F, 5.0F, 6.0F),
               "clip");
    ExpectRect(GUIClip::Unclip(Rectf(1.0F, 1.0F, 5.0F, 6.0F)), Rectf(4.0F, 3.0F, 5.0F, 6.0F),
               "unclip");
    // The mouse at absolute (15, 12) lies at (7.5, 6) before the matrix: inside (2, 1, 100, 100).
    EXPECT_TRUE(GUIClip::GetEnabled());
}

TEST_F(GUIClipTest, ASingularMatrixIsRefusedAndGetMatrixIsACopy)
{
    Matrix4x4f flat;
    // A scale of 0 on z makes the matrix singular, so no inverse exists for the mouse conversion.
    // SetMatrix logs this and keeps both the old matrix and its inverse.
    flat.SetScale(Vector3f(1.0F, 1.0F, 0.0F));
    LogCapture log;
    GUIClip::SetMatrix(event, event.type, flat);
    EXPECT_TRUE(log.Contains("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to "
                             "be invertible. Did you scale by 0 on Z-axis?"));
    EXPECT_TRUE(SameMatrix(GUIClip::GetMatrix(), Matrix4x4f::identity));
    EXPECT_TRUE(SameMatrix(GetGUIClipGlobals()->inverseMatrix, Matrix4x4f::identity));
}

TEST_F(GUIClipTest, TheScrollWheelKeepsItsDeltaWhileOtherEventsGetALocalOne)
{
    // The same steps run for type 6, the scroll wheel, and for a drag. The wheel's delta stays at
    // (3, 4), while the drag's goes through the inverse of the scale of 2 and becomes (1.5, 2).
    for (const int type : {6, static_cast<int>(InputEvent::kMouseDrag)})
    {
        InputEvent wheel;
        wheel.type = type;
        wheel.mousePosition = Vector2f(15.0F, 12.0F);
        wheel.delta = Vector2f(3.0F, 4.0F);
        GUIClip::Begin(wheel, type);
        Matrix4x4f scale;
        scale.SetScale(Vector3f(2.0F, 2.0F, 1.0F));
        GUIClip::SetMatrix(wheel, type, scale);
        GUIClip::Push(wheel, type, Rectf(1.0F, 1.0F, 50.0F, 50.0F), Vector2f(0.0F, 0.0F),
                      Vector2f(0.0F, 0.0F), false);
        const Vector2f expected = type == 6 ? Vector2f(3.0F, 4.0F) : Vector2f(1.5F, 2.0F);
        EXPECT_EQ(wheel.delta, expected) << type;
        // The area's position has no effect on a delta, which is a distance and not a point, so
        // neither the push nor the pop may change it.
        GUIClip::Pop(wheel, type);
        EXPECT_EQ(wheel.delta, expected) << type;
    }
}

TEST_F(GUIClipTest, OnlyARepaintLoadsTheDeviceState)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f before = device.GetProjectionMatrix();
    const Rectf clipBefore = GUIStyle::GetGUIClipRect();
    // This push belongs to a mouse move. It changes the stack, but the projection and the clip
    // rectangle of the styles must stay as they were.
    Push(Rectf(10.0F, 10.0F, 30.0F, 20.0F));
    EXPECT_TRUE(SameMatrix(device.GetProjectionMatrix(), before));
    ExpectRect(GUIStyle::GetGUIClipRect(), clipBefore, "clip before");

    InputEvent repaint = BeginFrame(InputEvent::kRepaint);
    // With a scroll of -4 the visible part begins at local x = 4, so the clip rectangle handed to
    // the styles is (4, 0, 30, 20).
    GUIClip::Push(repaint, repaint.type, Rectf(10.0F, 10.0F, 30.0F, 20.0F), Vector2f(-4.0F, 0.0F),
                  Vector2f(0.0F, 0.0F), false);
    ExpectRect(GUIStyle::GetGUIClipRect(), Rectf(4.0F, 0.0F, 30.0F, 20.0F), "clip");
    // Local (4, 0) is the area's corner, absolute (10, 10): one pixel per unit, y downward.
    Vector3f corner;
    device.GetProjectionMatrix().PerspectiveMultiplyPoint3(Vector3f(4.0F, 0.0F, 0.0F), corner);
    // Maps -1 to 1 onto the 64 pixels of the screen. The y axis is turned round because the GUI
    // counts downward from the top.
    EXPECT_NEAR((corner.x + 1.0F) * 32.0F, 10.0F, 0.01F);
    EXPECT_NEAR((1.0F - corner.y) * 32.0F, 10.0F, 0.01F);
    EXPECT_TRUE(SameMatrix(device.GetViewMatrix(), Matrix4x4f::identity));
}

TEST_F(GUIClipTest, AScreenOfNoPixelsGivesAFiniteProjection)
{
    // The projection scales by the screen size, so a size of 0 must not end up as a divisor; an
    // infinity or NaN would show in one of the 16 elements.
    GetScreenManager().SetupScreenManagerEditor(0, 0);
    InputEvent repaint = BeginFrame(InputEvent::kRepaint);
    GUIClip::Push(repaint, repaint.type, Rectf(10.0F, 10.0F, 30.0F, 20.0F), Vector2f(0.0F, 0.0F),
                  Vector2f(0.0F, 0.0F), false);
    const Matrix4x4f& projection = GetGfxDevice().GetProjectionMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(projection[i])) << i;
}

TEST_F(GUIClipTest, TheClipRectangleMapsOntoTheOpaqueInsideOfTheClipTexture)
{
    // Held by reference, so the checks below see the matrix that the latest SetGUIClipRect has
    // written.
    const Matrix4x4f& matrix =
        GetGfxDevice().GetBuiltinParamValues().GetMatrixParam(kShaderMatGUIClipTextureMatrix);
    // The rectangle runs from (10, 20) to (45, 90). Its corners land at 0.0625 = 1/16 and 0.9375 =
    // 15/16, one texel in from the edges of a texture 16 wide, so the border texels lie outside
    // the clip.
    GUIStyle::SetGUIClipRect(Rectf(10.0F, 20.0F, 35.0F, 70.0F));
    const Vector3f low = matrix.MultiplyPoint3(Vector3f(10.0F, 20.0F, 5.0F));
    const Vector3f high = matrix.MultiplyPoint3(Vector3f(45.0F, 90.0F, 5.0F));
    EXPECT_FLOAT_EQ(low.x, 0.0625F);
    EXPECT_FLOAT_EQ(low.y, 0.0625F);
    EXPECT_FLOAT_EQ(high.x, 0.9375F);
    EXPECT_FLOAT_EQ(high.y, 0.9375F);
    EXPECT_FLOAT_EQ(low.z, 1.0F);

    // An empty rectangle sends every point to the transparent border, with no infinity or NaN.
    for (const Rectf empty : {Rectf(0.0F, 0.0F, 0.0F, 10.0F), Rectf(5.0F, 5.0F, 10.0F, -1.0F)})
    {
        GUIStyle::SetGUIClipRect(empty);
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(matrix[i])) << i;
        const Vector3f p = matrix.MultiplyPoint3(Vector3f(5.0F, 5.0F, 0.0F));
        // One coordinate at 0 is enough to reach the transparent border, whatever the other one
        // is.
        EXPECT_TRUE(p.x == 0.0F || p.y == 0.0F);
    }
}

TEST_F(GUIClipTest, TheClipTextureIsAGlobalAlphaTextureWithATransparentBorder)
{
    InitializeGUIClipTexture();
    const ShadeForm::TexEnv* texEnv =
        ShadeForm::g_GlobalProperties->GetTexEnv(ShadeForm::FastPropertyName("_GUIClipTexture"));
    // The test goes from the global property to the texture ID and from there to the texture
    // object, so it looks at the very texture that the shaders will sample.
    ASSERT_NE(texEnv, nullptr);
    EXPECT_EQ(texEnv->GetTexGen(), kTexGenEyeLinear);
    Texture2D* texture = FindTexture(texEnv->GetTextureID());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetDataHeight(), 16);
    EXPECT_EQ(texture->GetTextureFormat(), 1);
    EXPECT_EQ(texture->GetSettings().m_FilterMode, kTexFilterNearest);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, kTexWrapClamp);
    // The index is 16 * row + column. Index 15 ends the first row and 16 * 15 + 7 lies in the last
    // one, both border; (1, 1) and (14, 14) are the outermost opaque texels. Clamping keeps points
    // beyond the edge on the border.
    const uint8_t* texels = texture->GetRawImageData();
    EXPECT_EQ(texels[0], 0);
    EXPECT_EQ(texels[15], 0);
    EXPECT_EQ(texels[16 * 15 + 7], 0);
    EXPECT_EQ(texels[16 * 1 + 1], 255);
    EXPECT_EQ(texels[16 * 14 + 14], 255);
    // A second call must leave the existing texture in place, as the unchanged ID shows.
    InitializeGUIClipTexture();
    EXPECT_EQ(
        ShadeForm::g_GlobalProperties->GetTexEnv(ShadeForm::FastPropertyName("_GUIClipTexture"))
            ->GetTextureID(),
        texture->GetTextureID());
}

TEST_F(GUIClipTest, AQuadLargerThanAPushedClipShowsOnlyInsideIt)
{
    InputEvent repaint = BeginFrame(InputEvent::kRepaint);
    GUIClip::Push(repaint, repaint.type, Rectf(16.0F, 20.0F, 24.0F, 16.0F), Vector2f(0.0F, 0.0F),
                  Vector2f(0.0F, 0.0F), false);
    Texture2D& white = MakeSolidTexture(kWhite);
    // The quad covers x and y from -10 to 50 and so contains all the probes. What is black among
    // them is black because of the clip and not because the quad ends there.
    DrawClippedTexture(Rectf(-10.0F, -10.0F, 60.0F, 60.0F), &white, 0, 0, 0, 0,
                       ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    const struct
    {
        int x, y;
        ColorRGBA32 color;
    } probes[] = {
        {17, 21, kWhite}, {38, 34, kWhite}, {28, 28, kWhite}, {14, 28, kBlack},
        {42, 28, kBlack}, {28, 18, kBlack}, {28, 38, kBlack}, {5, 5, kBlack},
    };
    for (const auto& probe : probes)
        EXPECT_TRUE(PixelNear(GUIPixel(probe.x, probe.y), probe.color, 8))
            << probe.x << ", " << probe.y;

    // A pushed area of no width hides everything.
    ClearFrame();
    repaint = BeginFrame(InputEvent::kRepaint);
    GUIClip::Push(repaint, repaint.type, Rectf(16.0F, 20.0F, 0.0F, 16.0F), Vector2f(0.0F, 0.0F),
                  Vector2f(0.0F, 0.0F), false);
    DrawClippedTexture(Rectf(-10.0F, -10.0F, 60.0F, 60.0F), &white, 0, 0, 0, 0,
                       ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    for (const auto& probe : probes)
        EXPECT_TRUE(PixelNear(GUIPixel(probe.x, probe.y), kBlack, 8)) << probe.x << ", " << probe.y;
}
} // namespace

namespace
{
// The frame of a nine-sliced control, and whether the clip texture's unit was on for it.
struct ClippedFrame
{
    std::vector<ColorRGBA32> pixels;
    bool clipUnitEnabled = false;
};

bool SamePixels(const std::vector<ColorRGBA32>& a, const std::vector<ColorRGBA32>& b)
{
    // The form with both end iterators also returns false when the two frames differ in length.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ColorRGBA32& p, const ColorRGBA32& q)
                      { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; });
}

// A control wholly inside its clip rectangle is drawn without the clip texture, whose opaque
// inside would multiply it by one: the same pixels, one texture lookup fewer. One that crosses
// an edge keeps it.
TEST_F(GUIClipTest, AControlInsideItsClipSkipsTheClipTextureWithTheSamePixels)
{
    // Draws one control into a cleared frame, always with the same clip, texture, borders and
    // tint, so two results can differ only through the control's rectangle or the shaders
    // available.
    const auto draw = [this](const Rectf& control)
    {
        ClearFrame();
        InputEvent repaint = BeginFrame(InputEvent::kRepaint);
        GUIClip::Push(repaint, repaint.type, Rectf(0.0F, 0.0F, 48.0F, 44.0F), Vector2f(0.0F, 0.0F),
                      Vector2f(0.0F, 0.0F), false);
        Texture2D& texture = MakeSolidTexture(ColorRGBA32(200, 120, 40, 255));
        DrawClippedTexture(control, &texture, 2.0F, 3.0F, 2.0F, 3.0F,
                           ColorRGBAf(0.9F, 0.7F, 0.5F, 0.6F));
        ClippedFrame frame;
        // The clip texture sits on unit 1, and glIsEnabled answers for the active unit. Unit 0 is
        // selected again afterwards so that later calls do not change the wrong one.
        glActiveTexture(GL_TEXTURE1);
        frame.clipUnitEnabled = glIsEnabled(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                frame.pixels.push_back(GUIPixel(x, y));
        return frame;
    };
    // Flush with the clip's left and top edges, inside or across its right one.
    const Rectf inside(0.0F, 0.0F, 40.0F, 44.0F);
    // The clip ends at x = 48: a control 40 wide stays inside and one 52 wide crosses the edge.
    const Rectf crossing(0.0F, 0.0F, 52.0F, 44.0F);
    const ClippedFrame unclipped = draw(inside);
    EXPECT_FALSE(unclipped.clipUnitEnabled);
    EXPECT_TRUE(draw(crossing).clipUnitEnabled);
    // An empty control gives a different frame, which rules out that the comparison at the end
    // passes because nothing was drawn at all.
    EXPECT_FALSE(SamePixels(unclipped.pixels, draw(Rectf()).pixels));

    // Without the shader every control goes through the clip texture, as before.
    shaders.reset();
    // The old set is released before this line because make_unique would otherwise build the new
    // one first and the assignment destroy the old one after it.
    shaders = std::make_unique<BuiltinShadersForTests>();
    // Only the clipping shader is added, so the lookup of the unclipped one fails with a message
    // and the control falls back to the clip texture.
    shaders->Add("Internal-GUITextureClip.shader",
                 ReadBuiltinShader("Internal-GUITextureClip.shadeform"));
    LogCapture log;
    const ClippedFrame clipped = draw(inside);
    EXPECT_TRUE(log.Contains("Internal-GUITextureUnclipped.shader"));
    EXPECT_TRUE(clipped.clipUnitEnabled);
    // The same control drawn both ways has to match exactly, channel by channel; this is what
    // permits leaving the clip texture out.
    EXPECT_TRUE(SamePixels(unclipped.pixels, clipped.pixels));
}

TEST_F(GUIClipTest, TheGUIMaterialsComeFromTheirBuiltinShadersAndBindTheClipTexture)
{
    LogCapture log;
    // The blit shader has not been added yet, so there is no material. The second call must cope
    // with the earlier failure in the same way.
    EXPECT_EQ(GetGUIBlitMaterial(), nullptr);
    EXPECT_EQ(GetGUIBlitMaterial(), nullptr);
    EXPECT_TRUE(log.Contains("Internal-GUITextureBlit.shader"));
    shaders->Add("Internal-GUITextureBlit.shader",
                 ReadBuiltinShader("Internal-GUITextureBlit.shadeform"));
    // The failure above is not remembered: once the shader is there, the same getter returns a
    // material.
    for (Vektu::Material* material : {GetGUIBlitMaterial(), GetGUIBlendMaterial()})
    {
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetHideFlags(), Object::kInternalObject);
        EXPECT_EQ(material->GetPassCount(), 1);
    }
    EXPECT_EQ(std::string(GetGUIBlitMaterial()->GetShader()->GetName()),
              "Hidden/Internal-GUITextureBlit");
    // Getting the materials must also have put the clip texture into the global properties, since
    // this test does not call InitializeGUIClipTexture itself.
    EXPECT_NE(
        ShadeForm::g_GlobalProperties->GetTexEnv(ShadeForm::FastPropertyName("_GUIClipTexture")),
        nullptr);
}
} // namespace
