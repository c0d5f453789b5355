/*
 * Checks rendering into colour and depth surfaces on OpenGL ES: creating them, switching between
 * them and the screen, rebuilding mip levels, grabbing the screen and destroying a surface in use.
 * The fixture's Color and Depth create surfaces and record them, SetTarget and SetScreen choose
 * where drawing goes, and TearDown destroys what was recorded. Results are read from GL's own
 * bindings, from counted GL calls, and from pixels, either straight from the bound framebuffer or
 * after the surface's texture is drawn over the screen. Some tests change the global gGraphicsCaps
 * and put the value back themselves.
 */
#include "Platform/Shell/GLState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderTargetGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Runtime/GfxDevice/opengles/TextureTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

namespace
{
const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);
const float kRedClear[4] = {1.0F, 0.0F, 0.0F, 1.0F};
const float kBlueClear[4] = {0.0F, 0.0F, 1.0F, 1.0F};
const int kSurfaceSize = 16;

class RenderSurfaceTest : public HeadlessPixelSpaceTest
{
protected:
    // The screen is selected first because destroying an active surface takes a different path,
    // which warns and switches targets. Handles of refused surfaces are in the list as well;
    // destroying a null handle does nothing.
    void TearDown() override
    {
        SetScreen();
        for (RenderSurfaceHandle& handle : surfaces)
            device().DestroyRenderSurface(handle);
    }

    // Returns a copy of the recorded handle. The result is recorded even when creation fails, so
    // callers that need a surface must check IsValid.
    RenderSurfaceHandle Color(int format = kRTFormatARGB32, uint32_t flags = 0)
    {
        surfaces.push_back(device().CreateRenderColorSurface(
            GfxDevice::CreateTextureID(), kSurfaceSize, kSurfaceSize, format, flags));
        return surfaces.back();
    }

    RenderSurfaceHandle Depth()
    {
        surfaces.push_back(
            device().CreateRenderDepthSurface(0, kSurfaceSize, kSurfaceSize, kDepthFormat24, 0));
        return surfaces.back();
    }

    // The handles are taken by value, which gives the device the address of a local as its array
    // of one colour target.
    void SetTarget(RenderSurfaceHandle color, RenderSurfaceHandle depth)
    {
        device().SetRenderTargets(1, &color, depth);
    }

    // A pair of default handles stands for the screen.
    void SetScreen() { SetTarget(RenderSurfaceHandle(), RenderSurfaceHandle()); }

    // Follows the handle's object without a check, so the handle must be valid.
    static TextureID TextureOf(RenderSurfaceHandle handle)
    {
        return static_cast<RenderSurfaceGLES*>(handle.object)->textureID;
    }

    // Whatever the bound framebuffer shows at (x, y).
    static ColorRGBA32 BoundPixel(int x, int y)
    {
        ColorRGBA32 pixel;
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        return pixel;
    }

    std::vector<RenderSurfaceHandle> surfaces;
};

TEST_F(RenderSurfaceTest, DrawingIntoASurfaceGoesThroughTheSharedFramebuffer)
{
    const RenderSurfaceHandle color = Color();
    const RenderSurfaceHandle depth = Depth();
    ASSERT_TRUE(color.IsValid());
    ASSERT_TRUE(depth.IsValid());
    // Creating the surfaces has already made the shared framebuffer, before any of them is a
    // target.
    const unsigned int shared = device().GetGLESState().sharedFBO;
    ASSERT_NE(shared, 0U);

    // Starts the target-change count at zero, so the switch to the surface is 1 and the return to
    // the screen is 2; the repeated call between them adds nothing.
    device().ResetFrameStats();
    SetTarget(color, depth);
    EXPECT_EQ(shell::GetGLInteger(GL_FRAMEBUFFER_BINDING_OES), static_cast<GLint>(shared));
    EXPECT_EQ(glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
    EXPECT_EQ(device().GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(device().GetActiveRenderDepthSurface(), depth);
    device().Clear(kGfxClearColor | kGfxClearDepth, kRedClear, 1.0F, 0);
    EXPECT_TRUE(PixelNear(BoundPixel(3, 3), kRed, 0));
    // The same targets again change nothing and count nothing.
    GLCallCounter calls;
    SetTarget(color, depth);
    EXPECT_EQ(calls.Total(), 0) << calls.Summary();
    EXPECT_EQ(device().GetFrameStats().GetStateStats().renderTargetChanges, 1);

    SetScreen();
    EXPECT_EQ(shell::GetGLInteger(GL_FRAMEBUFFER_BINDING_OES), static_cast<GLint>(gDefaultFBO));
    EXPECT_EQ(device().GetFrameStats().GetStateStats().renderTargetChanges, 2);
    EXPECT_FALSE(device().GetActiveRenderColorSurface(0).IsValid());
    headless.SetUpPixelSpace();
    // The surface is 16x16, so red at (40, 20) must come from its texture stretched over the
    // screen.
    DrawTextureOverScreen(device(), TextureOf(color));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(40, 20), kRed, 0));

    // A second surface is attached to the same framebuffer.
    const RenderSurfaceHandle other = Color();
    SetTarget(other, depth);
    EXPECT_EQ(shell::GetGLInteger(GL_FRAMEBUFFER_BINDING_OES), static_cast<GLint>(shared));
    device().Clear(kGfxClearColor, kBlueClear, 1.0F, 0);
    SetScreen();
    // The first texture must still be red after the second was cleared to blue: attaching a new
    // surface has to replace the old attachment, or the clear would have reached the first one.
    DrawTextureOverScreen(device(), TextureOf(color));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(40, 20), kRed, 0));
    DrawTextureOverScreen(device(), TextureOf(other));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(40, 20), kBlue, 0));
}

