#pragma once

#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "Runtime/File/File.h"

#include <set>
#include <string>

// The files of one download written into the bundle disk cache, for the disk-cache file
// streams: a new temporary folder below the cache root's "Temp", marked in use by its locked
// "__lock", receives one file per directory entry as the payload's bytes pass; at the end an
// "__info" file lists them and the folder is renamed to the URL's bundle folder in the current
// cache. Entries must come in ascending offset order without overlap and under names that stay
// inside the folder, so that every byte is written once, in one pass over each chunk. A writer
// destroyed before it moved its folder deletes the folder.
class DiskCacheFileWriter
{
public:
    static const char* const kWriteError;
    static const char* const kNotEnoughSpaceError;

    DiskCacheFileWriter(const std::string& url, int version);
    ~DiskCacheFileWriter();
    DiskCacheFileWriter(const DiskCacheFileWriter&) = delete;
    DiskCacheFileWriter& operator=(const DiskCacheFileWriter&) = delete;

    // The temporary folder exists and is locked.
    bool IsOpen() const { return !m_TemporaryFolder.empty(); }
    // Lists the entry when it may follow the entries before it; false refuses the directory.
    bool AddEntry(const std::string& name, int offset, int end, FileStream::Files* files);
    // Room for the payload in the current cache, freeing old bundles when needed.
    bool ReserveSpace(int totalSize);
    // Writes the payload bytes [position, position + length) into the entries they belong to;
    // false with the error text on failure.
    bool Write(const FileStream::Files& files, int position, const unsigned char* data, int length,
               std::string* error);
    // Writes "__info", replaces the bundle folder of the URL and version with the temporary
    // folder and indexes it; false with the error text on failure.
    bool MoveIntoCache(const FileStream::Files& files, std::string* error);

    const std::string& GetTemporaryFolder() const { return m_TemporaryFolder; }
    int GetBytesWritten() const { return m_BytesWritten; }

private:
    // Writes the entry's share of the chunk, opening its file first and closing it once its last
    // byte is written (complete).
    bool WriteEntry(const FileStream::Data& entry, int position, const unsigned char* data,
                    int length, bool* complete, std::string* error);
    void CloseFiles();

    File m_File;
    // Empty while no file is open.
    std::string m_FileName;
    File m_LockFile;
    std::string m_TemporaryFolder;
    std::string m_URL;
    int m_Version;
    int m_BytesWritten = 0;
    // The first entry not yet written completely.
    size_t m_NextEntry = 0;
    // Of the entries accepted.
    int m_LastEnd = 0;
    std::set<std::string> m_Names;
};
