/*
 * Tests how assets of a bundle are found by name, loaded in the background or at once, and
 * unloaded. The fixture writes a file of three assets and builds a bundle in memory whose entries
 * point, by index and size, into a preload table of those assets. Tests start loads through
 * PreloadLevelOperation, or unload the bundle, and then check by instance ID which objects exist.
 */
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Tests/Runtime/Misc/Loading/LoadingTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <set>

namespace
{
// A bundle of one file on disk: "wall" (a material and its texture) under two assets of one name,
// and "floor" as the main asset.
class AssetBundleTest : public LoadingTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it creates the m_Manager that WriteAssets uses.
        LoadingTest::SetUp();
        file = WriteAssets("bundle", {{"wall material", {2}}, {"wall texture", {}}, {"floor", {}}});
        bundle = static_cast<AssetBundle*>(
            Object::Produce(ClassID(AssetBundle), 0, kMemBaseObject, kCreateOnMainThread));
        bundleID = bundle->GetInstanceID();
        // Table positions 0, 1 and 2 hold file IDs 1, 2 and 3, so a preload index is one less than
        // the file ID it leads to.
        for (int fileID : {1, 2, 3})
            bundle->m_PreloadTable.push_back(PPtr<Object>(IDOf(file, fileID)));
        // Index 0 with size 2 covers the material and its texture. The second "wall" covers
        // position 1, the texture alone, and the main asset covers position 2, the floor.
        bundle->m_Container.insert({"wall", Info(0, 2, 1)});
        bundle->m_Container.insert({"wall", Info(1, 1, 2)});
        bundle->m_MainAsset = Info(2, 1, 3);
        bundle->m_UncompressedFiles =
            std::make_unique<std::vector<AssetBundle::UncompressedFileInfo>>(
                std::vector<AssetBundle::UncompressedFileInfo>{{file, 0, 0}});
    }

    AssetBundle::AssetInfo Info(int index, int size, int fileID)
    {
        AssetBundle::AssetInfo info;
        info.preloadIndex = index;
        info.preloadSize = size;
        info.asset = PPtr<Object>(IDOf(file, fileID));
        return info;
    }

    std::string file;
    AssetBundle* bundle = nullptr;
    int bundleID = 0;
};

TEST_F(AssetBundleTest, NamesAreFoundInAnyCaseWithEveryAssetOfTheName)
{
    std::vector<int> assets;
    // The key is stored as "wall", so the mixed case of the request must not matter. The
    // comparison below also fixes the order, material before texture, as they were inserted. An
    // unknown name gives an empty range.
    for (AssetBundle::Range range = bundle->GetPathRange("WaLL"); range.first != range.second;
         ++range.first)
        assets.push_back(range.first->second.asset.GetInstanceID());
    EXPECT_EQ(assets, (std::vector<int>{IDOf(file, 1), IDOf(file, 2)}));
    AssetBundle::Range none = bundle->GetPathRange("ceiling");
    EXPECT_TRUE(none.first == none.second);
    EXPECT_EQ(bundle->GetHideFlags(), Object::kNotSaved);
}

TEST_F(AssetBundleTest, ABackgroundLoadReadsTheAssetsPreloadRange)
{
    PreloadLevelOperation* operation = PreloadLevelOperation::LoadAssetBundle(*bundle, "Wall");
    EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());
    // The second "wall" entry covers file ID 2 again, yet the list names the texture once.
    EXPECT_EQ(operation->GetPreloadList(), (std::vector<int>{IDOf(file, 1), IDOf(file, 2)}));
    FinishLoading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_TRUE(IsLoaded(IDOf(file, 1)));
    EXPECT_TRUE(IsLoaded(IDOf(file, 2)));
    EXPECT_FALSE(IsLoaded(IDOf(file, 3)));
    operation->Release();
}

TEST_F(AssetBundleTest, AnAssetWithNothingToLoadIsDoneAtOnceWithoutQueueing)
{
    // Converting the PPtr to a pointer loads the floor, the bundle's main asset; the pointer
    // itself is not needed.
    PPtr<Object>(IDOf(file, 3)).operator Object*();
    bundle->m_Container.insert({"empty", Info(0, 0, 2)});
    // Index 2 with size 5 would end at position 7 of a table of three entries, so this range is
    // reported and nothing is loaded for it.
    bundle->m_Container.insert({"outside", Info(2, 5, 1)});
    LogCapture capture;
    for (const char* name : {"", "ceiling", "empty", "outside"})
    {
        PreloadLevelOperation* operation = PreloadLevelOperation::LoadAssetBundle(*bundle, name);
        EXPECT_TRUE(operation->IsDone()) << name;
        EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f) << name;
        // The operation is done without any step of the preload manager, so nothing may have been
        // queued.
        EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued()) << name;
        operation->Release();
    }
    EXPECT_TRUE(capture.Contains("preload range of 'outside' lies outside its preload table"));
    // "empty" names file ID 2 as its asset, but its range has size 0, so the texture stays unread.
    EXPECT_FALSE(IsLoaded(IDOf(file, 2)));
}

TEST_F(AssetBundleTest, ASynchronousPreloadReadsTheRangeAtOnce)
{
    PreloadLevelOperation::PreloadBundleSync(*bundle, "wall");
    // No loading step is run here, so both objects must have been read inside the call, once each.
    // The floor has no count because the range does not cover it.
    EXPECT_EQ(LinkedAsset::awakeCounts,
              (std::map<std::string, int>{{"wall material", 1}, {"wall texture", 1}}));
}

TEST_F(AssetBundleTest, UnloadingKeepsOrDestroysWhatWasLoadedFromTheBundle)
{
    // Each pass builds and tears down the fixture by hand, so the second one starts from a bundle
    // that is still loaded. The SetUp after the loop leaves a fixture for the framework's own
    // TearDown.
    for (bool unloadAllLoadedObjects : {false, true})
    {
        SCOPED_TRACE(unloadAllLoadedObjects);
        SetUp();
        Object* texture = PPtr<Object>(IDOf(file, 2));
        const int textureID = texture->GetInstanceID();
        Vektu::GameObject& user = MakeSceneObject("user", texture);
        UnloadAssetBundle(*bundle, unloadAllLoadedObjects);

        EXPECT_FALSE(IsLoaded(bundleID));
        EXPECT_EQ(IsLoaded(textureID), !unloadAllLoadedObjects);
        // The component at index 1 is the AssetUser, after the Transform. Its reference still
        // resolves when loaded objects are kept and gives null when they are destroyed.
        Object* used = static_cast<AssetUser*>(user.GetComponentPtrAtIndex(1))->asset;
        EXPECT_EQ(used != nullptr, !unloadAllLoadedObjects);
        // Kept objects no longer belong to the file.
        std::set<int> stillBound;
        m_Manager->GetLoadedInstanceIDsAtPath(file, &stillBound);
        EXPECT_TRUE(stillBound.empty());
        EXPECT_FALSE(m_Manager->IsStreamLoaded(file));
        TearDown();
    }
    SetUp();
}

TEST_F(AssetBundleTest, ABundleWithoutStorageIsReportedAndLeftAlone)
{
    // Without its list of files the bundle has nothing to unload from. The call logs that and
    // leaves the bundle in memory, even with the flag to unload all loaded objects.
    bundle->m_UncompressedFiles.reset();
    LogCapture capture;
    UnloadAssetBundle(*bundle, true);
    EXPECT_TRUE(capture.Contains("Resource file has already been unloaded."));
    EXPECT_TRUE(IsLoaded(bundleID));
    EXPECT_FALSE(GetPreloadManager().IsLoading());
}
} // namespace