TEST_F(RenderSurfaceTest, FramesOfInvalidationsAndTargetSwitchesMakeNoFramebufferAfterTheFirst)
{
    // Each camera's render loop invalidates the state; a camera drawn to the screen needs no
    // framebuffer of its own.
    GLCallCounter screenOnly;
    for (int frame = 0; frame < 20; ++frame)
    {
        device().InvalidateState();
        SetScreen();
    }
    EXPECT_EQ(screenOnly.Count("glGenFramebuffersOES"), 0) << screenOnly.Summary();
    EXPECT_EQ(device().GetGLESState().sharedFBO, 0U);

    const RenderSurfaceHandle color = Color();
    const RenderSurfaceHandle depth = Depth();
    const unsigned int shared = device().GetGLESState().sharedFBO;
    ASSERT_NE(shared, 0U);
    // Declared after the surfaces exist, so making the shared framebuffer is not counted and both
    // counts have to stay at zero.
    GLCallCounter frames;
    for (int frame = 0; frame < 20; ++frame)
    {
        // InvalidateState runs before each switch, so the device binds its targets anew. It must
        // still keep the shared framebuffer's name, or every frame would generate another one.
        device().InvalidateState();
        SetTarget(color, depth);
        device().Clear(kGfxClearColor, kRedClear, 1.0F, 0);
        device().InvalidateState();
        SetScreen();
    }
    EXPECT_EQ(frames.Count("glGenFramebuffersOES"), 0) << frames.Summary();
    EXPECT_EQ(frames.Count("glDeleteFramebuffersOES"), 0) << frames.Summary();
    EXPECT_EQ(device().GetGLESState().sharedFBO, shared);
    SetTarget(color, depth);
    EXPECT_EQ(shell::GetGLInteger(GL_FRAMEBUFFER_BINDING_OES), static_cast<GLint>(shared));
    EXPECT_TRUE(PixelNear(BoundPixel(3, 3), kRed, 0));
}

TEST_F(RenderSurfaceTest, MipLevelsAreRebuiltOnceWhenRenderingIntoTheSurfaceEnds)
{
    // Declared before the surface is created, because creation itself builds the mip levels once.
    // Clearing adds nothing, leaving the surface makes it 2, and a second SetScreen finds no
    // target to leave.
    GLCallCounter calls;
    const RenderSurfaceHandle color = Color(kRTFormatARGB32, kSurfaceCreateMipmap);
    const RenderSurfaceHandle depth = Depth();
    EXPECT_EQ(calls.Count("glGenerateMipmapOES"), 1);
    SetTarget(color, depth);
    device().Clear(kGfxClearColor, kRedClear, 1.0F, 0);
    EXPECT_EQ(calls.Count("glGenerateMipmapOES"), 1);
    SetScreen();
    EXPECT_EQ(calls.Count("glGenerateMipmapOES"), 2);
    SetScreen();
    EXPECT_EQ(calls.Count("glGenerateMipmapOES"), 2);
    // Sampled with mipmaps, the texture is complete: an incomplete one would draw white.
    headless.SetUpPixelSpace();
    DrawTextureOverScreen(device(), TextureOf(color), true);
    EXPECT_TRUE(PixelNear(headless.ReadPixel(40, 20), kRed, 0));
}

