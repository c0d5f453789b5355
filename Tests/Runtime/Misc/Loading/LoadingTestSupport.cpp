/*
 * Provides the fixture and the small classes that the loading tests share. The classes are
 * registered during static initialization, before SetUpTestSuite starts the object model. For each
 * test SetUp makes a new persistent manager and fills the manager slots that are empty, and
 * TearDown unloads the objects and then drops that manager. In between, tests write files with
 * WriteAssets, make users of assets with MakeSceneObject and complete loads with FinishLoading.
 */
#include "Tests/Runtime/Misc/Loading/LoadingTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tools/SerializedFileWriter/SerializedFileReferenceScope.h"

#include <algorithm>

using Vektu::GameObject;

std::map<std::string, int> LinkedAsset::awakeCounts;

IMPLEMENT_CLASS(LinkedAsset)
IMPLEMENT_OBJECT_SERIALIZE(LinkedAsset)
IMPLEMENT_CLASS_HAS_INIT(AssetUser)
IMPLEMENT_OBJECT_SERIALIZE(AssetUser)
IMPLEMENT_CLASS(TestLevelManager)
IMPLEMENT_OBJECT_SERIALIZE(TestLevelManager)

namespace
{
// Entered before main, so that the object model's start-up registers them with the player's.
const int kRegisteredTestClasses[] = {RegisterClass_LinkedAsset(), RegisterClass_AssetUser(),
                                      RegisterClass_TestLevelManager()};

const int kManagersOfEveryTest[] = {ManagerContext::kTimeManager,
                                    ManagerContext::kDelayedCallManager,
                                    ManagerContext::kNotificationManager};

// Compares pointers, so an object counts as a manager only while it sits in a slot, whatever its
// class.
bool IsInManagerSlot(const Object* object)
{
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        if (GetManagerPtrFromContext(slot) == object)
            return true;
    return false;
}
} // namespace

LinkedAsset::LinkedAsset(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

LinkedAsset::~LinkedAsset() = default;

void LinkedAsset::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Counted by name, so assets of the same name share a count. An asset that was never woken has
    // no entry in the map.
    ++awakeCounts[GetName()];
}

AssetUser::AssetUser(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
{
}

AssetUser::~AssetUser() = default;

// Makes each AssetUser note the level index it is sent, so a test can see both how often and with
// which index it was told.
void AssetUser::InitializeClass()
{
    GameObject::RegisterMessageHandler(
        ClassID_AssetUser, kLevelWasLoaded,
        [](void* receiver, int, MessageData& data)
        {
            static_cast<AssetUser*>(static_cast<Object*>(receiver))
                ->levelsLoaded.push_back(data.GetData<int>());
        },
        ClassID(int));
}

TestLevelManager::TestLevelManager(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
{
}

TestLevelManager::~TestLevelManager() = default;

bool IsLoaded(int instanceID)
{
    // Looks only at objects in memory. Unlike converting a PPtr, it does not load the object, so
    // it can be used to check that something is absent.
    return Object::IDToPointer(instanceID) != nullptr;
}

void LoadingTest::SetUpTestSuite()
{
    InitializeObjectModelForTests();
}

void LoadingTest::SetUp()
{
    m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
    LinkedAsset::awakeCounts.clear();
    // Undoes the level index that an earlier test may have left behind.
    gLoadLevel.ResetLoadLevel(0);
    // Managers made here stay in their slots after TearDown, so later tests usually find them and
    // create nothing.
    for (int slot : kManagersOfEveryTest)
        if (GetManagerPtrFromContext(slot) == nullptr)
            SetManagerPtrInContext(slot,
                                   CreateManager(GetManagerContext().m_ManagerClassIDs[slot]));
    // A script manager that is never woken: a default one would load assemblies into a runtime
    // this program does not start.
    if (GetManagerPtrFromContext(ManagerContext::kMonoManager) == nullptr)
        SetManagerPtrInContext(ManagerContext::kMonoManager, ProduceScriptManagerForTests({}));
}

void LoadingTest::TearDown()
{
    // Goes first, so that no operation is left queued while the objects are removed.
    ReleasePreloadManager();
    std::vector<Object*> gameObjects;
    // Game objects are unloaded together with their components before the general sweep, which
    // handles what remains one object at a time.
    Object::FindObjectsOfType(ClassID(GameObject), &gameObjects, false);
    for (Object* gameObject : gameObjects)
        UnloadGameObjectAndComponents(static_cast<GameObject&>(*gameObject));
    // IDs are collected rather than pointers, because unloading one object may take others with
    // it. An ID that no longer resolves is skipped below.
    std::vector<int> ids;
    Object::FindAllDerivedObjects(ClassID(Object), &ids, false);
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        // Objects read from a file go with its manager, even managers in their slots.
        if (object != nullptr && (id > 0 || !IsInManagerSlot(object)))
            UnloadObject(object);
    }
    // Goes last, after the objects that were read through it.
    m_Manager.reset();
}

std::string LoadingTest::Write(const std::string& name, const SerializedFileWriter& writer)
{
    // A failed write marks the test as failed but does not stop it, and the path is returned
    // either way.
    EXPECT_TRUE(writer.WriteToFile(Path(name)));
    return Path(name);
}

std::string
LoadingTest::WriteAssets(const std::string& name,
                         const std::vector<std::pair<std::string, std::vector<int>>>& assets)
{
    const std::string path = Path(name);
    SerializedFileWriter writer;
    {
        SerializedFileReferenceScope scope(*m_Manager, path);
        EXPECT_TRUE(scope.IsActive());
        // File IDs count from 1 in the order of the list, and links use the same numbers. In
        // {{"material", {2}}, {"texture", {}}} the material links to the second asset, the
        // texture.
        int fileID = 1;
        for (const auto& [assetName, links] : assets)
        {
            LinkedAsset* asset = static_cast<LinkedAsset*>(
                Object::Produce(ClassID_LinkedAsset, 0, kMemBaseObject, kCreateOnMainThread));
            asset->SetName(assetName.c_str());
            // A link may point to an asset further down the list, since IDOf needs just the path
            // and the file ID and not the object.
            for (int link : links)
                asset->links.push_back(PPtr<Object>(IDOf(path, link)));
            writer.AddObject(fileID++, ClassID_LinkedAsset, *asset);
            UnloadObject(asset);
        }
        // Done while the scope is still open, after the last object has been added and before
        // Write puts the file on disk.
        scope.AddExternalsTo(writer);
    }
    return Write(name, writer);
}

GameObject& LoadingTest::MakeSceneObject(const std::string& name, Object* asset)
{
    // The Transform comes first, so the AssetUser is the component at index 1. Tests fetch it by
    // that index, which makes this order part of the contract.
    GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
    AssetUser* user = static_cast<AssetUser*>(
        AddComponentUnchecked(gameObject, ClassID_AssetUser, nullptr, nullptr));
    user->asset = PPtr<Object>(asset);
    return gameObject;
}

void LoadingTest::FinishLoading()
{
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    // The completions of the last operations run in the next step.
    GetPreloadManager().UpdatePreloadingSingleStep();
}
