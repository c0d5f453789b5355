// The menu used through scripted taps, in runs of the player on the game's data with the game's
// web service on 127.0.0.1: the options, the login panel, the account window and the profile,
// and a second start of the same install.
#include "Tests/Support/Core/ChatServerForTests.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Tools/DataBuilder/GameFront/FrontEndRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The chat points at a port nobody listens on, so that no server of the machine is reached.
std::vector<std::string> MenuRunVariables(const GameWebService& service, const std::string& script)
{
    return {"VEKTU_GAME_WEB_SERVICE=" + service.GetBaseURL(),
            "VEKTU_CHAT_SERVER=127.0.0.1:" + std::to_string(FreeLoopbackPort()),
            "VEKTU_TOUCH_SCRIPT=" + GameTouchScript(script)};
}
} // namespace

// The first start switches the radar off and logs in as "ada" with automatic login on; the
// second logs in by itself and finds the radar off, as its switch turns it on again.
TEST(FrontEndMenuRunTest, TheMenuIsUsedByTapsAndTheNextStartLogsInByItself)
{
    GameWebService service(LoopbackServiceOptions());
    ASSERT_TRUE(service.IsRunning());
    TemporaryFolder install;

    const PlayerRun first =
        RunGameInUserFolder(install.Path(), MenuRunVariables(service, "Menu.touches"));
    EXPECT_EQ(first.exitStatus, 0) << first.output;
    EXPECT_TRUE(PrintedInOrder(
        first.output,
        {"Menu: page Main", "Account: site loaded from " + service.GetBaseURL() + "account/",
         "Menu: page Options", "Options: EnableRadar False", "Menu: page Main",
         "Menu: page Servers", "Account: logged in as \"ada\"",
         "Account: profile \"ada\" rank 6, 1 friends",
         "Account: profile \"ada\" rank 6, 1 friends"}));
    EXPECT_EQ(first.output.find("ada-secret-1"), std::string::npos)
        << "the password is never logged";
    EXPECT_EQ(first.output.find("Exception: "), std::string::npos) << first.output;

    const PlayerRun second =
        RunGameInUserFolder(install.Path(), MenuRunVariables(service, "FrontEndRestart.touches"));
    EXPECT_EQ(second.exitStatus, 0) << second.output;
    EXPECT_TRUE(PrintedInOrder(second.output, {"Account: logged in as \"ada\"",
                                               "Menu: page Options", "Options: EnableRadar True"}));
    EXPECT_EQ(second.output.find("Menu: page Servers"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("ada-secret-1"), std::string::npos);
    EXPECT_EQ(second.output.find("Exception: "), std::string::npos) << second.output;
}

// Without a match variable or an offline map the game is the menu's: nothing leaves the first
// level.
TEST(FrontEndMenuRunTest, WithoutAMatchAskedForTheMenuStays)
{
    GameWebService service(LoopbackServiceOptions());
    ASSERT_TRUE(service.IsRunning());
    TemporaryFolder install;
    const PlayerRun run =
        RunGameInUserFolder(install.Path(), {"VEKTU_GAME_WEB_SERVICE=" + service.GetBaseURL(),
                                             "VEKTU_QUIT_AFTER_FRAMES=90"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("Menu: page Main"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Menu: loading"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Match: "), std::string::npos) << run.output;
}
