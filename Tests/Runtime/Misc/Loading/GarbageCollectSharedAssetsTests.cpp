/*
 * Tests which objects a collection of unused assets keeps and which it unloads. The fixture writes
 * a material that links to a texture, and Collect runs the collection and reads the number of
 * unloaded objects from its log. The tests vary what refers to the material, such as a scene
 * object, the tables of a bundle and a resource manager, or a persistent object. Results are
 * checked by instance ID, since pointers to unloaded objects are no longer valid.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Tests/Runtime/Misc/Loading/LoadingTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

using Vektu::GameObject;

namespace
{
class GarbageCollectSharedAssetsTest : public LoadingTest
{
protected:
    void SetUp() override
    {
        LoadingTest::SetUp();
        assets = WriteAssets("assets", {{"material", {2}}, {"texture", {}}});
        materialID = IDOf(assets, 1);
        textureID = IDOf(assets, 2);
        // Whatever earlier tests left unreachable goes first, so counts are this test's own.
        Collect();
    }

    // The number of objects the collection reported unloading.
    int Collect()
    {
        LogCapture capture;
        GarbageCollectSharedAssets(true);
        // Stays -1 when the log has no such message, so a missing report cannot pass for a count
        // of 0.
        int unloaded = -1;
        const std::string console = capture.Console();
        // Searches from the end, so the last report counts if there are several.
        const size_t at = console.rfind("Unloading ");
        if (at != std::string::npos)
            std::sscanf(console.c_str() + at, "Unloading %d unused Assets", &unloaded);
        EXPECT_NE(console.find("Loaded Objects now: "), std::string::npos) << console;
        return unloaded;
    }

    Object* LoadMaterialAndTexture()
    {
        // The texture is loaded on its own because the material holds its link as a PPtr, which
        // loads its target when it is converted to a pointer.
        PPtr<Object>(textureID).operator Object*();
        return PPtr<Object>(materialID);
    }

    std::string assets;
    int materialID = 0;
    int textureID = 0;
};

TEST_F(GarbageCollectSharedAssetsTest, AssetsLiveWhileASceneObjectUsesThemAndReloadAfterwards)
{
    GameObject& user = MakeSceneObject("user", LoadMaterialAndTexture());
    EXPECT_EQ(Collect(), 0);
    EXPECT_TRUE(IsLoaded(materialID));
    EXPECT_TRUE(IsLoaded(textureID));

    DestroyObjectHighLevel(&user);
    // The user reached the material and, through its link, the texture. With the user gone both
    // are unreachable, hence 2.
    EXPECT_EQ(Collect(), 2);
    EXPECT_FALSE(IsLoaded(materialID));
    EXPECT_FALSE(IsLoaded(textureID));

    // The conversion reads the material from the file again under its old instance ID. The link is
    // compared by ID, which does not need the texture in memory.
    LinkedAsset* material = dynamic_pptr_cast<LinkedAsset>(PPtr<Object>(materialID));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->links.at(0).GetInstanceID(), textureID);
}

TEST_F(GarbageCollectSharedAssetsTest, TablesThatIgnoreDependenciesKeepOnlyThemselves)
{
    LoadMaterialAndTexture();
    AssetBundle* bundle = static_cast<AssetBundle*>(
        Object::Produce(ClassID(AssetBundle), 0, kMemBaseObject, kCreateOnMainThread));
    // The texture is listed in the bundle's table and the material in the resource manager's.
    // Neither listing keeps its asset, so 2 are unloaded while the bundle and the manager stay.
    bundle->m_PreloadTable.push_back(PPtr<Object>(textureID));
    if (Object* previous = GetManagerPtrFromContext(ManagerContext::kResourceManager))
        DestroySingleObject(previous);
    ResourceManager* resources =
        static_cast<ResourceManager*>(CreateManager(ClassID(ResourceManager)));
    resources->m_Container.insert({"material", PPtr<Object>(materialID)});
    SetManagerPtrInContext(ManagerContext::kResourceManager, resources);

    EXPECT_EQ(Collect(), 2);
    EXPECT_FALSE(IsLoaded(materialID));
    EXPECT_FALSE(IsLoaded(textureID));
    EXPECT_TRUE(IsLoaded(bundle->GetInstanceID()));
    EXPECT_TRUE(IsLoaded(resources->GetInstanceID()));
    // TearDown leaves a manager that was made in memory in its slot, so this one is destroyed here
    // to keep it from later tests.
    DestroySingleObject(resources);
}

TEST_F(GarbageCollectSharedAssetsTest, NotSavedObjectsKeepWhatTheyReach)
{
    struct Case
    {
        const char* name;
        bool persistent;
        int hideFlags;
        bool survives;
    };
    // An object that is not persistent is kept as part of the scene. A persistent one goes unless
    // it is marked kNotSaved, and its component, the material and the texture share its fate.
    const Case cases[] = {
        {"scene object", false, 0, true},
        {"prefab", true, 0, false},
        {"prefab marked not-saved", true, Object::kNotSaved, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        GameObject& prefab = MakeSceneObject(test.name, LoadMaterialAndTexture());
        prefab.SetIsPersistent(test.persistent);
        prefab.SetHideFlags(test.hideFlags);
        // The IDs are taken before the collection, after which the reference to the prefab may no
        // longer be valid.
        const int gameObjectID = prefab.GetInstanceID();
        const int userID = prefab.GetComponentPtrAtIndex(1)->GetInstanceID();

        Collect();
        EXPECT_EQ(IsLoaded(gameObjectID), test.survives);
        EXPECT_EQ(IsLoaded(userID), test.survives);
        EXPECT_EQ(IsLoaded(materialID), test.survives);
        EXPECT_EQ(IsLoaded(textureID), test.survives);
        // A survivor is removed by hand, and the collection after it then unloads its assets, so
        // the next case starts without them.
        if (Object* survivor = Object::IDToPointer(gameObjectID))
            UnloadGameObjectAndComponents(static_cast<GameObject&>(*survivor));
        Collect();
    }
}

TEST_F(GarbageCollectSharedAssetsTest, AnUnusedNotSavedAssetIsSparedAndManagersAreRoots)
{
    LoadMaterialAndTexture();
    Object::IDToPointer(textureID)->SetHideFlags(Object::kNotSaved);
    // Only the material is unloaded. Nothing uses the texture once the material goes, but its own
    // kNotSaved flag spares it.
    EXPECT_EQ(Collect(), 1);
    EXPECT_TRUE(IsLoaded(textureID));
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        Object* manager = GetManagerPtrFromContext(slot);
        // A slot may be empty, but a manager in a slot must still be found by its ID after the
        // collection.
        EXPECT_TRUE(manager == nullptr || IsLoaded(manager->GetInstanceID())) << slot;
    }
}
} // namespace
