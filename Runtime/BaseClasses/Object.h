#pragma once

#include "Runtime/Allocator/MemLabelId.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/InstanceIdToObjectPtrHashMap.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/LocalSerializedObjectIdentifier.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/TransferFunctions/TransferFunctionsFwd.h"

#include <cstdint>
#include <mono/metadata/object-forward.h>
#include <string>
#include <vector>

// Who creates an object, which decides how it enters the instance-ID table.
enum ObjectCreationMode
{
    // On the main thread; entered in the table under the object-creation lock.
    kCreateOnMainThread = 0,
    // On the loading thread; an object made with a given ID stays out of the table until the
    // persistent manager registers it on the main thread.
    kCreateOnLoadingThread = 1,
    // By a caller that already holds the object-creation lock.
    kCreateOnMainThreadNoLock = 2,
};

// Why AwakeFromLoad runs. The loader passes a bit set in which bit 1 means read from a stored
// file; the loading thread passes 3.
enum AwakeFromLoadMode
{
    kDefaultAwakeFromLoadInvalid = -1,
    // Reset by code, or a component attached to an inactive game object.
    kDefaultAwakeFromLoad = 0,
    kDidLoadFromDisk = 1,
    kDidLoadThreaded = 2,
    // Made at run time: clones, added components, created game objects.
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4,
    kActivateAwakeFromLoad = 8,
};

// The root of every native engine object: game objects, components, assets and managers.
// An object has one identity, its instance ID, by which all objects refer to one another; the
// process-wide table from instance ID to object is guarded by the recursive object-creation lock.
// An object remembers the memory label it was allocated under and is freed under it. Objects are
// made by class ID through the class registry (Produce), which records every class's ID, base,
// name, size, factory and abstract flag and answers derivation tests with one bit test.
class Object
{
public:
    typedef Object* FactoryFunction(MemLabelId label, ObjectCreationMode mode);

    // One record per registered class.
    struct RTTI
    {
        // Null when the base class was not registered at the time (only Object itself).
        RTTI* base;
        // Null for abstract classes and for classes whose code is not in the player yet.
        FactoryFunction* factory;
        int classID;
        std::string className;
        int size;
        bool isAbstract;
    };

    // The hide flags scripts read and write (four bits).
    enum HideFlags
    {
        kHidden = 1,
        kSettingsHidden = 2,
        // Survives level loads and roots the unused-asset collection.
        kNotSaved = 4,
        kReadOnly = 8,
        kInternalObject = kHidden | kNotSaved | kReadOnly,
        kHideFlagsMask = 0xF,
    };

    Object(MemLabelId label, ObjectCreationMode mode);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    // Removes the instance ID from the table (when it maps to this object), releases the managed
    // twin and sets the ID back to 0. The caller holds the object-creation lock (UnloadObject).
    virtual ~Object();

