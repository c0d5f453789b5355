#pragma once

#include "Runtime/Allocator/MemLabelId.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Serialize/CacheWriterBase.h"

#include <vector>

// A block store that writes into a list of separately allocated 256-byte blocks (16-byte
// aligned, under the writer's label): the in-memory stream of cloning, read back through a
// MemoryCacherReadBlocks over GetCacheBlocks(). Locking a block grows the list to hold it;
// completing keeps exactly length / 256 + 1 blocks, so every position up to the length lies in a
// block. The blocks are reused when the writer writes again from position 0.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemLabelId label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    bool CompleteWriting(size_t size) override;
    void LockCacheBlock(int block, unsigned char** start, unsigned char** end) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_FileLength; }

    // The block list, or null when there is none.
    unsigned char** GetCacheBlocks() { return m_Blocks.empty() ? nullptr : m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    // Frees the blocks from the last down to index count, or allocates new ones up to count.
    void ResizeBlocks(size_t count);

    size_t m_FileLength;
    int m_LockCount;
    MemLabelId m_Label;
    std::vector<unsigned char*, stl_allocator<unsigned char*, kMemFile>> m_Blocks;
};
