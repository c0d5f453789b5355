// The demo's menu window in the default skin as the real player draws it, read from the
// screenshot its script takes, and used by the demo's scripted touches and typing.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Demo/DemoSourceTouches.h"
#include "Tests/Support/Runtime/DecodedPNG.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
struct PixelRect
{
    int x, y, width, height;
};

// The window's title bar and the controls' rectangles as the script logs them, in pixels from the
// top left.
const PixelRect kTitle = {40, 120, 240, 16};
const PixelRect kLabel = {48, 142, 224, 25};
const PixelRect kButton = {48, 171, 224, 25};
const PixelRect kToggle = {48, 200, 224, 25};
const PixelRect kSlider = {48, 229, 224, 12};
const PixelRect kField = {48, 245, 224, 25};

bool Near(const std::vector<uint8_t>& pixel, int r, int g, int b, int tolerance)
{
    return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
           std::abs(pixel[2] - b) <= tolerance;
}

int BrightPixels(const DecodedPNG& picture, const PixelRect& rect)
{
    int bright = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
        {
            const std::vector<uint8_t> pixel = picture.Pixel(x, y);
            if (pixel[0] + pixel[1] + pixel[2] > 3 * 180)
                ++bright;
        }
    return bright;
}

TEST(DemoMenuTest, TheMenuWindowIsDrawnInTheDefaultSkinAndTheScriptedTouchesUseIt)
{
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    ScopedEnvironment touches("VEKTU_TOUCH_SCRIPT", kSourceTouches);
    ScopedEnvironment noServer("VEKTU_PARLEY_SERVER", nullptr);
    const PlayerRun run =
        RunPlayerForTests(std::filesystem::absolute(GetBuildFolderForTests() + "/bin"), nullptr);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    for (const char* logged :
         {"DemoMenu: label \"Welcome\" at 48 142 224 25\n",
          "DemoMenu: button \"Start\" at 48 171 224 25\n",
          "DemoMenu: toggle \"Sound\" at 48 200 224 25\n",
          "DemoMenu: slider \"\" at 48 229 224 12\n", "DemoMenu: field \"\" at 48 245 224 25\n"})
        EXPECT_NE(run.output.find(logged), std::string::npos) << logged << run.output;
    // The toggle switched on, the trough pressed at three quarters of its 224 pixels, the name
    // typed and finished on the keyboard before Start.
    const size_t pressed = run.output.find(
        "DemoMenu: pressed Start in frame 23 (toggle True, slider 0.75, name \"Ada\")\n");
    EXPECT_NE(pressed, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("DemoMenu: pressed", pressed + 1), std::string::npos) << "once";
    // The level's ads wait for the press: on a slow machine they would otherwise come over the
    // menu while it is used and take its taps.
    EXPECT_EQ(run.output.rfind("Ads: ", pressed), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Quitter: quitting\n", pressed), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;

    DecodedPNG picture;
    ASSERT_TRUE(DecodePNGFile(userData / "vektu/DemoMenu.png", &picture)) << run.output;
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 480);
    // The camera's dark blue outside the menu; the window's grey panel below its controls.
    EXPECT_TRUE(Near(picture.Pixel(20, 300), 26, 26, 51, 8));
    const std::vector<uint8_t> panel = picture.Pixel(160, 300);
    EXPECT_TRUE(Near(panel, 41, 41, 41, 14)) << int(panel[0]) << " " << int(panel[2]);
    // Light glyphs of the title, the welcome, the button and the toggle.
    EXPECT_GT(BrightPixels(picture, kTitle), 40) << "the title \"Vektu Demo\"";
    EXPECT_GT(BrightPixels(picture, kLabel), 30) << "the text \"Welcome\"";
    EXPECT_GT(BrightPixels(picture, kButton), 20) << "the text \"Start\"";
    EXPECT_GT(BrightPixels(picture, kToggle), 20) << "the text \"Sound\"";
    // The button's grey around its text, the slider's dark trough and light thumb in its middle,
    // and the empty field's dark inside.
    EXPECT_TRUE(Near(picture.Pixel(kButton.x + 7, kButton.y + kButton.height / 2), 90, 92, 90, 12));
    EXPECT_TRUE(
        Near(picture.Pixel(kSlider.x + 12, kSlider.y + kSlider.height / 2), 24, 28, 24, 12));
    EXPECT_GT(
        BrightPixels(picture, {kSlider.x + kSlider.width / 2 - 8, kSlider.y, 16, kSlider.height}),
        8)
        << "the thumb at 0.5";
    EXPECT_TRUE(Near(picture.Pixel(kField.x + 7, kField.y + kField.height / 2), 16, 20, 16, 12));
}
} // namespace
