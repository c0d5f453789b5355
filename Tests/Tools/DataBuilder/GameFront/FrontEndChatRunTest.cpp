// The chat through scripted taps, in a run of the player on the game's data with the game's web
// service, Debian's ngircd and the echo peer in #vektu, all on 127.0.0.1.
#include "Tests/Support/Core/ChatEchoPeer.h"
#include "Tests/Support/Core/ChatServerForTests.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Tools/DataBuilder/GameFront/FrontEndRuns.h"

#include <gtest/gtest.h>

#include <string>

// After the login the account window's chat page joins the channels; a line typed into its box
// and sent shows in #vektu, and the echo peer's answer follows it.
TEST(FrontEndChatRunTest, ALineSentFromTheChatPageIsEchoed)
{
    ChatServerForTests chatServer;
    ASSERT_TRUE(chatServer.Running());
    ChatEchoPeer echo(chatServer.Port());
    ASSERT_TRUE(echo.WaitUntilJoined(10000));
    GameWebService service(LoopbackServiceOptions());
    ASSERT_TRUE(service.IsRunning());
    TemporaryFolder install;

    const PlayerRun run = RunGameInUserFolder(
        install.Path(), {"VEKTU_GAME_WEB_SERVICE=" + service.GetBaseURL(),
                         "VEKTU_CHAT_SERVER=127.0.0.1:" + std::to_string(chatServer.Port()),
                         "VEKTU_TOUCH_SCRIPT=" + GameTouchScript("Chat.touches")});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(
        PrintedInOrder(run.output, {"Account: logged in as \"ada\"", "Chat: connected as vk_ada",
                                    "Chat: #vektu ada: hello from ada",
                                    "Chat: #vektu echo: echo: hello from ada"}));
    EXPECT_EQ(run.output.find("ada-secret-1"), std::string::npos) << "the password is never logged";
    EXPECT_EQ(run.output.find("Exception: "), std::string::npos) << run.output;
}
