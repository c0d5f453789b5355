/*
 * Frees loaded objects that nothing reaches, by mark and sweep. GarbageCollectSharedAssets clears
 * old marks and gathers the roots; CollectWithRoots then runs each object's own transfer with the
 * collector as ID functor, so that every reference comes back through GenerateInstanceID and is
 * queued in its turn. A second pass may add objects whose managed twins outlive a managed
 * collection. The sweep comes last and keeps instance IDs in its lists, looking each up again
 * before deleting. All steps share the mark bits in the temporary flags, so none can be moved
 * ahead of the one that sets its marks.
 */
#include "Runtime/Misc/GarbageCollectSharedAssets.h"

#include "Platform/System/Clock.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TimeHelper.h"

using Vektu::Component;
using Vektu::GameObject;

namespace
{
// The reference walk of the collector: every reference, none written back.
const int kGarbageCollectorTransferOptions = 0x2002000;

bool DerivesFromScriptBehaviour(const Object& object)
{
    return object.IsDerivedFrom(ClassID(MonoBehaviour));
}

// The cast holds only for script behaviours, so callers pass objects that passed
// DerivesFromScriptBehaviour or IDs from a list filled with such objects.
bool HasGameObject(Object& scriptBehaviour)
{
    return static_cast<Component&>(scriptBehaviour).GetGameObject() != nullptr;
}

// A snapshot of raw pointers: entries dangle once their objects are deleted, which is why the
// sweep takes a new one.
std::vector<Object*> AllLiveObjects()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(ClassID(Object), &objects, false);
    return objects;
}

// A persistent game object is no root by itself; unless marked not-saved, it lives only if
// something reaches it. Managers are not recognised here, the caller adds them from the manager
// context.
bool IsRoot(const Object& object)
{
    const bool notSaved = (object.GetHideFlags() & Object::kNotSaved) != 0;
    if (object.GetClassID() == ClassID(GameObject))
        return !object.IsPersistent() || notSaved;
    return object.GetClassID() == ClassID(AssetBundle) || notSaved;
}

// Twins that only native references hold are freed by a full managed collection; those that
// survive are held by script code, which makes their objects roots.
void AddObjectsHeldByScripts(GarbageCollector& collector, const std::vector<Object*>& twins)
{
    // Reachable script behaviours keep their handles as they are, so the collection cannot take
    // their managed instances. The test answers the same in both loops, because an object is
    // marked in the second loop only after its own handle has been reverted.
    auto skipped = [](Object& object)
    {
        return DerivesFromScriptBehaviour(object) &&
               HasGarbageMark(object, GarbageCollector::kReachable);
    };
    // All handles turn weak before the single collection; a twin still held by a strong handle
    // would keep alive the twins it refers to.
    for (Object* object : twins)
        if (!skipped(*object))
            object->SetupWeakHandle();
    CollectAllManagedGarbage();
    for (Object* object : twins)
    {
        if (skipped(*object))
            continue;
        const bool survived = object->RevertWeakHandle();
        // Survivors are only pushed on the stack here. The caller must run CollectWithRoots again,
        // with no new roots, to follow their references.
        if (survived && !HasGarbageMark(*object, GarbageCollector::kQueued))
            collector.AddNeedsProcessingInternal(*object);
        if (DerivesFromScriptBehaviour(*object) && object->GetCachedScriptingObject() == nullptr)
            SetGarbageMark(*object, GarbageCollector::kManagedInstanceLost);
    }
}

struct UnloadLists
{
    std::vector<int> scriptableObjects;
    std::vector<int> rebuild;
    std::vector<int> unload;
};

