/*
 * Tests switching to and adding levels, and finding a level's files by name or index. One fixture
 * writes level and shared asset files, and its tests start a PreloadLevelOperation, drive the
 * preload manager until it is done and then check what was loaded, kept or destroyed. The other
 * fixture fills the build settings from bytes and asks GetLevelAndAssetPath for paths. An
 * operation is released by the test that started it, after the last look at its results.
 */
#include "Platform/Shell/Application.h"
#include "Platform/Shell/ManualShellClock.h"
#include "PlatformDependent/zIzedoRadiru/KeyboardOnScreen.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Tests/Runtime/Misc/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tools/SerializedFileWriter/SerializedFileReferenceScope.h"

using Vektu::GameObject;

namespace
{
// Makes an entry with a class ID and four zero bytes of data, without producing an object of that
// class. The tests count such entries by class and do not look at their contents.
SerializedFileWriter::ObjectEntry Unread(int fileID, int classID)
{
    SerializedFileWriter::ObjectEntry entry;
    entry.pathID = fileID;
    entry.classID = classID;
    entry.data.assign(4, 0);
    return entry;
}

class LevelLoadingTest : public LoadingTest
{
protected:
    // The shared assets of a level: its preload list (the asset of the file "extra") at file
    // ID 1, one shared asset at 2.
    std::string WriteSharedAssets(const std::string& name)
    {
        // Kept in the member, so that a test can name the preloaded asset by IDOf(extra, 1).
        extra = WriteAssets("extra", {{"preloaded", {}}});
        const std::string path = Path(name);
        SerializedFileWriter writer;
        {
            // Stays open while the objects are written, since the preload list refers to an object
            // of another file. AddExternalsTo must run before the scope closes and before the
            // writer's file goes to disk.
            SerializedFileReferenceScope scope(*m_Manager, path);
            PreloadData* preload = static_cast<PreloadData*>(
                Object::Produce(ClassID(PreloadData), 0, kMemBaseObject, kCreateOnMainThread));
            preload->m_Assets.push_back(PPtr<Object>(IDOf(extra, 1)));
            writer.AddObject(1, ClassID(PreloadData), *preload);
            // The object was needed just for its serialized form. Unloading it keeps it out of the
            // scene that the test examines.
            UnloadObject(preload);
            LinkedAsset* shared = static_cast<LinkedAsset*>(
                Object::Produce(ClassID_LinkedAsset, 0, kMemBaseObject, kCreateOnMainThread));
            shared->SetName("shared");
            writer.AddObject(2, ClassID_LinkedAsset, *shared);
            UnloadObject(shared);
            scope.AddExternalsTo(writer);
        }
        return Write(name, writer);
    }

    // A level of a game object "arrival", a global manager and an asset.
    std::string WriteLevel(const std::string& name, const std::vector<int>& levelManagerClasses)
    {
        // File IDs are 1 for the game object, 2 for the time manager, 3 for the asset, and 4
        // upwards for the classes passed in. With an empty list the level has three entries, of
        // which a load reports two, as the global manager is left out.
        SerializedFileWriter writer;
        GameObject* arrival = static_cast<GameObject*>(
            Object::Produce(ClassID(GameObject), 0, kMemBaseObject, kCreateOnMainThread));
        arrival->SetName("arrival");
        writer.AddObject(1, ClassID(GameObject), *arrival);
        UnloadObject(arrival);
        writer.AddEntry(Unread(2, ClassID(TimeManager)));
        LinkedAsset* asset = static_cast<LinkedAsset*>(
            Object::Produce(ClassID_LinkedAsset, 0, kMemBaseObject, kCreateOnMainThread));
        asset->SetName("scene asset");
        writer.AddObject(3, ClassID_LinkedAsset, *asset);
        UnloadObject(asset);
        int fileID = 4;
        for (int classID : levelManagerClasses)
            writer.AddEntry(Unread(fileID++, classID));
        return Write(name, writer);
    }

