/*
 * Manages the life of engine objects: creating them by class ID, giving them instance IDs, finding
 * them, linking them to their script twins and destroying them. Produce calls the class factory,
 * sets or allocates an ID and normally enters the object in the ID table and a per-class list; the
 * destructor takes it out and cuts the link to the twin. Table, lists and ID counter share one
 * mutex, and functions here lock it again while already holding it, so it has to allow that. IDs
 * allocated here are negative, while ReadObjectFromPersistentManager accepts only positive ones.
 */
#include "Runtime/BaseClasses/Object.h"

#include "Runtime/BaseClasses/InstanceIdToObjectPtrHashMap.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// Guards the instance-ID table and the run-time ID counter.
Mutex gCreateObjectMutex;
// Decremented by 2 before each use: the first run-time ID is -12.
int gLowestInstanceID = -10;
// Upper bound for the counter once the managers are loaded; with the counter exactly here, the
// next run-time ID is -10002.
const int kRunTimeIDsAfterManagers = -10000;
bool gDisableImmediateDestruction = false;
// A constant, so IsWorldPlaying gives the same answer at any time.
const bool gIsWorldPlaying = true;
// The live objects of each class ID in the ID table, in no particular order; guarded by the
// object-creation lock.
std::vector<std::vector<Object*>> gObjectsByClass;
// The class IDs whose list above is not empty, ascending: a find visits the few classes with live
// objects instead of every class ID up to the largest; guarded by the object-creation lock.
std::vector<int> gListedClassIDs;

// Call only when the class has no entry yet, or it would be listed twice. With 1, 4 and 28 listed,
// 8 goes in before 28.
void EnterListedClass(int classID)
{
    gListedClassIDs.insert(
        std::lower_bound(gListedClassIDs.begin(), gListedClassIDs.end(), classID), classID);
}

// The class must be listed: lower_bound would otherwise give the next larger ID, or the end, and
// the wrong entry would be erased.
void LeaveListedClass(int classID)
{
    gListedClassIDs.erase(
        std::lower_bound(gListedClassIDs.begin(), gListedClassIDs.end(), classID));
}
} // namespace

// Stores the class and the slot in the object itself, so that RemoveFromTable can take it out
// without searching the list or asking for its class again during destruction.
void Object::ListByClass(Object* object)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    const int classID = object->GetClassID();
    if (classID < 0)
        return;
    if (gObjectsByClass.size() <= static_cast<size_t>(classID))
        gObjectsByClass.resize(static_cast<size_t>(classID) + 1);
    std::vector<Object*>& listed = gObjectsByClass[classID];
    if (listed.empty())
        EnterListedClass(classID);
    object->m_ListedClassID = classID;
    object->m_ListedSlot = static_cast<uint32_t>(listed.size());
    listed.push_back(object);
}

void Object::RemoveFromTable(Object* object)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    // An object made on the loading thread with an ID is not in the table; its ID may belong to
    // the object that is.
    if (ms_IDToPointer == nullptr || !ms_IDToPointer->Remove(object->GetInstanceID(), object) ||
        object->m_ListedClassID < 0)
        return;
    std::vector<Object*>& listed = gObjectsByClass[object->m_ListedClassID];
    Object* last = listed.back();
    // Fills the gap with the last entry, so removal takes constant time but changes the order:
    // taking A out of A, B, C leaves C, B, and C's slot becomes 0. If the object is itself the
    // last, it is overwritten with itself and then popped.
    listed[object->m_ListedSlot] = last;
    last->m_ListedSlot = object->m_ListedSlot;
    listed.pop_back();
    if (listed.empty())
        LeaveListedClass(object->m_ListedClassID);
    object->m_ListedClassID = -1;
}

// Live objects keep their stored class and slot, so destroying one afterwards works only if the ID
// table is gone or no longer holds it; RemoveFromTable then returns before it indexes the emptied
// lists.
void Object::ForgetClassLists()
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    gObjectsByClass.clear();
    gListedClassIDs.clear();
}

InstanceIdToObjectPtrHashMap* Object::ms_IDToPointer = nullptr;

// An ID of 0 and a listed class of -1 mark an object that is not registered yet; Produce assigns
// the ID after the factory returns.
Object::Object(MemLabelId label, ObjectCreationMode)
    : m_InstanceID(0)
    , m_ListedClassID(-1)
    , m_ListedSlot(0)
    , m_IsPersistent(0)
    , m_MemLabel(label)
    , m_HideFlags(0)
    , m_TemporaryFlags(0)
    , m_ScriptingHandle(0)
    , m_CachedScriptingObject(nullptr)
{
}

