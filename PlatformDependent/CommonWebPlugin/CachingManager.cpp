/*
 * Answers questions about single cached bundles and cleans up cache folders, leaving the index and
 * the space limit to one owned Cache object. A bundle call goes from URL and version to a folder,
 * and the info file in that folder decides whether the bundle counts as cached. Dispose leaves no
 * current cache, so SetCurrentCache or Reset must run before the calls that use it. The static
 * functions work on folders and names directly and do not touch the current cache.
 */
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"

#include "Platform/System/AtomicFile.h"
#include "PlatformDependent/CommonWebPlugin/AsyncCachedVektuWebStream.h"
#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CacheInfoFile.h"
#include "PlatformDependent/CommonWebPlugin/GlobalCachingManager.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/VektuGUID.h"
#include "Runtime/Utilities/Word.h"

#include <limits>
#include <set>

namespace
{
CachingManager* gCachingManager = nullptr;
} // namespace

CachingManager::CachingManager()
    : m_Enabled(false)
    , m_CurrentCache(nullptr)
{
    // m_CurrentCache is null by now, which Reset needs: its first step, Dispose, deletes what the
    // pointer holds.
    Reset();
}

CachingManager::~CachingManager()
{
    Dispose();
}

bool CachingManager::GetIsReady() const
{
    return m_CurrentCache->IsReady();
}

int CachingManager::GetExpirationDelay() const
{
    return m_CurrentCache->GetExpirationDelay();
}

int64_t CachingManager::GetMaximumDiskSpaceAvailable() const
{
    return m_CurrentCache->GetMaximumDiskSpaceAvailable();
}

void CachingManager::SetMaximumDiskSpaceAvailable(int64_t bytes)
{
    m_CurrentCache->SetMaximumDiskSpaceAvailable(bytes);
}

int64_t CachingManager::GetCachingDiskSpaceFree() const
{
    // Nothing clamps the result here: 100 allowed and 30 used gives 70, while 100 allowed and 120
    // used gives -20.
    return m_CurrentCache->GetMaximumDiskSpaceAvailable() - m_CurrentCache->GetUsed();
}

int64_t CachingManager::GetCachingDiskSpaceUsed() const
{
    return m_CurrentCache->GetUsed();
}

