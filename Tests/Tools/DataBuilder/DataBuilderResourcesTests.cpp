// The resource manager's table the builder writes: paths in lower case to assets and prefabs,
// each with what it needs, for the script loads by path and by folder.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class DataBuilderResourcesTest : public DataBuilderFixture
{
protected:
    // Loads the script manager first, then the resource manager, whose file ID is its context
    // index plus one. The result may be null, so callers check it.
    ResourceManager* LoadResourceManager()
    {
        LoadScriptManager();
        return Load<ResourceManager>("mainData", ManagerContext::kResourceManager + 1);
    }
};

// sharedassets0: the preload list, the script, the manual (3), the paint (4), then the rifle's
// game object (5), transform, script component, its scope's game object (8) and transform.
const char kArmoury[] = R"(
assembly VektuDemo.dll
    script VektuDemo.Spinner
asset TextAsset "Manual"
    m_Script = "read me"
asset Material "Paint"
prefab "Rifle"
    MonoBehaviour VektuDemo.Spinner
    gameobject "Scope"
resource "Weapons/Rifle" = @"Rifle"
resource "Weapons/Heavy/Rifle" = @"Rifle"
resource "Docs/Manual" = @"Manual"
level First
)";

TEST_F(DataBuilderResourcesTest, ResourcesAreListedUnderTheirLowerCasePathsWithWhatTheyNeed)
{
    ASSERT_EQ(Build(kArmoury), std::vector<std::string>());
    ResourceManager* resources = LoadResourceManager();
    ASSERT_NE(resources, nullptr);
    // Turns a file ID of the shared file into the instance ID that references hold, so the
    // expectations can use the file IDs listed above kArmoury.
    auto instanceID = [&](int fileID)
    { return m_Manager->GetInstanceIDFromPathAndFileID("sharedassets0.assets", fileID); };

    std::vector<std::pair<std::string, int>> listed;
    for (const auto& [path, object] : resources->GetAll())
        listed.emplace_back(path, object.GetInstanceID());
    // Compared without sorting, so the table's order by path is checked too: heavy comes before
    // rifle. Two paths may lead to one asset, as both rifle entries do.
    EXPECT_EQ(listed,
              (std::vector<std::pair<std::string, int>>{{"docs/manual", instanceID(3)},
                                                        {"weapons/heavy/rifle", instanceID(5)},
                                                        {"weapons/rifle", instanceID(5)}}));
    // A load by path ignores case; a load by folder keeps the paths below it.
    const ResourceManager::Range range = resources->GetPathRange("Weapons/RIFLE");
    // An empty range means the path was not found, and its first iterator must not be read.
    ASSERT_NE(range.first, range.second);
    EXPECT_EQ(range.first->second.GetInstanceID(), instanceID(5));
    const long inWeapons =
        std::count_if(listed.begin(), listed.end(),
                      [](const auto& entry) { return StartsWithPath(entry.first, "weapons"); });
    EXPECT_EQ(inWeapons, 2);

    // Each asset once, with every object it refers to: the rifle its objects and its script.
    ASSERT_EQ(resources->m_DependentAssets.size(), 2u);
    for (const ResourceManager::Dependency& dependency : resources->m_DependentAssets)
    {
        std::vector<int> needed;
        for (const PPtr<Object>& object : dependency.dependencies)
            needed.push_back(object.GetInstanceID());
        // Both lists are sorted before the comparison because neither the stored order nor the
        // order of instance IDs has to follow the file IDs.
        std::sort(needed.begin(), needed.end());
        std::vector<int> expected;
        // The rifle needs the script (2), its transform and script component (6, 7) and the scope
        // with its transform (8, 9). The root itself is left out, and so is the paint (4), which
        // the rifle does not use.
        if (dependency.object.GetInstanceID() == instanceID(5))
            expected = {instanceID(2), instanceID(6), instanceID(7), instanceID(8), instanceID(9)};
        else
            EXPECT_EQ(dependency.object.GetInstanceID(), instanceID(3));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(needed, expected);
    }
    // The test does not load the scope itself, so finding it by its instance ID afterwards shows
    // that the preload brought it in.
    resources->PreloadDependencies(instanceID(5));
    EXPECT_TRUE(Object::IDToPointer(instanceID(8)) != nullptr) << "the scope came with the rifle";
}

TEST_F(DataBuilderResourcesTest, ResourceMistakesAreReportedWithTheirLinesAndNothingIsWritten)
{
    const char kHead[] = "asset TextAsset Manual\nprefab Rifle\nlevel L\n";
    struct Case
    {
        const char* name;
        const char* lines;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"two resources under one path",
         "resource \"Docs/Manual\" = @Manual\nresource \"docs/MANUAL\" = @Rifle\n",
         {"test:5: two resources are listed under the path \"docs/manual\""}},
        {"a missing asset",
         "resource \"Docs/Missing\" = @Missing\n",
         {"test:4: no asset or prefab is named \"Missing\""}},
        {"a built-in resource",
         "resource \"Meshes/Cube\" = @\"Cube.fbx\"\n",
         {"test:4: no asset or prefab is named \"Cube.fbx\""}},
        {"a path with an extension",
         "resource \"Docs/Manual.txt\" = @Manual\n",
         {"test:4: the resource path \"Docs/Manual.txt\" names the resource with an extension; "
          "scripts load it without one"}},
        {"an empty name in the path",
         "resource \"Docs//Manual\" = @Manual\n",
         {"test:4: the resource path \"Docs//Manual\" is not a path of names joined by \"/\""}},
        {"a path ending in a folder",
         "resource \"Docs/\" = @Manual\n",
         {"test:4: the resource path \"Docs/\" is not a path of names joined by \"/\""}},
        {"not a reference",
         "resource \"Docs/Manual\" = Manual\n",
         {"test:4: a resource is written resource \"path\" = @\"asset\""}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Each case runs as a description of its own, so its line numbers do not depend on the
        // other cases.
        ExpectRefused(std::string(kHead) + test.lines, test.errors);
    }
}
} // namespace
