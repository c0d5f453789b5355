/*
 * Fills the slots of the manager context and brings loaded levels into the running world. Global
 * managers are read from a file by slot number, while LoadManagers places managers already loaded
 * or given as instance IDs by their class. For a level switch, DestroyWorld clears the old scene
 * and its level managers, then CompletePreloadManagerLoadLevel installs managers, wakes the scene
 * and frees what is no longer used; an additive load only wakes the new objects and merges
 * lightmaps. The functions that load global managers return a problem as text, empty on success,
 * whereas LoadManagers logs it and carries on.
 */
#include "Runtime/Misc/ManagerLoading.h"

#include "PlatformDependent/zIzedoRadiru/iPhoneInput.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <map>

namespace
{
const char* const kMainDataPath = "mainData";
const int kLoadSettingsAndInputSlots[] = {
    ManagerContext::kPlayerSettings,  ManagerContext::kInputManager,
    ManagerContext::kBuildSettings,   ManagerContext::kRenderManager,
    ManagerContext::kQualitySettings,
};

// The class a slot expects, or -1 when the player cannot make it: unregistered, or registered
// while its code is not in the player yet. Such a slot stays empty.
int AvailableSlotClass(int slot)
{
    const int classID = GetManagerContext().m_ManagerClassIDs[slot];
    const Object::RTTI* rtti = classID != -1 ? Object::ClassIDToRTTI(classID) : nullptr;
    return rtti != nullptr && rtti->factory != nullptr ? classID : -1;
}

// The file holds its global managers at file IDs slot + 1.
Object* LoadManagerFromFile(const std::string& path, int slot)
{
    // Slot 0 is file ID 1, slot 1 is file ID 2, and so on. Going through PPtr is what brings the
    // manager into memory; callers must check the result for null and for its class.
    const int id = GetPersistentManager()->GetInstanceIDFromPathAndFileID(path, slot + 1);
    return PPtr<Object>(id);
}

bool IsHeldInMemoryOrCache(const std::string& path)
{
    return GetPersistentManager()->HasMemoryOrCachedSerializedFile(path);
}

// Closes the file of a level whose objects were all read as scene objects.
void UnloadLevelStream(const std::string& path)
{
    // A level held in memory or in the cache, as one from an asset bundle can be, keeps its stream
    // open.
    if (!IsHeldInMemoryOrCache(path))
        GetPersistentManager()->UnloadStream(path);
}

// The physics manager's awake, the delayed calls due after a load and the current quality level.
void FinishLevelLoad()
{
    // Each part is skipped when its manager is absent. Both callers integrate the loaded objects
    // first, so the delayed calls find the new scene in place.
    if (Object* physics = GetManagerPtrFromContext(ManagerContext::kPhysicsManager))
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (Object* delayedCalls = GetManagerPtrFromContext(ManagerContext::kDelayedCallManager))
        static_cast<DelayedCallManager*>(delayedCalls)
            ->Update(DelayedCallManager::kCallAfterLevelLoad);
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(-1, false);
}

void DestroyObjectsByID(const std::vector<int>& instanceIDs)
{
    // Each ID is looked up just before use, since destroying a game object takes its whole
    // hierarchy along and later IDs may belong to it.
    for (int id : instanceIDs)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object, false);
}

} // namespace

// Makes a manager with default values for a slot that nothing loaded can fill. Reset comes before
// the awake so that the awake sees those defaults. Returns null when the class cannot be produced;
// placing the result in the context is left to the caller.
Object* CreateManager(int classID)
{
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateOnMainThread);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    manager->SetName(Object::ClassIDToString(classID).c_str());
    return manager;
}

