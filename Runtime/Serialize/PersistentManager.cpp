/*
 * Maps stored objects to instance IDs, opens the serialized files that hold them and reads objects
 * out of them. On the main thread ReadObject reads, registers and awakes an object in one go. On
 * the loading thread an object gets an entry in the activation queue, is read and prepared there,
 * and is marked complete; the main thread then takes it out, registers it and awakes it. The
 * manager mutex guards the files, the numbering and the name-space stack; the integration mutex
 * guards the queue, its index and the on-demand set.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <iterator>

namespace
{
PersistentManager* gPersistentManager = nullptr;

const int kNoFile = -1;
// The pool of the activation queue's nodes (48 bytes with 64-bit pointers).
const int kActivationQueueBlockSize = 64;
const int kActivationQueueBubbleSize = 16384;
// How often the loading thread looks whether the main thread has integrated everything.
const double kIntegrationPollSeconds = 0.1;
// Loaded on the loading thread: read from disk (1) and prepared there (2).
const AwakeFromLoadMode kThreadedAwakeMode =
    static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded);
// OpenStream picks an entry by resource image number, so the order here must follow that
// numbering.
const char* const kCompanionExtensions[kResourceImageCount] = {"resG", "res", "resS"};

// How often this thread holds the integration mutex, for the lock-order checks.
thread_local int tIntegrationLockDepth = 0;

// Called before the mutex is taken, so the report comes out even when the wrong order then leads
// to a deadlock.
void ReportLockOrder(const char* taking, const char* held)
{
    AssertString(std::string("Lock order violated: the persistent manager's ") + taking +
                 " is taken while this thread holds the " + held + ".");
}

// The type renames of stored references and containers that older files used.
void InitializeStdConverters()
{
    static const char* const kRenames[][2] = {
        {"PPtr<TransformComponent>", "PPtr<Transform>"},
        {"PPtr<FileTexture>", "PPtr<Texture2D>"},
        {"PPtr<FileTexture>", "PPtr<Texture>"},
        {"PPtr<Animation>", "PPtr<AnimationClip>"},
        {"PPtr<GOComponent>", "PPtr<Component>"},
        {"PPtr<Script>", "PPtr<TextAsset>"},
        {"UniqueIdentifier", "GUID"},
        {"Vector3f", "Vector2f"},
        {"Vector3f", "Vector4f"},
        {"vector_set", "set"},
        {"vector_map", "map"},
        {"map", "vector"},
        {"set", "vector"},
        {"list", "vector"},
        {"deque", "vector"},
        {"dynamic_array", "vector"},
        {"TypelessData", "dynamic_array"},
        {"tricky_vector", "vector"},
        {"PPtr<DataTemplate>", "PPtr<Prefab>"},
        {"PPtr<EditorExtension>", "PPtr<Object>"},
    };
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const auto& rename : kRenames)
        RegisterAllowTypeNameConversion(rename[0], rename[1]);
}
} // namespace

// Holds one of the manager's locks for a scope, with the lock and unlock methods chosen as
// template arguments. The destructor releases it on every early return. It is not copyable, since
// a copy would unlock a second time.
template <void (PersistentManager::*kLock)(), void (PersistentManager::*kUnlock)()>
class PersistentManager::ScopedLock
{
public:
    explicit ScopedLock(PersistentManager& manager)
        : m_Manager(manager)
    {
        (m_Manager.*kLock)();
    }
    ~ScopedLock() { (m_Manager.*kUnlock)(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    PersistentManager& m_Manager;
};

PersistentManager* GetPersistentManager()
{
    return gPersistentManager;
}

PersistentManager::PersistentManager(int, int cacheBlockCount)
    : m_Remapper(VEKTU_NEW(Remapper, kMemSerialization)())
    , m_CacheCount(cacheBlockCount)
    , m_AllowIntegration(false)
    , m_IntegratingAllAtOnce(false)
    , m_ActivationQueuePool(false, "Remapper pool", kActivationQueueBlockSize,
                            kActivationQueueBubbleSize, kMemSerialization)
    , m_ThreadedObjectActivationQueue(ActivationQueue::allocator_type(m_ActivationQueuePool))
    , m_GetTime(&GetTimeSinceStartup)
{
    InitializeStdConverters();
    gPersistentManager = this;
}

PersistentManager::~PersistentManager()
{
    ManagerLock lock(*this);
    for (size_t i = 0; i < m_Streams.size(); ++i)
        CloseStream(static_cast<int>(i));
    VEKTU_DELETE(m_Remapper, kMemSerialization);
    m_Remapper = nullptr;
    if (gPersistentManager == this)
        gPersistentManager = nullptr;
}

// --- locks -----------------------------------------------------------------------------------

void PersistentManager::Lock()
{
    // The order is manager mutex, integration mutex, object-creation lock, so a thread that
    // already holds one of the later two is reported here. The mutex has to be recursive:
    // OpenStream runs under it and calls RemapToAbsolutePath, which locks it again.
    if (IsObjectCreationLockedByThisThread())
        ReportLockOrder("mutex", "object-creation lock");
    // Between the two steps of integrating everything the integration mutex stays held while awake
    // code runs, and that code may load objects, so the check is waived then.
    if (tIntegrationLockDepth > 0 && !m_IntegratingAllAtOnce)
        ReportLockOrder("mutex", "integration mutex");
    m_Mutex.Lock();
}

void PersistentManager::Unlock()
{
    m_Mutex.Unlock();
}

void PersistentManager::LockIntegration()
{
    if (IsObjectCreationLockedByThisThread())
        ReportLockOrder("integration mutex", "object-creation lock");
    m_IntegrationMutex.Lock();
    // The depth is per thread and changes only while the mutex is held, so it tells Lock whether
    // this very thread is the holder.
    ++tIntegrationLockDepth;
}

bool PersistentManager::TryLockIntegration()
{
    if (IsObjectCreationLockedByThisThread())
        ReportLockOrder("integration mutex", "object-creation lock");
    if (!m_IntegrationMutex.TryLock())
        return false;
    ++tIntegrationLockDepth;
    return true;
}

void PersistentManager::UnlockIntegration()
{
    --tIntegrationLockDepth;
    m_IntegrationMutex.Unlock();
}

// --- naming and numbering --------------------------------------------------------------------

void PersistentManager::AddStream()
{
    // The three containers grow together, so one file index selects the same file in each. Growing
    // may move their elements, so a reference into them must not be kept across the registration
    // of a file.
    m_Streams.push_back(StreamNameSpace());
    m_GlobalToLocalNameSpace.push_back(IDRemap());
    m_LocalToGlobalNameSpace.push_back(IDRemap());
}

void PersistentManager::SetPathRemap(const std::string& path, const std::string& target)
{
    ManagerLock lock(*this);
    // An empty target removes the entry, after which RemapToAbsolutePath falls back to the plain
    // absolute path.
    if (target.empty())
        m_PathRemap.erase(path);
    else
        m_PathRemap.insert(std::make_pair(path, target));
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& path)
{
    ManagerLock lock(*this);
    vector_map<std::string, std::string, CaseInsensitiveLess>::const_iterator found =
        m_PathRemap.find(path);
    return found != m_PathRemap.end() ? found->second : PathToAbsolutePath(path);
}

int PersistentManager::InsertPathName(const std::string& path, bool create)
{
    ManagerLock lock(*this);
    return InsertPathNameInternal(path, create);
}

std::string PersistentManager::PathIDToPathName(int fileIndex)
{
    ManagerLock lock(*this);
    return PathIDToPathNameInternal(fileIndex);
}

void PersistentManager::DoneLoadingManagers()
{
    {
        ManagerLock lock(*this);
        const int kFirstIDsAfterManagers = 10000;
        // Raises the counter but never lowers it: a highest ID of 3200 becomes 10000, while 12500
        // stays. The block ends before the call below, so that call runs without this lock.
        if (m_Remapper->GetHighestID() < kFirstIDsAfterManagers)
            m_Remapper->SetHighestID(kFirstIDsAfterManagers);
    }
    Object::DoneLoadingManagers();
}

// Registers the path and hands out an ID without opening the file, so an ID says nothing about
// whether the object exists. IsObjectAvailable answers that.
int PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& path,
                                                      LocalIdentifierInFileType pathID)
{
    ManagerLock lock(*this);
    const int fileIndex = InsertPathNameInternal(path, true);
    return m_Remapper->GetOrGenerateMemoryID(SerializedObjectIdentifier(fileIndex, pathID));
}

int PersistentManager::GetClassIDFromPathAndFileID(const std::string& path,
                                                   LocalIdentifierInFileType pathID)
{
    // Unlike the ID lookup above, this opens the file if needed. The answer is -1 both when the
    // file cannot be opened and when it has no such object.
    ManagerLock lock(*this);
    SerializedFile* file = GetSerializedFileInternal(path);
    return file != nullptr && file->IsAvailable(pathID) ? file->GetClassID(pathID) : -1;
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    ManagerLock lock(*this);
    const int fileIndex = InsertPathNameInternal(path, false);
    return fileIndex != kNoFile && m_Streams[fileIndex].stream != nullptr;
}

void PersistentManager::GetLoadedInstanceIDsAtPath(const std::string& path,
                                                   std::set<int>* instanceIDs)
{
    ManagerLock lock(*this);
    const int fileIndex = InsertPathNameInternal(path, false);
    if (fileIndex != kNoFile)
        m_Remapper->GetAllLoadedObjectsAtPath(fileIndex, instanceIDs);
}

bool PersistentManager::HasMemoryOrCachedSerializedFile(const std::string& path)
{
    // This set has its own mutex, so asking does not wait for a load that holds the manager mutex.
    Mutex::AutoLock lock(m_MemoryLoadedOrCachedPathsMutex);
    return m_MemoryLoadedOrCachedPaths.count(path) != 0;
}

void PersistentManager::AddMemoryOrCachedPath(const std::string& path)
{
    Mutex::AutoLock lock(m_MemoryLoadedOrCachedPathsMutex);
    m_MemoryLoadedOrCachedPaths.insert(path);
}

void PersistentManager::RemoveMemoryOrCachedPath(const std::string& path)
{
    Mutex::AutoLock lock(m_MemoryLoadedOrCachedPathsMutex);
    m_MemoryLoadedOrCachedPaths.erase(path);
}

bool PersistentManager::InstanceIDToSerializedObjectIdentifier(
    int instanceID, SerializedObjectIdentifier* identifier)
{
    ManagerLock lock(*this);
    return m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
}

// Turns a stored reference into an instance ID, as seen from the file on top of the name-space
// stack. With file 7 active and local index 2 mapped to file 4, path ID 30 becomes the ID of
// object 30 in file 4; local index 0 stays in file 7. The result is 0 for a null reference, an
// empty stack or a local index without a mapping.
void PersistentManager::LocalSerializedObjectIdentifierToInstanceIDInternal(
    const LocalSerializedObjectIdentifier& local, int& instanceID)
{
    instanceID = 0;
    if (local.localIdentifierInFile == 0 || m_ActiveNameSpace.empty())
        return;
    const int activeFile = m_ActiveNameSpace.back();
    int globalFile = activeFile;
    if (local.localSerializedFileIndex != 0)
    {
        const IDRemap& localToGlobal = m_LocalToGlobalNameSpace[activeFile];
        IDRemap::const_iterator found = localToGlobal.find(local.localSerializedFileIndex);
        if (found == localToGlobal.end())
            return;
        globalFile = found->second;
    }
    instanceID = m_Remapper->GetOrGenerateMemoryID(
        SerializedObjectIdentifier(globalFile, local.localIdentifierInFile));
}

// The inverse of the method above: the reference is expressed relative to the active file. ID 0,
// an empty stack or an object unknown to the remapper leaves the null reference 0, 0 in place.
void PersistentManager::InstanceIDToLocalSerializedObjectIdentifierInternal(
    int instanceID, LocalSerializedObjectIdentifier& local)
{
    local = LocalSerializedObjectIdentifier();
    SerializedObjectIdentifier identity;
    if (instanceID == 0 || m_ActiveNameSpace.empty() ||
        !m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, &identity))
        return;
    const int activeFile = m_ActiveNameSpace.back();
    IDRemap::const_iterator found =
        m_GlobalToLocalNameSpace[activeFile].find(identity.serializedFileIndex);
    int localFile;
    if (found != m_GlobalToLocalNameSpace[activeFile].end())
    {
        localFile = found->second;
    }
    else
    {
        SerializedFile* file = m_Streams[activeFile].stream;
        if (file == nullptr)
            return;
        // The target file is not yet among the active file's externals, so it is appended. Local
        // indices start at 1 because 0 is the file itself, so the list's size after the append is
        // the new index: with three externals before, the new one gets 4. Both maps take the pair,
        // so that reading the reference back finds the same file.
        file->AddExternalRef(PathIDToFileIdentifierInternal(identity.serializedFileIndex));
        localFile = static_cast<int>(file->GetExternalRefs().size());
        m_GlobalToLocalNameSpace[activeFile][identity.serializedFileIndex] = localFile;
        m_LocalToGlobalNameSpace[activeFile][localFile] = identity.serializedFileIndex;
    }
    local.localSerializedFileIndex = localFile;
    local.localIdentifierInFile = identity.localIdentifierInFile;
}

void PersistentManager::PushActiveNameSpace(int fileIndex)
{
    // Reads can nest, with one file's object pulling in an object of another, so the active file
    // is a stack. Each push needs its pop once the read is over, or later references resolve
    // against the wrong file.
    m_ActiveNameSpace.push_back(fileIndex);
}

void PersistentManager::PopActiveNameSpace()
{
    if (!m_ActiveNameSpace.empty())
        m_ActiveNameSpace.pop_back();
}

// --- opening files ---------------------------------------------------------------------------

int PersistentManager::OptionsForPath(const std::string& path)
{
    // Callers pass the registered name, not the remapped path, so remapping the built-in resources
    // keeps their option.
    return StrICmp(path, kBuiltinResourcesPath) == 0 ? kTransferBuiltinResources : 0;
}

SerializedFile* PersistentManager::GetSerializedFileInternal(int fileIndex)
{
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Streams.size())
        return nullptr;
    return GetStreamNameSpaceInternal(fileIndex).stream;
}

SerializedFile* PersistentManager::GetSerializedFileInternal(const std::string& path)
{
    return GetSerializedFileInternal(InsertPathNameInternal(path, true));
}

StreamNameSpace& PersistentManager::GetStreamNameSpaceInternal(int fileIndex)
{
    // Files open on first use. After a failed open the slot's stream is still null, so callers
    // must check it, and the next request tries again.
    if (m_Streams[fileIndex].stream == nullptr)
        OpenStream(fileIndex);
    return m_Streams[fileIndex];
}

bool PersistentManager::OpenStream(int fileIndex)
{
    const std::string path = PathIDToPathNameInternal(fileIndex);
    if (path.empty())
        return false;
    const std::string absolutePath = RemapToAbsolutePath(path);
    if (!IsFileCreated(absolutePath))
        return false;
    ResourceImageGroup images;
    for (int image = 0; image < kResourceImageCount; ++image)
    {
        const std::string imagePath =
            AppendPathNameExtension(absolutePath, kCompanionExtensions[image]);
        if (IsFileCreated(imagePath))
            images.resourceImages[image] =
                VEKTU_NEW(ResourceImage, kMemResource)(imagePath, image == kStreamingResourceImage);
    }
    SerializedFile* file = VEKTU_NEW(SerializedFile, kMemSerialization)();
    if (!file->InitializeRead(absolutePath, images, kCacheBlockSize, m_CacheCount,
                              OptionsForPath(path), 0))
    {
        VEKTU_DELETE(file, kMemSerialization);
        return false;
    }
    // The slot must be filled first, since PostLoadStreamNameSpace reads the externals through it.
    m_Streams[fileIndex].stream = file;
    PostLoadStreamNameSpace(fileIndex);
    return true;
}

// Fills both translation maps of a newly opened file. If its externals are registered as global
// files 5 and 9, they get the local indices 1 and 2, and the file itself gets 0.
void PersistentManager::PostLoadStreamNameSpace(int fileIndex)
{
    const FileIdentifiers& externals = m_Streams[fileIndex].stream->GetExternalRefs();
    for (size_t external = 0; external < externals.size(); ++external)
    {
        // Registering a file may add a slot, which moves the per-file maps.
        const int globalFile = InsertFileIdentifierInternal(externals[external], true);
        const int localFile = static_cast<int>(external) + 1;
        m_GlobalToLocalNameSpace[fileIndex][globalFile] = localFile;
        m_LocalToGlobalNameSpace[fileIndex][localFile] = globalFile;
    }
    // Set after the loop so that a file listed among its own externals still translates to local
    // index 0.
    m_GlobalToLocalNameSpace[fileIndex][fileIndex] = 0;
    m_LocalToGlobalNameSpace[fileIndex][0] = fileIndex;
}

// Keeps the slot, the path's number and the remapper's entries, so instance IDs stay valid and a
// later request can open the file again. PostLoadStreamNameSpace then rebuilds the maps cleared
// here.
void PersistentManager::CloseStream(int fileIndex)
{
    VEKTU_DELETE(m_Streams[fileIndex].stream, kMemSerialization);
    m_Streams[fileIndex].stream = nullptr;
    m_GlobalToLocalNameSpace[fileIndex].clear();
    m_LocalToGlobalNameSpace[fileIndex].clear();
}

SerializedFile* PersistentManager::OpenWithoutImages(const std::string& fileOnDisk, int options,
                                                     size_t readOffset)
{
    SerializedFile* file = VEKTU_NEW(SerializedFile, kMemSerialization)();
    ResourceImageGroup noImages;
    if (file->InitializeRead(fileOnDisk, noImages, kCacheBlockSize, m_CacheCount, options,
                             readOffset))
        return file;
    VEKTU_DELETE(file, kMemSerialization);
    return nullptr;
}

// Takes over the file and puts it into the slot, which the callers have checked to be empty. The
// name is recorded for HasMemoryOrCachedSerializedFile, and UnloadStream takes it out again.
void PersistentManager::InstallMemoryOrCachedStream(int fileIndex, SerializedFile* file,
                                                    const std::string& name)
{
    m_Streams[fileIndex].stream = file;
    PostLoadStreamNameSpace(fileIndex);
    AddMemoryOrCachedPath(name);
}

bool PersistentManager::LoadMemoryBlockStream(const std::string& name, unsigned char** blocks,
                                              size_t readOffset, size_t dataEnd)
{
    ManagerLock lock(*this);
    const int fileIndex = InsertPathNameInternal(name, true);
    if (m_Streams[fileIndex].stream != nullptr)
        return false;
    SerializedFile* file = VEKTU_NEW(SerializedFile, kMemSerialization)();
    if (!file->InitializeMemoryBlocks(RemapToAbsolutePath(name), blocks, dataEnd, readOffset,
                                      OptionsForPath(name) | kSerializedFileOpenedOption))
    {
        VEKTU_DELETE(file, kMemSerialization);
        return false;
    }
    InstallMemoryOrCachedStream(fileIndex, file, name);
    return true;
}

bool PersistentManager::LoadExternalStream(const std::string& name, const std::string& fileOnDisk,
                                           int options, size_t readOffset)
{
    ManagerLock lock(*this);
    const int fileIndex = InsertPathNameInternal(name, true);
    if (m_Streams[fileIndex].stream != nullptr || !IsFileCreated(fileOnDisk))
        return false;
    SerializedFile* file = OpenWithoutImages(fileOnDisk, options, readOffset);
    if (file == nullptr)
        return false;
    InstallMemoryOrCachedStream(fileIndex, file, name);
    return true;
}

bool PersistentManager::LoadCachedFile(const std::string& name, const std::string& fileOnDisk)
{
    ManagerLock lock(*this);
    const int fileIndex = InsertPathNameInternal(name, true);
    if (m_Streams[fileIndex].stream != nullptr)
    {
        // Replacing the open reader would read the objects already bound to this file's IDs
        // from another file.
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!IsFileCreated(fileOnDisk))
        return false;
    SerializedFile* file = OpenWithoutImages(fileOnDisk, kSerializedFileOpenedOption, 0);
    if (file == nullptr)
        return false;
    // This mark makes UnloadNonDirtyStreams keep the file: reopening by name would look at the
    // name's own path, not at fileOnDisk.
    file->SetIsCachedFileStream(true);
    InstallMemoryOrCachedStream(fileIndex, file, name);
    return true;
}

// --- the activation queue --------------------------------------------------------------------

ThreadedAwakeData* PersistentManager::FindInActivationQueue(int instanceID)
{
    ActivationQueueIndex::iterator found = m_ActivationQueueIndex.find(instanceID);
    return found != m_ActivationQueueIndex.end() ? &*found->second : nullptr;
}

// Adds an entry at the queue's end and indexes it by instance ID. The index stores iterators and
// the caller keeps the returned pointer after the mutex is released, so the queue must not move
// its elements. Until SetupThreadActivationQueueObject marks the entry, the integrating code does
// not remove it, which lets the loading thread fill it without the mutex.
ThreadedAwakeData* PersistentManager::CreateThreadActivationQueueEntry(int instanceID)
{
    IntegrationLock lock(*this);
    ThreadedAwakeData entry;
    entry.instanceID = instanceID;
    m_ThreadedObjectActivationQueue.push_back(entry);
    m_ActivationQueueIndex[instanceID] = std::prev(m_ThreadedObjectActivationQueue.end());
    return &m_ThreadedObjectActivationQueue.back();
}

void PersistentManager::SetupThreadActivationQueueObject(ThreadedAwakeData& entry)
{
    // The threaded awake runs before the integration mutex is taken, so it does not hold up the
    // main thread. An entry whose read gave no object is marked too, or it would block the front
    // of the queue.
    if (entry.object != nullptr)
        entry.object->AwakeFromLoadThreaded();
    // The main thread reads the entry under the integration mutex once it sees the mark, and
    // may free it from then on.
    IntegrationLock lock(*this);
    entry.completedThreadAwake = true;
}

bool PersistentManager::IsQueuedOrOnDemand(int instanceID)
{
    // The queue too: a list that names an object twice must not read it twice.
    IntegrationLock lock(*this);
    return m_OnDemandThreadLoadedObjects.count(instanceID) != 0 ||
           FindInActivationQueue(instanceID) != nullptr;
}

void PersistentManager::ClearOnDemandSet()
{
    IntegrationLock lock(*this);
    m_OnDemandThreadLoadedObjects.clear();
}

// Sets to 0, in the caller's array, the IDs that need no reading, and the loaders skip zeros. The
// queue is searched before the registered objects because objects move that way: in the other
// order, one handed over between the two searches would be missed by both.
void PersistentManager::CheckInstanceIDsLoaded(int* instanceIDs, int count)
{
    {
        IntegrationLock lock(*this);
        for (int i = 0; i < count; ++i)
            if (m_ActivationQueueIndex.count(instanceIDs[i]) != 0)
                instanceIDs[i] = 0;
    }
    Object::CheckInstanceIDsLoaded(instanceIDs, count);
}

// Moves a complete entry from the queue to the registered objects; the caller holds the
// integration mutex and still has to awake the object. The pointer and the ID are read before the
// erase that frees the entry. A null object means the read produced nothing, and the entry is
// simply dropped.
Object* PersistentManager::HandOver(ActivationQueue::iterator entry)
{
    Object* object = entry->object;
    m_ActivationQueueIndex.erase(entry->instanceID);
    m_ThreadedObjectActivationQueue.erase(entry);
    if (object != nullptr)
        Object::RegisterInstanceID(object);
    return object;
}

bool PersistentManager::HasThreadedObjectsToIntegrate()
{
    IntegrationLock lock(*this);
    return !m_ThreadedObjectActivationQueue.empty();
}

// --- loading on the main thread --------------------------------------------------------------

SerializedFile* PersistentManager::FileOfInstanceID(int instanceID,
                                                    SerializedObjectIdentifier* identity)
{
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identity))
        return nullptr;
    return GetSerializedFileInternal(identity->serializedFileIndex);
}

// Separates three cases for ReadObject. kHandedOver may come with a null object, when the threaded
// read produced none, and the file is then not tried again.
PersistentManager::QueuedObject PersistentManager::TakeFromActivationQueue(int instanceID,
                                                                           Object** object)
{
    IntegrationLock lock(*this);
    ActivationQueueIndex::iterator found = m_ActivationQueueIndex.find(instanceID);
    if (found == m_ActivationQueueIndex.end())
        return kNotQueued;
    if (!found->second->completedThreadAwake)
        return kQueuedIncomplete;
    *object = HandOver(found->second);
    return kHandedOver;
}

Object* PersistentManager::ReadObject(int instanceID)
{
    // Off the main thread an object read here would be registered and awoken at once, beside the
    // activation queue, where the threaded read of the same object would make a second one.
    if (!Thread::EqualsCurrentThreadID(Thread::mainThreadId))
    {
        ErrorString("A stored object was read through the main thread's path from another "
                    "thread; it is read through the threaded path instead.");
        return ReadObjectThreaded(instanceID);
    }
    // A second object under the same ID would shadow the first.
    if (Object* inMemory = Object::IDToPointer(instanceID))
        return inMemory;
    // With the registered objects ruled out, the activation queue is asked next and the file last,
    // so an object already read by the loading thread is not read again.
    ManagerLock lock(*this);
    Object* object = nullptr;
    switch (TakeFromActivationQueue(instanceID, &object))
    {
    case kHandedOver:
        if (object != nullptr)
            object->AwakeFromLoad(kThreadedAwakeMode);
        return object;
    case kQueuedIncomplete:
        // Reading it from its file as well would make a second object under this ID.
        ErrorString("Internal thread activation error. Activating object that has not been "
                    "fully thread loaded.");
        return nullptr;
    case kNotQueued:
        break;
    }
    SerializedObjectIdentifier identity;
    SerializedFile* file = FileOfInstanceID(instanceID, &identity);
    if (file == nullptr)
        return nullptr;
    // References inside the object are stored relative to its file, so that file must be the
    // active one during the read.
    PushActiveNameSpace(identity.serializedFileIndex);
    file->ReadObject(identity.localIdentifierInFile, instanceID, kCreateOnMainThread, true, nullptr,
                     nullptr, &object);
    PopActiveNameSpace();
    if (object != nullptr)
        object->AwakeFromLoad(kDidLoadFromDisk);
    return object;
}

// Reads the stored data again for an object that already exists: its pointer is passed in, where
// ReadObject above passes null, and its ID stays the same.
bool PersistentManager::ReloadFromDisk(Object* object)
{
    ManagerLock lock(*this);
    SerializedObjectIdentifier identity;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(object->GetInstanceID(), &identity))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file = GetSerializedFileInternal(identity.serializedFileIndex);
    if (file == nullptr)
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    PushActiveNameSpace(identity.serializedFileIndex);
    file->ReadObject(identity.localIdentifierInFile, object->GetInstanceID(), kCreateOnMainThread,
                     true, nullptr, nullptr, &object);
    PopActiveNameSpace();
    object->AwakeFromLoad(kDidLoadFromDisk);
    return true;
}

// Answers without reading the object, though it may open the file. Queued and on-demand objects
// count as available at once.
bool PersistentManager::IsObjectAvailable(int instanceID)
{
    ManagerLock lock(*this);
    {
        IntegrationLock integrationLock(*this);
        if (FindInActivationQueue(instanceID) != nullptr ||
            m_OnDemandThreadLoadedObjects.count(instanceID) != 0)
            return true;
    }
    SerializedObjectIdentifier identity;
    SerializedFile* file = FileOfInstanceID(instanceID, &identity);
    if (file == nullptr || !file->IsAvailable(identity.localIdentifierInFile))
        return false;
    // A registered class whose code is not in the player could not be made either.
    const Object::RTTI* rtti =
        Object::ClassIDToRTTI(file->GetClassID(identity.localIdentifierInFile));
    return rtti != nullptr && !rtti->isAbstract && rtti->factory != nullptr;
}

// Awakes finished objects until the time is used up. The clock is checked after each object, so a
// call handles at least one if the front is ready: at 0.004 s per object and a limit of 0.01 s,
// three are awoken, since 0.008 is not above the limit and 0.012 is. The mutex is only tried, so
// the main thread does not wait for a busy loader.
void PersistentManager::IntegrateThreadedObjects(float seconds)
{
    if (!TryLockIntegration())
        return;
    if (!m_AllowIntegration || m_ThreadedObjectActivationQueue.empty())
    {
        UnlockIntegration();
        return;
    }
    const double start = m_GetTime();
    for (;;)
    {
        ActivationQueue::iterator first = m_ThreadedObjectActivationQueue.begin();
        // Objects are taken strictly from the front, so an unfinished one holds back those behind
        // it, even finished ones.
        if (!first->completedThreadAwake)
        {
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            UnlockIntegration();
            return;
        }
        Object* object = HandOver(first);
        // Awake code may load objects itself, so the mutex is free while it runs.
        UnlockIntegration();
        if (object != nullptr)
            object->AwakeFromLoad(kThreadedAwakeMode);
        if (!TryLockIntegration())
            return;
        // Everything is checked again because the mutex was free: awake code may have emptied the
        // queue, and the loading thread may have withdrawn its permission.
        if (!m_AllowIntegration || m_ThreadedObjectActivationQueue.empty() ||
            m_GetTime() - start > seconds)
        {
            UnlockIntegration();
            return;
        }
    }
}

// First half of integrating the whole queue at once: registers the finished objects and collects
// them in awakeQueue, without awaking them. It returns with the integration mutex held and
// m_IntegratingAllAtOnce set, so IntegrateAllThreadedObjectsStep2 must follow on the same thread.
// An unfinished entry ends the loop and stays queued with all behind it.
void PersistentManager::PrepareAllThreadedObjectsStep1(AwakeFromLoadQueue& awakeQueue)
{
    LockIntegration();
    m_IntegratingAllAtOnce = true;
    LockObjectCreation();
    awakeQueue.Reserve(m_ThreadedObjectActivationQueue.size());
    while (!m_ThreadedObjectActivationQueue.empty())
    {
        ThreadedAwakeData& entry = m_ThreadedObjectActivationQueue.front();
        if (!entry.completedThreadAwake)
        {
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            break;
        }
        if (entry.object != nullptr)
        {
            Object::RegisterInstanceIDNoLock(entry.object);
            awakeQueue.Add(*entry.object, entry.oldType, false, kThreadedAwakeMode);
        }
        m_ActivationQueueIndex.erase(entry.instanceID);
        m_ThreadedObjectActivationQueue.pop_front();
    }
    // Released before awake code can run: Lock reports a thread that takes the manager mutex while
    // holding this.
    UnlockObjectCreation();
}

// Awakes the collected objects after all of them are registered, so one can find another by its
// ID. The flag is cleared before the mutex is released, as it is changed only by the holder.
void PersistentManager::IntegrateAllThreadedObjectsStep2(AwakeFromLoadQueue& awakeQueue)
{
    awakeQueue.PersistentManagerAwakeFromLoad(kThreadedAwakeMode, nullptr);
    m_IntegratingAllAtOnce = false;
    UnlockIntegration();
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    AwakeFromLoadQueue awakeQueue;
    PrepareAllThreadedObjectsStep1(awakeQueue);
    IntegrateAllThreadedObjectsStep2(awakeQueue);
}

// --- forgetting and closing ------------------------------------------------------------------

void PersistentManager::MakeObjectUnpersistent(int instanceID, UnpersistMode mode)
{
    // An object in memory that is not persistent has no tie to a file to cut, while an ID without
    // an object in memory is still processed. With kDontDestroyFromFile the file's copy stays and
    // just the mapping goes.
    Object* object = Object::IDToPointer(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    ManagerLock lock(*this);
    SerializedObjectIdentifier identity;
    // The file's copy is handled before Remove, which drops the mapping needed to find it.
    if (mode != kDontDestroyFromFile &&
        m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, &identity))
    {
        if (SerializedFile* file = GetSerializedFileInternal(identity.serializedFileIndex))
            file->DestroyObject(identity.localIdentifierInFile);
    }
    m_Remapper->Remove(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

// Drops the remapper's entries for the file and leaves the stream open. The answer tells whether
// the path was known, not whether anything was removed.
bool PersistentManager::RemoveObjectsFromPath(const std::string& path)
{
    ManagerLock lock(*this);
    const int fileIndex = InsertPathNameInternal(path, false);
    if (fileIndex == kNoFile)
        return false;
    std::vector<int> removed;
    m_Remapper->RemoveCompletePathID(fileIndex, &removed);
    return true;
}

void PersistentManager::UnloadStream(const std::string& path)
{
    ManagerLock lock(*this);
    const int fileIndex = InsertPathNameInternal(path, false);
    if (fileIndex == kNoFile || m_Streams[fileIndex].stream == nullptr)
        return;
    CloseStream(fileIndex);
    RemoveMemoryOrCachedPath(path);
}

void PersistentManager::UnloadNonDirtyStreams()
{
    ManagerLock lock(*this);
    int closed = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        const SerializedFile* file = m_Streams[i].stream;
        if (file == nullptr)
            continue;
        // These stay because OpenStream goes by the registered path, which need not lead back to
        // memory blocks or to a cached file's location. The others reopen on the next request.
        if (file->IsMemoryStream() || file->IsCachedFileStream())
        {
            ++kept;
            continue;
        }
        CloseStream(static_cast<int>(i));
        ++closed;
    }
    printf_console("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty "
                   "serialized files: %d)\n",
                   closed, kept, 0);
}

// --- loading on the loading thread -----------------------------------------------------------

void PersistentManager::ReadThreadedIntoQueue(SerializedFile& file,
                                              LocalIdentifierInFileType pathID, int instanceID,
                                              bool isPersistent)
{
    // The entry is made before the read so that IsQueuedOrOnDemand and ReadObjectThreaded find the
    // ID while the read is under way; a reference back to this object then does not start a second
    // read. The entry must not be touched after the setup call.
    ThreadedAwakeData* entry = CreateThreadActivationQueueEntry(instanceID);
    file.ReadObject(pathID, instanceID, kCreateOnLoadingThread, isPersistent, &entry->oldType,
                    &entry->didTypeTreeChange, &entry->object);
    SetupThreadActivationQueueObject(*entry);
}

int PersistentManager::PreallocateSceneIDs(int fileIndex, SerializedFile& file,
                                           const std::string& path)
{
    // The object map is sorted by path ID, so its first key is the lowest; an empty file uses 0.
    // The method returns 0 on success and 1 after reporting a failure.
    const SerializedObjectMap& objects = file.GetObjects();
    const int lowest = objects.empty() ? 0 : objects.get_vector().front().first;
    if (m_Remapper->PreallocateIDs(fileIndex, lowest, file.GetHighestID()))
        return 0;
    // Each object takes base + 2 x path ID: a negative or huge path ID would land on the IDs of
    // other objects.
    ErrorString("The level file '" + path +
                "' can not be loaded: its path IDs must lie between 0 and the end of the "
                "instance ID range.");
    return 1;
}

// Reads a whole file or chosen objects of it into the activation queue; returns 0, or 1 if the
// file cannot be opened or the scene's IDs cannot be reserved. A count of -1 means every object,
// and the caller's arrays are then not used. With another count the IDs are written to the
// caller's instanceIDs, where an object already loaded or queued ends up as 0.
int PersistentManager::LoadFileCompletelyThreaded(const std::string& path,
                                                  LocalIdentifierInFileType* fileIDs,
                                                  int* instanceIDs, int count, bool loadScene,
                                                  LoadProgress* progress)
{
    ManagerLock lock(*this);
    const int fileIndex = InsertPathNameInternal(path, true);
    SerializedFile* file = GetSerializedFileInternal(fileIndex);
    if (file == nullptr)
        return 1;
    std::vector<LocalIdentifierInFileType> allFileIDs;
    std::vector<int> allInstanceIDs;
    if (count == -1)
    {
        file->GetAllFileIDs(&allFileIDs);
        count = static_cast<int>(allFileIDs.size());
        // Raised before any item is counted, since ItemProcessed stops at the total: with 20 items
        // expected and 100 in the file, it becomes 120.
        if (progress != nullptr)
            progress->totalItems += static_cast<float>(count);
        allInstanceIDs.resize(allFileIDs.size());
        fileIDs = allFileIDs.data();
        instanceIDs = allInstanceIDs.data();
    }
    // The range must exist before the loop below asks for IDs, so that new ones come from it.
    if (loadScene && PreallocateSceneIDs(fileIndex, *file, path) != 0)
        return 1;
    // A scene object that was asked for before its level (an asset of the main data file that a
    // global manager refers to) keeps the ID it has, outside the range, and is not read again.
    for (int k = 0; k < count; ++k)
        instanceIDs[k] =
            m_Remapper->GetOrGenerateMemoryID(SerializedObjectIdentifier(fileIndex, fileIDs[k]));
    CheckInstanceIDsLoaded(instanceIDs, count);

    PushActiveNameSpace(fileIndex);
    for (int k = 0; k < count; ++k)
    {
        // Objects with an ID in the preallocated range are read as not persistent. The on-demand
        // check catches an object that a reference pulled in earlier in this loop and that the
        // main thread may already have taken out of the queue.
        if (instanceIDs[k] != 0 && !IsQueuedOrOnDemand(instanceIDs[k]))
            ReadThreadedIntoQueue(*file, fileIDs[k], instanceIDs[k],
                                  !m_Remapper->IsInPreallocatedRange(instanceIDs[k]));
        if (progress != nullptr)
            progress->ItemProcessed();
    }
    PopActiveNameSpace();
    ClearOnDemandSet();
    // Cleared last, because the loop and the on-demand reads inside it ask whether an ID lies in
    // the range.
    if (loadScene)
        m_Remapper->ClearPreallocatedIDs();
    return 0;
}

// Reads objects by instance ID, from whatever files they are in, so the active file is set for
// each one. IDs that are 0, loaded, queued or without an open file are passed over but still count
// as progress.
void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count,
                                            LoadProgress* progress)
{
    if (count == 0)
        return;
    ManagerLock lock(*this);
    std::vector<int> ids(instanceIDs, instanceIDs + count);
    CheckInstanceIDsLoaded(ids.data(), count);
    for (int id : ids)
    {
        SerializedObjectIdentifier identity;
        SerializedFile* file =
            id != 0 && !IsQueuedOrOnDemand(id) ? FileOfInstanceID(id, &identity) : nullptr;
        if (file != nullptr)
        {
            PushActiveNameSpace(identity.serializedFileIndex);
            ReadThreadedIntoQueue(*file, identity.localIdentifierInFile, id, true);
            PopActiveNameSpace();
        }
        if (progress != nullptr)
            progress->ItemProcessed();
    }
    ClearOnDemandSet();
}

// Loads one object through the queue and returns it before the main thread has registered it. If
// it is queued already, the queue's pointer is returned, which may be an object whose read is
// still going on; this ends a circle of references.
Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    ManagerLock lock(*this);
    {
        IntegrationLock integrationLock(*this);
        if (ThreadedAwakeData* queued = FindInActivationQueue(instanceID))
            return queued->object;
        // The main thread may have integrated the object since the caller looked it up; with
        // the integration mutex held it cannot do so meanwhile.
        if (Object* inMemory = Object::IDToPointerThreadSafe(instanceID))
            return inMemory;
    }
    SerializedObjectIdentifier identity;
    SerializedFile* file = FileOfInstanceID(instanceID, &identity);
    if (file == nullptr)
        return nullptr;
    PushActiveNameSpace(identity.serializedFileIndex);
    ThreadedAwakeData* entry = CreateThreadActivationQueueEntry(instanceID);
    {
        IntegrationLock integrationLock(*this);
        // Remembered apart from the queue, because the main thread may integrate the object before
        // an outer load reaches its ID.
        m_OnDemandThreadLoadedObjects.insert(instanceID);
    }
    file->ReadObject(identity.localIdentifierInFile, instanceID, kCreateOnLoadingThread,
                     !m_Remapper->IsInPreallocatedRange(instanceID), &entry->oldType,
                     &entry->didTypeTreeChange, &entry->object);
    PopActiveNameSpace();
    // Once set up the entry belongs to the main thread, which may integrate and free it.
    Object* object = entry->object;
    SetupThreadActivationQueueObject(*entry);
    return object;
}

// Lets the main thread integrate and waits until the queue is empty, looking every 0.1 s, so it
// may return about that long after the last object. IntegrateThreadedObjects does the emptying, so
// a call on the thread that runs it would wait without end while objects are queued.
void PersistentManager::AllowIntegrationWithTimeoutAndWait()
{
    {
        IntegrationLock lock(*this);
        m_AllowIntegration = true;
    }
    while (HasThreadedObjectsToIntegrate())
        Thread::Sleep(kIntegrationPollSeconds);
    // With the permission withdrawn, IntegrateThreadedObjects leaves later objects queued until
    // the next call of this method.
    IntegrationLock lock(*this);
    m_AllowIntegration = false;
}