Object::~Object()
{
    // Comes first because the lookup needs m_InstanceID, which is cleared at the end.
    RemoveFromTable(this);
    if (m_CachedScriptingObject != nullptr)
        SetCachedScriptingObject(nullptr);
    else if (m_ScriptingHandle != 0)
    {
        // Destroyed while only a weak handle tracks the twin: a twin still alive must read as
        // destroyed too.
        if (MonoObject* weaklyHeldTwin = mono_gchandle_get_target(m_ScriptingHandle))
            ClearScriptingObjectNativePointer(weaklyHeldTwin);
        mono_gchandle_free(m_ScriptingHandle);
    }
    m_ScriptingHandle = 0;
    m_InstanceID = 0;
}

void Object::ClearPropertiesForCopySerialized()
{
    m_HideFlags = 0;
}

void Object::SetHideFlags(int flags)
{
    m_HideFlags = static_cast<uint16_t>(flags & kHideFlagsMask);
}

// Takes a pinned handle, so the garbage collector neither frees nor moves the twin and the raw
// cached pointer stays usable. Passing null clears the twin's native pointer and frees the handle,
// but does nothing while only a weak handle is held; the destructor deals with that case itself.
void Object::SetCachedScriptingObject(MonoObject* twin)
{
    if (twin != nullptr)
    {
        if (m_ScriptingHandle != 0)
            mono_gchandle_free(m_ScriptingHandle);
        m_ScriptingHandle = mono_gchandle_new(twin, 1);
        m_CachedScriptingObject = twin;
        return;
    }
    if (m_CachedScriptingObject == nullptr)
        return;
    ClearScriptingObjectNativePointer(m_CachedScriptingObject);
    mono_gchandle_free(m_ScriptingHandle);
    m_ScriptingHandle = 0;
    m_CachedScriptingObject = nullptr;
}

// Lets the garbage collector decide whether the twin is still used. The weak handle is made before
// the strong one is freed, so the twin is tracked throughout; the cached pointer is dropped
// because an unpinned twin may move or be collected.
void Object::SetupWeakHandle()
{
    if (m_ScriptingHandle == 0)
        return;
    MonoObject* target = mono_gchandle_get_target(m_ScriptingHandle);
    const uint32_t weakHandle = mono_gchandle_new_weakref(target, 1);
    // The object itself stays: its twin keeps the native address, so a script that still holds
    // the twin never reads it as destroyed while the handle is weak.
    mono_gchandle_free(m_ScriptingHandle);
    m_CachedScriptingObject = nullptr;
    m_ScriptingHandle = weakHandle;
}

// Returns whether the twin survived. The weak handle is zeroed before SetCachedScriptingObject
// runs, which would otherwise free it a second time.
bool Object::RevertWeakHandle()
{
    if (m_ScriptingHandle == 0)
        return false;
    MonoObject* target = mono_gchandle_get_target(m_ScriptingHandle);
    mono_gchandle_free(m_ScriptingHandle);
    m_ScriptingHandle = 0;
    if (target == nullptr)
        return false;
    SetCachedScriptingObject(target);
    return true;
}

// The lock covers only the lookup; it does not keep the returned object alive afterwards.
Object* Object::IDToPointerThreadSafe(int instanceID)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    return IDToPointerNoThreadCheck(instanceID);
}

Object* Object::AllocateAndAssignInstanceID(Object* object)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    return AllocateAndAssignInstanceIDNoLock(object);
}

// The caller holds the object-creation lock. Steps of 2 keep these IDs even: after -12 comes -14.
Object* Object::AllocateAndAssignInstanceIDNoLock(Object* object)
{
    gLowestInstanceID -= 2;
    object->m_InstanceID = gLowestInstanceID;
    InsertObjectInMap(object);
    return object;
}

void Object::RegisterInstanceID(Object* object)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    InsertObjectInMap(object);
}

void Object::RegisterInstanceIDNoLock(Object* object)
{
    InsertObjectInMap(object);
}

// The caller holds the lock and has set m_InstanceID. If the table refuses the insertion, the
// object is not listed by class either, and its listed class stays -1.
void Object::InsertObjectInMap(Object* object)
{
    if (ms_IDToPointer == nullptr)
    {
        AssertString("Objects are registered before the classes are initialized");
        return;
    }
    if (object->m_InstanceID == InstanceIdToObjectPtrHashMap::kEmptyKey)
    {
        AssertString("An object is registered without a valid instance ID");
        return;
    }
    if (ms_IDToPointer->Insert(object->m_InstanceID, object))
        ListByClass(object);
}

