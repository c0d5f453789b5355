/*
 * Payload chunks become files in a locked temporary folder, which is renamed into the cache at the
 * end. The order of calls is AddEntry for the directory's entries, ReserveSpace, Write for the
 * chunks in payload order, then MoveIntoCache. Write keeps its place in m_NextEntry and in the one
 * open file between calls, so it needs the same list each time and chunks without gaps. Until the
 * move succeeds, the destructor still owns the folder and deletes it.
 */
#include "PlatformDependent/CommonWebPlugin/DiskCacheFileWriter.h"

#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CacheInfoFile.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cstdio>

const char* const DiskCacheFileWriter::kWriteError = "Couldn't write to cache file!";
const char* const DiskCacheFileWriter::kNotEnoughSpaceError =
    "Not enough space in cache to write file.";

// m_TemporaryFolder is set only once the lock is held. A folder that cannot be locked is deleted
// at once and the member stays empty, which IsOpen reports as a failed start.
DiskCacheFileWriter::DiskCacheFileWriter(const std::string& url, int version)
    : m_URL(url)
    , m_Version(version)
{
    const std::string folder = CachingManager::GetTempFolder();
    if (folder.empty())
        return;
    if (CachingManager::OpenTempFolderLock(folder, m_LockFile))
        m_TemporaryFolder = folder;
    else
        DeleteFileOrDirectory(folder);
}

DiskCacheFileWriter::~DiskCacheFileWriter()
{
    // The open entry and the lock file lie inside the folder, so both are closed before it is
    // deleted.
    CloseFiles();
    if (IsOpen())
        DeleteFileOrDirectory(m_TemporaryFolder);
}

void DiskCacheFileWriter::CloseFiles()
{
    if (m_File.IsOpen())
        m_File.Close();
    m_FileName.clear();
    if (m_LockFile.IsOpen())
        m_LockFile.Close();
}

bool DiskCacheFileWriter::AddEntry(const std::string& name, int offset, int end,
                                   FileStream::Files* files)
{
    // The name is inserted last, so an entry refused for its name or offset leaves m_Names
    // unchanged. After an entry [100, 250), offset 250 is accepted and 249 is refused.
    if (!cacheinfo::IsSafeEntryName(name) || offset < m_LastEnd || !m_Names.insert(name).second)
        return false;
    m_LastEnd = end;
    files->push_back(FileStream::Data{name, end, nullptr, offset});
    return true;
}

bool DiskCacheFileWriter::ReserveSpace(int totalSize)
{
    CachingManager& caching = GetCachingManager();
    // Old bundles are freed only when the space already free is too small.
    return totalSize <= caching.GetCachingDiskSpaceFree() ||
           caching.GetCurrentCache().FreeSpace(totalSize);
}

bool DiskCacheFileWriter::Write(const FileStream::Files& files, int position,
                                const unsigned char* data, int length, std::string* error)
{
    const int end = position + length;
    while (m_NextEntry < files.size())
    {
        const FileStream::Data& entry = files[m_NextEntry];
        // An empty entry is made when the bytes reach its offset.
        const bool empty = entry.offset == entry.end;
        // Entries are in offset order, so the first one beyond this chunk ends the pass, and the
        // next call resumes at it. With a chunk ending at 500, a filled entry at 500 waits, while
        // an empty one at 500 is created now.
        if (entry.offset > end || (entry.offset == end && !empty))
            return true;
        bool complete = false;
        if (!WriteEntry(entry, position, data, length, &complete, error))
            return false;
        if (!complete)
            return true;
        ++m_NextEntry;
    }
    return true;
}

bool DiskCacheFileWriter::WriteEntry(const FileStream::Data& entry, int position,
                                     const unsigned char* data, int length, bool* complete,
                                     std::string* error)
{
    // An entry that spans several chunks finds its file still open from the call before.
    if (m_FileName.empty())
    {
        if (!m_File.Open(AppendPathName(m_TemporaryFolder, entry.name), File::kWritePermission,
                         File::kSilentReturnOnOpenFail))
        {
            *error = kWriteError;
            return false;
        }
        m_FileName = entry.name;
    }
    // The overlap of entry and chunk. For entry [100, 300) and a chunk of 100 bytes at 80, from is
    // 100 and to is 180: 80 bytes go from data + 20 to file offset 0. The next chunk, at 180,
    // continues at file offset 80.
    const int from = std::max(entry.offset, position);
    const int to = std::min(entry.end, position + length);
    if (from < to)
    {
        if (!m_File.Write(from - entry.offset, data + (from - position),
                          static_cast<size_t>(to - from)))
        {
            *error = kWriteError;
            return false;
        }
        m_BytesWritten += to - from;
    }
    *complete = entry.end <= position + length;
    if (*complete)
    {
        m_File.Close();
        m_FileName.clear();
    }
    return true;
}

bool DiskCacheFileWriter::MoveIntoCache(const FileStream::Files& files, std::string* error)
{
    Cache& cache = GetCachingManager().GetCurrentCache();
    if (cache.GetFolder("", true).empty())
    {
        *error = "Couldn't move cache data into place.";
        return false;
    }
    std::vector<std::string> names;
    for (const FileStream::Data& file : files)
        names.push_back(file.name);
    // Written before the rename, so the bundle folder appears in the cache with its file list
    // already inside.
    const size_t infoSize = CachingManager::WriteInfoFile(m_TemporaryFolder, names);
    if (infoSize == 0)
    {
        *error = "Couldn't write cache header file.";
        return false;
    }
    m_BytesWritten += static_cast<int>(infoSize);

    // A cached bundle that is in use stays, as the cache never deletes what is in use.
    const std::string destination = cache.GetFolder(Cache::URLToPath(m_URL, m_Version), false);
    const bool exists = IsDirectoryCreated(destination) || IsFileCreated(destination);
    if (exists && (IsFileOrDirectoryInUse(destination) || !DeleteFileOrDirectory(destination)))
    {
        *error = "Couldn't remove existing cached file.";
        return false;
    }
    // The lock file is closed and then removed, so the renamed folder does not arrive in the cache
    // still marked as in use.
    CloseFiles();
    DeleteFileOrDirectory(AppendPathName(m_TemporaryFolder, cacheinfo::kLockFileName));
    if (rename(m_TemporaryFolder.c_str(), destination.c_str()) != 0)
    {
        *error = "Couldn't move cache data into place.";
        return false;
    }
    // The folder now belongs to the cache; the empty name keeps the destructor from deleting
    // anything.
    m_TemporaryFolder.clear();

    GetCachingManager().SetNoBackupFlag(m_URL, m_Version);
    printf_console("%s cached to %s\n", m_URL.c_str(), destination.c_str());
    cache.AddToCache(destination, static_cast<uint64_t>(m_BytesWritten));
    return true;
}
