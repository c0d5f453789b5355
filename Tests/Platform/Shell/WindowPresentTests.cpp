// What a desktop window shows: the graphics device made over a real SDL window on an X server of
// the test's own, frames drawn with the engine's textures, presented through the shell, and the
// window's pixels taken from the X server and probed against the frames the device drew.
#include "Platform/Shell/Application.h"
#include "Platform/Shell/ManualShellClock.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/XvfbServer.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
const int kSize = 64;
// Probe points, x from the left and y from the bottom: one inside each quarter of the frame.
const int kProbes[][2] = {{12, 12}, {52, 12}, {12, 52}, {52, 52}};

shell::ShellOptions WindowOptions()
{
    shell::ShellOptions options;
    options.headless = false;
    options.screenWidth = static_cast<float>(kSize);
    options.screenHeight = static_cast<float>(kSize);
    options.title = "WindowPresentTest";
    return options;
}

// One texel of the engine's RGBA32 texture format per colour.
std::vector<uint8_t> Texels(const std::vector<ColorRGBA32>& colours)
{
    std::vector<uint8_t> texels;
    for (const ColorRGBA32& colour : colours)
        texels.insert(texels.end(), {colour.r, colour.g, colour.b, colour.a});
    return texels;
}

class WindowPresentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning()) << "no Xvfb";
        application = std::make_unique<shell::Application>(clock, WindowOptions());
        window = application->CreateWindow();
        ASSERT_NE(window, nullptr) << "no window on " << server.GetDisplay();
        window->MakeKeyAndVisible();
        device = std::make_unique<HeadlessGfxDevice>(*window, kSize, kSize);
        ASSERT_TRUE(device->IsOpen()) << "no GL device on the window";
        SDL_VERSION(&windowInfo.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &windowInfo));
        ASSERT_EQ(windowInfo.subsystem, SDL_SYSWM_X11);
    }

    void TearDown() override
    {
        device.reset();
        application.reset();
    }

    // The window's pixel as the X server has it, y from the bottom as GL counts.
    ColorRGBA32 WindowPixel(int x, int y)
    {
        Display* display = windowInfo.info.x11.display;
        // Every request of the present has reached the server once the round trip returns.
        XSync(display, False);
        XImage* image =
            XGetImage(display, windowInfo.info.x11.window, 0, 0, kSize, kSize, AllPlanes, ZPixmap);
        if (image == nullptr)
            return ColorRGBA32(0, 0, 0, 0);
        const unsigned long pixel = XGetPixel(image, x, kSize - 1 - y);
        const ColorRGBA32 colour(static_cast<uint8_t>((pixel & image->red_mask) >> 16),
                                 static_cast<uint8_t>((pixel & image->green_mask) >> 8),
                                 static_cast<uint8_t>(pixel & image->blue_mask), 255);
        XDestroyImage(image);
        return colour;
    }

    XvfbServer server{kSize * 4, kSize * 4};
    shell::ManualShellClock clock;
    std::unique_ptr<shell::Application> application;
    shell::Window* window = nullptr;
    std::unique_ptr<HeadlessGfxDevice> device;
    SDL_SysWMinfo windowInfo{};
};

TEST_F(WindowPresentTest, TheWindowShowsEachFrameTheEngineDrewWithoutAGLError)
{
    struct Frame
    {
        const char* name;
        ColorRGBA32 clear;
        // A 2x2 texture drawn over the bottom-left quarter.
        std::vector<ColorRGBA32> texels;
    };
    const Frame frames[] = {
        {"first",
         ColorRGBA32(0, 160, 0, 255),
         {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 255, 0, 255),
          ColorRGBA32(255, 255, 255, 255)}},
        {"second",
         ColorRGBA32(40, 40, 200, 255),
         {ColorRGBA32(200, 100, 0, 255), ColorRGBA32(0, 200, 200, 255),
          ColorRGBA32(100, 0, 100, 255), ColorRGBA32(20, 20, 20, 255)}},
    };
    GfxDevice& gfx = device->GetDevice();
    // The engine names its textures itself from 1 upward; a fresh player's first ones are these.
    TextureID name = 1;
    for (const Frame& frame : frames)
    {
        SCOPED_TRACE(frame.name);
        device->SetUpPixelSpace();
        const float clear[4] = {frame.clear.r / 255.0F, frame.clear.g / 255.0F,
                                frame.clear.b / 255.0F, 1.0F};
        gfx.Clear(kGfxClearColor, clear, 1.0F, 0);
        const std::vector<uint8_t> texels = Texels(frame.texels);
        gfx.UploadTexture2D(name, kTexDimension2D, texels.data(), static_cast<int>(texels.size()),
                            2, 2, kTextureFormatRGBA32, 1, false, 0, 0, 0);
        gfx.SetTexture(0, name, kTexDimension2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gfx.ImmediateBegin(kPrimitiveQuads);
        gfx.ImmediateColor(1.0F, 1.0F, 1.0F, 1.0F);
        const float corners[4][2] = {{0.0F, 0.0F}, {0.0F, 1.0F}, {1.0F, 1.0F}, {1.0F, 0.0F}};
        for (const auto& corner : corners)
        {
            gfx.ImmediateTexCoordAll(corner[0], corner[1], 0.0F);
            gfx.ImmediateVertex(corner[0] * kSize / 2, corner[1] * kSize / 2, 0.0F);
        }
        gfx.ImmediateEnd();
        ColorRGBA32 drawn[4];
        for (int i = 0; i < 4; ++i)
            drawn[i] = device->ReadPixel(kProbes[i][0] / 2, kProbes[i][1] / 2);
        ColorRGBA32 cleared = device->ReadPixel(kProbes[3][0], kProbes[3][1]);

        LogCapture log;
        gfx.PresentFrame();
        EXPECT_FALSE(log.Contains("OpenGLES error")) << log.Console();
        EXPECT_FALSE(log.Contains("failed to present")) << log.Console();
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(PixelNear(WindowPixel(kProbes[i][0] / 2, kProbes[i][1] / 2), drawn[i], 2))
                << "texel " << i;
        EXPECT_TRUE(PixelNear(WindowPixel(kProbes[3][0], kProbes[3][1]), cleared, 2));
        EXPECT_TRUE(PixelNear(WindowPixel(kProbes[1][0], kProbes[1][1]), cleared, 2));
        ++name;
    }
}
} // namespace