// Zeroes the IDs whose objects are already in memory, so the nonzero ones left are those still to
// be loaded. One lock covers the whole array, giving a consistent answer for it.
void Object::CheckInstanceIDsLoaded(int* instanceIDs, int count)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    for (int i = 0; i < count; ++i)
        if (IDToPointerNoThreadCheck(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
}

void Object::DoneLoadingManagers()
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    // min only ever moves the counter down, so IDs already given out are not repeated: -10 becomes
    // -10000, while -20000 stays.
    gLowestInstanceID = std::min(gLowestInstanceID, kRunTimeIDsAfterManagers);
}

// Calls add(listed) with the list of live objects of every class derived from the class; their
// count.
template <class Add>
int Object::CollectDerivedObjects(int classID, Add add)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    int count = 0;
    for (int listedClassID : gListedClassIDs)
    {
        if (!IsDerivedFromClassID(listedClassID, classID))
            continue;
        const std::vector<Object*>& listed = gObjectsByClass[listedClassID];
        count += static_cast<int>(listed.size());
        // Runs under the lock and inside the loop over the listed classes, so add must not create
        // or destroy objects, which could change both lists.
        add(listed);
    }
    return count;
}

// A null vector asks for the count alone. IDs are appended, and sorting covers the whole vector,
// including what the caller had in it; the count covers only the objects found.
int Object::FindAllDerivedObjects(int classID, std::vector<int>* instanceIDs, bool sorted)
{
    const int count = CollectDerivedObjects(classID,
                                            [instanceIDs](const std::vector<Object*>& listed)
                                            {
                                                if (instanceIDs == nullptr)
                                                    return;
                                                for (const Object* object : listed)
                                                    instanceIDs->push_back(object->m_InstanceID);
                                            });
    if (instanceIDs != nullptr && sorted)
        std::sort(instanceIDs->begin(), instanceIDs->end());
    return count;
}

int Object::FindObjectsOfType(int classID, std::vector<Object*>* objects, bool sorted)
{
    const int count =
        CollectDerivedObjects(classID,
                              [objects](const std::vector<Object*>& listed)
                              {
                                  if (objects != nullptr)
                                      objects->insert(objects->end(), listed.begin(), listed.end());
                              });
    if (objects == nullptr || !sorted)
        return count;
    // Through a lambda, so that the sort takes the comparison in instead of calling it.
    const auto byInstanceID = [](const Object* a, const Object* b)
    { return CompareInstanceID(a, b); };
    // Objects made one after another are listed in the order of their IDs already: ascending as
    // loaded, descending as made at run time, whose IDs count down.
    if (std::is_sorted(objects->begin(), objects->end(), byInstanceID))
        return count;
    // Three objects made in a row are listed as -12, -14, -16; reversing them gives -16, -14, -12
    // in linear time. Mixed orders need the full sort.
    if (std::is_sorted(objects->rbegin(), objects->rend(), byInstanceID))
        std::reverse(objects->begin(), objects->end());
    else
        std::sort(objects->begin(), objects->end(), byInstanceID);
    return count;
}

// Returns null for an unknown class ID, a class without a factory or a factory that fails; for an
// abstract class this happens without an error message.
Object* Object::Produce(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode)
{
    const RTTI* rtti = ClassIDToRTTI(classID);
    if (rtti == nullptr || rtti->factory == nullptr)
    {
        if (rtti != nullptr && !rtti->isAbstract)
            ErrorString("Can't produce an object of class " + rtti->className + " (class ID " +
                        std::to_string(classID) + "): its code is not part of this player yet.");
        return nullptr;
    }
    Object* object = rtti->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        // Set before registration, which uses it as the key. In a mode other than the two
        // main-thread ones the object stays out of the table, to be registered later through
        // RegisterInstanceID or its lock-free variant.
        object->m_InstanceID = instanceID;
        if (mode == kCreateOnMainThread)
            RegisterInstanceID(object);
        else if (mode == kCreateOnMainThreadNoLock)
            InsertObjectInMap(object);
    }
    else if (mode == kCreateOnMainThreadNoLock)
        AllocateAndAssignInstanceIDNoLock(object);
    else
        AllocateAndAssignInstanceID(object);
    return object;
}