TEST_F(RenderSurfaceTest, DestroyingTheActiveSurfaceGivesTheScreenBack)
{
    // Made directly on the device instead of through Color: the test destroys this surface itself,
    // and a copy left in surfaces would be destroyed again in TearDown.
    RenderSurfaceHandle color = device().CreateRenderColorSurface(
        GfxDevice::CreateTextureID(), kSurfaceSize, kSurfaceSize, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = Depth();
    SetTarget(color, depth);
    device().SetBlendState(device().CreateBlendState(GfxBlendState()), 0.0F);
    LogCapture log;
    // Takes the handle by reference and resets it. The depth surface is dropped as a target too,
    // though it still exists and is destroyed in TearDown.
    device().DestroyRenderSurface(color);
    EXPECT_FALSE(color.IsValid());
    EXPECT_TRUE(log.Contains(
        "RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(shell::GetGLInteger(GL_FRAMEBUFFER_BINDING_OES), static_cast<GLint>(gDefaultFBO));
    EXPECT_FALSE(device().GetActiveRenderColorSurface(0).IsValid());
    EXPECT_FALSE(device().GetActiveRenderDepthSurface().IsValid());
    // The state was invalidated: the shared framebuffer is forgotten.
    EXPECT_EQ(device().GetGLESState().sharedFBO, 0U);
    headless.SetUpPixelSpace();
    device().Clear(kGfxClearColor, kBlueClear, 1.0F, 0);
    EXPECT_TRUE(PixelNear(headless.ReadPixel(5, 5), kBlue, 0));

    // A null handle is nothing to destroy.
    RenderSurfaceHandle none;
    log.Clear();
    device().DestroyRenderSurface(none);
    EXPECT_EQ(log.Console(), "");
}

TEST_F(RenderSurfaceTest, ADepthOnlyTargetWritesNoColour)
{
    // Refused because the capability table does not list the format as supported.
    const RenderSurfaceHandle depthColor = Color(kRTFormatDepth);
    // The depth format is not a render texture format this device makes.
    EXPECT_FALSE(depthColor.IsValid());
    // A depth-format colour surface has no image: nothing is attached as colour.
    gGraphicsCaps.supportsRenderTextureFormat[kRTFormatDepth] = true;
    surfaces.push_back(
        device().CreateRenderColorSurface(0, kSurfaceSize, kSurfaceSize, kRTFormatDepth, 0));
    const RenderSurfaceHandle depthOnly = surfaces.back();
    // Put back before the ASSERT below, which would leave the test early and keep the global
    // changed for later tests.
    gGraphicsCaps.supportsRenderTextureFormat[kRTFormatDepth] = false;
    ASSERT_TRUE(depthOnly.IsValid());
    const RenderSurfaceHandle depth = Depth();
    SetTarget(depthOnly, depth);
    EXPECT_FALSE(IsActiveRenderTargetWithColorGLES());
    // The blend state is set after the target, and with no colour attached the mask it sends must
    // be off for all four channels.
    device().SetBlendState(device().CreateBlendState(GfxBlendState()), 0.0F);
    // Preset to the opposite of what is expected, so a query that writes nothing cannot pass.
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0] | mask[1] | mask[2] | mask[3], GL_FALSE);
    SetScreen();
    EXPECT_TRUE(IsActiveRenderTargetWithColorGLES());
    // Back on the screen the blend state is applied again with its own mask.
    device().SetBlendState(device().CreateBlendState(GfxBlendState()), 0.0F);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    // The AND is GL_TRUE only if all four channels are writable, as the OR above is GL_FALSE only
    // if none is.
    EXPECT_EQ(mask[0] & mask[1] & mask[2] & mask[3], GL_TRUE);
}

TEST_F(RenderSurfaceTest, GrabbingCopiesTheScreenIntoTheSurfaceTexture)
{
    const RenderSurfaceHandle color = Color();
    device().Clear(kGfxClearColor, kRedClear, 1.0F, 0);
    GLCallCounter calls;
    device().GrabIntoRenderTexture(color, RenderSurfaceHandle(), 0, 0, kSurfaceSize, kSurfaceSize);
    EXPECT_EQ(calls.Count("glCopyTexSubImage2D"), 1) << calls.Summary();
    headless.SetUpPixelSpace();
    DrawTextureOverScreen(device(), TextureOf(color));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(30, 30), kRed, 0));
    // Without a colour surface there is nothing to grab into.
    calls.Reset();
    // The missing surface must be noticed before any GL call is made.
    device().GrabIntoRenderTexture(RenderSurfaceHandle(), RenderSurfaceHandle(), 0, 0, 4, 4);
    EXPECT_EQ(calls.Total(), 0);
}

TEST_F(RenderSurfaceTest, FormatsTheDeviceCannotRenderIntoMakeNoSurface)
{
    // The casts give the braced list a single element type, which the loop needs to deduce it. The
    // raw numbers -1 and 11 have to be refused like the named formats.
    for (int format :
         {int(kRTFormatARGBHalf), int(kRTFormatARGB2101010), int(kRTFormatARGB64), -1, 11})
        EXPECT_FALSE(Color(format).IsValid()) << format;
    // The flag is read when a surface is created, so clearing it now refuses colour and depth
    // surfaces alike.
    gGraphicsCaps.hasRenderToTexture = false;
    EXPECT_FALSE(Color().IsValid());
    EXPECT_FALSE(Depth().IsValid());
    gGraphicsCaps.hasRenderToTexture = true;
    // The screen's 8-bit colour is none of the probed 16-bit formats.
    EXPECT_EQ(device().GetDefaultRTFormat(), kRTFormatARGB32);
    const RenderSurfaceHandle color = Color(kRTFormatRGB565);
    ASSERT_TRUE(color.IsValid());
    SetTarget(color, Depth());
    // Both answers follow the bound target: the screen gave ARGB32 above, the RGB565 surface gives
    // its own format.
    EXPECT_EQ(GetCurrentFBColorFormatGLES(), kRTFormatRGB565);
    EXPECT_EQ(device().GetDefaultRTFormat(), kRTFormatRGB565);
}
} // namespace
