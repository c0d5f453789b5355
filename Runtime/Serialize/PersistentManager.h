#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/FileIdentifier.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/LocalSerializedObjectIdentifier.h"
#include "Runtime/Serialize/SerializedObjectIdentifier.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/memory_pool_allocator.h"
#include "Runtime/Utilities/vector_map.h"

#include <deque>
#include <list>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class AwakeFromLoadQueue;
class Remapper;
class SerializedFile;
class TypeTree;

// What to do with the stored copy of an object that stops being persistent.
enum UnpersistMode
{
    kDontDestroyFromFile = 0,
    // The object is marked destroyed in its file and never loaded again.
    kDestroyFromFile = 1,
};

// The slot of one known file: its reader while the file is open.
struct StreamNameSpace
{
    SerializedFile* stream = nullptr;
};

// One object read on the loading thread, waiting to be handed to the main thread.
struct ThreadedAwakeData
{
    int instanceID = 0;
    TypeTree* oldType = nullptr;
    Object* object = nullptr;
    bool didTypeTreeChange = false;
    // Set last, under the integration mutex, once the object is read and awoken threaded.
    bool completedThreadAwake = false;
};

// Owner of every open serialized file and the one place where an object's instance ID meets its
// stored identity (file, path ID). Files are known by path and numbered in the order they are
// first named; a number stays the path's until shut-down, and a file closed since is opened
// again when one of its objects is asked for. Objects load on demand on the main thread (read,
// registered, awoken at once) or in batches on the loading thread, where they wait, unregistered,
// in the activation queue until the main thread integrates them: a few per frame within a time
// budget, never waiting for a lock, or all at once in the awake order at the end of a level load.
//
// Locks, always taken in this order: the manager mutex (every file, the remapper, the name-space
// stack), the integration mutex (the activation queue, the on-demand set, the allow flag), the
// object-creation lock. The memory-path set has its own mutex, taken inside the manager mutex.
// The one exception is the all-at-once integration, which keeps the integration mutex through
// every awake while the loading thread is idle; a thread that breaks the order otherwise is
// reported.
class PersistentManager
{
public:
    // The block size of files read from disk.
    static constexpr size_t kCacheBlockSize = 7168;
    // The paths of the built-in resources, as asked for and as stored.
    static constexpr const char* kBuiltinResourcesPath = "library/vektu default resources";
    typedef double TimeFunction();

    // The new manager is the one GetPersistentManager returns.
    PersistentManager(int options, int cacheBlockCount);
    // Closes every open file, under the manager mutex.
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The manager mutex (recursive), for callers that do several steps at once.
    void Lock();
    void Unlock();
    // The clock of the integration budget (GetTimeSinceStartup by default).
    void SetTimeFunction(TimeFunction* function) { m_GetTime = function; }

