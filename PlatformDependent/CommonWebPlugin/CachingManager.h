#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class AsyncCachedVektuWebStream;
class Cache;
class File;

// The front of the asset bundle disk cache: the enabled flag and the current cache folder, and
// the operations on single bundles. The cache root is the Library folder joined with
// "VektuCache": it holds the cache folders (the default one is "Shared"), each with one folder
// per bundle named by Cache::URLToPath, and "Temp" with one folder per download being written.
// A folder counts as in use while any process holds a lock on a file in it: the writer of a
// temporary folder keeps "__lock" locked exclusively (OpenTempFolderLock), and the persistent
// manager keeps a shared lock on every file it has open. Nothing in use is ever deleted.
class CachingManager
{
public:
    static constexpr const char* kCacheFolderName = "VektuCache";
    static constexpr const char* kTempFolderName = "Temp";
    static constexpr const char* kDefaultCacheName = "Shared";

    // Reset: the current cache is "Shared" without a space limit, its index being read, and the
    // temporary folders of writers that died are deleted.
    CachingManager();
    // Dispose.
    ~CachingManager();
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    Cache& GetCurrentCache() { return *m_CurrentCache; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    // The current cache's index is complete.
    bool GetIsReady() const;
    int GetExpirationDelay() const;
    int64_t GetMaximumDiskSpaceAvailable() const;
    void SetMaximumDiskSpaceAvailable(int64_t bytes);
    // The maximum less the used bytes.
    int64_t GetCachingDiskSpaceFree() const;
    int64_t GetCachingDiskSpaceUsed() const;

    // A new load of the bundle from the current cache, queued on the loading queue; the caller
    // holds the first reference.
    AsyncCachedVektuWebStream* LoadCached(const std::string& url, int version);
    // The bundle's folder holds an info file that reads with its names.
    bool IsCached(const std::string& url, int version);
    // A cached bundle's info file and index entry get the current time; false when not cached.
    bool MarkAsUsed(const std::string& url, int version);
    // Marks (or unmarks) every file of a cached bundle to be left out of backups.
    void SetNoBackupFlag(const std::string& url, int version);
    void ResetNoBackupFlag(const std::string& url, int version);

    // Deletes the named cache folder, after dropping every index of the global caching manager,
    // unless something in it is in use. A name that is not a single folder name is refused.
    // Whether the folder was deleted; a refusal is logged.
    static bool CleanCache(const std::string& name);
    // A new folder "Temp"/<GUID text> below the cache root, for a download being written; empty
    // when it cannot be created.
    static std::string GetTempFolder();
    // Opens "__lock" in a temporary folder and locks it exclusively, marking the folder as in use
    // until the file is closed. False when it cannot be created or is locked already.
    static bool OpenTempFolderLock(const std::string& folder, File& lockFile);
    // Deletes every temporary folder but those whose "__lock" a writer still holds.
    static void ClearTempFolder();

    // Reads the folder's bundle info file (the rules are in CacheInfoFile.h); time and names may
    // be null. Names are only ever those of files inside the folder.
    static bool ReadInfoFile(const std::string& folder, time_t* time,
                             std::vector<std::string>* names);
    // Replaces the folder's bundle info file whole (readers never see half of it). The byte count
    // written, 0 on failure (also for a name that could lead out of the folder).
    static size_t WriteInfoFile(const std::string& folder, const std::vector<std::string>& names,
                                time_t time);
    static size_t WriteInfoFile(const std::string& folder, const std::vector<std::string>& names);

    // The Library folder joined with "VektuCache"; empty when the Library folder is unknown.
    static std::string GetCacheRoot();

    // Replaces the current cache: a cache folder that exists already gets its expiration
    // refreshed, then the new cache gets the maximum and reads its index on its thread.
    void SetCurrentCache(const std::string& name, int64_t maximum);
    void Reset();
    // Drops the global caching manager's indices and the current cache.
    void Dispose();

private:
    // The folder of the bundle in the current cache; empty when the cache root is unknown.
    std::string GetBundleFolder(const std::string& url, int version);
    // The paths of the cached bundle's files that are regular files in its folder; false when
    // the bundle is not cached.
    bool GetCachedFilePaths(const std::string& url, int version, std::vector<std::string>* paths);

    bool m_Enabled;
    Cache* m_CurrentCache;
};

// Made on first use.
CachingManager& GetCachingManager();
// Deletes the caching manager (waiting for its index threads) and the global caching manager;
// the next GetCachingManager makes a new one. Nothing happens when none exists.
void ReleaseCachingManager();
