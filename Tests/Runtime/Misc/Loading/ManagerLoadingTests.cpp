#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Tests/Runtime/Misc/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

namespace
{
class ManagerLoadingTest : public LoadingTest
{
protected:
    template <class T>
    void AddManager(SerializedFileWriter& writer, int slot)
    {
        T* manager = static_cast<T*>(
            Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
        manager->Reset();
        writer.AddObject(slot + 1, T::GetClassIDStatic(), *manager);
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
    DestroySingleObject(manager);
}

TEST_F(ManagerLoadingTest, LoadingManagersFillsEverySlotItCanAndReportsWhatItCannotUse)
{
    Object* time = GetManagerPtrFromContext(ManagerContext::kTimeManager);
    Object* notifications = GetManagerPtrFromContext(ManagerContext::kNotificationManager);
    Object* secondTime = CreateManager(ClassID(TimeManager));
    Object* notAManager =
        Object::Produce(ClassID_LinkedAsset, 0, kMemBaseObject, kCreateOnMainThread);

    LogCapture capture;
    LoadManagers({notAManager->GetInstanceID(), time->GetInstanceID()});
    EXPECT_TRUE(capture.Contains("manager == NULL"));
    EXPECT_TRUE(capture.Contains("Multiple managers are loaded of type: TimeManager"));

    Object* chosen = GetManagerPtrFromContext(ManagerContext::kTimeManager);
    EXPECT_TRUE(chosen == time || chosen == secondTime);
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kNotificationManager), notifications);
    Object* build = GetManagerPtrFromContext(ManagerContext::kBuildSettings);
    ASSERT_NE(build, nullptr);
    EXPECT_STREQ(build->GetName(), "BuildSettings");
    // Classes whose code is not in the player leave their slots empty.
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kAudioManager), nullptr);
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kRenderSettings), nullptr);

    DestroySingleObject(chosen == time ? secondTime : time);
    SetManagerPtrInContext(ManagerContext::kTimeManager, chosen);
}

TEST_F(ManagerLoadingTest, RebuildingTheContextNamesMissingAndDuplicateGlobalManagers)
{
    Object* secondTime = CreateManager(ClassID(TimeManager));
    std::vector<Object*> playerSettings;
    Object::FindObjectsOfType(ClassID(PlayerSettings), &playerSettings, false);
    for (Object* settings : playerSettings)
        DestroySingleObject(settings);
    const std::string problems = ResetManagerContextFromLoaded();
    EXPECT_NE(problems.find(" Too many instances of TimeManager"), std::string::npos) << problems;
    EXPECT_NE(problems.find(" Missing PlayerSettings"), std::string::npos) << problems;
    EXPECT_EQ(problems.find("AudioManager"), std::string::npos) << problems;
    EXPECT_EQ(problems.find("RenderSettings"), std::string::npos) << problems;
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kTimeManager), nullptr);

    DestroySingleObject(secondTime);
    ResetManagerContextFromLoaded();
    EXPECT_NE(GetManagerPtrFromContext(ManagerContext::kTimeManager), nullptr);
}

TEST_F(ManagerLoadingTest, SettingsAndInputLoadFromTheirFileIDs)
{
    SerializedFileWriter complete;
    AddManager<PlayerSettings>(complete, ManagerContext::kPlayerSettings);
    AddManager<InputManager>(complete, ManagerContext::kInputManager);
    AddManager<BuildSettings>(complete, ManagerContext::kBuildSettings);
    AddManager<QualitySettings>(complete, ManagerContext::kQualitySettings);
    const std::string path = Write("mainData", complete);
    EXPECT_EQ(PlayerLoadSettingsAndInput(path), "");
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kInputManager),
              Object::IDToPointer(IDOf(path, 2)));
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kBuildSettings),
              Object::IDToPointer(IDOf(path, 12)));
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kQualitySettings),
              Object::IDToPointer(IDOf(path, 14)));

    SerializedFileWriter withoutQuality;
    AddManager<PlayerSettings>(withoutQuality, ManagerContext::kPlayerSettings);
    AddManager<InputManager>(withoutQuality, ManagerContext::kInputManager);
    AddManager<BuildSettings>(withoutQuality, ManagerContext::kBuildSettings);
    LogCapture capture;
    EXPECT_EQ(PlayerLoadSettingsAndInput(Write("partial", withoutQuality)),
              "Could not preload global game manager #13");

    SerializedFileWriter withoutInput;
    AddManager<PlayerSettings>(withoutInput, ManagerContext::kPlayerSettings);
    EXPECT_EQ(PlayerLoadSettingsAndInput(Write("noinput", withoutInput)),
              "Could not preload global game manager #1");
}

TEST_F(ManagerLoadingTest, ALevelFromAnAssetBundleIsFoundByItsName)
{
    SerializedFileWriter writer;
    MemoryBlockFile blocks(writer.Write());
    ASSERT_TRUE(m_Manager->LoadMemoryBlockStream("BuildPlayer-Bonus", blocks.Blocks(), 0,
                                                 blocks.DataEnd()));
    EXPECT_TRUE(GetHasLateBoundLevelFromAssetBundle("Bonus"));
    EXPECT_FALSE(GetHasLateBoundLevelFromAssetBundle("Arena"));
    std::string levelPath;
    std::string assetPath;
    int index = 5;
    EXPECT_TRUE(GetLevelAndAssetPath("Bonus", -1, levelPath, assetPath, index));
    EXPECT_EQ(levelPath, "BuildPlayer-Bonus");
    EXPECT_EQ(assetPath, "BuildPlayer-Bonus.sharedAssets");
    EXPECT_EQ(index, -1);
}
} // namespace