    virtual void AwakeFromLoad(AwakeFromLoadMode) {}
    virtual void AwakeFromLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void SmartReset() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char*) {}
    virtual void ClearPropertiesForCopySerialized();
    virtual bool ShouldIgnoreInGarbageDependencyTracking() { return false; }
    virtual int GetClassID() const { return ClassID(Object); }
    virtual void SetHideFlags(int flags);
    virtual int GetRuntimeMemorySize() const { return 0; }
    virtual bool GetNeedsPerObjectTypeTree() const { return false; }
    // One per transfer kind; every concrete class drives its Transfer template through them.
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<false>&) {}
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<false>&) {}
    virtual void VirtualRedirectTransfer(RemapPPtrTransfer&) {}
    virtual void VirtualRedirectTransfer(ProxyTransfer&) {}

    // Object stores no fields of its own.
    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }

    static constexpr int GetClassIDStatic() { return ClassID(Object); }
    static const char* GetClassStringStatic() { return "Object"; }

    int GetInstanceID() const { return m_InstanceID; }
    // Used by Produce and the persistent manager before the object is entered in the table.
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsPersistent() const { return m_IsPersistent != 0; }
    void SetIsPersistent(bool persistent) { m_IsPersistent = persistent ? 1 : 0; }
    MemLabelId GetMemoryLabel() const { return m_MemLabel; }
    int GetHideFlags() const { return m_HideFlags; }
    // Scratch marks owned by whichever algorithm runs; each sets and clears its own bits.
    int GetTemporaryFlags() const { return m_TemporaryFlags; }
    void SetTemporaryFlags(int flags) { m_TemporaryFlags = static_cast<uint16_t>(flags & 0xFF); }
    const std::string& GetClassName() const { return ClassIDToString(GetClassID()); }
    bool IsDerivedFrom(int classID) const { return IsDerivedFromClassID(GetClassID(), classID); }

    // The managed twin. A strong, pinned handle holds it while it is cached; after
    // SetupWeakHandle only a weak handle remains and the cache is empty.
    MonoObject* GetCachedScriptingObject() const { return m_CachedScriptingObject; }
    uint32_t GetScriptingHandle() const { return m_ScriptingHandle; }
    // A twin: takes a strong pinned handle and caches it. Null: lets go of the cached twin,
    // clearing its link to this object so that the script side sees a destroyed object.
    void SetCachedScriptingObject(MonoObject* twin);
    // For the unused-asset collection: only a weak handle tracks the twin, so the managed
    // collection may free it. A twin that scripts still hold stays bound (its native address is
    // kept), so it never reads as destroyed meanwhile.
    void SetupWeakHandle();
    // Turns a weak handle back into a cached twin; whether the twin survived.
    bool RevertWeakHandle();

    // --- the instance-ID table -----------------------------------------------------------------
    // Main thread: no lock. On the path of every object reference: one hash lookup.
    static Object* IDToPointer(int instanceID) { return IDToPointerNoThreadCheck(instanceID); }
    // For callers that hold the object-creation lock.
    static Object* IDToPointerNoThreadCheck(int instanceID)
    {
        return ms_IDToPointer != nullptr ? ms_IDToPointer->Find(instanceID) : nullptr;
    }
    // Any thread: under the object-creation lock.
    static Object* IDToPointerThreadSafe(int instanceID);
    // Gives the object the next run-time ID (counting down by 2) and enters it; returns it.
    static Object* AllocateAndAssignInstanceID(Object* object);
    static Object* AllocateAndAssignInstanceIDNoLock(Object* object);
    // Enters the object under its current ID; an existing entry for the ID stays.
    static void RegisterInstanceID(Object* object);
    static void RegisterInstanceIDNoLock(Object* object);
    static void InsertObjectInMap(Object* object);
    // Sets to 0 every ID of the array whose object is in the table.
    static void CheckInstanceIDsLoaded(int* instanceIDs, int count);
    // Run-time IDs made after the global managers are loaded continue below -10000.
    static void DoneLoadingManagers();
    // The number of live objects whose class derives from the class; their IDs, sorted ascending
    // when asked, are appended to the vector when one is given.
    static int FindAllDerivedObjects(int classID, std::vector<int>* instanceIDs, bool sorted);
    static int FindObjectsOfType(int classID, std::vector<Object*>* objects, bool sorted);

    // --- creation ------------------------------------------------------------------------------
    // A new object of a registered class with the given ID (0: a new run-time ID), entered in the
    // table as the mode says. Null for an unknown or abstract class, and, with an error, for a
    // class whose code is not in the player yet. The caller fills, resets or reads the fields and
    // calls AwakeFromLoad.
    static Object* Produce(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode);

    // --- the class registry --------------------------------------------------------------------
    // Adds a class's record; a second registration of a class ID is ignored.
    static void RegisterClass(int classID, int baseClassID, const std::string& name, int size,
                              FactoryFunction* factory, bool isAbstract);
    // Registers Object itself: class ID 0, no base, no factory, abstract.
    static void RegisterClass();
    static void SetMaximumClassID(unsigned maxClassID);
    // Creates the ID table, runs every class's registration and builds the derivation matrix.
    static void InitializeAllClasses();
    static void CallInitializeClass();
    // Runs every class's clean-up, then deletes the callbacks and the ID table.
    static void CleanupAllClasses();
    static const RTTI* ClassIDToRTTI(int classID);
    // "" for an unknown class ID.
    static const std::string& ClassIDToString(int classID);
    // -1 for an unknown name.
    static int StringToClassID(const std::string& name);
    static int StringToClassID(const char* name);
    // The base class's ID; 0 for a class without a base record, -1 for an unknown class.
    static int GetSuperClassID(int classID);
    // One bit test. False for an ID outside the matrix (an unknown or stored class ID that no
    // class has), so stored IDs can be tested before they index anything.
    static bool IsDerivedFromClassID(int derivedClassID, int baseClassID)
    {
        const unsigned derived = static_cast<unsigned>(derivedClassID);
        const unsigned base = static_cast<unsigned>(baseClassID);
        if (derived >= ms_MaxClassID || base >= ms_MaxClassID || ms_IsDerivedFromBitMap == nullptr)
            return false;
        const size_t bit = static_cast<size_t>(derived) * ms_MaxClassID + base;
        return (ms_IsDerivedFromBitMap[bit / 32] >> (bit % 32)) & 1;
    }
    // Appends, in ascending class ID, every registered class derived from the base (itself
    // included), leaving out the abstract ones when asked.
    static void FindAllDerivedClasses(int baseClassID, std::vector<int>* classIDs,
                                      bool onlyNonAbstract);

    static unsigned ms_MaxClassID;
    static const uint32_t* ms_IsDerivedFromBitMap;
    static InstanceIdToObjectPtrHashMap* ms_IDToPointer;