namespace
{
// How often this thread holds the lock through LockObjectCreation.
thread_local int tObjectCreationLockDepth = 0;
} // namespace

void LockObjectCreation()
{
    gCreateObjectMutex.Lock();
    ++tObjectCreationLockDepth;
}

void UnlockObjectCreation()
{
    --tObjectCreationLockDepth;
    gCreateObjectMutex.Unlock();
}

// Counts only locks taken through LockObjectCreation; a thread inside one of the AutoLock scopes
// above reads as false. After two locks and one unlock it is still true.
bool IsObjectCreationLockedByThisThread()
{
    return tObjectCreationLockDepth > 0;
}

Object* ReadObjectFromPersistentManager(int instanceID)
{
    // Run-time IDs are negative and 0 means no object, so neither is looked up in the persistent
    // manager.
    if (instanceID < 1)
        return nullptr;
    PersistentManager* persistentManager = GetPersistentManager();
    return persistentManager != nullptr ? persistentManager->ReadObject(instanceID) : nullptr;
}

// Both paths try memory first and then load. Off the main thread the lookup takes the lock and the
// load uses the persistent manager's threaded read.
Object* InstanceIDToObjectThreadSafe(int instanceID)
{
    if (Thread::EqualsCurrentThreadID(Thread::mainThreadId))
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr && instanceID != 0)
            object = ReadObjectFromPersistentManager(instanceID);
        return object;
    }
    Object* object = Object::IDToPointerThreadSafe(instanceID);
    PersistentManager* persistentManager = GetPersistentManager();
    if (object == nullptr && instanceID != 0 && persistentManager != nullptr)
        object = persistentManager->ReadObjectThreaded(instanceID);
    return object;
}

// Answers without loading the object.
bool IsObjectAvailable(int instanceID)
{
    if (Object::IDToPointer(instanceID) != nullptr)
        return true;
    PersistentManager* persistentManager = GetPersistentManager();
    return persistentManager != nullptr && persistentManager->IsObjectAvailable(instanceID);
}

void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& local,
                                                 int& instanceID)
{
    // Cleared first, so the caller gets 0 when there is no persistent manager.
    instanceID = 0;
    if (PersistentManager* persistentManager = GetPersistentManager())
        persistentManager->LocalSerializedObjectIdentifierToInstanceIDInternal(local, instanceID);
}

void InstanceIDToLocalSerializedObjectIdentifier(int instanceID,
                                                 LocalSerializedObjectIdentifier& local)
{
    local = LocalSerializedObjectIdentifier();
    if (PersistentManager* persistentManager = GetPersistentManager())
        persistentManager->InstanceIDToLocalSerializedObjectIdentifierInternal(instanceID, local);
}

// Label and address are taken before the destructor runs, as neither can be read from a destroyed
// object. dynamic_cast to void* gives the start of the most derived object, which may differ from
// the Object pointer.
void delete_object_internal(Object* object)
{
    if (object == nullptr)
        return;
    const MemLabelId label = object->GetMemoryLabel();
    void* memory = dynamic_cast<void*>(object);
    object->~Object();
    free_alloc_internal(memory, label);
}

void UnloadObject(Object* object)
{
    if (object == nullptr)
        return;
    // Held through the whole destruction, so threads that look objects up under the lock cannot
    // find one that is half destroyed.
    Mutex::AutoLock lock(gCreateObjectMutex);
    delete_object_internal(object);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    // The persistent manager has to be told first, while the object still has its instance ID.
    PersistentManager* persistentManager = GetPersistentManager();
    if (object->IsPersistent() && persistentManager != nullptr)
        persistentManager->MakeObjectUnpersistent(object->GetInstanceID(), kDestroyFromFile);
    UnloadObject(object);
}

// Works on an ID whose object is not in memory: the persistent manager is still told, and
// UnloadObject ignores the null pointer.
void DestroyWithoutLoadingButDontDestroyFromFile(int instanceID)
{
    if (PersistentManager* persistentManager = GetPersistentManager())
        persistentManager->MakeObjectUnpersistent(instanceID, kDontDestroyFromFile);
    UnloadObject(Object::IDToPointer(instanceID));
}

// Only stores the flag for callers to query; the destroy functions above do not test it.
void SetDisableImmediateDestruction(bool disable)
{
    gDisableImmediateDestruction = disable;
}

bool GetDisableImmediateDestruction()
{
    return gDisableImmediateDestruction;
}

bool IsWorldPlaying()
{
    return gIsWorldPlaying;
}
