/*
 * The list of caches below the cache root is built on first request and owned here together with
 * its Cache objects. ReadAllCaches fills it and removes expired folders on the way; Dispose
 * deletes the objects and resets the pointer, which makes the next request scan the root again.
 * The manager itself is a global made on demand and deleted by ReleaseGlobalCachingManager.
 */
#include "PlatformDependent/CommonWebPlugin/GlobalCachingManager.h"

#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <ctime>
#include <set>
#include <string>

namespace
{
GlobalCachingManager* gGlobalCachingManager = nullptr;
} // namespace

GlobalCachingManager::~GlobalCachingManager()
{
    Dispose();
}

const GlobalCachingManager::Caches& GlobalCachingManager::GetCacheIndices()
{
    if (m_Caches == nullptr)
        ReadAllCaches();
    return *m_Caches;
}

void GlobalCachingManager::ReadAllCaches()
{
    // Made before the root is looked at, so a missing root gives an empty list that is kept, not a
    // null one.
    m_Caches = VEKTU_NEW(Caches, kMemFile)();
    const std::string root = CachingManager::GetCacheRoot();
    std::set<std::string> entries;
    if (!root.empty())
        GetFolderContentsAtPath(root, entries);
    // Taken once, so all folders are judged against the same moment. A cache expiring exactly now
    // is still listed.
    const time_t now = time(nullptr);
    for (const std::string& entry : entries)
    {
        const std::string name = GetLastPathNameComponent(entry);
        if (name == CachingManager::kTempFolderName || !IsDirectoryCreated(entry) ||
            IsSymbolicLink(entry))
            continue;
        Cache* cache = VEKTU_NEW(Cache, kMemFile)(name);
        cache->ReadCacheIndex(name, true);
        if (cache->GetExpirationTime() >= now)
        {
            m_Caches->push_back(cache);
            continue;
        }
        // The walk must end before its folder goes.
        VEKTU_DELETE(cache, kMemFile);
        if (!IsFileOrDirectoryInUse(entry))
            DeleteFileOrDirectory(entry);
    }
}

void GlobalCachingManager::RebuildAllCaches()
{
    // Nothing is read here. The list and the Cache pointers handed out by GetCacheIndices are
    // invalid from now on.
    Dispose();
}

void GlobalCachingManager::Dispose()
{
    if (m_Caches == nullptr)
        return;
    for (Cache* cache : *m_Caches)
        VEKTU_DELETE(cache, kMemFile);
    VEKTU_DELETE(m_Caches, kMemFile);
    // Null again, which tells GetCacheIndices to scan and lets the destructor call Dispose after
    // an earlier one.
    m_Caches = nullptr;
}

GlobalCachingManager& GetGlobalCachingManager()
{
    if (gGlobalCachingManager == nullptr)
        gGlobalCachingManager = VEKTU_NEW(GlobalCachingManager, kMemFile)();
    return *gGlobalCachingManager;
}

void ReleaseGlobalCachingManager()
{
    if (gGlobalCachingManager == nullptr)
        return;
    VEKTU_DELETE(gGlobalCachingManager, kMemFile);
    gGlobalCachingManager = nullptr;
}
