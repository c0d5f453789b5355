/*
 * Carves allocations upwards from one block and chains them downwards through the headers in front
 * of their data. The top of the stack, m_LastAlloc, is the main state: the free pointer is
 * computed from it, so popping an allocation is enough to reclaim its space in the block.
 * Allocations that do not fit use heap memory but join the same chain, and each header records
 * where that memory begins. Reallocate resizes in place at the top of the block, resizes heap
 * memory, or moves the data to a new allocation.
 */
#include "Runtime/Allocator/StackAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
const size_t kHeaderSize = sizeof(StackAllocator::Header);

// Rounds up to a power of two, starting from the header's own alignment: 20 becomes 32, while 0
// and negative values give 8.
size_t NormalizeAlignment(int align)
{
    size_t alignment = alignof(StackAllocator::Header);
    while (alignment < static_cast<size_t>(std::max(align, 1)))
        alignment <<= 1;
    return alignment;
}

// The mask works only for powers of two: 132 with alignment 16 gives 144.
uintptr_t RoundUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
}

size_t GetHeaderSpace(size_t alignment)
{
    return RoundUp(kHeaderSize, alignment);
}
} // namespace

// If the block cannot be had, its size is 0, InBlock is false for every address and all
// allocations go to the heap.
StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name)
    , m_Block(static_cast<char*>(MemoryManager::LowLevelAllocate(blockSize)))
    , m_BlockSize(m_Block != nullptr ? blockSize : 0)
    , m_LastAlloc(nullptr)
{
    SetReservedSizeTotal(m_BlockSize);
}

StackAllocator::~StackAllocator()
{
    MemoryManager::LowLevelFree(m_Block);
}

StackAllocator::Header* StackAllocator::HeaderOf(const void* ptr)
{
    return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) -
                                     kHeaderSize);
}

bool StackAllocator::InBlock(const void* ptr) const
{
    const char* address = static_cast<const char*>(ptr);
    return address >= m_Block && address < m_Block + m_BlockSize;
}

size_t StackAllocator::BytesLeftFrom(uintptr_t address) const
{
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
    if (address < reinterpret_cast<uintptr_t>(m_Block) || address >= end)
        return 0;
    return end - address;
}

// With a heap allocation on top, this points past that one's data; a pointer outside the block
// makes Allocate use the heap again.
const char* StackAllocator::GetFreePointer() const
{
    if (m_LastAlloc == nullptr)
        return m_Block;
    return m_LastAlloc + GetSize(HeaderOf(m_LastAlloc));
}

void* StackAllocator::Allocate(size_t size, int align)
{
    const size_t alignment = NormalizeAlignment(align);
    const size_t headerSpace = GetHeaderSpace(alignment);
    // Keeps the sums below from wrapping and leaves the size room for the shift that makes way for
    // the freed bit.
    if (size > (SIZE_MAX >> 2) - headerSpace - alignment)
        return nullptr;
    // The header space is a multiple of the alignment, so an aligned start gives aligned data. For
    // size 100, alignment 16 and an aligned block with its free pointer at offset 40: header space
    // 32, total 144, start 48, data 80, header at 56, next free pointer 180.
    const size_t total = RoundUp(size + headerSpace, alignment);
    char* start =
        reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(GetFreePointer()), alignment));
    // An exact fit goes to the heap as well. Otherwise an allocation of size 0 could have its data
    // pointer at the block's end, where InBlock would take it for heap memory.
    if (!InBlock(start) || total >= BytesLeftFrom(reinterpret_cast<uintptr_t>(start)))
    {
        start = static_cast<char*>(
            VEKTU_MALLOC_ALIGNED(kMemTempOverflow, total, static_cast<int>(alignment)));
        if (start == nullptr)
            return nullptr;
    }
    char* data = start + headerSpace;
    Header* header = HeaderOf(data);
    header->sizeAndFreed = static_cast<uint64_t>(size) << 1;
    header->previous = m_LastAlloc;
    header->begin = start;
    m_LastAlloc = data;
    RegisterAllocationData(size, kHeaderSize);
    return data;
}

void StackAllocator::PopFreedAllocations()
{
    // Needs a non-empty stack. With A, B and C stacked and B already freed, freeing C pops C and
    // then B, and stops at A.
    do
    {
        char* popped = m_LastAlloc;
        const Header* header = HeaderOf(popped);
        // Read before the free below, since the header lies in the memory being freed.
        m_LastAlloc = header->previous;
        if (!InBlock(popped))
            VEKTU_FREE(kMemTempOverflow, header->begin);
    } while (m_LastAlloc != nullptr && IsFreed(HeaderOf(m_LastAlloc)));
}

void StackAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    Header* header = HeaderOf(ptr);
    // An allocation that is only marked has already been taken out of the totals, so it is not
    // counted again.
    if (!IsFreed(header))
        RegisterDeallocationData(GetSize(header), kHeaderSize);
    if (ptr != m_LastAlloc)
    {
        header->sizeAndFreed |= 1;
        return;
    }
    PopFreedAllocations();
}

// The chain links only downwards, so the allocation above is found by walking from the top. The
// old pointer is only compared, not read, because its memory may be gone by now.
void StackAllocator::RelinkMovedAllocation(const char* old, char* moved)
{
    for (char* above = m_LastAlloc; above != nullptr; above = HeaderOf(above)->previous)
    {
        Header* header = HeaderOf(above);
        if (header->previous == old)
        {
            header->previous = moved;
            return;
        }
    }
    DebugStringToFile("Allocation no found in temp allocation list", 0, __FILE__, __LINE__,
                      kFatalErrorMode);
}

void* StackAllocator::ReallocateOutsideBlock(char* ptr, size_t size, size_t alignment)
{
    Header* header = HeaderOf(ptr);
    const size_t headerSpace = GetHeaderSpace(alignment);
    // Taken before the resize, after which the old header may no longer be readable.
    const size_t oldSize = GetSize(header);
    const size_t total = RoundUp(size + headerSpace, alignment);
    char* begin = static_cast<char*>(
        VEKTU_REALLOC_ALIGNED(kMemTempOverflow, header->begin, total, static_cast<int>(alignment)));
    // On failure the chain and the totals are as they were.
    if (begin == nullptr)
        return nullptr;
    char* moved = begin + headerSpace;
    header = HeaderOf(moved);
    // The previous link moved along with the header's bytes; only the size and the beginning have
    // to be rewritten.
    header->sizeAndFreed = static_cast<uint64_t>(size) << 1;
    header->begin = begin;
    RegisterDeallocationData(oldSize, kHeaderSize);
    RegisterAllocationData(size, kHeaderSize);
    if (m_LastAlloc == ptr)
        m_LastAlloc = moved;
    else if (moved != ptr)
        RelinkMovedAllocation(ptr, moved);
    return moved;
}

void* StackAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    char* data = static_cast<char*>(ptr);
    Header* header = HeaderOf(data);
    const size_t alignment = NormalizeAlignment(align);
    const size_t oldSize = GetSize(header);
    const bool aligned = reinterpret_cast<uintptr_t>(data) % alignment == 0;
    if (data == m_LastAlloc && InBlock(data) && aligned)
    {
        // At data offset 80 with old size 100, alignment 16 and an aligned block of 1024 bytes,
        // the rounded free pointer is 192 and 832 bytes are left. Sizes below 932 therefore stay
        // in place, ending before the block does.
        const uintptr_t freePointer =
            RoundUp(reinterpret_cast<uintptr_t>(data) + oldSize, alignment);
        if (size < oldSize + BytesLeftFrom(freePointer))
        {
            RegisterDeallocationData(oldSize, kHeaderSize);
            RegisterAllocationData(size, kHeaderSize);
            header->sizeAndFreed = static_cast<uint64_t>(size) << 1;
            return data;
        }
    }
    // Resizing heap memory keeps the data at its offset, which only fits the same header space.
    const bool sameHeaderSpace =
        static_cast<size_t>(data - header->begin) == GetHeaderSpace(alignment);
    // Heap data with 32 bytes ahead of it can be resized for alignment 16 or 32, but not for 8,
    // which needs 24, or 64, which needs 64. Allocations in the block that could not be resized in
    // place always move.
    if (InBlock(data) || !sameHeaderSpace)
        return MoveToNewAllocation(data, oldSize, size, align);
    return ReallocateOutsideBlock(data, size, alignment);
}

bool StackAllocator::Contains(const void* ptr) const
{
    // With an empty stack, even a pointer into the block gets false.
    if (m_LastAlloc == nullptr)
        return false;
    if (InBlock(ptr))
        return true;
    // Heap allocations lie above those in the block, so the walk can stop at the first one inside
    // it. Outside the block only an exact data pointer matches, not one into the middle of an
    // allocation.
    for (const char* allocation = m_LastAlloc; allocation != nullptr && !InBlock(allocation);
         allocation = HeaderOf(allocation)->previous)
    {
        if (allocation == ptr)
            return true;
    }
    return false;
}

// Gives the size asked for, without header or rounding. The pointer must be an allocation's data
// pointer, as the bytes before it are read as a header.
size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    return GetSize(HeaderOf(ptr));
}

void* StackAllocator::GetProfilerHeader(const void* ptr) const
{
    return HeaderOf(ptr);
}
