/*
 * Loads objects out of an extracted bundle by name and class, all at once, and as the main asset,
 * and checks which objects come back and which others are loaded with them. Each test extracts the
 * standard "depot" bundle into the fixture's fresh persistent manager and compares results by
 * instance ID. Those IDs are looked up from path IDs, which depend on the order in which
 * AddStandardContents makes its objects.
 */
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/TextAsset.h"
#include "Tests/Runtime/Misc/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

namespace
{
const char kBundleFile[] = "CustomAssetBundle-depot";

class AssetBundleLoading : public AssetBundleTest
{
protected:
    // The adjust function runs after the standard objects are added and before the bundle is
    // written, so it can damage the bundle's own tables. The stream behind the bundle stays
    // referenced by the fixture until TearDown.
    AssetBundle& Extract(const std::function<void(AssetBundleWriter&)>& adjust = nullptr)
    {
        AssetBundle* bundle =
            ExtractAssetBundle(DecodedStream(AssetBundleBytes("depot", true, adjust)), "loads");
        EXPECT_NE(bundle, nullptr);
        return *bundle;
    }
    int IDOf(int pathID) { return m_Manager->GetInstanceIDFromPathAndFileID(kBundleFile, pathID); }
    // The path IDs of the standard bundle's objects (the bundle at 1).
    static constexpr int kReadme = 2, kLabel = 3, kCrate = 4, kCrateTransform = 5;
};

TEST_F(AssetBundleLoading, NamesInAnyCaseFindTheirEntryByTwinClassOrComponent)
{
    AssetBundle& bundle = Extract();
    struct Case
    {
        const char* name;
        const char* type;
        int pathID;
    };
    // A path ID of 0 means that no object may be found. "Crate" as a TextAsset must find nothing,
    // although the crate's preload range holds a text asset: only the named object and its
    // components are candidates.
    const Case cases[] = {
        {"README", "TextAsset", kReadme}, {"readme", "Object", kReadme},
        {"Crate", "GameObject", kCrate},  {"cRATE", "Transform", kCrateTransform},
        {"Readme", "GameObject", 0},      {"Crate", "TextAsset", 0},
        {"missing", "Object", 0},
    };
    for (const Case& c : cases)
    {
        Object* found = LoadNamedObjectFromAssetBundle(bundle, c.name, EngineClass(c.type));
        // Finding nothing and expecting nothing both become 0, so one comparison covers hits and
        // misses.
        EXPECT_EQ(found != nullptr ? found->GetInstanceID() : 0, c.pathID != 0 ? IDOf(c.pathID) : 0)
            << c.name << " as " << c.type;
    }
}

TEST_F(AssetBundleLoading, AMatchLoadsItsPreloadRangeFirst)
{
    AssetBundle& bundle = Extract();
    // The label has no container entry of its own, so it can only come into memory through the
    // crate's preload range. It must be absent here for the check after the load to prove
    // anything.
    EXPECT_EQ(Object::IDToPointer(IDOf(kLabel)), nullptr);
    Object* transform = LoadNamedObjectFromAssetBundle(bundle, "crate", EngineClass("Transform"));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(TextOf(Object::IDToPointer(IDOf(kLabel))), "fragile");
}

TEST_F(AssetBundleLoading, LoadAllAnswersEveryMatchInContainerOrder)
{
    AssetBundle& bundle = Extract();
    std::vector<Object*> objects;
    LoadAllFromAssetBundle(bundle, EngineClass("Object"), objects);
    std::vector<int> ids;
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    // "crate" before "readme"; the game object matches itself and through its transform.
    EXPECT_EQ(ids, (std::vector<int>{IDOf(kCrate), IDOf(kCrateTransform), IDOf(kReadme)}));
    objects.clear();
    LoadAllFromAssetBundle(bundle, EngineClass("TextAsset"), objects);
    // Only the readme counts: the label is a text asset too, but it is not listed in the
    // container.
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->GetInstanceID(), IDOf(kReadme));
}

TEST_F(AssetBundleLoading, TheMainAssetLoadsWithItsPreloadRange)
{
    AssetBundle& bundle = Extract();
    EXPECT_EQ(TextOf(LoadMainObjectFromAssetBundle(bundle)), TestBundleContents::kReadmeText);
    EXPECT_EQ(LoadMainObjectFromAssetBundle(bundle)->GetInstanceID(), IDOf(kReadme));
}

TEST_F(AssetBundleLoading, APreloadRangeOutsideTheTableIsRefusedNotRead)
{
    AssetBundle& bundle = Extract(
        [](AssetBundleWriter& writer)
        {
            // The container's keys are lower case, so the asset added as "Crate" is found here as
            // "crate". Its preload size of 1000000 reaches far past the table's end, while the
            // main asset's index of -3 lies before its start.
            for (auto& entry : writer.GetBundle()->m_Container)
                if (entry.first == "crate")
                    entry.second.preloadSize = 1000000;
            writer.GetBundle()->m_MainAsset.preloadIndex = -3;
        });
    LogCapture capture;
    EXPECT_EQ(LoadNamedObjectFromAssetBundle(bundle, "crate", EngineClass("GameObject")), nullptr);
    EXPECT_TRUE(capture.Contains("preload range"));
    // The main asset itself still resolves; only its range is refused.
    EXPECT_EQ(TextOf(LoadMainObjectFromAssetBundle(bundle)), TestBundleContents::kReadmeText);
}
} // namespace
