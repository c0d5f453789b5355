#pragma once

#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TargetFrameRate.h"
#include "Tests/Runtime/Misc/RecordingShell.h"
#include "Tests/Support/Runtime/ManualRealtimeClock.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

// The player as start-up leaves it for its first frame: the object model with the time and
// delayed-call managers, the graphics device on the recording shell, game time reset on a manual
// clock. The next PlayerLoop is a first frame.
class PlayerLoopFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeObjectModelForTests();
        SetFramerateChangeListener(&NotifyFramerateChange);
        ASSERT_TRUE(InitializeGfxDevice());
        GetTimeManager().SetRealtimeClock(&clock);
        GetTimeManager().SetTimeScale(1.0F);
        GetTimeManager().ResetTime();
        // Rendering outside the loop leaves it before its first frame again.
        PlayerRender();
        ResetRecordingShell();
    }
    void TearDown() override
    {
        SetPlayerLoopStepObserver(nullptr);
        GetTimeManager().SetRealtimeClock(nullptr);
    }

    // Runs one frame and answers its timeline.
    std::vector<std::string> RunFrame()
    {
        GetRecordingShell().timeline.clear();
        EXPECT_TRUE(PlayerLoop());
        return GetRecordingShell().timeline;
    }

    ManualRealtimeClock clock;
};
