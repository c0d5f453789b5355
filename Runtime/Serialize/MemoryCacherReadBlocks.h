#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"

#include <cstddef>

// A block store over content already in memory as a list of equal-sized blocks (a serialized
// file held in memory, or what cloning wrote into a block memory writer). The blocks are not
// owned; the list must hold every block that begins inside the content.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(unsigned char** blocks, size_t length, size_t blockSize);

    void DirectRead(void* data, size_t position, size_t size) override;
    void LockCacheBlock(int block, unsigned char** start, unsigned char** end) override;
    void UnlockCacheBlock(int) override {}
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "none"; }
    size_t GetFileLength() const override { return m_Length; }
    // The first block; the content lies in one piece only when it fits in one block.
    void* GetAddressOfMemory() override;

private:
    unsigned char** m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};
