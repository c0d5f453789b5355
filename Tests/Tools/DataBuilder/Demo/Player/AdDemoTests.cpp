// The demo's ad script on the desktop's local ad service: its banner loads at the bottom of the
// screen, and its interstitial is shown for 3 s while the player is paused.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Demo/DemoDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace
{
// Builds a one-object level into a temporary data folder, runs the real player on it and judges
// the run by its exit status and printed lines. The script's lines start with "AdDemo:", the ad
// service's with "Ads:". The first test expects a loaded banner and a timed interstitial. The
// second runs the same level with VEKTU_ADS set to fail and to none, and expects no script line
// and no loaded banner from either.
const char kAdLevel[] = R"(assembly VektuDemo.dll
    script VektuDemo.AdDemo

level Ads
    gameobject "Ad Demo"
        MonoBehaviour VektuDemo.AdDemo
)";

TEST(AdDemoTest, LogsTheBannerAndAnInterstitialShownWhileThePlayerWasPaused)
{
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    ScopedEnvironment ads("VEKTU_ADS", nullptr);
    TemporaryFolder bundle;
    BuildDataFolderForTests(bundle, "Ads.vdata", kAdLevel);
    if (HasFatalFailure())
        return;
    const PlayerRun run = RunPlayerForTests(bundle.Path(), "400");
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    // The banner's numbers are x, y, width and height: 430 + 50 = 480, so its lower edge lies on
    // the bottom of a 480 pixel high screen.
    EXPECT_NE(run.output.find("AdDemo: banner at 0 430 size 320 50, loaded True, visible True\n"),
              std::string::npos)
        << run.output;
    for (const char* line : {"Ads: banner loaded\n", "Ads: interstitial loaded\n",
                             "Ads: interstitial presented\n", "Ads: interstitial unloaded\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
    // The match holds iterators into run.output, not copies, so the output has to outlive it.
    std::smatch shown;
    const std::regex pattern(
        "AdDemo: interstitial shown for ([0-9.]+) s, ([0-9]+) frames while shown");
    ASSERT_TRUE(std::regex_search(run.output, shown, pattern)) << run.output;
    const double seconds = std::atof(shown[1].str().c_str());
    // The 3 s wait may come out slightly short in the log and up to a second long on a slow
    // machine.
    EXPECT_GE(seconds, 2.9) << run.output;
    EXPECT_LE(seconds, 4.0) << run.output;
    EXPECT_LE(std::atoi(shown[2].str().c_str()), 1) << "the player was paused" << run.output;
}

TEST(AdDemoTest, WithoutAdsTheBannerNeverLoadsAndItsFailureIsLogged)
{
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    TemporaryFolder bundle;
    BuildDataFolderForTests(bundle, "Ads.vdata", kAdLevel);
    if (HasFatalFailure())
        return;
    const std::vector<PlayerRun> runs =
        RunPlayersForTests(bundle.Path(), {{"VEKTU_ADS=fail", "VEKTU_QUIT_AFTER_FRAMES=150"},
                                           {"VEKTU_ADS=none", "VEKTU_QUIT_AFTER_FRAMES=150"}});
    ASSERT_EQ(runs.size(), 2u);
    for (const PlayerRun& run : runs)
    {
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_EQ(run.output.find("AdDemo:"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Ads: banner loaded"), std::string::npos) << run.output;
    }
    // The failing service still reports its error, while none prints no service line at all; this
    // tells the two runs apart.
    EXPECT_NE(runs[0].output.find("Ads: banner failed (3)\n"), std::string::npos) << runs[0].output;
    EXPECT_EQ(runs[1].output.find("Ads: "), std::string::npos) << runs[1].output;
}
} // namespace