    // --- naming and numbering ------------------------------------------------------------------
    // An empty target removes the path's remap; a path that has one keeps it.
    void SetPathRemap(const std::string& path, const std::string& target);
    // The remap target, or the path made absolute against the current directory.
    std::string RemapToAbsolutePath(const std::string& path);
    // The file's number, registered now when create is set; -1 when unknown.
    int InsertPathName(const std::string& path, bool create);
    std::string PathIDToPathName(int fileIndex);
    // From then on stored objects get IDs from 10002 up, run-time ones from -10002 down.
    void DoneLoadingManagers();
    // The object's instance ID; registers the path, does not open the file.
    int GetInstanceIDFromPathAndFileID(const std::string& path, LocalIdentifierInFileType pathID);
    // -1 when the file cannot be opened or does not hold the object; opens the file.
    int GetClassIDFromPathAndFileID(const std::string& path, LocalIdentifierInFileType pathID);
    bool IsStreamLoaded(const std::string& path);
    void GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>* instanceIDs);
    bool HasMemoryOrCachedSerializedFile(const std::string& path);
    // The stored identity of an ID; false for an ID no file holds.
    bool InstanceIDToSerializedObjectIdentifier(int instanceID,
                                                SerializedObjectIdentifier* identifier);

    // The reference conversions of the read and write transfers, relative to the file on top of
    // the active name space. They never fail loudly: an unknown file or ID gives 0, as does a
    // call while no file is being read or written.
    void LocalSerializedObjectIdentifierToInstanceIDInternal(
        const LocalSerializedObjectIdentifier& local, int& instanceID);
    // A reference into a file the current one has no external for adds that file to its
    // externals.
    void
    InstanceIDToLocalSerializedObjectIdentifierInternal(int instanceID,
                                                        LocalSerializedObjectIdentifier& local);
    // The file whose references are converted: reads push their file themselves; a writer of a
    // stored file pushes the file it writes while it writes it.
    void PushActiveNameSpace(int fileIndex);
    void PopActiveNameSpace();

    // --- opening files -------------------------------------------------------------------------
    // The open file, opened by path on first use; null when it cannot be opened.
    SerializedFile* GetSerializedFileInternal(int fileIndex);
    SerializedFile* GetSerializedFileInternal(const std::string& path);
    // Opens the file held in memory blocks under name. False when it fails its checks or when a
    // file of that name is open already.
    bool LoadMemoryBlockStream(const std::string& name, unsigned char** blocks, size_t readOffset,
                               size_t dataEnd);
    // Opens fileOnDisk, at readOffset, under name. False when a file of that name is open, the
    // file does not exist or fails its checks.
    bool LoadExternalStream(const std::string& name, const std::string& fileOnDisk, int options,
                            size_t readOffset);
    // Opens a file of the bundle disk cache under name. A name whose file is open already is
    // reported and refused: the open reader and the objects read from it stay as they are.
    bool LoadCachedFile(const std::string& name, const std::string& fileOnDisk);

    // --- loading on the main thread ------------------------------------------------------------
    // The object of a stored ID: in memory already, handed over from the activation queue, or
    // read from its file now, registered and awoken. Null when no file holds it, and for an
    // object the loading thread is still reading (reported). Called from another thread it
    // reports the misuse and reads through ReadObjectThreaded.
    Object* ReadObject(int instanceID);
    // Reads the object again in place from its file and awakes it; false (reported) when it is
    // not stored or its file cannot be opened.
    bool ReloadFromDisk(Object* object);
    bool IsObjectAvailable(int instanceID);
    // Hands queued objects over while the loading thread allows it: at least one, then until
    // seconds have passed. Never waits for the integration mutex.
    void IntegrateThreadedObjects(float seconds);
    // Registers every queued object and adds it to the awake queue, keeping the integration
    // mutex until step 2 has awoken the queue.
    void PrepareAllThreadedObjectsStep1(AwakeFromLoadQueue& awakeQueue);
    void IntegrateAllThreadedObjectsStep2(AwakeFromLoadQueue& awakeQueue);
    void IntegrateAllThreadedObjects();
    bool HasThreadedObjectsToIntegrate();

    // --- forgetting and closing ----------------------------------------------------------------
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode);
    // Forgets every ID of the file; false for an unknown path.
    bool RemoveObjectsFromPath(const std::string& path);
    // Closes the file; its number and the IDs of its objects stay, so it reopens on demand.
    void UnloadStream(const std::string& path);
    // Closes every open file that was not opened from memory or from the bundle cache.
    void UnloadNonDirtyStreams();

    // --- loading on the loading thread ---------------------------------------------------------
    // Reads the listed path IDs of the file (count -1: every object it holds) into the
    // activation queue, filling instanceIDs; objects already in memory or queued are left out
    // (their ID becomes 0). A scene load numbers the objects in a preallocated range and keeps
    // them unpersistent, except those that had an ID before. 1 when the file cannot be opened
    // or, as a scene, holds path IDs that cannot be numbered so (reported); otherwise 0.
    int LoadFileCompletelyThreaded(const std::string& path, LocalIdentifierInFileType* fileIDs,
                                   int* instanceIDs, int count, bool loadScene,
                                   LoadProgress* progress);
    void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress* progress);
    // The queued object (even while it is read), or read now into the queue.
    Object* ReadObjectThreaded(int instanceID);
    // Lets the main thread integrate and waits until it has integrated everything queued.
    void AllowIntegrationWithTimeoutAndWait();

protected:
    virtual int InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create) = 0;
    virtual int InsertPathNameInternal(const std::string& path, bool create) = 0;
    virtual std::string PathIDToPathNameInternal(int fileIndex) = 0;
    virtual FileIdentifier PathIDToFileIdentifierInternal(int fileIndex) = 0;
    // A new empty slot, numbered after the others.
    void AddStream();

