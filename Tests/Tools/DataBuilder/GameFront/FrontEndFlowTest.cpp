// The whole front end through scripted taps, in runs of the player on the game's data with the
// game's web service, Debian's ngircd and the echo peer in #vektu, all on 127.0.0.1: the
// options, the login, the chat, an offline match and its team choice, then a second start.
#include "Tests/Support/Core/ChatEchoPeer.h"
#include "Tests/Support/Core/ChatServerForTests.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Tools/DataBuilder/GameFront/FrontEndRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FrontEndFlowTest, FromTheMenuThroughTheChatIntoAMatchAndBack)
{
    ChatServerForTests chatServer;
    ASSERT_TRUE(chatServer.Running());
    ChatEchoPeer echo(chatServer.Port());
    ASSERT_TRUE(echo.WaitUntilJoined(10000));
    GameWebService service(LoopbackServiceOptions());
    ASSERT_TRUE(service.IsRunning());
    TemporaryFolder install;
    const std::vector<std::string> services = {"VEKTU_GAME_WEB_SERVICE=" + service.GetBaseURL(),
                                               "VEKTU_CHAT_SERVER=127.0.0.1:" +
                                                   std::to_string(chatServer.Port())};

    std::vector<std::string> first = services;
    first.push_back("VEKTU_TOUCH_SCRIPT=" + GameTouchScript("FrontEnd.touches"));
    const PlayerRun flow = RunGameInUserFolder(install.Path(), first);
    EXPECT_EQ(flow.exitStatus, 0) << flow.output;
    EXPECT_TRUE(PrintedInOrder(
        flow.output,
        {"Menu: page Main", "Menu: page Options", "Options: EnableRadar False", "Menu: page Main",
         "Menu: page Servers", "Account: logged in as \"ada\"", "Chat: connected as vk_ada",
         "Chat: #vektu ada: hello from ada", "Chat: #vektu echo: echo: hello from ada",
         "Menu: page Main", "Menu: page Maps", "Menu: loading \"Yard\" (Offline)",
         "Hud: match \"Yard\" started", "GameGui: team 1 chosen"}));
    EXPECT_EQ(flow.output.find("ada-secret-1"), std::string::npos)
        << "the password is never logged";
    EXPECT_EQ(flow.output.find("Exception: "), std::string::npos) << flow.output;

    std::vector<std::string> second = services;
    second.push_back("VEKTU_TOUCH_SCRIPT=" + GameTouchScript("FrontEndRestart.touches"));
    const PlayerRun restart = RunGameInUserFolder(install.Path(), second);
    EXPECT_EQ(restart.exitStatus, 0) << restart.output;
    EXPECT_TRUE(PrintedInOrder(restart.output,
                               {"Account: logged in as \"ada\"", "Options: EnableRadar True"}))
        << "logged in by itself, the radar still off";
    EXPECT_EQ(restart.output.find("Exception: "), std::string::npos) << restart.output;
}