// Stops at the first slot that fails and leaves the earlier ones filled. Slots without an
// available class are passed over and do not count as failures.
std::string PlayerLoadSettingsAndInput(const std::string& path)
{
    for (int slot : kLoadSettingsAndInputSlots)
    {
        const int classID = AvailableSlotClass(slot);
        if (classID == -1)
            continue;
        Object* manager = LoadManagerFromFile(path, slot);
        SetManagerPtrInContext(slot, manager);
        if (manager == nullptr || !manager->IsDerivedFrom(classID))
            return Format("Could not preload global game manager #%i", slot);
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    PersistentManager& persistentManager = *GetPersistentManager();
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const int classID = AvailableSlotClass(slot);
        if (classID == -1)
        {
            SetManagerPtrInContext(slot, nullptr);
            continue;
        }
        // The stored class is checked before loading, to tell two cases apart: a file with no
        // global manager at this ID gets a default one, while a manager that is there but fails to
        // load, or has the wrong class, ends the whole load with an error.
        const int storedClass = persistentManager.GetClassIDFromPathAndFileID(path, slot + 1);
        Object* manager;
        if (!Object::IsDerivedFromClassID(storedClass, ClassID(GlobalGameManager)))
            manager = CreateManager(classID);
        else
        {
            manager = LoadManagerFromFile(path, slot);
            if (manager == nullptr || !manager->IsDerivedFrom(classID))
                return Format("Could not load global game manager #%i\n", slot);
        }
        // Filled slot by slot, so managers read earlier are already in the context while later
        // ones load.
        SetManagerPtrInContext(slot, manager);
    }
    // Rebuilds the context from the managers actually in memory, which also reveals a duplicate
    // that filling slot by slot would hide. The persistent manager is told that loading is done
    // only if this finds no problem.
    const std::string problems = ResetManagerContextFromLoaded();
    if (!problems.empty())
        return Format("PlayerLoadGlobalManagers: %s\n", problems.c_str());
    persistentManager.DoneLoadingManagers();
    return std::string();
}

// A slot is filled only when exactly one loaded manager is of its class or derives from it. With
// none or several it stays null: for a global slot that is added to the returned text, for a level
// slot it passes silently.
std::string ResetManagerContextFromLoaded()
{
    std::vector<Object*> managers;
    Object::FindObjectsOfType(ClassID(GameManager), &managers, true);
    std::string problems;
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        SetManagerPtrInContext(slot, nullptr);
        const int classID = AvailableSlotClass(slot);
        if (classID == -1)
            continue;
        std::vector<Object*> candidates;
        for (Object* manager : managers)
            if (manager->IsDerivedFrom(classID))
                candidates.push_back(manager);
        const bool isGlobal = slot < ManagerContext::kGlobalManagerCount;
        const std::string& className = Object::ClassIDToString(classID);
        if (candidates.size() == 1)
            SetManagerPtrInContext(slot, candidates.front());
        else if (candidates.empty() && isGlobal)
            problems += " Missing " + className;
        else if (candidates.size() > 1 && isGlobal)
            problems += " Too many instances of " + className;
    }
    return problems;
}

// Managers of the previous level must be destroyed before this runs, or they are grouped with the
// new ones and may take their slots. DestroyWorld does so for a level switch,
// CompletePreloadMainData for the main data.
void LoadManagers(const std::vector<int>& managerInstanceIDs)
{
    for (int id : managerInstanceIDs)
    {
        // Resolving the ID makes sure the manager is loaded before the search below. A bad entry
        // is logged and the rest still go ahead.
        Object* manager = PPtr<Object>(id);
        if (manager == nullptr || !manager->IsDerivedFrom(ClassID(GameManager)))
            ErrorString("manager == NULL");
    }

    std::vector<Object*> loaded;
    Object::FindObjectsOfType(ClassID(GameManager), &loaded, true);
    std::map<int, std::vector<Object*>> byClass;
    // Grouped by exact class, unlike ResetManagerContextFromLoaded, which also accepts derived
    // classes.
    for (Object* manager : loaded)
        byClass[manager->GetClassID()].push_back(manager);

    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        SetManagerPtrInContext(slot, nullptr);
        const int classID = AvailableSlotClass(slot);
        if (classID == -1)
            continue;
        // Indexing the map adds an empty group for a class with no loaded manager, which then
        // leads to a default one.
        const std::vector<Object*>& group = byClass[classID];
        if (group.empty())
        {
            SetManagerPtrInContext(slot, CreateManager(classID));
            continue;
        }
        // Duplicates are logged and the first one found takes the slot; the others are not
        // destroyed here.
        if (group.size() > 1)
            ErrorString("Multiple managers are loaded of type: " +
                        Object::ClassIDToString(classID));
        SetManagerPtrInContext(slot, group.front());
    }
}

