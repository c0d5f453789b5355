/*
 * Keeps an in-memory index of one cache folder's bundles, sorted by last use, together with the
 * sum of their sizes, and deletes the least recently used to make room. ReadCacheIndex stops a
 * running walk, resets the state and can start a thread that feeds the bundle folders to
 * AddToCache. m_Ready has two roles: it reports a finished index, and setting it early makes the
 * walk stop. m_IndexLock guards the index and its byte count, so code that waits for the thread
 * must not hold it.
 */
#include "PlatformDependent/CommonWebPlugin/Cache.h"

#include "Platform/System/SHA1.h"
#include "PlatformDependent/CommonWebPlugin/CacheInfoFile.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <limits>

namespace
{
const char kIndexThreadName[] = "VektuCacheIndex";
const double kHeldWalkPollSeconds = 0.001;
std::atomic<bool> gIndexWalksHeld{false};

std::string GenerateHash(const std::string& text)
{
    uint8_t digest[platform::kSHA1DigestSize];
    platform::ComputeSHA1(text.data(), text.size(), digest);
    return platform::SHA1ToHex(digest);
}

int32_t VersionFromFolderName(const std::string& folder)
{
    const std::string name = GetLastPathNameComponent(folder);
    const size_t at = name.rfind('@');
    return at == std::string::npos ? 0 : static_cast<int32_t>(StringToInt(name.substr(at + 1)));
}

// A folder of the cache's own making: a link or anything else found there is left alone.
bool IsRealFolder(const std::string& path)
{
    return IsDirectoryCreated(path) && !IsSymbolicLink(path);
}
} // namespace

Cache::Cache(const std::string& name)
    : m_Name(name)
    , m_ExpirationTime(std::numeric_limits<int32_t>::max())
    , m_Maximum(std::numeric_limits<int64_t>::max())
{
    m_IndexThread.SetName(kIndexThreadName);
}

Cache::~Cache()
{
    // The walk uses this object's members, so it has to end before they are destroyed.
    StopIndexThread();
}

int32_t Cache::SecondsFromNow(int64_t seconds)
{
    // Summed in 64 bits before clamping, so a late date stops at 2147483647 instead of wrapping to
    // a negative time.
    const int64_t when = static_cast<int64_t>(time(nullptr)) + seconds;
    return static_cast<int32_t>(std::clamp<int64_t>(when, 0, std::numeric_limits<int32_t>::max()));
}

void Cache::SetExpirationDelay(int seconds)
{
    if (seconds > kMaxExpirationDelay)
    {
        ErrorString(Format("Cache expiration may not be higher then %d", kMaxExpirationDelay));
        seconds = kMaxExpirationDelay;
    }
    m_ExpirationDelay.store(seconds);
    WriteCacheInfoFile(true);
}