AsyncCachedVektuWebStream* CachingManager::LoadCached(const std::string& url, int version)
{
    AsyncCachedVektuWebStream* operation =
        VEKTU_NEW(AsyncCachedVektuWebStream, kMemFile)(url, version);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

std::string CachingManager::GetBundleFolder(const std::string& url, int version)
{
    return m_CurrentCache->GetFolder(Cache::URLToPath(url, version), false);
}

bool CachingManager::IsCached(const std::string& url, int version)
{
    std::vector<std::string> names;
    // Asking for the names makes the parser check them; without them an info file that lists 0
    // files would count as cached too.
    return ReadInfoFile(GetBundleFolder(url, version), nullptr, &names);
}

bool CachingManager::MarkAsUsed(const std::string& url, int version)
{
    const std::string folder = GetBundleFolder(url, version);
    std::vector<std::string> names;
    if (!ReadInfoFile(folder, nullptr, &names))
        return false;
    // The info file is replaced whole, so the names were read first and are written back
    // unchanged. One time value goes to both the file and the index, so that they agree.
    const time_t now = time(nullptr);
    WriteInfoFile(folder, names, now);
    m_CurrentCache->UpdateTimestamp(folder, now);
    return true;
}

// Paths are added to what the vector holds already. A listed file that is missing or is a link is
// left out, and the result is still true.
bool CachingManager::GetCachedFilePaths(const std::string& url, int version,
                                        std::vector<std::string>* paths)
{
    const std::string folder = GetBundleFolder(url, version);
    std::vector<std::string> names;
    if (!ReadInfoFile(folder, nullptr, &names))
        return false;
    for (const std::string& name : names)
    {
        // The attribute calls follow links, which could lead out of the folder.
        const std::string path = AppendPathName(folder, name);
        if (IsFileCreated(path) && !IsSymbolicLink(path))
            paths->push_back(path);
    }
    return true;
}

void CachingManager::SetNoBackupFlag(const std::string& url, int version)
{
    std::vector<std::string> paths;
    GetCachedFilePaths(url, version, &paths);
    for (const std::string& path : paths)
        iphone::SetNoBackupFlag(path.c_str());
}

void CachingManager::ResetNoBackupFlag(const std::string& url, int version)
{
    std::vector<std::string> paths;
    GetCachedFilePaths(url, version, &paths);
    for (const std::string& path : paths)
        iphone::ResetNoBackupFlag(path.c_str());
}

bool CachingManager::CleanCache(const std::string& name)
{
    // Checked before the join, because an empty name or one with ".." could lead to the root
    // itself or out of it.
    if (!cacheinfo::IsSafeEntryName(name))
    {
        ErrorString("Cannot clean the cache '" + name + "': a cache is named by one folder name.");
        return false;
    }
    const std::string root = GetCacheRoot();
    if (root.empty())
        return false;
    const std::string folder = AppendPathName(root, name);
    if (IsFileOrDirectoryInUse(folder))
    {
        ErrorString("Cannot clean the cache '" + name + "' while files in it are in use.");
        return false;
    }
    // Placed after the refusals, so a refused call leaves the indices alone, and before the
    // deletion, so that they do not describe a folder already gone.
    GetGlobalCachingManager().Dispose();
    return DeleteFileOrDirectory(folder);
}

std::string CachingManager::GetTempFolder()
{
    const std::string root = GetCacheRoot();
    if (root.empty())
        return std::string();
    VektuGUID guid;
    guid.Init();
    const std::string folder =
        AppendPathName(AppendPathName(root, kTempFolderName), GUIDToString(guid));
    return CreateDirectoryRecursive(folder) ? folder : std::string();
}

bool CachingManager::OpenTempFolderLock(const std::string& folder, File& lockFile)
{
    const std::string path = AppendPathName(folder, cacheinfo::kLockFileName);
    if (!lockFile.Open(path, File::kWritePermission, File::kSilentReturnOnOpenFail))
        return false;
    // On success the file stays open in the caller's hands, since closing it gives up the lock. On
    // failure it is closed below, so that lockFile is not left open without a lock.
    if (lockFile.Lock(File::kExclusive, false))
        return true;
    lockFile.Close();
    return false;
}

void CachingManager::ClearTempFolder()
{
    const std::string root = GetCacheRoot();
    if (root.empty())
        return;
    std::set<std::string> entries;
    GetFolderContentsAtPath(AppendPathName(root, kTempFolderName), entries);
    for (const std::string& entry : entries)
    {
        // A lock ends with the process that held it, so after a crash "__lock" still exists but is
        // no longer in use, and the folder can go.
        const bool writerRuns = IsFileCreated(AppendPathName(entry, cacheinfo::kLockFileName)) &&
                                IsFileOrDirectoryInUse(entry);
        if (!writerRuns)
            DeleteFileOrDirectory(entry);
    }
}

bool CachingManager::ReadInfoFile(const std::string& folder, time_t* time,
                                  std::vector<std::string>* names)
{
    std::string text;
    return !folder.empty() &&
           cacheinfo::ReadInfoText(AppendPathName(folder, cacheinfo::kInfoFileName), &text) &&
           cacheinfo::ParseBundleInfo(text, time, names);
}

size_t CachingManager::WriteInfoFile(const std::string& folder,
                                     const std::vector<std::string>& names, time_t time)
{
    const std::string text = cacheinfo::FormatBundleInfo(names, time);
    // A valid text has at least its three number lines, so an empty one means a refused name. For
    // one file "a" and time 100 the lines are "-1", "100", "1" and "a", and the result is 11
    // bytes.
    if (folder.empty() || text.empty())
        return 0;
    const std::string path = AppendPathName(folder, cacheinfo::kInfoFileName);
    return platform::WriteFileAtomically(path, text) ? text.size() : 0;
}

size_t CachingManager::WriteInfoFile(const std::string& folder,
                                     const std::vector<std::string>& names)
{
    return WriteInfoFile(folder, names, time(nullptr));
}

std::string CachingManager::GetCacheRoot()
{
    const std::string library = iphone::GetLibraryDirectory();
    return library.empty() ? std::string() : AppendPathName(library, kCacheFolderName);
}

void CachingManager::SetCurrentCache(const std::string& name, int64_t maximum)
{
    // References obtained from GetCurrentCache end here. The name is still read afterwards, so it
    // must not be a string that the old cache owns.
    VEKTU_DELETE(m_CurrentCache, kMemFile);
    m_CurrentCache = VEKTU_NEW(Cache, kMemFile)(name);
    // A cache in use keeps its folder alive: its expiration counts from the last time it was
    // made current. The write happens only where the folder exists already.
    m_CurrentCache->WriteCacheInfoFile(true);
    m_CurrentCache->SetMaximumDiskSpaceAvailable(maximum);
    m_CurrentCache->ReadCacheIndex(name, true);
}

void CachingManager::Reset()
{
    Dispose();
    SetCurrentCache(kDefaultCacheName, std::numeric_limits<int64_t>::max());
    ClearTempFolder();
    m_Enabled = true;
}

void CachingManager::Dispose()
{
    GetGlobalCachingManager().Dispose();
    VEKTU_DELETE(m_CurrentCache, kMemFile);
    // Cleared so that the delete in SetCurrentCache, or a second Dispose, does not free the cache
    // twice.
    m_CurrentCache = nullptr;
}

CachingManager& GetCachingManager()
{
    if (gCachingManager == nullptr)
        gCachingManager = VEKTU_NEW(CachingManager, kMemFile)();
    return *gCachingManager;
}

void ReleaseCachingManager()
{
    if (gCachingManager != nullptr)
    {
        // The destructor still calls GetGlobalCachingManager through Dispose, so the global
        // manager is released after this, not before.
        VEKTU_DELETE(gCachingManager, kMemFile);
        gCachingManager = nullptr;
    }
    ReleaseGlobalCachingManager();
}
