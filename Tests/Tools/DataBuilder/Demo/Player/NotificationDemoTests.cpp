// The demo's notification script on the desktop's notification services: its reminder comes back
// a second later, its registration gets a token, and a payload dropped before the start arrives.
#include "Runtime/File/File.h"
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Demo/DemoDataFolder.h"

#include "Platform/System/AtomicFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Plants a push payload in the user data folder, runs the player on a level with the notification
// script, and looks for the lines that the payload, the registration and the local reminder should
// leave in the output. The payload must be on disk before the player starts, because it stands for
// a notification that launched it.
const char kNotificationLevel[] = R"(assembly VektuDemo.dll
    script VektuDemo.NotificationDemo

level Notifications
    gameobject "Notification Demo"
        MonoBehaviour VektuDemo.NotificationDemo
)";

TEST(NotificationDemoTest, LogsTheReminderTheTokenAndTheLaunchPayload)
{
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    ASSERT_TRUE(platform::WriteFileAtomically(
        userData / "vektu/Social/Push/launch.json",
        R"({"aps":{"alert":"Welcome back","badge":2},"room":"red","id":7})"));
    TemporaryFolder bundle;
    BuildDataFolderForTests(bundle, "Notifications.vdata", kNotificationLevel);
    // An ASSERT failing inside the helper leaves just the helper, so the test has to check for it
    // and stop here.
    if (HasFatalFailure())
        return;
    const PlayerRun run = RunPlayerForTests(bundle.Path(), "400");
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    // The payload's alert and badge become the message and its number; the keys beside "aps" come
    // out as userInfo, with id before room although the file has them the other way round.
    const char* const expected[] = {
        "Notifications: delivered \"Welcome back\" (badge 2)\n",
        "Notifications: push \"Welcome back\" badge 2 userInfo id=7, room=red\n",
        "Notifications: device token 32 bytes\n",
        "Notifications: delivered \"Demo reminder\" (badge 0)\n",
        "Notifications: local \"Demo reminder\" received, userInfo count=3 level=Second\n",
    };
    // Each line is looked for in the whole output, so their order is not checked.
    for (const char* line : expected)
        EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
}
} // namespace
