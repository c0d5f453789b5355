// The demo's menu in the default skin as the real player draws it, read from the screenshot its
// script takes, and pressed by the demo's scripted tap.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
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

// The menu's rectangles as its script logs them, in pixels from the top left.
const PixelRect kLabel = {80, 185, 160, 25};
const PixelRect kButton = {100, 240, 120, 40};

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

TEST(DemoMenuTest, TheMenuIsDrawnInTheDefaultSkinAndTheScriptedTapPressesStart)
{
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    ScopedEnvironment touches("VEKTU_TOUCH_SCRIPT", VEKTU_SOURCE_TOUCHES);
    ScopedEnvironment noServer("VEKTU_PARLEY_SERVER", nullptr);
    const PlayerRun run =
        RunPlayerForTests(std::filesystem::absolute(GetBuildFolderForTests() + "/bin"), nullptr);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const size_t pressed = run.output.find("DemoMenu: pressed Start in frame 7\n");
    EXPECT_NE(pressed, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("DemoMenu: pressed", pressed + 1), std::string::npos) << "once";
    EXPECT_NE(run.output.find("Quitter: quitting\n", pressed), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;

    DecodedPNG picture;
    ASSERT_TRUE(DecodePNGFile(userData / "vektu/DemoMenu.png", &picture)) << run.output;
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 480);
    // The camera's dark blue outside the menu; the box's grey panel behind the label.
    EXPECT_TRUE(Near(picture.Pixel(20, 300), 26, 26, 51, 8));
    const std::vector<uint8_t> box = picture.Pixel(70, 300);
    EXPECT_TRUE(Near(box, 45, 45, 51, 14)) << int(box[0]) << " " << int(box[2]);
    // The label's light glyphs on the box, and the button's own grey around its text.
    EXPECT_GT(BrightPixels(picture, kLabel), 60) << "the text \"Vektu Demo\"";
    EXPECT_TRUE(Near(picture.Pixel(kButton.x + 8, kButton.y + kButton.height / 2), 92, 92, 92, 12));
    EXPECT_GT(BrightPixels(picture, kButton), 20) << "the text \"Start\"";
}
} // namespace
