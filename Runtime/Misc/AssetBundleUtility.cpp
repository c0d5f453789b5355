#include "Runtime/Misc/AssetBundleUtility.h"

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <set>
#include <vector>

namespace
{
// Takes the bundle's storage over, so that it outlives the bundle object.
std::vector<std::string> TakeBundleFiles(AssetBundle& bundle)
{
    std::vector<std::string> files;
    if (bundle.m_CachedFiles != nullptr)
        files = bundle.m_CachedFiles->names;
    else if (bundle.m_UncompressedFiles != nullptr)
        for (const AssetBundle::UncompressedFileInfo& file : *bundle.m_UncompressedFiles)
            files.push_back(file.path);
    bundle.m_CachedFiles.reset();
    bundle.m_UncompressedFiles.reset();
    return files;
}
} // namespace

void DestroyAllAtPath(const std::string& path)
{
    PersistentManager& persistentManager = *GetPersistentManager();
    std::set<int> loaded;
    persistentManager.GetLoadedInstanceIDsAtPath(path, &loaded);
    LockObjectCreation();
    for (int id : loaded)
        delete_object_internal(Object::IDToPointerNoThreadCheck(id));
    UnlockObjectCreation();
    std::set<int> remaining;
    persistentManager.GetLoadedInstanceIDsAtPath(path, &remaining);
    if (!remaining.empty())
        ErrorString("UnloadAssetBundle failed");
    persistentManager.RemoveObjectsFromPath(path);
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    // The bundle object is one of its files' objects: with them it may be gone below.
    const int bundleID = bundle.GetInstanceID();
    PreloadManager& preloadManager = GetPreloadManager();
    preloadManager.LockPreloading();
    const std::vector<std::string> files = TakeBundleFiles(bundle);
    if (files.empty())
    {
        ErrorString("Resource file has already been unloaded.");
        preloadManager.UnlockPreloading();
        return;
    }
    PersistentManager& persistentManager = *GetPersistentManager();
    for (const std::string& file : files)
    {
        if (unloadAllLoadedObjects)
            DestroyAllAtPath(file);
        else
            persistentManager.RemoveObjectsFromPath(file);
    }
    DestroyWithoutLoadingButDontDestroyFromFile(bundleID);
    for (const std::string& file : files)
        persistentManager.UnloadStream(file);
    preloadManager.UnlockPreloading();
}
