#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <set>
#include <string>
#include <vector>

// One cache folder of the bundle disk cache (the cache root joined with its name): the bundle
// folders in it, indexed by last use (oldest first), a space limit and the folder's expiration
// time. The index is built by a background thread that walks the folder; ready tells the main
// thread that the index is complete and tells the thread to stop. The index and the used bytes
// change only under the index lock; the main thread reads used and the maximum without it.
// Bundle folders that are in use (a file locked by any process) are never deleted.
class Cache
{
public:
    // One bundle folder of the index.
    struct CachedFile
    {
        std::string path;
        // Bundles above 4 GiB are counted whole.
        uint64_t size = 0;
        // The number after the last '@' of the folder name, else 0.
        int32_t version = 0;
        // Seconds since 1970; 0 when the folder's info file does not read.
        int32_t lastUsed = 0;

        bool operator<(const CachedFile& other) const { return lastUsed < other.lastUsed; }
    };
    typedef std::multiset<CachedFile> CachedFiles;

    // 150 days, the default and the largest expiration delay.
    static constexpr int kMaxExpirationDelay = 12960000;

    explicit Cache(const std::string& name);
    // Stops the index thread and waits for it.
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    void SetMaximumDiskSpaceAvailable(int64_t bytes) { m_Maximum.store(bytes); }
    // Above kMaxExpirationDelay logs an error and stores kMaxExpirationDelay; then the cache info
    // file is written with a refreshed expiration.
    void SetExpirationDelay(int seconds);
    // Root/name/subPath, created with its parents when create is set. Empty when the Library
    // folder is unknown or the folder cannot be created.
    std::string GetFolder(const std::string& subPath, bool create) const;
    // The folder name of a bundle: the SHA-1 in hexadecimal of the URL's last path component cut
    // at its first '?', followed by "@<version>" unless the version is 0.
    static std::string URLToPath(const std::string& url, int version);

    // Indexes a bundle folder with its size, replacing an entry of the same path. A folder whose
    // info file says it was last used longer ago than the expiration delay is deleted instead,
    // unless it is in use.
    void AddToCache(const std::string& folder, uint64_t size);
    // Deletes bundle folders, least recently used first, until the maximum leaves room for bytes;
    // folders in use stay. Whether there is room now.
    bool FreeSpace(int64_t bytes);
    // Moves the folder's entry to the time.
    void UpdateTimestamp(const std::string& folder, time_t time);
    // Stops the index thread, then deletes the cache folder when nothing in it is in use. When
    // the folder stays, an index walk that was cut short starts again. For the current cache: the
    // caches of the global list are dropped by it.
    bool CleanCache();
    // Takes the name and the expiration from the cache info file (now + delay without one); the
    // threaded form empties the index and walks the folder on the index thread, the other only
    // marks the cache ready.
    void ReadCacheIndex(const std::string& name, bool threaded);
    // Writes the cache info file when the cache folder exists; with refresh the expiration time
    // becomes now + delay first.
    void WriteCacheInfoFile(bool refreshExpiration);

    const std::string& GetName() const { return m_Name; }
    int32_t GetExpirationTime() const { return m_ExpirationTime.load(); }
    int GetExpirationDelay() const { return m_ExpirationDelay.load(); }
    int64_t GetMaximumDiskSpaceAvailable() const { return m_Maximum.load(); }
    int64_t GetUsed() const { return m_Used.load(); }
    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    // A copy of the index, oldest first.
    std::vector<CachedFile> GetCachedFiles() const;

    // Tests only: while held, every index walk waits before its first bundle folder until it is
    // released or stopped, so that a test knows the index is not ready.
    static void HoldIndexWalksForTesting(bool hold);

private:
    static void* ReadCacheIndexThreaded(void* cache);
    void WalkCacheFolder();
    void StopIndexThread();
    // The number of seconds added to now, kept within 32 bits.
    static int32_t SecondsFromNow(int64_t seconds);

    std::string m_Name;
    std::atomic<int32_t> m_ExpirationTime;
    std::atomic<int64_t> m_Used{0};
    std::atomic<int64_t> m_Maximum;
    std::atomic<int> m_ExpirationDelay{kMaxExpirationDelay};
    Thread m_IndexThread;
    mutable Mutex m_IndexLock;
    std::atomic<bool> m_Ready{false};
    CachedFiles m_Index;
};
