#pragma once

#include <vector>

class Cache;

// Every cache folder of the cache root, for the script API's list of caches. The list is read
// once, on first request, and kept until it is dropped: each folder but "Temp" becomes a Cache
// whose index is read on its own thread; a cache folder whose expiration time has passed is
// deleted from disk instead (unless something in it is in use) and not listed. Entries of the
// root that are not folders, and symbolic links, are not caches.
class GlobalCachingManager
{
public:
    typedef std::vector<Cache*> Caches;

    GlobalCachingManager() = default;
    ~GlobalCachingManager();
    GlobalCachingManager(const GlobalCachingManager&) = delete;
    GlobalCachingManager& operator=(const GlobalCachingManager&) = delete;

    // In the order of their folder names.
    const Caches& GetCacheIndices();
    // Drops the list; the next request reads the root again.
    void RebuildAllCaches();
    // Drops the list, waiting for the index threads.
    void Dispose();

private:
    void ReadAllCaches();

    // Null until the list is first asked for.
    Caches* m_Caches = nullptr;
};

// Made on first use.
GlobalCachingManager& GetGlobalCachingManager();
// Deletes it; nothing happens when none exists.
void ReleaseGlobalCachingManager();
