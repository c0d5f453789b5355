#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/File/File.h"
#include "Runtime/Serialize/CacheReaderBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// The block store of a serialized file on disk: a small cache of blocks read from the file. At
// most maxBlocks unlocked blocks are kept; beyond that the least recently locked unlocked block
// is freed. Locked blocks are never freed, so while they are locked the cache may hold more.
// Bytes the file does not deliver read as zeros. The open file holds a shared lock, so it counts
// as in use (IsFileOrDirectoryInUse) until the store goes away.
class FileCacherRead : public CacheReaderBase
{
public:
    // A file that cannot be opened is reported; the store still exists and its reads fail.
    FileCacherRead(const std::string& path, size_t blockSize, size_t maxBlocks);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void DirectRead(void* data, size_t position, size_t size) override;
    void LockCacheBlock(int block, unsigned char** start, unsigned char** end) override;
    void UnlockCacheBlock(int block) override;
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_FileSize; }

    size_t GetCachedBlockCount() const { return m_Blocks.size(); }

private:
    struct CacheBlock
    {
        unsigned char* data;
        int index;
        int lockCount;
        uint32_t lastUse;
    };
    typedef std::map<int, CacheBlock, std::less<int>,
                     stl_allocator<std::pair<const int, CacheBlock>, kMemFile>>
        CacheBlocks;

    // The file's bytes that lie in the block.
    size_t ValidBytes(int block) const;
    // Reads at the position; what the file does not deliver is zeroed.
    void ReadFromFile(void* data, size_t position, size_t size);
    CacheBlock& LoadBlock(int block);
    void FreeOneBlock();

    CacheBlocks m_Blocks;
    size_t m_BlockSize;
    size_t m_MaxBlocks;
    size_t m_FileSize;
    uint32_t m_UseCounter;
    std::string m_Path;
    File m_File;
};
