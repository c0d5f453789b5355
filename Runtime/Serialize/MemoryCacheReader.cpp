/*
 * Reads from a byte array either by copying or by handing out pointers into it, so a locked block
 * needs no buffer of its own.
 */
#include "Runtime/Serialize/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

MemoryCacheReader::MemoryCacheReader(const dynamic_array<unsigned char>& data)
    : m_Data(data)
    , m_LockCount(0)
{
}

void MemoryCacheReader::DirectRead(void* data, size_t position, size_t size)
{
    // Past the end nothing is available, and the rest of the request is zeroed: 10 bytes at
    // position 95 of a 100-byte array give 5 stored bytes and 5 zeros.
    const size_t available = position < m_Data.size() ? m_Data.size() - position : 0;
    const size_t count = std::min(size, available);
    if (count > 0)
        memcpy(data, m_Data.data() + position, count);
    if (count < size)
        memset(static_cast<unsigned char*>(data) + count, 0, size - count);
}

void MemoryCacheReader::LockCacheBlock(int block, unsigned char** start, unsigned char** end)
{
    ++m_LockCount;
    const size_t position = static_cast<size_t>(block) * kBlockSize;
    if (position >= m_Data.size())
    {
        *start = *end = nullptr;
        return;
    }
    // The reader never writes through the block.
    *start = const_cast<unsigned char*>(m_Data.data()) + position;
    *end = *start + std::min(m_Data.size() - position, kBlockSize);
}

void* MemoryCacheReader::GetAddressOfMemory()
{
    return const_cast<unsigned char*>(m_Data.data());
}
