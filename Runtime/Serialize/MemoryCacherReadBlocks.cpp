/*
 * Presents a list of memory blocks as a readable store without copying on lock.
 */
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

#include <algorithm>

MemoryCacherReadBlocks::MemoryCacherReadBlocks(unsigned char** blocks, size_t length,
                                               size_t blockSize)
    : m_Blocks(blocks)
    , m_Length(length)
    , m_BlockSize(blockSize)
{
}

void MemoryCacherReadBlocks::DirectRead(void* data, size_t position, size_t size)
{
    ReadFileCache(*this, data, position, size);
}

void MemoryCacherReadBlocks::LockCacheBlock(int block, unsigned char** start, unsigned char** end)
{
    const size_t position = static_cast<size_t>(block) * m_BlockSize;
    // Position 0 is let through even when the length is 0, so empty content yields its first block
    // with start equal to end. Any other block that begins at or past the end gives null pointers.
    if (m_Blocks == nullptr || (position >= m_Length && position != 0))
    {
        *start = *end = nullptr;
        return;
    }
    *start = m_Blocks[block];
    *end = *start + std::min(m_Length - std::min(position, m_Length), m_BlockSize);
}

void* MemoryCacherReadBlocks::GetAddressOfMemory()
{
    return m_Blocks != nullptr ? m_Blocks[0] : nullptr;
}
