/*
 * Supplies defaults for concrete allocators: freeing after an ownership test, moving a block by
 * copy, and summing the counters.
 */
#include "Runtime/Allocator/BaseAllocator.h"

#include <algorithm>
#include <cstring>

namespace
{
// Identifiers are unique per allocator; the first one made gets 16.
std::atomic<int> gNextAllocatorIdentifier{16};
} // namespace

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name)
    , m_AllocatorIdentifier(gNextAllocatorIdentifier.fetch_add(1))
{
}

void* BaseAllocator::Reallocate(void*, size_t, int)
{
    return nullptr;
}

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void* BaseAllocator::MoveToNewAllocation(void* ptr, size_t oldSize, size_t size, int align)
{
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    // Shrinking 100 bytes to 40 copies 40; growing 40 to 100 also copies 40, leaving the other 60
    // unwritten here.
    memcpy(moved, ptr, std::min(oldSize, size));
    Deallocate(ptr);
    return moved;
}

size_t BaseAllocator::GetAllocatorSizeTotalUsed() const
{
    // Two separate loads, so a concurrent reader may pair one counter's new value with the other's
    // old.
    return m_TotalAllocatedBytes.load() + m_BookKeepingMemoryUsage.load();
}

void BaseAllocator::GetFreeBlockCount(int*, int) {}

void BaseAllocator::GetUsedBlockCount(int*, int) {}
