#include "Classes/AppController.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryUserDataFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
const bool gUserDataFolder = []
{
    ::testing::AddGlobalTestEnvironment(new TemporaryUserDataFolder);
    return true;
}();

// The delegate's life-cycle answers on an engine whose settings exist, so pausing takes effect.
class AppControllerLifeCycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeObjectModelForTests();
        if (GetManagerPtrFromContext(ManagerContext::kBuildSettings) == nullptr)
            SetManagerPtrInContext(
                ManagerContext::kBuildSettings,
                Object::Produce(ClassID(BuildSettings), 0, kMemBaseObject, kCreateOnMainThread));
        SetPlayerPause(kPlayerRunning);
    }

    AppController controller;
};
} // namespace

TEST_F(AppControllerLifeCycleTest, ResigningPausesAsTheSystemAndOnlyAResignedAppResumes)
{
    SetPlayerPause(kPlayerPaused);
    LogCapture capture;
    controller.DidBecomeActive();
    EXPECT_TRUE(capture.Contains("-> applicationDidBecomeActive()\n"));
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused) << "activation without a resign resumed";

    SetPlayerPause(kPlayerRunning);
    controller.WillResignActive();
    EXPECT_TRUE(capture.Contains("-> applicationDidResignActive()\n"));
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedBySystem);
    controller.DidEnterBackground();
    controller.WillEnterForeground();
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedBySystem);
    controller.DidBecomeActive();
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
}

TEST_F(AppControllerLifeCycleTest, ReportsEveryLifeCycleEventOnItsOwnLine)
{
    LogCapture capture;
    controller.DidEnterBackground();
    controller.WillEnterForeground();
    controller.DidReceiveMemoryWarning();
    EXPECT_EQ(capture.Console(), "-> applicationDidEnterBackground()\n"
                                 "-> applicationWillEnterForeground()\n"
                                 "WARNING -> applicationDidReceiveMemoryWarning()\n");
}