    std::string extra;
};

TEST_F(LevelLoadingTest, ASwitchReplacesTheSceneAndKeepsTheSurvivorsAsTheyWere)
{
    const std::string shared = WriteSharedAssets("sharedassets1.assets");
    const std::string level = WriteLevel("level1", {});

    // Nothing but the component of "survivor" refers to this asset, so it outlives the switch only
    // through that object.
    LinkedAsset* kept = static_cast<LinkedAsset*>(
        Object::Produce(ClassID_LinkedAsset, 0, kMemBaseObject, kCreateOnMainThread));
    // Just the ID is kept, because the object is not marked to survive and will be destroyed.
    const int leaving = CreateGameObject("leaving", "Transform", nullptr).GetInstanceID();
    GameObject& survivor = MakeSceneObject("survivor", kept);
    GameObject& sleeper = CreateGameObject("sleeper", "Transform", nullptr);
    // Put to sleep before the load, to show that the switch does not activate a survivor that was
    // inactive.
    sleeper.Deactivate(kDeactivateNormal);
    GameObject& marked = CreateGameObject("marked", "Transform", nullptr);
    // Set before DontDestroyOnLoad, so that this flag is the object's own and has to be there
    // after the switch.
    marked.SetHideFlags(Object::kNotSaved);
    for (GameObject* object : {&survivor, &sleeper, &marked})
        DontDestroyOnLoad(*object);

    // With true as the last argument, the single UpdatePreloading call below finishes the load.
    // The tests that pass false use FinishLoading instead.
    PreloadLevelOperation* operation =
        PreloadLevelOperation::LoadLevel(level, shared, 1, PreloadLevelOperation::kLoadLevel, true);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.0f);
    GetPreloadManager().UpdatePreloading();
    // An assertion that stops the test, since the results below mean nothing for an unfinished
    // operation.
    ASSERT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);

    EXPECT_FALSE(IsLoaded(leaving));
    EXPECT_TRUE(survivor.IsActive());
    // Told once it was active again, with the new level's index.
    EXPECT_EQ(static_cast<AssetUser*>(survivor.GetComponentPtrAtIndex(1))->levelsLoaded,
              std::vector<int>{1});
    EXPECT_TRUE(IsLoaded(kept->GetInstanceID()));
    EXPECT_FALSE(sleeper.IsActive());
    // Survivors end with the flags they had before: 0 for "survivor" and "sleeper", kNotSaved for
    // "marked".
    EXPECT_EQ(survivor.GetHideFlags(), 0);
    EXPECT_EQ(sleeper.GetHideFlags(), 0);
    EXPECT_EQ(marked.GetHideFlags(), Object::kNotSaved);
    EXPECT_EQ(PlayerGetLoadedLevel(), 1);

    // The list comes from the PreloadData at file ID 1 of the shared assets file, which names the
    // one asset of "extra".
    EXPECT_EQ(operation->GetPreloadList(), std::vector<int>{IDOf(extra, 1)});
    EXPECT_TRUE(operation->GetLevelManagers().empty());
    // The two are the game object and the scene asset. The level's time manager is not counted,
    // and without extra classes there are no level managers.
    ASSERT_EQ(operation->GetLoadedObjects().size(), 2u);
    GameObject* arrival =
        dynamic_pptr_cast<GameObject>(Object::IDToPointer(operation->GetLoadedObjects()[0]));
    ASSERT_NE(arrival, nullptr);
    EXPECT_STREQ(arrival->GetName(), "arrival");
    // Although it was read from a file, an object of a level belongs to the scene and is not
    // persistent.
    EXPECT_FALSE(arrival->IsPersistent());
    // Read and woken with the level; nothing refers to it, so the collection after the switch
    // unloads it.
    EXPECT_EQ(LinkedAsset::awakeCounts["scene asset"], 1);
    // One object comes from the preload list's file and one from the shared assets file, and each
    // is woken once.
    EXPECT_EQ(LinkedAsset::awakeCounts["preloaded"], 1);
    EXPECT_EQ(LinkedAsset::awakeCounts["shared"], 1);
    operation->Release();
}

