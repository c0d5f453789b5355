#include "Runtime/Camera/DumbMemoryBlock.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>

namespace
{
const size_t kBlockAlignment = 16;
}

DumbMemoryBlock::~DumbMemoryBlock()
{
    if (m_Data != nullptr)
        VEKTU_FREE(kMemPoolAlloc, m_Data);
}

void* DumbMemoryBlock::Allocate(size_t n)
{
    if (m_Used + n > m_Capacity)
    {
        m_Capacity = std::max(m_Capacity * 2, m_Used * 2 + n);
        m_Data = static_cast<unsigned char*>(
            VEKTU_REALLOC_ALIGNED(kMemPoolAlloc, m_Data, m_Capacity, kBlockAlignment));
    }
    void* allocated = m_Data + m_Used;
    m_Used += n;
    return allocated;
}