private:
    typedef vector_map<int, int> IDRemap;
    struct CaseInsensitiveLess
    {
        bool operator()(const std::string& a, const std::string& b) const
        {
            return StrICmp(a, b) < 0;
        }
    };
    typedef std::list<ThreadedAwakeData, memory_pool_allocator<ThreadedAwakeData>> ActivationQueue;
    // The queued entries by instance ID; an ID is queued at most once.
    typedef std::unordered_map<
        int, ActivationQueue::iterator, std::hash<int>, std::equal_to<int>,
        stl_allocator<std::pair<const int, ActivationQueue::iterator>, kMemSerialization>>
        ActivationQueueIndex;

    void LockIntegration();
    bool TryLockIntegration();
    void UnlockIntegration();
    // Holds the manager mutex or the integration mutex for a scope.
    template <void (PersistentManager::*kLock)(), void (PersistentManager::*kUnlock)()>
    class ScopedLock;
    typedef ScopedLock<&PersistentManager::Lock, &PersistentManager::Unlock> ManagerLock;
    typedef ScopedLock<&PersistentManager::LockIntegration, &PersistentManager::UnlockIntegration>
        IntegrationLock;

    StreamNameSpace& GetStreamNameSpaceInternal(int fileIndex);
    bool OpenStream(int fileIndex);
    void PostLoadStreamNameSpace(int fileIndex);
    void CloseStream(int fileIndex);
    // A file on disk opened without companion files; null when it fails its checks.
    SerializedFile* OpenWithoutImages(const std::string& fileOnDisk, int options,
                                      size_t readOffset);
    void InstallMemoryOrCachedStream(int fileIndex, SerializedFile* file, const std::string& name);
    void AddMemoryOrCachedPath(const std::string& path);
    void RemoveMemoryOrCachedPath(const std::string& path);
    static int OptionsForPath(const std::string& path);
    // The stored identity of the ID and its file, opened; null when either is missing.
    SerializedFile* FileOfInstanceID(int instanceID, SerializedObjectIdentifier* identity);

    // Under the integration mutex.
    ThreadedAwakeData* FindInActivationQueue(int instanceID);
    ThreadedAwakeData* CreateThreadActivationQueueEntry(int instanceID);
    void SetupThreadActivationQueueObject(ThreadedAwakeData& entry);
    bool IsQueuedOrOnDemand(int instanceID);
    void ClearOnDemandSet();
    // Zeroes the IDs that are queued or in memory.
    void CheckInstanceIDsLoaded(int* instanceIDs, int count);
    // Reads one object of the file into a new queue entry on the loading thread.
    void ReadThreadedIntoQueue(SerializedFile& file, LocalIdentifierInFileType pathID,
                               int instanceID, bool isPersistent);
    int PreallocateSceneIDs(int fileIndex, SerializedFile& file, const std::string& path);
    // Removes the entry, registers its object and answers it; under the integration mutex.
    Object* HandOver(ActivationQueue::iterator entry);
    enum QueuedObject
    {
        kNotQueued,
        kQueuedIncomplete,
        kHandedOver,
    };
    // Hands a completed queued object over to the main thread (not yet awoken).
    QueuedObject TakeFromActivationQueue(int instanceID, Object** object);

    std::vector<StreamNameSpace> m_Streams;
    std::vector<IDRemap> m_GlobalToLocalNameSpace;
    std::vector<IDRemap> m_LocalToGlobalNameSpace;
    Remapper* m_Remapper;
    vector_map<std::string, std::string, CaseInsensitiveLess> m_PathRemap;
    int m_CacheCount;
    std::deque<int> m_ActiveNameSpace;
    std::set<std::string> m_MemoryLoadedOrCachedPaths;
    Mutex m_MemoryLoadedOrCachedPathsMutex;

    Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    bool m_AllowIntegration;
    // Set while the all-at-once integration holds the integration mutex between its steps.
    bool m_IntegratingAllAtOnce;
    MemoryPool m_ActivationQueuePool;
    ActivationQueue m_ThreadedObjectActivationQueue;
    ActivationQueueIndex m_ActivationQueueIndex;
    std::set<int> m_OnDemandThreadLoadedObjects;
    TimeFunction* m_GetTime;
};

// The global persistent manager, or null when none exists.
PersistentManager* GetPersistentManager();
