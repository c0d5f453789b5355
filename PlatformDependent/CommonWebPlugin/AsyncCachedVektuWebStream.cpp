/*
 * Opens a cached bundle in two steps: Perform does the disk work on the loading thread, and
 * IntegrateMainThread later turns the loaded object into an instance ID. m_BundleObject carries
 * the object from the first step to the second, and m_CreatedBundle says whether it still has to
 * be awoken there. On failure m_BundleObject stays null, so the second step completes the
 * operation with m_Bundle still 0 and m_Error holding the reason.
 */
#include "PlatformDependent/CommonWebPlugin/AsyncCachedVektuWebStream.h"

#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <ctime>
#include <memory>

namespace
{
const char kCannotLoadError[] = "Cannot load cached AssetBundle.";
const char kSameNameError[] = "Cannot load cached AssetBundle. A file of the same name is already "
                              "loaded from another AssetBundle.";
} // namespace

AsyncCachedVektuWebStream::AsyncCachedVektuWebStream(const std::string& url, int version)
    : m_URL(url)
    , m_Version(version)
{
}

void AsyncCachedVektuWebStream::Perform()
{
    LoadCachedVektuWebStream();
    // Progress reaches 1 after a failed load too; the outcome shows in the bundle ID and the error
    // text.
    m_Progress = 1.0f;
    std::atomic_thread_fence(std::memory_order_release);
}

void AsyncCachedVektuWebStream::LoadCachedVektuWebStream()
{
    Cache& cache = GetCachingManager().GetCurrentCache();
    const std::string folder = cache.GetFolder(Cache::URLToPath(m_URL, m_Version), false);
    if (folder.empty())
    {
        m_Error = "Cannot find cache folder for " + m_URL;
        return;
    }
    std::vector<std::string> names;
    if (!CachingManager::ReadInfoFile(folder, nullptr, &names))
    {
        m_Error = "Could not read __info file.";
        return;
    }
    const time_t now = time(nullptr);
    // The info file is rewritten with the same names and the new time, and the index entry follows
    // it, so that freeing space takes this folder later.
    CachingManager::WriteInfoFile(folder, names, now);
    cache.UpdateTimestamp(folder, now);

    if (!LoadCachedFiles(folder, names))
        return;
    // The files must be open by now, because the bundle object is looked up through the first of
    // them.
    m_BundleObject = TakeOrCreateBundle(names.front());
    if (m_BundleObject == nullptr)
    {
        m_Error = kCannotLoadError;
        UnloadCachedFiles(names);
        return;
    }
    m_BundleObject->m_CachedFiles =
        std::make_unique<AssetBundle::CachedFiles>(AssetBundle::CachedFiles{m_Version, names});
}

bool AsyncCachedVektuWebStream::LoadCachedFiles(const std::string& folder,
                                                const std::vector<std::string>& names)
{
    PersistentManager* persistentManager = GetPersistentManager();
    if (persistentManager == nullptr)
    {
        m_Error = kCannotLoadError;
        return false;
    }
    persistentManager->Lock();
    std::vector<std::string> loaded;
    for (const std::string& name : names)
    {
        // Streams are looked up by name alone, without the folder, so the same name from another
        // bundle counts as loaded.
        if (persistentManager->IsStreamLoaded(name))
        {
            m_Error = kSameNameError;
            m_HardError = true;
            break;
        }
        // A link could lead out of the bundle folder.
        const std::string path = AppendPathName(folder, name);
        if (IsSymbolicLink(path) || !persistentManager->LoadCachedFile(name, path))
        {
            m_Error = kCannotLoadError;
            break;
        }
        loaded.push_back(name);
    }
    // With three names and a failure at the second, loaded holds one name, 1 differs from 3, and
    // that one is closed again. UnloadCachedFiles locks the persistent manager a second time here,
    // so its lock has to nest.
    const bool complete = loaded.size() == names.size();
    if (!complete)
        UnloadCachedFiles(loaded);
    persistentManager->Unlock();
    return complete;
}

void AsyncCachedVektuWebStream::UnloadCachedFiles(const std::vector<std::string>& names)
{
    PersistentManager& persistentManager = *GetPersistentManager();
    persistentManager.Lock();
    for (const std::string& name : names)
        persistentManager.UnloadStream(name);
    persistentManager.Unlock();
}

AssetBundle* AsyncCachedVektuWebStream::TakeOrCreateBundle(const std::string& firstFile)
{
    PersistentManager& persistentManager = *GetPersistentManager();
    if (persistentManager.GetClassIDFromPathAndFileID(firstFile, 1) == ClassID(AssetBundle))
    {
        const int id = persistentManager.GetInstanceIDFromPathAndFileID(firstFile, 1);
        return dynamic_pptr_cast<AssetBundle>(persistentManager.ReadObjectThreaded(id));
    }
    AssetBundle* bundle = static_cast<AssetBundle*>(
        Object::Produce(ClassID(AssetBundle), 0, kMemBaseObject, kCreateOnLoadingThread));
    if (bundle == nullptr)
        return nullptr;
    bundle->Reset();
    bundle->AwakeFromLoadThreaded();
    m_CreatedBundle = true;
    return bundle;
}

void AsyncCachedVektuWebStream::IntegrateMainThread()
{
    if (PersistentManager* persistentManager = GetPersistentManager())
        persistentManager->IntegrateAllThreadedObjects();
    if (m_BundleObject != nullptr)
    {
        // An object that still has ID 0 needs a real one before it is awoken and given out.
        if (m_BundleObject->GetInstanceID() == 0)
            Object::AllocateAndAssignInstanceID(m_BundleObject);
        // A bundle read from its file was awoken as it was integrated.
        if (m_CreatedBundle)
            m_BundleObject->AwakeFromLoad(kDidLoadThreaded);
        // Set before Complete, since DidSucceed asks for a finished operation with a nonzero ID.
        m_Bundle = m_BundleObject->GetInstanceID();
        m_BundleObject = nullptr;
    }
    Complete(1.0f);
}
