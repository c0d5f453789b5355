/*
 * Frees and regrows the scratch block's storage in the pool allocator.
 */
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

void DumbMemoryBlock::Grow(size_t n)
{
    // With capacity 64, used 60 and n 100, 220 wins over 128.
    m_Capacity = std::max(m_Capacity * 2, m_Used * 2 + n);
    m_Data = static_cast<unsigned char*>(
        VEKTU_REALLOC_ALIGNED(kMemPoolAlloc, m_Data, m_Capacity, kBlockAlignment));
}
