/*
 * Loads a level or an asset of a bundle in two steps: Perform reads the objects, and
 * IntegrateMainThread puts a level into use. The static functions fill in an operation and queue
 * it with the preload manager. For a level, Perform gathers the preload list and the level's own
 * objects, reads them in that order and leaves their instance IDs in m_LoadedObjects and
 * m_LevelManagers for the second step. A bundle operation needs only its preload list and
 * completes at the end of Perform.
 */
#include "Runtime/Misc/PreloadLevelOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The share of the progress given to reading; the rest is reached only through Complete, so a
// level whose main-thread step is still due stays at 0.9.
const float kReadProgress = 0.9f;

// The entry of the asset asked for, null when the bundle has none or its preload range does
// not lie inside the preload table.
const AssetBundle::AssetInfo* SelectAsset(const AssetBundle& bundle, const std::string& name)
{
    // An empty name asks for the bundle's main asset.
    const AssetBundle::AssetInfo* info = &bundle.m_MainAsset;
    if (!name.empty())
    {
        AssetBundle::Range range = bundle.GetPathRange(name);
        if (range.first == range.second)
            return nullptr;
        // When several entries share the name, the first one of the range is taken.
        info = &range.first->second;
    }
    const int64_t tableSize = static_cast<int64_t>(bundle.m_PreloadTable.size());
    // The sum is made in 64 bits so that two large ints cannot overflow and slip past the check.
    // With a table of 10, index 6 and size 4 end at 10 and pass; index 8 and size 4 end at 12 and
    // are refused.
    if (info->preloadIndex < 0 || info->preloadSize < 0 ||
        static_cast<int64_t>(info->preloadIndex) + info->preloadSize > tableSize)
    {
        ErrorString("The asset bundle's preload range of '" + name +
                    "' lies outside its preload table");
        return nullptr;
    }
    return info;
}

bool NeedsPreload(const AssetBundle::AssetInfo* info)
{
    // An asset that is already in memory needs no reading, and neither does an entry without a
    // preload range.
    return info != nullptr && info->preloadSize > 0 &&
           Object::IDToPointer(info->asset.GetInstanceID()) == nullptr;
}
} // namespace

PreloadLevelOperation* PreloadLevelOperation::New()
{
    return VEKTU_NEW(PreloadLevelOperation, kMemDefault)();
}

