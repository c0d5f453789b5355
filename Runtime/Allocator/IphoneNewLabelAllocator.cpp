#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>

namespace
{
const int kSystemAlignment = alignof(std::max_align_t);
} // namespace

IphoneNewLabelAllocator::IphoneNewLabelAllocator()
    : BaseAllocator("IOS new_delete")
{
}

void* IphoneNewLabelAllocator::AllocateFromSystem(size_t size, int align)
{
    if (align <= kSystemAlignment)
        return malloc(size);
    void* ptr = nullptr;
    if (posix_memalign(&ptr, static_cast<size_t>(align), size) != 0)
        return nullptr;
    return ptr;
}

// A block the tree could not record (no memory for a node) is still handed out: when it is
// freed, no allocator claims it and the memory manager gives it back to the system heap.
void* IphoneNewLabelAllocator::Allocate(size_t size, int align)
{
    void* ptr = AllocateFromSystem(size, align);
    if (ptr != nullptr)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_PageTree.Insert(ptr);
    }
    return ptr;
}

// The lock is held across the system call: were it released, the system could hand the old
// address to another thread, whose record this one would then remove.
void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (align > kSystemAlignment)
        return MoveToNewAllocation(ptr, malloc_usable_size(ptr), size, align);
    std::lock_guard<std::mutex> lock(m_Lock);
    m_PageTree.Remove(ptr);
    // A size of 0 would free the block and answer null, which callers take for a failure.
    void* moved = realloc(ptr, std::max<size_t>(size, 1));
    m_PageTree.Insert(moved != nullptr ? moved : ptr);
    return moved;
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_PageTree.Remove(ptr))
            return false;
    }
    free(ptr);
    return true;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool IphoneNewLabelAllocator::Contains(const void* ptr) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_PageTree.Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr) const
{
    return Contains(ptr) ? malloc_usable_size(const_cast<void*>(ptr)) : 0;
}