private:
    // The class index beside the ID table: live objects listed by class ID, so that a find visits
    // the objects of the classes it asks for instead of every slot of the large ID table.
    static void ListByClass(Object* object);
    static void RemoveFromTable(Object* object);
    static void ForgetClassLists();
    template <class Add>
    static int CollectDerivedObjects(int classID, Add add);

    int m_InstanceID;
    // Where ListByClass entered the object: its class ID (-1 when unlisted) and its place there.
    int m_ListedClassID;
    uint32_t m_ListedSlot;
    uint32_t m_IsPersistent : 1;
    MemLabelId m_MemLabel;
    uint16_t m_HideFlags : 4;
    uint16_t m_TemporaryFlags : 8;
    uint32_t m_ScriptingHandle;
    MonoObject* m_CachedScriptingObject;
};

// Callbacks of one class, run by the registry at start-up and shut-down.
struct RegisterClassCallbackStruct
{
    void (*registerClass)();
    void (*initializeClass)();
    void (*cleanupClass)();
};

// Stores the three callbacks of a class ID; a second registration is reported and overwrites.
void RegisterInitializeClassCallback(int classID, void (*registerClass)(),
                                     void (*initializeClass)(), void (*cleanupClass)());
// Runs the registration callback of a class that has no record yet (Object itself for 0).
void RegisterClassWithCallback(int classID);

// The object-creation lock (recursive).
void LockObjectCreation();
void UnlockObjectCreation();
// Whether this thread holds the lock through LockObjectCreation; the persistent manager checks its
// lock order with it.
bool IsObjectCreationLockedByThisThread();

// Null for an ID below 1; otherwise the persistent manager's ReadObject, which loads the object.
Object* ReadObjectFromPersistentManager(int instanceID);
// Resolution from any thread: on the main thread as a reference does, on another thread under
// the lock and through the persistent manager's threaded read.
Object* InstanceIDToObjectThreadSafe(int instanceID);
// In memory, or could be loaded.
bool IsObjectAvailable(int instanceID);
void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& local,
                                                 int& instanceID);
void InstanceIDToLocalSerializedObjectIdentifier(int instanceID,
                                                 LocalSerializedObjectIdentifier& local);

// Runs the object's destructor and frees its memory under its own label; null does nothing.
void delete_object_internal(Object* object);
// delete_object_internal under the object-creation lock.
void UnloadObject(Object* object);
// A persistent object is first dropped from its file; then UnloadObject.
void DestroySingleObject(Object* object);
void DestroyWithoutLoadingButDontDestroyFromFile(int instanceID);

// Set by the physics code around its callbacks, during which objects may not be destroyed at once.
void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();
// In the player the world is always playing.
bool IsWorldPlaying();

// Orders objects by ascending instance ID.
inline bool CompareInstanceID(const Object* a, const Object* b)
{
    return a->GetInstanceID() < b->GetInstanceID();
}

// The object as a T when its class derives from T's class, null otherwise.
template <class T>
T* dynamic_pptr_cast(Object* object)
{
    if constexpr (T::GetClassIDStatic() == ClassID(Object))
        return object;
    if (object == nullptr || !object->IsDerivedFrom(T::GetClassIDStatic()))
        return nullptr;
    return static_cast<T*>(object);
}