std::string Cache::GetFolder(const std::string& subPath, bool create) const
{
    const std::string root = CachingManager::GetCacheRoot();
    if (root.empty())
        return std::string();
    const std::string folder = AppendPathName(AppendPathName(root, m_Name), subPath);
    if (create && !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}

std::string Cache::URLToPath(const std::string& url, int version)
{
    // "bundles/car.vektu?x=1" with version 3 hashes "car.vektu@3"; with version 0 it hashes
    // "car.vektu". The directories and the query play no part here, so URLs that differ just there
    // share a folder.
    std::string file = GetLastPathNameComponent(url);
    file = file.substr(0, file.find('?'));
    if (version != 0)
        file += Format("@%d", version);
    return GenerateHash(file);
}

void Cache::AddToCache(const std::string& folder, uint64_t size)
{
    // Stays 0 when the info file does not read; such a folder does not count as expired but sorts
    // first, so FreeSpace tries it first.
    time_t lastUsed = 0;
    CachingManager::ReadInfoFile(folder, &lastUsed, nullptr);
    // With a delay of 100 at time 1000 the limit is 900: a folder last used at 899 is deleted, one
    // at 900 is kept. An expired folder that is in use or cannot be deleted is indexed below, so
    // its bytes still count.
    const time_t expiredBefore = time(nullptr) - m_ExpirationDelay.load();
    if (lastUsed > 0 && lastUsed < expiredBefore && !IsFileOrDirectoryInUse(folder) &&
        DeleteFileOrDirectory(folder))
        return;

    Mutex::AutoLock lock(m_IndexLock);
    // A folder cached again replaces its old entry; counting both would count its bytes twice.
    for (CachedFiles::iterator entry = m_Index.begin(); entry != m_Index.end(); ++entry)
        if (entry->path == folder)
        {
            m_Used -= static_cast<int64_t>(entry->size);
            m_Index.erase(entry);
            break;
        }
    m_Used += static_cast<int64_t>(size);
    m_Index.insert(
        CachedFile{folder, size, VersionFromFolderName(folder), static_cast<int32_t>(lastUsed)});
}

bool Cache::FreeSpace(int64_t bytes)
{
    Mutex::AutoLock lock(m_IndexLock);
    CachedFiles::iterator entry = m_Index.begin();
    // With a maximum of 100, 80 used and 50 wanted, 20 is free; deleting an oldest folder of 30
    // leaves 50 used and 50 free, and the loop ends. A folder already gone from disk just gives
    // its bytes back.
    while (entry != m_Index.end() && m_Maximum.load() - m_Used.load() < bytes)
    {
        const bool gone = !IsDirectoryCreated(entry->path);
        if (gone || (!IsFileOrDirectoryInUse(entry->path) && DeleteFileOrDirectory(entry->path)))
        {
            m_Used -= static_cast<int64_t>(entry->size);
            entry = m_Index.erase(entry);
        }
        else
            ++entry;
    }
    return m_Maximum.load() - m_Used.load() >= bytes;
}

void Cache::UpdateTimestamp(const std::string& folder, time_t time)
{
    Mutex::AutoLock lock(m_IndexLock);
    for (CachedFiles::iterator entry = m_Index.begin(); entry != m_Index.end(); ++entry)
        if (entry->path == folder)
        {
            // Set elements cannot be changed in place, as the order hangs on lastUsed, so a
            // changed copy replaces the entry.
            CachedFile moved = *entry;
            moved.lastUsed = static_cast<int32_t>(time);
            m_Index.erase(entry);
            m_Index.insert(moved);
            return;
        }
}

bool Cache::CleanCache()
{
    // Read before the stop below, which sets m_Ready and would hide that the walk was unfinished.
    // The stop comes before the lock because the walk takes that lock, and waiting for it while
    // holding the lock would deadlock.
    const bool walkCutShort = !IsReady();
    StopIndexThread();
    bool deleted;
    {
        Mutex::AutoLock lock(m_IndexLock);
        deleted = CachingManager::CleanCache(m_Name);
        if (deleted)
        {
            m_Index.clear();
            m_Used = 0;
        }
    }
    if (!deleted && walkCutShort)
        ReadCacheIndex(m_Name, true);
    return deleted;
}

void Cache::ReadCacheIndex(const std::string& name, bool threaded)
{
    StopIndexThread();
    m_Name = name;
    // The fallback when the info file is absent or does not parse.
    m_ExpirationTime = SecondsFromNow(m_ExpirationDelay.load());
    std::string text;
    int32_t expiration;
    if (cacheinfo::ReadInfoText(GetFolder(cacheinfo::kInfoFileName, false), &text) &&
        cacheinfo::ParseCacheInfo(text, &expiration))
        m_ExpirationTime = expiration;

    if (!threaded)
    {
        m_Ready.store(true, std::memory_order_release);
        return;
    }
    {
        Mutex::AutoLock lock(m_IndexLock);
        // Must be false before the thread starts, or the walk would quit at its first folder.
        m_Ready.store(false, std::memory_order_release);
        m_Index.clear();
        m_Used = 0;
    }
    m_IndexThread.Run(&Cache::ReadCacheIndexThreaded, this);
}

void* Cache::ReadCacheIndexThreaded(void* cache)
{
    static_cast<Cache*>(cache)->WalkCacheFolder();
    return nullptr;
}

void Cache::WalkCacheFolder()
{
    const std::string folder = GetFolder("", false);
    std::set<std::string> entries;
    if (!folder.empty())
        GetFolderContentsAtPath(folder, entries);
    while (gIndexWalksHeld.load() && !IsReady() && !m_IndexThread.IsQuitSignaled())
        Thread::Sleep(kHeldWalkPollSeconds);
    for (const std::string& entry : entries)
    {
        if (IsReady() || m_IndexThread.IsQuitSignaled())
            break;
        if (IsRealFolder(entry))
            AddToCache(entry, GetFileOrDirectorySize(entry));
    }
    // Reached after a stopped walk too. WriteCacheInfoFile takes this lock again, so Mutex has to
    // be recursive.
    Mutex::AutoLock lock(m_IndexLock);
    WriteCacheInfoFile(false);
    m_Ready.store(true, std::memory_order_release);
}

void Cache::HoldIndexWalksForTesting(bool hold)
{
    gIndexWalksHeld.store(hold);
}

void Cache::StopIndexThread()
{
    // Ready is the stop signal the walk polls between bundle folders.
    m_Ready.store(true, std::memory_order_release);
    m_IndexThread.WaitForExit(true);
}

void Cache::WriteCacheInfoFile(bool refreshExpiration)
{
    const std::string folder = GetFolder("", false);
    if (folder.empty() || !IsDirectoryCreated(folder))
        return;
    const std::string path = AppendPathName(folder, cacheinfo::kInfoFileName);
    // Writing through a link would write outside the cache.
    if (IsSymbolicLink(path))
        return;
    Mutex::AutoLock lock(m_IndexLock);
    if (refreshExpiration)
        m_ExpirationTime = SecondsFromNow(m_ExpirationDelay.load());
    // The index is sorted by last use, so its first entry is the oldest.
    const int32_t oldestUse = m_Index.empty() ? 0 : m_Index.begin()->lastUsed;
    const std::string text = cacheinfo::FormatCacheInfo(m_ExpirationTime.load(), oldestUse);
    File file;
    if (!file.Open(path, File::kWritePermission,
                   File::kRetryOnOpenFail | File::kSilentReturnOnOpenFail))
        return;
    file.Write(text.data(), text.size());
    file.Close();
}

std::vector<Cache::CachedFile> Cache::GetCachedFiles() const
{
    Mutex::AutoLock lock(m_IndexLock);
    return std::vector<CachedFile>(m_Index.begin(), m_Index.end());
}
