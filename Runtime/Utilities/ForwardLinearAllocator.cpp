/*
 * Serves requests by advancing an offset through the newest block, and adds a zeroed block when a
 * request does not fit.
 */
#include "Runtime/Utilities/ForwardLinearAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cstring>

ForwardLinearAllocator::ForwardLinearAllocator(MemLabelId label)
    : m_Label(label)
    , m_Used(0)
{
}

ForwardLinearAllocator::~ForwardLinearAllocator()
{
    ReleaseAll();
}

void* ForwardLinearAllocator::Allocate(size_t size, size_t alignment)
{
    if (!m_Blocks.empty())
    {
        // Rounds the offset up to the alignment: 5 used bytes and alignment 8 give 8.
        const size_t start = (m_Used + alignment - 1) & ~(alignment - 1);
        const Block& current = m_Blocks.back();
        if (start + size <= current.size)
        {
            m_Used = start + size;
            return current.memory + start;
        }
    }
    // A new block starts aligned, so its first request sits at offset 0; the previous block's tail
    // stays unused.
    const size_t blockSize = std::max(size, kMinimumBlockSize);
    char* memory = static_cast<char*>(VEKTU_MALLOC_ALIGNED(m_Label, blockSize, 16));
    std::memset(memory, 0, blockSize);
    m_Blocks.push_back({memory, blockSize});
    m_Used = size;
    return memory;
}

void ForwardLinearAllocator::ReleaseAll()
{
    for (const Block& block : m_Blocks)
        VEKTU_FREE(m_Label, block.memory);
    m_Blocks.clear();
    m_Used = 0;
}
