#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/TargetFrameRate.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Misc/PlayerLoopFixture.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The player after start-up with quality settings at their default level.
class TargetFrameRateTest : public PlayerLoopFixture
{
protected:
    void SetUp() override
    {
        PlayerLoopFixture::SetUp();
        ASSERT_EQ(GetQualitySettingsPtr(), nullptr);
        quality = static_cast<QualitySettings*>(
            Object::Produce(ClassID(QualitySettings), 0, kMemBaseObject, kCreateOnMainThread));
        SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        quality->Reset();
        quality->SetVSyncCount(0);
        quality->SetAntiAliasing(0);
    }
    void TearDown() override
    {
        SetTargetFrameRate(-1);
        DestroySingleObject(quality);
        PlayerLoopFixture::TearDown();
    }

    QualitySettings* quality = nullptr;
};
} // namespace

TEST_F(TargetFrameRateTest, ChangesReachTheShellAndTheLimiterFollowsTargetOrVerticalSync)
{
    struct Case
    {
        int target;
        int vSyncCount;
        int limiter;
        int shell;
    };
    // Without v-sync the limiter holds the target (unlimited, 1000, without one); with it the
    // 60 Hz screen's rate divided by the count. The shell paces to 30 without a target.
    const Case cases[] = {
        {-1, 0, 1000, 30},   {0, 0, 1000, 30}, {45, 0, 45, 45}, {100, 0, 100, 60},
        {5000, 0, 1000, 60}, {-1, 2, 30, 30},  {45, 1, 60, 45},
    };
    for (const Case& rate : cases)
    {
        SCOPED_TRACE(::testing::Message() << rate.target << " fps, v-sync " << rate.vSyncCount);
        GetRecordingShell().framerateChanges.clear();
        SetTargetFrameRate(rate.target);
        quality->SetVSyncCount(rate.vSyncCount);
        EXPECT_EQ(GetRecordingShell().framerateChanges, std::vector<int>{rate.target});
        EXPECT_EQ(GetTargetFrameRate(), rate.target);
        EXPECT_EQ(GetTargetFrameRateFromScripting(), rate.target);
        EXPECT_EQ(GetActualTargetFrameRate(), rate.limiter);
        EXPECT_EQ(VektuGetTargetFPS(), rate.shell);
    }
}

namespace
{
// The first level completes with the managers start-up loaded; a script manager that is never
// woken stands for the main data file's, as this program starts no script runtime.
void LoadFirstLevel()
{
    if (GetManagerPtrFromContext(ManagerContext::kMonoManager) == nullptr)
        SetManagerPtrInContext(ManagerContext::kMonoManager, ProduceScriptManagerForTests({}));
    VektuLoadApplication();
}

// Answers what went wrong, empty when nothing did. Loading the first level happens once per
// process, so this runs in a process of its own.
std::string CheckMultisampleCountAroundTheFirstLevel(QualitySettings& quality)
{
    std::string problems;
    quality.SetAntiAliasing(4);
    if (VektuGetDesiredMSAASampleCount(0) != 0 || VektuGetDesiredMSAASampleCount(2) != 2)
        problems += "the quality level counted before the first level was loaded\n";
    LoadFirstLevel();
    const int cases[][2] = {{0, 0}, {2, 2}, {4, 4}, {8, 4}, {-1, 0}};
    for (const int* level : cases)
    {
        quality.SetAntiAliasing(level[0]);
        const int samples = VektuGetDesiredMSAASampleCount(0);
        if (samples != level[1])
            problems += "antiAliasing " + std::to_string(level[0]) + " gave " +
                        std::to_string(samples) + " samples\n";
    }
    return problems;
}
} // namespace

using TargetFrameRateDeathTest = TargetFrameRateTest;

TEST_F(TargetFrameRateDeathTest, MultisampleCountFollowsQualityOnlyOnceTheFirstLevelIsLoaded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string problems = CheckMultisampleCountAroundTheFirstLevel(*quality);
            std::fputs(problems.c_str(), stderr);
            std::exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace
{
// Answers what went wrong, empty when nothing did. It loads the first level, which fills the
// manager slots every other test expects empty, so it too runs in a process of its own.
std::string CheckSettingsWithoutAnyQualityLevel()
{
    // As stored settings with an empty level list are read.
    QualitySettings* empty = static_cast<QualitySettings*>(
        Object::Produce(ClassID(QualitySettings), 0, kMemBaseObject, kCreateOnMainThread));
    if (!empty->GetQualitySettings().empty())
        return "new quality settings have levels\n";
    SetManagerPtrInContext(ManagerContext::kQualitySettings, empty);
    LoadFirstLevel();
    SetTargetFrameRate(45);
    std::string problems;
    if (GetActualTargetFrameRate() != 45)
        problems += "the target became " + std::to_string(GetActualTargetFrameRate()) + "\n";
    if (VektuGetDesiredMSAASampleCount(2) != 2)
        problems += "the default 2 samples became " +
                    std::to_string(VektuGetDesiredMSAASampleCount(2)) + "\n";
    return problems;
}
} // namespace

TEST_F(TargetFrameRateDeathTest, SettingsWithoutAnyQualityLevelLeaveTargetAndDefaultSamples)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string problems = CheckSettingsWithoutAnyQualityLevel();
            std::fputs(problems.c_str(), stderr);
            std::exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
