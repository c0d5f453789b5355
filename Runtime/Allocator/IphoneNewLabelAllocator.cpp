#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <algorithm>
#include <malloc.h>

constinit IphoneNewLabelAllocator::LiveBlockMarks IphoneNewLabelAllocator::ms_LiveBlocks;

IphoneNewLabelAllocator::IphoneNewLabelAllocator()
    : BaseAllocator("IOS new_delete")
{
}

void* IphoneNewLabelAllocator::AllocateOverAligned(size_t size, int align)
{
    void* ptr = nullptr;
    if (posix_memalign(&ptr, static_cast<size_t>(align), size) != 0)
        return nullptr;
    return ptr;
}

// The old block is unmarked before the system call: once it returns, the system may already
// have handed the old address to another thread, whose mark this one must not touch.
void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (align > kSystemAlignment)
        return MoveToNewAllocation(ptr, malloc_usable_size(ptr), size, align);
    const bool marked = ms_LiveBlocks.Unmark(ptr);
    // A size of 0 would free the block and answer null, which callers take for a failure.
    void* moved = realloc(ptr, std::max<size_t>(size, 1));
    if (marked || moved != nullptr)
        ms_LiveBlocks.Mark(moved != nullptr ? moved : ptr);
    return moved;
}

bool IphoneNewLabelAllocator::Contains(const void* ptr) const
{
    return ms_LiveBlocks.IsMarked(ptr);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr) const
{
    return Contains(ptr) ? malloc_usable_size(const_cast<void*>(ptr)) : 0;
}