// Must run after the unreachable game objects are unloaded, since one still found unmarked is
// logged as an error. A script behaviour on a game object is never listed for unloading, marked or
// not: its game object decides whether it stays.
UnloadLists SortLiveObjects()
{
    UnloadLists lists;
    for (Object* object : AllLiveObjects())
    {
        const int id = object->GetInstanceID();
        const bool reachable = HasGarbageMark(*object, GarbageCollector::kReachable);
        if (DerivesFromScriptBehaviour(*object))
        {
            const bool hasGameObject = HasGameObject(*object);
            if (!hasGameObject && !reachable)
                lists.scriptableObjects.push_back(id);
            else if (HasGarbageMark(*object, GarbageCollector::kManagedInstanceLost))
            {
                if (hasGameObject)
                    RebuildScriptComponentInstance(*object);
                lists.rebuild.push_back(id);
            }
        }
        else if (reachable)
            continue;
        else if (object->GetClassID() == ClassID(GameObject))
            ErrorString("Marking game object for unloading BUG");
        else
            lists.unload.push_back(id);
    }
    return lists;
}

// Script behaviours whose managed instance was lost: those without a game object go, and the
// instance IDs of the others are left to reload once the object-creation lock is released.
std::vector<int> DeleteLostScriptBehavioursWithoutGameObject(const std::vector<int>& instanceIDs)
{
    std::vector<int> reload;
    for (int id : instanceIDs)
    {
        Object* object = PPtr<Object>(id);
        if (object == nullptr)
            continue;
        if (HasGameObject(*object))
            reload.push_back(id);
        else
            delete_object_internal(object);
    }
    return reload;
}

// Reloading takes the persistent manager's mutex, which comes before the object-creation lock.
void ReloadLostScriptBehaviours(const std::vector<int>& instanceIDs)
{
    for (int id : instanceIDs)
        if (Object* object = PPtr<Object>(id))
            GetPersistentManager()->ReloadFromDisk(object);
}
} // namespace

bool HasGarbageMark(const Object& object, int mark)
{
    return (object.GetTemporaryFlags() & mark) != 0;
}

void SetGarbageMark(Object& object, int mark)
{
    object.SetTemporaryFlags(object.GetTemporaryFlags() | mark);
}

// Called by the transfer for each reference. The ID goes back unchanged, so the walk alters
// nothing. The kQueued test ends cycles: if A and B refer to each other, A queues B, and B finds A
// already marked.
int32_t GarbageCollector::GenerateInstanceID(int32_t instanceID, TransferMetaFlags)
{
    if (instanceID == 0)
        return instanceID;
    Object* object = Object::IDToPointer(instanceID);
    if (object != nullptr && !HasGarbageMark(*object, kQueued))
        AddNeedsProcessingInternal(*object);
    return instanceID;
}

// Does not test kQueued itself, so callers must. The mark is set on pushing rather than on
// popping, which keeps an object with many referrers from entering the stack twice.
void GarbageCollector::AddNeedsProcessingInternal(Object& object)
{
    if (object.ShouldIgnoreInGarbageDependencyTracking())
    {
        SetGarbageMark(object, kQueued | kReachable);
        return;
    }
    SetGarbageMark(object, kQueued);
    m_Stack.push_back(&object);
}

void GarbageCollector::ExpandSceneGameObject(Object& object)
{
    // Marked before its components are walked, so a component's reference back to its game object
    // leads no further.
    SetGarbageMark(object, kQueued | kReachable);
    GameObject& gameObject = static_cast<GameObject&>(object);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || HasGarbageMark(*component, kQueued))
            continue;
        // Its parent and children are scene objects and roots of their own.
        if (gameObject.GetComponentClassIDAtIndex(i) == ClassID(Transform))
            SetGarbageMark(*component, kQueued | kReachable);
        else
            AddNeedsProcessingInternal(*component);
    }
}

// Can be called repeatedly within one collection: marks persist between calls, and an empty root
// list just drains what was pushed meanwhile. A persistent game object among the roots is walked
// like any other object.
void GarbageCollector::CollectWithRoots(const std::vector<Object*>& roots, bool expandGameObjects)
{
    for (Object* root : roots)
    {
        if (expandGameObjects && root->GetClassID() == ClassID(GameObject) && !root->IsPersistent())
            ExpandSceneGameObject(*root);
        else if (!HasGarbageMark(*root, kQueued))
            AddNeedsProcessingInternal(*root);
    }

    RemapPPtrTransfer transfer(kGarbageCollectorTransferOptions, false);
    transfer.SetGenerateIDFunctor(this);
    // With roots A and B, B is popped first and whatever it refers to is finished before A. Once
    // the stack is empty, every object that was queued is also reachable, which the sweep relies
    // on.
    while (!m_Stack.empty())
    {
        m_Processing = m_Stack.back();
        m_Stack.pop_back();
        m_Processing->VirtualRedirectTransfer(transfer);
        SetGarbageMark(*m_Processing, kReachable);
    }
    m_Processing = nullptr;
}

