// The demo's first level as the real player draws it, read from the screenshot its script takes.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/DecodedPNG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>
#include <vector>

namespace
{
// The sum of an RGB pixel's channels.
int Brightness(const std::vector<uint8_t>& pixel)
{
    return pixel[0] + pixel[1] + pixel[2];
}

TEST(DemoFirstLevelTest, ThePlayerDrawsTheLitCheckeredCubeIntoTheFirstLevelsScreenshot)
{
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    const PlayerRun run =
        RunPlayerForTests(std::filesystem::absolute(GetBuildFolderForTests() + "/bin"), nullptr);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("Photographer: took DemoFirstLevel.png in frame 3\n"),
              std::string::npos)
        << run.output;

    DecodedPNG picture;
    ASSERT_TRUE(DecodePNGFile(userData / "vektu/DemoFirstLevel.png", &picture)) << run.output;
    ASSERT_GT(picture.width, 16);
    ASSERT_GT(picture.height, 16);
    // The corner shows the camera's background; the cube's pixels are those that differ.
    const std::vector<uint8_t> background = picture.Pixel(0, 0);
    std::vector<std::tuple<int, int>> cube;
    std::set<std::tuple<int, int, int>> colours;
    int left = picture.width;
    int right = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const std::vector<uint8_t> pixel = picture.Pixel(x, y);
            if (pixel == background)
                continue;
            cube.emplace_back(x, y);
            colours.insert({pixel[0] / 16, pixel[1] / 16, pixel[2] / 16});
            left = std::min(left, x);
            right = std::max(right, x);
        }
    const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
    EXPECT_GT(cube.size(), pixels / 50) << "the cube covers a real share of the picture";
    EXPECT_LT(cube.size(), pixels / 2);
    // Orange and teal squares on the lit face, both again on the unlit one.
    EXPECT_GE(colours.size(), 3U);

    // The sun shines from the left: the cube's left half is clearly brighter than its right.
    const int middle = (left + right) / 2;
    long brightness[2] = {0, 0};
    long count[2] = {0, 0};
    for (const auto& [x, y] : cube)
    {
        const int half = x <= middle ? 0 : 1;
        brightness[half] += Brightness(picture.Pixel(x, y));
        ++count[half];
    }
    ASSERT_GT(count[0], 0);
    ASSERT_GT(count[1], 0);
    EXPECT_GT(brightness[0] / count[0], 2 * brightness[1] / count[1]);
}
} // namespace
