#pragma once

#include "Platform/Shell/GLSurface.h"
#include "Platform/Shell/HeadlessWindow.h"
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorRGBA32.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The graphics device as the player has it without a display, for tests: a headless window with
// its surfaceless context, an RGBA8 surface of the given size with 16-bit depth (its framebuffer
// bound and the shell's default framebuffer), and the device made over them through the engine's
// start-up, InitializeGfxDevice, with this program's test shell. The first one in a process
// makes the device; each later one invalidates the device's state for its own new context.
//
// The test shell (the app-shell callbacks of LibEntryPoint.h, defined weak here, so that a
// program with a shell of its own keeps that one) opens the window of the HeadlessGfxDevice being
// made, and its present keeps the statistics record and presents the surface.
class HeadlessGfxDevice
{
public:
    HeadlessGfxDevice(int width, int height);
    // The same over another window, whose view has the given size: a desktop window for the tests
    // of what a window shows.
    HeadlessGfxDevice(shell::Window& window, int width, int height);
    ~HeadlessGfxDevice();
    HeadlessGfxDevice(const HeadlessGfxDevice&) = delete;
    HeadlessGfxDevice& operator=(const HeadlessGfxDevice&) = delete;

    // False, with the reason logged, when the machine has no surfaceless EGL context.
    bool IsOpen() const { return m_Device != nullptr; }
    GfxDevice& GetDevice() { return *m_Device; }
    // The context the device draws with; tests make it not current to see what GL calls without
    // a context do.
    shell::GLContext& GetContext() { return *m_Context; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // One pixel of the surface, x from the left and y from the bottom; read through the shell.
    ColorRGBA32 ReadPixel(int x, int y) const;
    // Viewport over the whole surface, a projection of one unit per pixel with (0, 0) at the
    // bottom left, identity view and world, and states that draw every fragment as it comes: no
    // depth test or write, no culling, no blending or alpha test; then a fresh frame: the surface
    // cleared to opaque black and the frame statistics reset.
    void SetUpPixelSpace();

    // The records the device's presents handed to the shell, oldest first.
    const std::vector<VektuFrameStats>& GetPresentedStats() const { return m_PresentedStats; }

    // Used by the test shell.
    bool OpenForShell(shell::Window** window, int* width, int* height);
    void PresentForShell(const VektuFrameStats& stats);
    static HeadlessGfxDevice* GetOpening();
    static HeadlessGfxDevice* GetCurrent();

private:
    int m_Width;
    int m_Height;
    shell::HeadlessWindow m_HeadlessWindow;
    shell::Window& m_Window;
    std::unique_ptr<shell::GLContext> m_Context;
    shell::GLSurfaceCapabilities m_Capabilities;
    shell::GLSurface m_Surface;
    GfxDevice* m_Device;
    std::vector<VektuFrameStats> m_PresentedStats;
};

// Whether every channel of `actual` is within `tolerance` of `expected`.
::testing::AssertionResult PixelNear(const ColorRGBA32& actual, const ColorRGBA32& expected,
                                     int tolerance);

// A test with a 64x64 headless device.
class HeadlessGfxDeviceTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 64;

    void SetUp() override { ASSERT_TRUE(headless.IsOpen()) << "no headless GL device"; }

    HeadlessGfxDevice headless{kSize, kSize};
    GfxDevice& device() { return headless.GetDevice(); }
};

// A test with a 64x64 headless device drawing in pixel space on a fresh frame.
class HeadlessPixelSpaceTest : public HeadlessGfxDeviceTest
{
protected:
    void SetUp() override
    {
        HeadlessGfxDeviceTest::SetUp();
        headless.SetUpPixelSpace();
    }
};