// GetProfileTime's result is taken as nanoseconds: 2,500,000 becomes 0.0025 s, which the console
// line shows as 2.5 ms.
float GetElapsedTimeInSeconds(uint64_t start)
{
    return static_cast<float>(GetProfileTime(platform::GetAbsoluteTicks() - start)) * 1e-9f;
}

void UnloadUnused(const std::vector<int>& instanceIDs, int classID)
{
    for (int id : instanceIDs)
    {
        // Looked up afresh for each ID, because an earlier deletion may have removed the object.
        // The null test has to come first in the condition.
        Object* object = Object::IDToPointerNoThreadCheck(id);
        if (object == nullptr || !object->IsDerivedFrom(classID) ||
            HasGarbageMark(*object, GarbageCollector::kReachable) ||
            (object->GetHideFlags() & Object::kNotSaved) != 0)
            continue;
        delete_object_internal(object);
    }
}

void GarbageCollectSharedAssets(bool includeManagedReferences)
{
    const uint64_t start = platform::GetAbsoluteTicks();
    const int countBefore = Object::FindAllDerivedObjects(ClassID(Object), nullptr, false);

    std::vector<Object*> roots;
    std::vector<Object*> twins;
    std::vector<GameObject*> gameObjects;
    for (Object* object : AllLiveObjects())
    {
        // Only the collector's bits are cleared; the other temporary flags stay.
        object->SetTemporaryFlags(object->GetTemporaryFlags() & ~GarbageCollector::kAllMarks);
        if (object->GetScriptingHandle() != 0)
            twins.push_back(object);
        if (object->GetClassID() == ClassID(GameObject))
            gameObjects.push_back(static_cast<GameObject*>(object));
        if (IsRoot(*object))
            roots.push_back(object);
    }
    // A manager may already be among the roots; the kQueued test in CollectWithRoots keeps it from
    // being walked twice.
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        if (Object* manager = GetManagerPtrFromContext(slot))
            roots.push_back(manager);

    GarbageCollector collector;
    collector.CollectWithRoots(roots, true);
    if (includeManagedReferences && !twins.empty())
    {
        AddObjectsHeldByScripts(collector, twins);
        collector.CollectWithRoots(std::vector<Object*>(), false);
    }

    LockObjectCreation();
    // Unreachable game objects go first together with their components, so the sorting below meets
    // neither.
    for (GameObject* gameObject : gameObjects)
        if (!HasGarbageMark(*gameObject, GarbageCollector::kReachable))
            UnloadGameObjectAndComponents(*gameObject);

    UnloadLists lists = SortLiveObjects();
    for (int id : lists.scriptableObjects)
    {
        Object* object = Object::IDToPointerNoThreadCheck(id);
        // An unreachable scriptable object goes only if this call agrees. The plain assets in the
        // unload list are still loaded at this point, as they are deleted later.
        if (object != nullptr && WillUnloadScriptableObject(*object))
            delete_object_internal(object);
    }
    const std::vector<int> reload = DeleteLostScriptBehavioursWithoutGameObject(lists.rebuild);
    UnloadUnused(lists.unload, ClassID(Object));
    UnlockObjectCreation();

    // After the object-creation lock: the persistent manager's mutex comes first in the lock
    // order.
    ReloadLostScriptBehaviours(reload);
    const int countAfter = Object::FindAllDerivedObjects(ClassID(Object), nullptr, false);
    if (PersistentManager* persistentManager = GetPersistentManager())
        persistentManager->UnloadNonDirtyStreams();

    printf_console("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d. "
                   "Operation took %f ms.\n",
                   countBefore - countAfter, countAfter, GetElapsedTimeInSeconds(start) * 1000.0f);
}