TEST_F(LevelLoadingTest, ASurvivorKeepsItsChildrenAndWhatTheyUse)
{
    const std::string assets = WriteAssets("assets", {{"texture", {}}});
    const std::string level = WriteLevel("level1", {});
    GameObject& parent = CreateGameObject("parent", "Transform", nullptr);
    GameObject& child = MakeSceneObject("child", PPtr<Object>(IDOf(assets, 1)));
    // The child is tied to the survivor only by its transform; DontDestroyOnLoad is called for the
    // parent alone. The texture in turn hangs on the child's component.
    child.GetComponentT<Transform>().SetParent(&parent.GetComponentT<Transform>());
    const int childID = child.GetInstanceID();
    const int userID = child.GetComponentPtrAtIndex(1)->GetInstanceID();
    // Has no tie to the parent, so it shows that the switch did destroy the rest of the scene.
    const int strangerID = CreateGameObject("stranger", "Transform", nullptr).GetInstanceID();
    DontDestroyOnLoad(parent);

    PreloadLevelOperation* operation =
        PreloadLevelOperation::LoadLevel(level, "", 1, PreloadLevelOperation::kLoadLevel, true);
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(IsLoaded(childID));
    EXPECT_TRUE(IsLoaded(userID));
    EXPECT_TRUE(IsLoaded(IDOf(assets, 1)));
    EXPECT_FALSE(IsLoaded(strangerID));
    EXPECT_EQ(child.GetHideFlags(), 0);
    operation->Release();
}

// Of the level managers an added level brings only its lightmap settings.
TEST_F(LevelLoadingTest, AnAddedLevelLeavesItsLevelManagersOut)
{
    const struct
    {
        PreloadLevelOperation::LoadingMode mode;
        size_t loadedObjects;
        // The level holds a game object, a time manager, an asset and one level manager. Adding it
        // gives the first and third, so 2 and 0. Switching to it gives the level manager too, so 3
        // and 1.
        size_t levelManagers;
    } cases[] = {{PreloadLevelOperation::kLoadAdditiveLevel, 2, 0},
                 {PreloadLevelOperation::kLoadLevel, 3, 1}};
    const std::string level = WriteLevel("level2", {ClassID_TestLevelManager});
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mode);
        PreloadLevelOperation* operation =
            PreloadLevelOperation::LoadLevel(level, "", 2, test.mode, false);
        FinishLoading();
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->GetLoadedObjects().size(), test.loadedObjects);
        EXPECT_EQ(operation->GetLevelManagers().size(), test.levelManagers);
        operation->Release();
    }
}

TEST_F(LevelLoadingTest, ALevelSwitchPutsTheOnScreenKeyboardAway)
{
    shell::ManualShellClock clock;
    shell::ShellOptions options;
    options.headless = true;
    // Declared after the clock and options it is given and before the keyboard, so the keyboard is
    // destroyed first and the clock outlives the application.
    shell::Application application(clock, options);
    KeyboardOnScreen keyboard("typed", 0, true, false, false, false, "");
    // Without a visible keyboard at this point, the checks after the switch would prove nothing.
    ASSERT_TRUE(application.GetKeyboard().IsVisible());
    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
        WriteLevel("level4", {}), "", 4, PreloadLevelOperation::kLoadLevel, false);
    FinishLoading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(application.GetKeyboard().IsVisible());
    // The switch ends the input rather than discarding it: the keyboard is done and inactive, and
    // its text is still there.
    EXPECT_TRUE(keyboard.isDone());
    EXPECT_FALSE(keyboard.isActive());
    EXPECT_EQ(keyboard.getText(), "typed");
    operation->Release();
}

TEST_F(LevelLoadingTest, AnUnknownLevelFileStillCompletesWithNothingLoaded)
{
    // No file is written under this name. The operation must complete all the same, or code that
    // waits for it would never go on.
    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
        Path("missing"), "", 3, PreloadLevelOperation::kLoadAdditiveLevel, false);
    LogCapture capture;
    FinishLoading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->GetLoadedObjects().empty());
    operation->Release();
}

