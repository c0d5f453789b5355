/*
 * Drives the shell's OpenGL ES surface code from context creation through presenting, destroying
 * and recreating the main surface. The fixture makes the context first, since surfaces are created
 * in it, and releases it after each test. The tests share the main surface descriptor, the
 * skip-present switch and gDefaultFBO, which are global, so each test creates its own window
 * surface before using them.
 */
#include "Classes/iPhone_GlesSupport.h"
#include "Platform/Shell/HeadlessWindow.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The shell's context on a headless window of a retina screen (2 pixels per point), as the
// player has it without a display; no engine settings are loaded, so the display buffer is
// 16-bit and the target resolution 0 (the screen's pixels).
class GlesSupportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs without a context.
        ASSERT_TRUE(CreateGLESContext(window.CreateContext(), 2.0F))
            << "no surfaceless EGL context on this machine";
        InitGLES();
    }
    void TearDown() override
    {
        // The switch outlives a test, so it is cleared here in case a test stopped while presents
        // were being skipped.
        SetSkipPresent(false);
        ReleaseGLESContext();
        EXPECT_EQ(shell::GLContext::GetCurrentContext(), nullptr);
    }

    // Size in points; at 2 pixels per point the surface becomes 64 by 96.
    shell::HeadlessWindow window{32.0F, 48.0F};
};
} // namespace

TEST_F(GlesSupportTest, WindowSurfaceHasTheScreensPixelsAndTheDeviceRendersToIt)
{
    EAGLSurfaceDesc& surface = GetMainSurface();
    // Asks for 4 samples, yet the surface below ends up with none.
    ASSERT_TRUE(CreateWindowSurface(window.GetView(), shell::kGLColorFormatRGB565,
                                    shell::kGLDepthFormat16, 4, &surface));
    EXPECT_EQ(surface.width, 64.0F);
    EXPECT_EQ(surface.height, 96.0F);
    EXPECT_EQ(window.GetView().GetLayer().GetDrawableWidth(), 64);
    EXPECT_EQ(VektuGetInputScaleFactor(), 2.0F);
    EXPECT_EQ(surface.colorFormat, shell::kGLColorFormatRGB565);
    EXPECT_NE(surface.renderbuffer, 0u);
    EXPECT_NE(surface.depthbuffer, 0u);
    EXPECT_EQ(surface.msaaSamples, 0u) << "multisampled before the extensions are read";
    EXPECT_EQ(gDefaultFBO, surface.framebuffer);
}

TEST_F(GlesSupportTest, SkippedPresentsShowNothingAndADestroyedSurfaceIsRecreated)
{
    EAGLSurfaceDesc& surface = GetMainSurface();
    ASSERT_TRUE(CreateWindowSurface(window.GetView(), shell::kGLColorFormatRGB565,
                                    shell::kGLDepthFormat16, 0, &surface));
    shell::GLContext& context = *GetGLESContext();
    SetSkipPresent(true);
    // A skipped present does not reach the context, so its count stays at 0 until the switch is
    // cleared.
    PresentSurface(&surface);
    EXPECT_EQ(context.GetPresentCount(), 0u);
    SetSkipPresent(false);
    PresentSurface(&surface);
    EXPECT_EQ(context.GetPresentCount(), 1u);

    DestroySurface(&surface);
    EXPECT_EQ(surface.renderbuffer, 0u);
    EXPECT_EQ(surface.framebuffer, 0u);
    // No formats are passed this time: they come from the descriptor, which keeps them after its
    // GL names are zeroed. gDefaultFBO must then follow the new framebuffer.
    ASSERT_TRUE(CreateSurface(window.GetView(), &surface));
    EXPECT_NE(surface.renderbuffer, 0u);
    EXPECT_EQ(gDefaultFBO, surface.framebuffer);
    LogCapture capture;
    PresentSurface(&surface);
    EXPECT_EQ(context.GetPresentCount(), 2u);
    EXPECT_FALSE(capture.Contains("OpenGLES error")) << capture.Console();
}

TEST_F(GlesSupportTest, SurfaceIsOnlyMadeForTheViewThatOwnsItsLayer)
{
    EAGLSurfaceDesc& surface = GetMainSurface();
    ASSERT_TRUE(CreateWindowSurface(window.GetView(), shell::kGLColorFormatRGB565, 0, 0, &surface));
    shell::HeadlessWindow other{16.0F, 16.0F};
    LogCapture capture;
    // The descriptor is tied to the first window's layer, so another view is refused and the width
    // stays at 64.
    EXPECT_FALSE(CreateSurface(other.GetView(), &surface));
    EXPECT_TRUE(capture.Contains("eaglLayer == [view layer]"));
    EXPECT_EQ(surface.width, 64.0F);
}

TEST_F(GlesSupportTest, ResolveIntoAnotherFramebufferNeedsMultisampling)
{
    EAGLSurfaceDesc& surface = GetMainSurface();
    ASSERT_TRUE(CreateWindowSurface(window.GetView(), shell::kGLColorFormatRGB565,
                                    shell::kGLDepthFormat16, 0, &surface));
    // The surface was made with 0 samples, so there is nothing to resolve, whether the target is
    // its own framebuffer or an unrelated name.
    EXPECT_FALSE(VektuResolveMSAA(surface.framebuffer, 0, surface.renderbuffer, 0, 0));
    EXPECT_FALSE(VektuResolveMSAA(12345, 0, 0, 0, 0));
}
