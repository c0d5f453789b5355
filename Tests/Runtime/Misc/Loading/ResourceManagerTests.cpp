/*
 * Tests how resources are found by path, how their dependencies are preloaded, and how builtin
 * resources are looked up in a fixed table and loaded. Both fixtures build on LoadingTest. One
 * creates its own ResourceManager, whose container and dependency list the tests fill directly;
 * the other redirects the builtin resource path to a file that a test may write, and sets the
 * script manager aside. Expected objects are named by IDOf, which turns a file path and a file ID
 * into an instance ID.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/Misc/Loading/LoadingTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <algorithm>
#include <cstring>

namespace
{
class ResourceManagerTest : public LoadingTest
{
protected:
    void SetUp() override
    {
        LoadingTest::SetUp();
        resources = static_cast<ResourceManager*>(CreateManager(ClassID(ResourceManager)));
    }
    void TearDown() override
    {
        // The manager goes before the base tear-down, in the reverse order of SetUp.
        DestroySingleObject(resources);
        LoadingTest::TearDown();
    }

    ResourceManager* resources = nullptr;
};

TEST_F(ResourceManagerTest, PathsAreFoundInAnyCaseWithEveryObjectOfThePath)
{
    const std::string assets = WriteAssets("assets", {{"a", {}}, {"b", {}}, {"c", {}}});
    // The keys are stored in lower case while the query below mixes cases, so the lookup has to
    // fold the query. One key is held twice, and the third key merely begins with the queried
    // path.
    resources->m_Container.insert({"textures/wall", PPtr<Object>(IDOf(assets, 1))});
    resources->m_Container.insert({"textures/wall", PPtr<Object>(IDOf(assets, 2))});
    resources->m_Container.insert({"textures/walls", PPtr<Object>(IDOf(assets, 3))});
    std::vector<int> found;
    for (ResourceManager::Range range = resources->GetPathRange("Textures/WALL");
         range.first != range.second; ++range.first)
        found.push_back(range.first->second.GetInstanceID());
    // Both objects of the path come back in the order of insertion. File ID 3 must stay out:
    // "textures/walls" is another key, not a match by prefix.
    EXPECT_EQ(found, (std::vector<int>{IDOf(assets, 1), IDOf(assets, 2)}));
    ResourceManager::Range none = resources->GetPathRange("textures/missing");
    // A path without entries gives an empty range with equal ends, over which a loop like the one
    // above runs zero times.
    EXPECT_TRUE(none.first == none.second);
}

// a needs b, b needs a and c, c needs itself: each loads once and the walk ends.
TEST_F(ResourceManagerTest, DependenciesInACycleLoadOnceEach)
{
    const std::string assets = WriteAssets("assets", {{"a", {}}, {"b", {}}, {"c", {}}, {"d", {}}});
    // Builds one entry from file IDs: the object and the objects it needs directly.
    auto dependency = [&](int fileID, std::vector<int> needs)
    {
        ResourceManager::Dependency entry;
        entry.object = PPtr<Object>(IDOf(assets, fileID));
        for (int need : needs)
            entry.dependencies.push_back(PPtr<Object>(IDOf(assets, need)));
        return entry;
    };
    // The entries are listed from file ID 3 down to 1, so the sort below really has to reorder
    // them. File ID 4, the asset d, gets no entry.
    resources->m_DependentAssets = {dependency(3, {3}), dependency(2, {1, 3}), dependency(1, {2})};
    // As read from the main data file: sorted by the asset's instance ID.
    std::sort(resources->m_DependentAssets.begin(), resources->m_DependentAssets.end(),
              [](const ResourceManager::Dependency& x, const ResourceManager::Dependency& y)
              { return x.object.GetInstanceID() < y.object.GetInstanceID(); });

    // Starting at a, the walk reaches b, then a again and c, then c again. Objects already visited
    // must be skipped, or it would not end.
    resources->PreloadDependencies(IDOf(assets, 1));
    // The whole map is compared, so an extra awake of d would fail here as well as a second awake
    // of a, b or c.
    EXPECT_EQ(LinkedAsset::awakeCounts, (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"c", 1}}));
    EXPECT_FALSE(IsLoaded(IDOf(assets, 4)));
    // Preloading works from the entries: for an object that has none, nothing is loaded, not even
    // the object itself.
    resources->PreloadDependencies(IDOf(assets, 4));
    EXPECT_FALSE(IsLoaded(IDOf(assets, 4)));
}

class BuiltinResourceManagerTest : public LoadingTest
{
protected:
    void SetUp() override
    {
        LoadingTest::SetUp();
        // The remap changes where the resource file is read from, while instance IDs are still
        // formed from kResourcePath, as the checks below do.
        m_Manager->SetPathRemap(BuiltinResourceManager::kResourcePath, Path("resources"));
        GetBuiltinResourceManager().InitializeResources();
        // A script asset awakes without a script manager as one that waits for its runtime.
        scriptManager = GetManagerPtrFromContext(ManagerContext::kMonoManager);
        SetManagerPtrInContext(ManagerContext::kMonoManager, nullptr);
    }
    void TearDown() override
    {
        // The script manager is put back first, so the base tear-down finds the context as its own
        // set-up left it.
        SetManagerPtrInContext(ManagerContext::kMonoManager, scriptManager);
        LoadingTest::TearDown();
    }

    // A name alone is not a key: "Arial.ttf" stands for a font, a texture and a material. Name and
    // class must both match.
    const BuiltinResourceManager::Resource* Find(const char* name, int classID)
    {
        for (const BuiltinResourceManager::Resource& entry :
             GetBuiltinResourceManager().GetResources())
            if (std::strcmp(entry.name, name) == 0 && entry.classID == classID)
                return &entry;
        return nullptr;
    }

    Object* scriptManager = nullptr;
};

TEST_F(BuiltinResourceManagerTest, TheTableIsSortedByNameThenClassAndBoundToTheResourceFile)
{
    const std::vector<BuiltinResourceManager::Resource>& table =
        GetBuiltinResourceManager().GetResources();
    EXPECT_EQ(table.size(), 128u);
    // strcmp orders by byte value, so capitals come before small letters, and entries of one name
    // are ordered by class ID. std::is_sorted accepts equal neighbours, so this checks the order
    // and not uniqueness.
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const auto& a, const auto& b)
                               {
                                   const int byName = std::strcmp(a.name, b.name);
                                   return byName != 0 ? byName < 0 : a.classID < b.classID;
                               }));
    const struct
    {
        const char* name;
        int classID;
        int fileID;
    } cases[] = {{"Arial.ttf", ClassID(Font), 10102},
                 {"Arial.ttf", ClassID(Texture2D), 10103},
                 {"Arial.ttf", ClassID(Material), 10100},
                 {"Normal-VertexLit.shader", ClassID(Shader), 6},
                 {"GameSkin/textfield hover.png", ClassID(Texture2D), 11026},
                 {"Authorization/window.png", ClassID(Texture2D), 11106},
                 {"UserAuthorizationDialog", ClassID(MonoScript), 11999},
                 {"Terrain", ClassID(MonoScript), 12000},
                 {"TerrainSplat-AddPass.shader", ClassID(Shader), 41},
                 {"TreeFoliage.shader", ClassID(Shader), 47}};
    for (const auto& test : cases)
    {
        const BuiltinResourceManager::Resource* entry = Find(test.name, test.classID);
        // An assertion that ends the test, because the next lines dereference the entry.
        ASSERT_NE(entry, nullptr) << test.name;
        EXPECT_EQ(entry->fileID, test.fileID) << test.name;
        EXPECT_EQ(entry->instanceID, IDOf(BuiltinResourceManager::kResourcePath, test.fileID))
            << test.name;
    }
}

TEST_F(BuiltinResourceManagerTest, ResourcesLoadByExactNameAndClass)
{
    SerializedFileWriter writer;
    MonoScript* terrain = static_cast<MonoScript*>(
        Object::Produce(ClassID(MonoScript), 0, kMemBaseObject, kCreateOnMainThread));
    terrain->SetName("Terrain");
    // 12000 is the file ID that the table binds to the script "Terrain", so the object has to be
    // written under exactly this ID to be found.
    writer.AddObject(12000, ClassID(MonoScript), *terrain);
    // The source object is unloaded once written, so the one found later has to come from the
    // file.
    UnloadObject(terrain);
    TextAsset* notAScript = static_cast<TextAsset*>(
        Object::Produce(ClassID(TextAsset), 0, kMemBaseObject, kCreateOnMainThread));
    writer.AddObject(12001, ClassID(TextAsset), *notAScript);
    UnloadObject(notAScript);
    Write("resources", writer);

    MonoScript* loaded = GetBuiltinResource<MonoScript>("Terrain");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), IDOf(BuiltinResourceManager::kResourcePath, 12000));

    // Capturing starts after the successful load, so the check for no messages covers just the two
    // lookups that follow.
    LogCapture capture;
    // Shaders are known by their file names; a name of no entry answers null silently.
    EXPECT_EQ(GetBuiltinResourceManager().GetResource(ClassID(Shader), "VertexLit"), nullptr);
    EXPECT_EQ(GetBuiltinResourceManager().GetResource(ClassID(MonoScript), "terrain"), nullptr);
    EXPECT_TRUE(capture.Messages().empty());
    // Unlike the names above, this one has an entry in the table. Failing to load a known entry is
    // logged, where an unknown name is not.
    EXPECT_EQ(GetBuiltinResource<MonoScript>("GUISkin"), nullptr);
    EXPECT_TRUE(
        capture.Contains("The resource GUISkin could not be loaded from the resource file!"));
    // The same holds for an entry whose object was never written to the file.
    EXPECT_EQ(GetBuiltinResourceManager().GetResource(ClassID(Mesh), "Cube.fbx"), nullptr);
    EXPECT_TRUE(capture.Contains("The resource Cube.fbx could not be loaded"));
}
} // namespace
