/*
 * Tests the player's pause state and what it does to the frame loop. The state is set directly
 * through SetPlayerPause, or through VektuPause as the platform does, and VektuPlayerLoop then
 * runs a frame or skips it. Pausing consults the player and build settings, so the fixture adds
 * both managers to the context. The state outlives a test, so it is set back to running at the
 * end.
 */
#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Tests/Runtime/Misc/PlayerLoopFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The player after start-up, with the settings managers that pausing consults.
class PlayerPauseTest : public PlayerLoopFixture
{
protected:
    void SetUp() override
    {
        PlayerLoopFixture::SetUp();
        for (int slot : {ManagerContext::kPlayerSettings, ManagerContext::kBuildSettings})
        {
            // The slot must be empty, since the fixture destroys what it puts there and must not
            // displace a manager made elsewhere.
            ASSERT_EQ(GetManagerPtrFromContext(slot), nullptr);
            Object* manager = Object::Produce(GetManagerContext().m_ManagerClassIDs[slot], 0,
                                              kMemBaseObject, kCreateOnMainThread);
            SetManagerPtrInContext(slot, manager);
            managers.push_back(manager);
        }
    }
    void TearDown() override
    {
        // Resumes while the settings managers still exist, because changing the state consults
        // them.
        SetPlayerPause(kPlayerRunning);
        for (Object* manager : managers)
            DestroySingleObject(manager);
        PlayerLoopFixture::TearDown();
    }

    std::vector<Object*> managers;
};
} // namespace

TEST_F(PlayerPauseTest, ScriptPauseNeverReplacesASystemPause)
{
    struct Case
    {
        PlayerPause from;
        PlayerPause to;
        PlayerPause result;
    };
    const Case cases[] = {
        {kPlayerRunning, kPlayerPaused, kPlayerPaused},
        {kPlayerRunning, kPlayerPausedBySystem, kPlayerPausedBySystem},
        {kPlayerPausedBySystem, kPlayerPaused, kPlayerPausedBySystem},
        {kPlayerPaused, kPlayerPausedBySystem, kPlayerPausedBySystem},
        {kPlayerPausedBySystem, kPlayerRunning, kPlayerRunning},
        {kPlayerPaused, kPlayerRunning, kPlayerRunning},
    };
    for (const Case& change : cases)
    {
        // Each case starts from running. Otherwise the system pause left by the third case would
        // refuse the plain pause that the fourth one starts from.
        SetPlayerPause(kPlayerRunning);
        SetPlayerPause(change.from);
        SetPlayerPause(change.to);
        EXPECT_EQ(GetPlayerPause(), change.result) << change.from << " -> " << change.to;
    }
}

TEST_F(PlayerPauseTest, NothingPausesBeforeTheBuildSettingsExist)
{
    Object* buildSettings = GetManagerPtrFromContext(ManagerContext::kBuildSettings);
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    SetPlayerPause(kPlayerPausedBySystem);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    // Put back before the tear-down, which sets the pause state once more.
    SetManagerPtrInContext(ManagerContext::kBuildSettings, buildSettings);
}

TEST_F(PlayerPauseTest, PausedPlayerRunsNoFrameAndResumesWithOneNominalStep)
{
    // Two frames lead past the start-up steps, so the third measures the clock's own advance of
    // 0.25.
    VektuPlayerLoop();
    VektuPlayerLoop();
    clock.now += 0.25;
    VektuPlayerLoop();
    EXPECT_FLOAT_EQ(GetTimeManager().GetDeltaTime(), 0.25F);

    VektuPause(true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedBySystem);
    const int frames = GetTimeManager().GetFrameCount();
    GetRecordingShell().timeline.clear();
    for (int frame = 0; frame < 3; ++frame)
    {
        // The clock moves 15 seconds in all while paused, yet no step is recorded and the frame
        // count stands.
        clock.now += 5.0;
        VektuInputProcess();
        VektuPlayerLoop();
    }
    EXPECT_TRUE(GetRecordingShell().timeline.empty());
    EXPECT_EQ(GetTimeManager().GetFrameCount(), frames);

    VektuPause(false);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    VektuPlayerLoop();
    EXPECT_EQ(GetTimeManager().GetFrameCount(), frames + 1);
    // The paused time is not charged to the game: the first frame after resuming advances by the
    // nominal 0.02 and not by 15 seconds.
    EXPECT_FLOAT_EQ(GetTimeManager().GetDeltaTime(), 0.02F);
}

TEST_F(PlayerPauseTest, RunningInBackgroundResumesButNeverPauses)
{
    SetPlayerPause(kPlayerPausedBySystem);
    SetPlayerRunInBackground(true);
    EXPECT_TRUE(GetPlayerRunInBackground());
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);

    // Allowing background running lifts a system pause, as above, but a pause set by the game
    // stays at either value.
    SetPlayerPause(kPlayerPaused);
    SetPlayerRunInBackground(true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    SetPlayerRunInBackground(false);
    EXPECT_FALSE(GetPlayerRunInBackground());
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
}