PreloadLevelOperation* PreloadLevelOperation::LoadLevel(const std::string& levelPath,
                                                        const std::string& sharedAssetsPath,
                                                        int levelIndex, LoadingMode mode,
                                                        bool mustCompleteNextFrame)
{
    PreloadLevelOperation* operation = New();
    operation->m_LevelPath = levelPath;
    operation->m_SharedAssetsPath = sharedAssetsPath;
    operation->m_LevelIndex = levelIndex;
    operation->m_LoadingMode = mode;
    operation->m_MustCompleteNextFrame = mustCompleteNextFrame;
    // Queued last, because the fields have to be complete once the manager can start the
    // operation.
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

PreloadLevelOperation* PreloadLevelOperation::LoadAssetBundle(AssetBundle& bundle,
                                                              const std::string& name)
{
    PreloadLevelOperation* operation = New();
    operation->m_LoadingMode = kLoadAssetBundle;
    const AssetBundle::AssetInfo* info = SelectAsset(bundle, name);
    if (!NeedsPreload(info))
    {
        // Nothing to read, so the caller gets an operation that is already complete and never
        // enters the queue.
        operation->Complete(1.0f);
        return operation;
    }
    // The IDs are copied here, so Perform works from m_PreloadList and does not need the bundle.
    for (int i = 0; i < info->preloadSize; ++i)
        operation->m_PreloadList.push_back(
            bundle.m_PreloadTable[static_cast<size_t>(info->preloadIndex + i)].GetInstanceID());
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

void PreloadLevelOperation::PreloadBundleSync(AssetBundle& bundle, const std::string& name)
{
    const AssetBundle::AssetInfo* info = SelectAsset(bundle, name);
    if (!NeedsPreload(info))
        return;
    // Reads the same range as LoadAssetBundle, but within this call and without an operation; only
    // the loading matters, so the results are dropped.
    for (int i = 0; i < info->preloadSize; ++i)
        InstanceIDToObjectThreadSafe(
            bundle.m_PreloadTable[static_cast<size_t>(info->preloadIndex + i)].GetInstanceID());
}

void PreloadLevelOperation::Perform()
{
    // Without stored files there is nothing to read; a level still gets its main-thread step.
    if (GetPersistentManager() == nullptr)
    {
        // With a main-thread step still to come, completion is left to IntegrateMainThread.
        if (!HasIntegrateMainThread())
            Complete(1.0f);
        return;
    }
    // The path decides, not the loading mode: LoadAssetBundle leaves it empty.
    if (m_LevelPath.empty())
        PerformAssetBundleLoad();
    else
        PerformLevelLoad();
}

void PreloadLevelOperation::PerformAssetBundleLoad()
{
    PersistentManager& persistentManager = *GetPersistentManager();
    LoadProgress progress(&m_Progress, kReadProgress, static_cast<float>(m_PreloadList.size()));
    persistentManager.LoadObjectsThreaded(m_PreloadList.data(),
                                          static_cast<int>(m_PreloadList.size()), &progress);
    // The objects read have to be integrated before the operation reports itself complete.
    persistentManager.AllowIntegrationWithTimeoutAndWait();
    Complete(1.0f);
}

void PreloadLevelOperation::ReadPreloadDataOfSharedAssets()
{
    const int id = GetPersistentManager()->GetInstanceIDFromPathAndFileID(m_SharedAssetsPath, 1);
    PreloadData* preloadData = dynamic_pptr_cast<PreloadData>(InstanceIDToObjectThreadSafe(id));
    // Also null when file ID 1 holds an object of another type; the level then loads without a
    // preload list.
    if (preloadData == nullptr)
        return;
    for (const PPtr<Object>& asset : preloadData->m_Assets)
        m_PreloadList.push_back(asset.GetInstanceID());
}

void PreloadLevelOperation::ClassifyLevelObjects(std::vector<LocalIdentifierInFileType>& loadList,
                                                 std::vector<size_t>& managerPositions)
{
    PersistentManager& persistentManager = *GetPersistentManager();
    // Held while the file is looked up and scanned, and released below whether or not the file was
    // found.
    persistentManager.Lock();
    if (SerializedFile* file = persistentManager.GetSerializedFileInternal(m_LevelPath))
    {
        std::vector<LocalIdentifierInFileType> fileIDs;
        file->GetAllFileIDs(&fileIDs);
        for (LocalIdentifierInFileType fileID : fileIDs)
        {
            // The class is taken from the file's own records, so objects can be sorted out before
            // any is read. Global managers are left out, and an additive load keeps
            // LightmapSettings as its only level manager.
            const int classID = file->GetClassID(fileID);
            if (Object::IsDerivedFromClassID(classID, ClassID(GlobalGameManager)))
                continue;
            if (Object::IsDerivedFromClassID(classID, ClassID(LevelGameManager)))
            {
                if (m_LoadingMode == kLoadAdditiveLevel && classID != ClassID(LightmapSettings))
                    continue;
                // Taken before the push, so it is the index the manager is about to get. For a
                // file with a game object, a global manager and LightmapSettings, the load list
                // ends with two entries and the position stored is 1.
                managerPositions.push_back(loadList.size());
            }
            loadList.push_back(fileID);
        }
    }
    persistentManager.Unlock();
}

void PreloadLevelOperation::PerformLevelLoad()
{
    PersistentManager& persistentManager = *GetPersistentManager();
    if (!m_SharedAssetsPath.empty())
        ReadPreloadDataOfSharedAssets();

    std::vector<LocalIdentifierInFileType> loadList;
    std::vector<size_t> managerPositions;
    ClassifyLevelObjects(loadList, managerPositions);

    // The total counts both lists: 30 preload entries and 70 level objects make 100.
    LoadProgress progress(&m_Progress, kReadProgress,
                          static_cast<float>(m_PreloadList.size() + loadList.size()));
    persistentManager.LoadObjectsThreaded(m_PreloadList.data(),
                                          static_cast<int>(m_PreloadList.size()), &progress);
    if (!m_SharedAssetsPath.empty())
        persistentManager.LoadFileCompletelyThreaded(m_SharedAssetsPath, nullptr, nullptr, -1,
                                                     false, &progress);
    // What the level refers to is integrated before the level's own objects are read.
    persistentManager.AllowIntegrationWithTimeoutAndWait();

    // Read as scene objects: they wait, unawoken, for the main-thread step to integrate them all.
    m_LoadedObjects.assign(loadList.size(), 0);
    // m_LoadedObjects has one slot for each entry of loadList, in the same order; an empty level
    // skips the read.
    if (!loadList.empty())
        persistentManager.LoadFileCompletelyThreaded(
            m_LevelPath, loadList.data(), m_LoadedObjects.data(), static_cast<int>(loadList.size()),
            true, &progress);
    // Because the two lists run parallel, a position noted during classification finds the
    // manager's instance ID here.
    for (size_t position : managerPositions)
        m_LevelManagers.push_back(m_LoadedObjects[position]);
    m_Progress = kReadProgress;
    // Keeps the writes above from moving past later stores, so a thread that is told of the
    // finished read through such a store also finds the ID lists filled.
    std::atomic_thread_fence(std::memory_order_release);
}

void PreloadLevelOperation::IntegrateMainThread()
{
    Texture2D::IntegrateLoadedImmediately();
    // An additive level hands over every object it loaded; the other two level modes hand over
    // only the managers.
    switch (m_LoadingMode)
    {
    case kLoadAdditiveLevel:
        PostLoadLevelAdditive(m_LevelPath, m_LoadedObjects);
        break;
    case kLoadLevel:
        PlayerLoadLevelFromThread(m_LevelIndex, m_LevelPath, m_LevelManagers);
        break;
    case kLoadMainData:
        CompletePreloadMainData(m_LevelManagers);
        break;
    case kLoadAssetBundle:
        break;
    }
    VerifyNothingIsPersistentInLoadedScene(m_LevelPath);
    // Comes last, so that nobody sees the operation as complete before the level is integrated.
    Complete(1.0f);
}
