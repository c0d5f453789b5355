// The demo's terrain level as the real player draws it, read from the screenshot its surveyor
// takes, and the surveyor's lines.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/DecodedPNG.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

namespace
{
TEST(DemoTerrainTest, TheTerrainIsDrawnLitInItsGrassAndSandWithItsTreesAndTheSurveyorLogsAHeight)
{
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    const PlayerRun run =
        RunPlayerForTests(std::filesystem::absolute(GetBuildFolderForTests() + "/bin"), nullptr);
    ASSERT_EQ(run.exitStatus, 0) << run.output;

    const size_t line = run.output.find("Surveyor: SampleHeight at x 23.4000 z 17.8000 = ");
    ASSERT_NE(line, std::string::npos) << run.output;
    float height = 0.0F;
    float x = 0.0F, y = 0.0F, z = 0.0F;
    ASSERT_EQ(sscanf(run.output.c_str() + line,
                     "Surveyor: SampleHeight at x 23.4000 z 17.8000 = %f m; terrain at %f %f %f",
                     &height, &x, &y, &z),
              4);
    // Above the terrain's own corner, within its 30 m of height.
    EXPECT_GT(height, 0.0F);
    EXPECT_LT(height, 30.0F);
    EXPECT_EQ(x, -100.0F);
    EXPECT_EQ(y, -10.0F);
    EXPECT_EQ(z, -100.0F);

    DecodedPNG picture;
    ASSERT_TRUE(DecodePNGFile(userData / "vektu/DemoTerrain.png", &picture)) << run.output;
    ASSERT_GT(picture.width, 16);
    ASSERT_GT(picture.height, 16);
    // The top corner shows the sky-blue background; the terrain fills the middle.
    const std::vector<uint8_t> sky = picture.Pixel(0, 0);
    EXPECT_GT(sky[2], sky[0] + 40);
    size_t ground = 0, grass = 0, sand = 0;
    std::set<int> shades;
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px)
        {
            const std::vector<uint8_t> p = picture.Pixel(px, py);
            if (p == sky)
                continue;
            ++ground;
            if (p[1] > p[0] + 30 && p[1] > p[2] + 30)
                ++grass;
            else if (p[0] > p[2] + 40 && p[1] > p[2] + 20)
                ++sand;
            shades.insert((p[0] + p[1] + p[2]) / 24);
        }
    const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
    EXPECT_GT(ground, pixels / 4) << "the terrain covers much of the picture";
    EXPECT_GT(grass, pixels / 50) << "the grass layer shows";
    EXPECT_GT(sand, pixels / 50) << "the sand layer shows";
    // Lit by the sun: slopes facing it and away from it differ in brightness.
    EXPECT_GE(shades.size(), 8U);
    const std::vector<uint8_t> middle = picture.Pixel(picture.width / 2, picture.height / 2);
    EXPECT_NE(middle, sky);

    // The trees stand as meshes in bark and leaves: each crown well inside the picture shows
    // leaves in its shade, far darker than the sunlit ground around it and green above all.
    int crownsSeen = 0;
    for (size_t at = run.output.find("Surveyor: tree "); at != std::string::npos;
         at = run.output.find("Surveyor: tree ", at + 1))
    {
        int index = 0;
        float screenX = 0.0F, screenY = 0.0F;
        ASSERT_EQ(sscanf(run.output.c_str() + at,
                         "Surveyor: tree %d's crown on screen at x %f y %f", &index, &screenX,
                         &screenY),
                  3);
        const int crownX = static_cast<int>(screenX);
        const int crownY = picture.height - 1 - static_cast<int>(screenY);
        const int margin = 8;
        if (crownX < margin || crownY < margin || crownX >= picture.width - margin ||
            crownY >= picture.height - margin)
            continue;
        ++crownsSeen;
        bool leaves = false;
        for (int dy = -2; dy <= 2 && !leaves; ++dy)
            for (int dx = -2; dx <= 2 && !leaves; ++dx)
            {
                const std::vector<uint8_t> p = picture.Pixel(crownX + dx, crownY + dy);
                leaves = p[0] + p[1] + p[2] < 90 && p[1] > p[0] + 8 && p[1] > p[2] + 8;
            }
        const std::vector<uint8_t> p = picture.Pixel(crownX, crownY);
        EXPECT_TRUE(leaves) << "tree " << index << " at " << crownX << " " << crownY << ": "
                            << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
    EXPECT_GE(crownsSeen, 2) << run.output;
}
} // namespace
