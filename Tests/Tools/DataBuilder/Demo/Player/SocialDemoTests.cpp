// The demo's social script on the desktop's social service: a run on a fresh data folder finds
// no score on its board, the next finds the one the first stored.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Demo/DemoDataFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char kSocialLevel[] = R"(assembly VektuDemo.dll
    script VektuDemo.SocialDemo

leaderboard "demo.scores"
    title = "Demo Scores"

level Social
    gameobject "Social Demo"
        MonoBehaviour VektuDemo.SocialDemo
)";

TEST(SocialDemoTest, TheSecondRunFindsTheScoreTheFirstReported)
{
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    ScopedEnvironment player("VEKTU_SOCIAL_PLAYER", "Demo Player");
    TemporaryFolder bundle;
    BuildDataFolderForTests(bundle, "Social.vdata", kSocialLevel);
    if (HasFatalFailure())
        return;
    const char* const expected[] = {
        "Social: \"Demo Player\" authenticated; \"Demo Scores\" had 0 scores; 1234 reported, rank "
        "1 of 1\n",
        "Social: \"Demo Player\" authenticated; \"Demo Scores\" had 1 scores; 1234 reported, rank "
        "1 of 1\n",
    };
    for (const char* line : expected)
    {
        const PlayerRun run = RunPlayerForTests(bundle.Path(), "120");
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    }
}
} // namespace
