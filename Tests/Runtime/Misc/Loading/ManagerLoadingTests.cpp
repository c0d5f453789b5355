/*
 * Checks how the manager slots get filled, from managers made in place, from a list of instance
 * IDs, from a rebuild over what is in memory and from written data files, and how a level in an
 * asset bundle is found. The slots are state shared by the whole test program, so a test that adds
 * a second manager of a class destroys one of the two and settles the slot again before it ends.
 * The file tests write managers with the serialized file writer, load them through the fixture's
 * persistent manager and compare slots or values with what was stored.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Tests/Runtime/Misc/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManualRealtimeClock.h"

#include <limits>

namespace
{
class ManagerLoadingTest : public LoadingTest
{
protected:
    // Stores a manager with its reset values at the file ID of its slot, which is the slot number
    // plus one: the input manager of slot 1 goes to file ID 2, the quality settings of slot 13 to
    // file ID 14.
    template <class T>
    void AddManager(SerializedFileWriter& writer, int slot)
    {
        T* manager = static_cast<T*>(
            Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
        // The object never went through a load, so the reset is what gives its fields the values
        // to be written.
        manager->Reset();
        writer.AddObject(slot + 1, T::GetClassIDStatic(), *manager);
        // Only the written bytes are needed from here on. Unloading the source object also keeps
        // it from being a second instance of its class when the file is loaded.
        UnloadObject(manager);
    }
};

TEST_F(ManagerLoadingTest, AManagerMadeByDefaultIsResetAwokenAndNamed)
{
    Object* manager = CreateManager(ClassID(BuildSettings));
    ASSERT_NE(manager, nullptr);
    EXPECT_STREQ(manager->GetName(), "BuildSettings");
    // Awoken: a build without scenes has the one level of the main data file.
    EXPECT_EQ(static_cast<BuildSettings*>(manager)->GetLevelPathName(0), "mainData");
    // This build settings object came from the test, not from a slot, so the test removes it
    // itself.
    DestroySingleObject(manager);
}

TEST_F(ManagerLoadingTest, LoadingManagersFillsEverySlotItCanAndReportsWhatItCannotUse)
{
    Object* time = GetManagerPtrFromContext(ManagerContext::kTimeManager);
    Object* notifications = GetManagerPtrFromContext(ManagerContext::kNotificationManager);
    // The fixture already has a time manager in its slot; this second one makes the class
    // ambiguous.
    Object* secondTime = CreateManager(ClassID(TimeManager));
    Object* notAManager =
        Object::Produce(ClassID_LinkedAsset, 0, kMemBaseObject, kCreateOnMainThread);

    LogCapture capture;
    // The list holds one object that is no manager and one that is. The first must give the null
    // report, and the two time managers in memory give the duplicate report, although only one of
    // them is listed.
    LoadManagers({notAManager->GetInstanceID(), time->GetInstanceID()});
    EXPECT_TRUE(capture.Contains("manager == NULL"));
    EXPECT_TRUE(capture.Contains("Multiple managers are loaded of type: TimeManager"));

    Object* chosen = GetManagerPtrFromContext(ManagerContext::kTimeManager);
    // Which of the two time managers wins is left open; the rest of the test works with either.
    EXPECT_TRUE(chosen == time || chosen == secondTime);
    // A slot whose manager was neither listed nor duplicated keeps its object.
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kNotificationManager), notifications);
    // Build settings were not in the list, so this slot shows that a missing manager is made by
    // default and named after its class.
    Object* build = GetManagerPtrFromContext(ManagerContext::kBuildSettings);
    ASSERT_NE(build, nullptr);
    EXPECT_STREQ(build->GetName(), "BuildSettings");
    // A manager with code gets its slot, a level manager too (every manager class of a slot has
    // its code in the player now).
    EXPECT_NE(GetManagerPtrFromContext(ManagerContext::kAnimationManager), nullptr);
    Object* navigation = GetManagerPtrFromContext(ManagerContext::kNavMeshSettings);
    ASSERT_NE(navigation, nullptr);
    EXPECT_STREQ(navigation->GetName(), "NavMeshSettings");

    // The loser is destroyed and the slot is then set to the survivor, so that the slot ends up
    // with a living object whichever one was chosen.
    DestroySingleObject(chosen == time ? secondTime : time);
    SetManagerPtrInContext(ManagerContext::kTimeManager, chosen);
}

TEST_F(ManagerLoadingTest, RebuildingTheContextNamesMissingAndDuplicateGlobalManagers)
{
    Object* secondTime = CreateManager(ClassID(TimeManager));
    std::vector<Object*> playerSettings;
    Object::FindObjectsOfType(ClassID(PlayerSettings), &playerSettings, false);
    // The search collects the objects first and the loop destroys them afterwards, so the search
    // does not run over objects that are going away.
    for (Object* settings : playerSettings)
        DestroySingleObject(settings);
    // The rebuild looks only at objects in memory and answers its findings as text: two time
    // managers and no player settings must both appear in the one string.
    const std::string problems = ResetManagerContextFromLoaded();
    EXPECT_NE(problems.find(" Too many instances of TimeManager"), std::string::npos) << problems;
    EXPECT_NE(problems.find(" Missing PlayerSettings"), std::string::npos) << problems;
    EXPECT_EQ(problems.find("AnimationManager"), std::string::npos) << problems;
    EXPECT_EQ(problems.find("HaloManager"), std::string::npos) << problems;
    // With two candidates the rebuild picks neither and leaves the slot empty.
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kTimeManager), nullptr);

    DestroySingleObject(secondTime);
    // With one time manager left, the same rebuild fills the slot again.
    ResetManagerContextFromLoaded();
    EXPECT_NE(GetManagerPtrFromContext(ManagerContext::kTimeManager), nullptr);
}

TEST_F(ManagerLoadingTest, SettingsAndInputLoadFromTheirFileIDs)
{
    SerializedFileWriter complete;
    AddManager<PlayerSettings>(complete, ManagerContext::kPlayerSettings);
    AddManager<InputManager>(complete, ManagerContext::kInputManager);
    AddManager<RenderManager>(complete, ManagerContext::kRenderManager);
    AddManager<BuildSettings>(complete, ManagerContext::kBuildSettings);
    AddManager<QualitySettings>(complete, ManagerContext::kQualitySettings);
    const std::string path = Write("mainData", complete);
    // An empty answer means success. The slots must then hold the very objects of this file, which
    // the checks below look up by file ID, slot plus one.
    EXPECT_EQ(PlayerLoadSettingsAndInput(path), "");
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kInputManager),
              Object::IDToPointer(IDOf(path, 2)));
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kRenderManager),
              Object::IDToPointer(IDOf(path, 7)));
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kBuildSettings),
              Object::IDToPointer(IDOf(path, 12)));
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kQualitySettings),
              Object::IDToPointer(IDOf(path, 14)));

    // Everything but the quality settings is present. The message counts by slot, so it says 13
    // although the missing file ID is 14.
    SerializedFileWriter withoutQuality;
    AddManager<PlayerSettings>(withoutQuality, ManagerContext::kPlayerSettings);
    AddManager<InputManager>(withoutQuality, ManagerContext::kInputManager);
    AddManager<RenderManager>(withoutQuality, ManagerContext::kRenderManager);
    AddManager<BuildSettings>(withoutQuality, ManagerContext::kBuildSettings);
    LogCapture capture;
    EXPECT_EQ(PlayerLoadSettingsAndInput(Write("partial", withoutQuality)),
              "Could not preload global game manager #13");

    // Input, render, build and quality managers are all absent here, yet the message names only
    // slot 1, the lowest of them.
    SerializedFileWriter withoutInput;
    AddManager<PlayerSettings>(withoutInput, ManagerContext::kPlayerSettings);
    EXPECT_EQ(PlayerLoadSettingsAndInput(Write("noinput", withoutInput)),
              "Could not preload global game manager #1");
}

// Main data files written elsewhere may store any time values: each frame must still owe only
// the fixed steps its own advance holds, so the fixed-step loop ends.
TEST_F(ManagerLoadingTest, StoredTimeValuesAreBroughtIntoRangeWhenTheManagerLoads)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        // Step, maximum and scale are what the file stores; the last two fields are what the
        // manager must report after loading.
        const char* name;
        float step;
        float maximum;
        float scale;
        float loadedStep;
        float loadedScale;
    };
    // Steps of zero, below zero, far too small or not a number all load as 0.0001, and a scale of
    // 1e30 loads as 1. The last row shows that values already in range stay as they are.
    const Case cases[] = {
        {"a fixed step of 0", 0.0F, 1.0F / 3.0F, 1.0F, 0.0001F, 1.0F},
        {"a negative fixed step", -0.02F, 1.0F / 3.0F, 1.0F, 0.0001F, 1.0F},
        {"a fixed step of 1e-30", 1e-30F, 1.0F / 3.0F, 1.0F, 0.0001F, 1.0F},
        {"a fixed step that is not a number", nan, 1.0F / 3.0F, 1.0F, 0.0001F, 1.0F},
        {"a time scale of 1e30", 0.02F, 1.0F / 3.0F, 1e30F, 0.02F, 1.0F},
        {"a time scale of 1e30 and a step of 0", 0.0F, 1e30F, 1e30F, 0.0001F, 1.0F},
        {"the defaults", 0.02F, 1.0F / 3.0F, 1.0F, 0.02F, 1.0F},
    };
    const int kTimeManagerFileID = ManagerContext::kTimeManager + 1;
    // Far above any honest count: one second at the smallest step of 0.0001 holds about 10,000
    // steps.
    const int kStepsThatMeanAHang = 1000000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SerializedFileWriter writer;
        SerializedFileWriter::ObjectEntry stored;
        stored.pathID = kTimeManagerFileID;
        stored.classID = ClassID(TimeManager);
        // The floats are written as raw bytes in the order step, maximum, scale, so that the bad
        // values reach the loading code unchanged.
        stored.data = ByteBuilder().Float(c.step).Float(c.maximum).Float(c.scale).Bytes();
        writer.AddEntry(stored);
        const std::string path = Write(std::string("mainData ") + c.name, writer);

        LogCapture log;
        // As the start-up loads a global manager: through its reference.
        TimeManager* time =
            dynamic_pptr_cast<TimeManager>(PPtr<Object>(IDOf(path, kTimeManagerFileID)));
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->GetFixedDeltaTime(), c.loadedStep);
        EXPECT_EQ(time->GetTimeScale(), c.loadedScale);
        // This holds for every row, and it also fails if either value is not a number, since such
        // a comparison is false.
        EXPECT_GE(time->GetMaximumDeltaTime(), time->GetFixedDeltaTime());

        // The clock moves only when the test moves it, so each frame's advance does not depend on
        // how fast the machine runs.
        ManualRealtimeClock clock(50.0);
        time->SetRealtimeClock(&clock);
        time->ResetTime();
        for (int frame = 0; frame < 4; ++frame)
        {
            // A one-second hitch each frame.
            clock.now += 1.0;
            time->Update();
            int steps = 0;
            // The count bounds the loop, so an endless supply of steps fails the check below
            // instead of hanging the test.
            while (steps < kStepsThatMeanAHang && time->StepFixedTime())
                ++steps;
            EXPECT_LT(steps, kStepsThatMeanAHang) << "frame " << frame;
        }
        // The clock is a local of this round, so the manager must let go of it before the round
        // ends.
        time->SetRealtimeClock(nullptr);
        UnloadObject(time);
    }
}

TEST_F(ManagerLoadingTest, ALevelFromAnAssetBundleIsFoundByItsName)
{
    // An empty serialized file is enough, because the lookup goes by the name of the stream: the
    // prefix BuildPlayer- followed by the level name.
    SerializedFileWriter writer;
    MemoryBlockFile blocks(writer.Write());
    ASSERT_TRUE(m_Manager->LoadMemoryBlockStream("BuildPlayer-Bonus", blocks.Blocks(), 0,
                                                 blocks.DataEnd()));
    EXPECT_TRUE(GetHasLateBoundLevelFromAssetBundle("Bonus"));
    EXPECT_FALSE(GetHasLateBoundLevelFromAssetBundle("Arena"));
    std::string levelPath;
    std::string assetPath;
    // Starts at a value that is not the expected one, so the check for -1 shows that the call
    // wrote it.
    int index = 5;
    EXPECT_TRUE(GetLevelAndAssetPath("Bonus", -1, levelPath, assetPath, index));
    EXPECT_EQ(levelPath, "BuildPlayer-Bonus");
    EXPECT_EQ(assetPath, "BuildPlayer-Bonus.sharedAssets");
    EXPECT_EQ(index, -1);
}
} // namespace
