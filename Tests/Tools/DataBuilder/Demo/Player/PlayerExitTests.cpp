// The real player's exit: a script's quit request and the frame limit both end the process
// through the whole clean-up, without the script runtime waiting on threads of its own.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Demo/DemoDataFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char kQuittingLevel[] = R"(assembly VektuDemo.dll
    script VektuDemo.Quitter

level Last
    gameobject "Quitter"
        MonoBehaviour VektuDemo.Quitter
)";

const char kIdleLevel[] = R"(assembly VektuDemo.dll

level Idle
    gameobject "Idler"
)";

struct ExitCase
{
    const char* name;
    const char* description;
    // Null: the level's script asks to quit.
    const char* quitAfterFrames;
    const char* quitLine;
};

TEST(PlayerExitTest, EveryQuitEndsThroughTheCleanUpWithoutTheRuntimeWaitingOnItsThreads)
{
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    const ExitCase cases[] = {
        {"a script's quit request", kQuittingLevel, nullptr, "Quitter: quitting\n"},
        {"the frame limit", kIdleLevel, "3", "-> applicationWillTerminate()\n"},
    };
    for (const ExitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder bundle;
        BuildDataFolderForTests(bundle, "Quit.vdata", c.description);
        if (HasFatalFailure())
            return;
        const PlayerRun run = RunPlayerForTests(bundle.Path(), c.quitAfterFrames);
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_TRUE(PrintedInOrder(run.output, {"-> applicationDidBecomeActive()\n", c.quitLine}));
        EXPECT_EQ(run.output.find("Waiting on threads to park"), std::string::npos) << run.output;
    }
}
} // namespace