void CompleteAwakeSequence(const std::string& levelPath)
{
    PersistentManager* persistentManager = GetPersistentManager();
    if (persistentManager == nullptr)
        return;
    // One queue spans both steps: step 1 fills it from the objects the loading thread read, and
    // step 2 integrates them with the level file already closed, unless the file is held in memory
    // or cache.
    AwakeFromLoadQueue awakeQueue;
    persistentManager->PrepareAllThreadedObjectsStep1(awakeQueue);
    UnloadLevelStream(levelPath);
    persistentManager->IntegrateAllThreadedObjectsStep2(awakeQueue);
}

// Expects the old scene to be gone. Managers come before the awake sequence so that waking objects
// find them in the context, and the particle and renderer updates come after it so that they cover
// the new scene.
void CompletePreloadManagerLoadLevel(const std::string& levelPath,
                                     const std::vector<int>& levelManagers)
{
    ResetInput();
    LoadManagers(levelManagers);
    CompleteAwakeSequence(levelPath);
    // Only after the awake sequence are the new scene's game objects in place as roots. Collected
    // earlier, assets that only the new level uses could be freed; collected now, those shared by
    // both levels survive and those of the old level alone go.
    GarbageCollectSharedAssets(true);
    TextMeshGenerator2::Flush();
    RenderTexture::ReleaseAll();
    if (GfxDevice* device = GetGfxDevicePtr())
        device->InvalidateState();
    // A further managed collection, since unloading assets can release managed objects that were
    // still held during the first. Skipped when Mono has no root domain, that is, when the runtime
    // is not up.
    if (mono_get_root_domain() != nullptr)
        CollectAllManagedGarbage();
    ParticleSystem::UpdateAll();
    ParticleEmitter::UpdateAllParticleSystems();
    Renderer::UpdateAllRenderers();
    FinishLevelLoad();
}

void CompletePreloadMainData(const std::vector<int>& levelManagers)
{
    ResetInput();
    // Level managers already in the context make way for those of the main data. Left alive, they
    // would be reported as duplicates by LoadManagers.
    std::vector<int> defaults;
    CollectLevelGameManagers(defaults);
    DestroyObjectsByID(defaults);
    LoadManagers(levelManagers);
    if (PersistentManager* persistentManager = GetPersistentManager())
    {
        persistentManager->IntegrateAllThreadedObjects();
        UnloadLevelStream(kMainDataPath);
    }
    FinishLevelLoad();
}

void PostLoadLevelAdditive(const std::string& levelPath, const std::vector<int>& loadedObjects)
{
    PostEditorLoadLevelAdditive(levelPath, loadedObjects);
}

// Adds to the current world: no scene object is destroyed, no manager slot is refilled and no
// unused assets are collected. Lightmaps are merged after the awakes, and only if the load brought
// objects.
void PostEditorLoadLevelAdditive(const std::string& levelPath,
                                 const std::vector<int>& loadedObjects)
{
    CompleteAwakeSequence(levelPath);
    if (!loadedObjects.empty())
        MergeLightmapData(levelPath, loadedObjects);
}

// Appends without clearing the list. Leaving out not-saved game objects is what lets LoadLevel
// carry its survivors through DestroyWorld.
void CollectSceneGameObjects(std::vector<int>& instanceIDs)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(ClassID(GameObject), &gameObjects, false);
    for (Object* gameObject : gameObjects)
        if (!gameObject->IsPersistent() && (gameObject->GetHideFlags() & Object::kNotSaved) == 0)
            instanceIDs.push_back(gameObject->GetInstanceID());
}