// Levels of the build: "Menu" in "mainData", "Arena" in "level0".
class LevelPathTest : public LoadingTest
{
protected:
    // Fills the settings by reading bytes, as if they came from disk. The first number is the
    // count of the two level paths after it, and the values must stand in the order in which
    // BuildSettings reads them.
    void SetUp() override
    {
        LoadingTest::SetUp();
        settings = static_cast<BuildSettings*>(
            Object::Produce(ClassID(BuildSettings), 0, kMemBaseObject, kCreateOnMainThread));
        ByteBuilder bytes;
        bytes.Int32(2);
        AppendString(bytes, "Assets/Menu.level");
        AppendString(bytes, "Assets/Maps/Arena.level");
        bytes.UInt8(0).UInt8(1).Zeros(2);
        AppendString(bytes, "3.5.2f2");
        bytes.Int32(0);
        ReadObject(*settings, bytes.Array());
        settings->AwakeFromLoad(kDidLoadFromDisk);
        SetManagerPtrInContext(ManagerContext::kBuildSettings, settings);
        // The files hold no objects. They exist because a level is found only when its file does.
        for (const char* file : {"mainData", "level0"})
            WriteAssets(file, {});
    }
    void TearDown() override
    {
        // Destroyed here because the base's TearDown leaves managers made in memory in their
        // slots, where later tests would meet these settings.
        DestroySingleObject(settings);
        LoadingTest::TearDown();
    }

    BuildSettings* settings = nullptr;
};

TEST_F(LevelPathTest, LevelsAreFoundByNameOrIndexWhenTheirFileExists)
{
    // The paths returned are bare file names, so the check for the file works only from inside the
    // data folder.
    ScopedCurrentDirectory inDataFolder(m_Folder.Path());
    const struct
    {
        const char* name;
        int index;
        bool found;
        const char* levelPath;
        const char* assetPath;
        int outIndex;
    } cases[] = {
        {"arena", -1, true, "level0", "sharedassets1.assets", 1},
        {"MENU", -1, true, "mainData", "sharedassets0.assets", 0},
        {"", 1, true, "level0", "sharedassets1.assets", 1},
        {"Missing", -1, false, "", "", -1},
        {"", 2, false, "", "", -1},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::string(test.name) + " " + std::to_string(test.index));
        // The starting values "x" and 7 appear in no expected result, so a failed lookup must be
        // seen to reset them to empty strings and -1.
        std::string levelPath = "x";
        std::string assetPath = "x";
        int outIndex = 7;
        LogCapture capture;
        EXPECT_EQ(GetLevelAndAssetPath(test.name, test.index, levelPath, assetPath, outIndex),
                  test.found);
        EXPECT_EQ(levelPath, test.levelPath);
        EXPECT_EQ(assetPath, test.assetPath);
        EXPECT_EQ(outIndex, test.outIndex);
        const std::string error = std::string("Level '") + test.name + "' (" +
                                  std::to_string(test.index) +
                                  ") couldn't be loaded because it has not been added to the "
                                  "build settings.";
        // The error must appear when the level is not found and must be absent when it is.
        EXPECT_EQ(capture.Contains(error), !test.found);
    }
    EXPECT_EQ(PlayerGetLevelCount(), 2);
}

TEST_F(LevelPathTest, ALevelWhoseFileIsMissingIsNotLoaded)
{
    ScopedCurrentDirectory inDataFolder(m_Folder.Path());
    // SetUp wrote this file, so the level is still in the settings and only its file is gone.
    std::remove(Path("level0").c_str());
    std::string levelPath;
    std::string assetPath;
    int outIndex = 0;
    LogCapture capture;
    EXPECT_FALSE(GetLevelAndAssetPath("Arena", -1, levelPath, assetPath, outIndex));
    // The message gives index 1, which the name was resolved to, and not the -1 that was passed
    // in.
    EXPECT_TRUE(capture.Contains("Level 'Arena' (1) couldn't be loaded"));
}
} // namespace
