/*
 * Hands out pointers into a growing byte array as write blocks.
 */
#include "Runtime/Serialize/MemoryCacheWriter.h"

MemoryCacheWriter::MemoryCacheWriter(dynamic_array<unsigned char>& data)
    : m_Data(data)
    , m_LockCount(0)
{
}

bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Data.resize_uninitialized(size);
    m_Data.shrink_to_fit();
    return true;
}

void MemoryCacheWriter::LockCacheBlock(int block, unsigned char** start, unsigned char** end)
{
    ++m_LockCount;
    // Locking block 2 needs (2 + 1) * 256 = 768 bytes. Growing may move the array, so pointers
    // from earlier locks must not be used afterwards.
    const size_t needed = (static_cast<size_t>(block) + 1) * kBlockSize;
    if (m_Data.size() < needed)
        m_Data.resize_uninitialized(needed, true);
    *start = m_Data.data() + static_cast<size_t>(block) * kBlockSize;
    *end = *start + kBlockSize;
}