void CollectLevelGameManagers(std::vector<int>& instanceIDs)
{
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        Object* manager = GetManagerPtrFromContext(slot);
        if (manager != nullptr && manager->IsDerivedFrom(ClassID(LevelGameManager)))
            instanceIDs.push_back(manager->GetInstanceID());
    }
}

void DestroyWorld(bool)
{
    Vektu::Culler::FlushAll();
    // IDs are gathered up front because destruction callbacks can destroy or create objects
    // meanwhile; game objects created after this point are not in the list.
    std::vector<int> sceneObjects;
    CollectSceneGameObjects(sceneObjects);
    for (int id : sceneObjects)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && object->GetClassID() == ClassID(GameObject))
            DestroyObjectHighLevel(object, false);
    }
    // Destruction callbacks may have parented or kept some alive meanwhile.
    DestroyObjectsByID(sceneObjects);

    // Level managers go after the scene objects, so destruction callbacks can still use them.
    std::vector<int> levelManagers;
    CollectLevelGameManagers(levelManagers);
    DestroyObjectsByID(levelManagers);

    // Comes last, when the scene's own physics objects have been destroyed with their game
    // objects.
    if (Object* physics = GetManagerPtrFromContext(ManagerContext::kPhysicsManager))
        static_cast<GameManager*>(physics)->PhysicsRecreateScene();
}

// Takes the first lightmap settings among the loaded objects and adds their lightmaps to the
// current ones. Without such settings nothing changes.
void MergeLightmapData(const std::string&, const std::vector<int>& loadedObjects)
{
    Object* added = nullptr;
    for (int id : loadedObjects)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && object->GetClassID() == ClassID(LightmapSettings))
        {
            added = object;
            break;
        }
    }
    if (added == nullptr)
        return;
    const LightmapSettings& addedSettings = *static_cast<LightmapSettings*>(added);
    LightmapSettings* current = GetLightmapSettingsPtr();
    if (addedSettings.GetLightmapCount() > 0 && current != nullptr)
    {
        // Must come before the append, because the shift is the current lightmap count. With 3
        // lightmaps present and 2 added, the new ones land at 3 and 4, and a renderer using index
        // 1 moves to 4; after the append it would move to 6.
        PatchRendererLightmapIndices(loadedObjects);
        current->AppendLightmaps(addedSettings.GetLightmaps());
    }
    // Destroyed even when nothing was merged, so the added settings do not linger beside the
    // current ones.
    DestroyObjectHighLevel(added, false);
}

void PatchRendererLightmapIndices(const std::vector<int>& loadedObjects)
{
    LightmapSettings* current = GetLightmapSettingsPtr();
    const int shift = current != nullptr ? current->GetLightmapCount() : 0;
    // With no lightmaps present, the added ones start at 0 and their indices already fit.
    if (shift == 0)
        return;
    // Terrains are script behaviours rather than renderers, so they are recognised by comparing
    // their script with the built-in one. If that script is not found, they are passed over.
    MonoScript* terrainScript = GetBuiltinResource<MonoScript>("Terrain");
    for (int id : loadedObjects)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr)
            continue;
        if (object->IsDerivedFrom(ClassID(Renderer)))
        {
            Renderer& renderer = static_cast<Renderer&>(*object);
            // Renderers without a lightmap are left alone, as their index does not point into the
            // list.
            if (renderer.IsLightmappedForRendering())
                renderer.SetLightmapIndexInt(renderer.GetLightmapIndexInt() + shift);
        }
        else if (object->IsDerivedFrom(ClassID(MonoBehaviour)) && terrainScript != nullptr &&
                 GetScriptComponentScript(*object) == terrainScript)
        {
            // Carries the shift, not a finished index, so it must be sent just once for each
            // terrain.
            MessageData data(shift, ClassID(int));
            Vektu::SendMessageDirect(*object, kShiftLightmapIndex, data);
        }
    }
}

void PostprocessScene() {}

void VerifyNothingIsPersistentInLoadedScene(const std::string&) {}
