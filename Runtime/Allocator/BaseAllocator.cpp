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
    memcpy(moved, ptr, std::min(oldSize, size));
    Deallocate(ptr);
    return moved;
}

size_t BaseAllocator::GetAllocatorSizeTotalUsed() const
{
    return m_TotalAllocatedBytes.load() + m_BookKeepingMemoryUsage.load();
}

void BaseAllocator::GetFreeBlockCount(int*, int) {}

void BaseAllocator::GetUsedBlockCount(int*, int) {}

// Writers are serialised by the allocator, so a plain load and store suffices: no locked
// instruction on the allocation path, and readers never see a torn value.
void BaseAllocator::Add(std::atomic<size_t>& counter, size_t value)
{
    counter.store(counter.load(std::memory_order_relaxed) + value, std::memory_order_relaxed);
}

void BaseAllocator::Subtract(std::atomic<size_t>& counter, size_t value)
{
    counter.store(counter.load(std::memory_order_relaxed) - value, std::memory_order_relaxed);
}

void BaseAllocator::RegisterAllocationData(size_t size, size_t overhead)
{
    Add(m_TotalAllocatedBytes, size);
    Add(m_BookKeepingMemoryUsage, overhead);
    const size_t allocated = m_TotalAllocatedBytes.load(std::memory_order_relaxed);
    if (allocated > m_PeakAllocatedBytes.load(std::memory_order_relaxed))
        m_PeakAllocatedBytes.store(allocated, std::memory_order_relaxed);
    Add(m_NumAllocations, 1);
}

void BaseAllocator::RegisterDeallocationData(size_t size, size_t overhead)
{
    Subtract(m_TotalAllocatedBytes, size);
    Subtract(m_BookKeepingMemoryUsage, overhead);
    Subtract(m_NumAllocations, 1);
}

void BaseAllocator::AddBookKeeping(ptrdiff_t bytes)
{
    Add(m_BookKeepingMemoryUsage, static_cast<size_t>(bytes));
}
