#pragma once

#include "Runtime/Allocator/AddressMarks.h"
#include "Runtime/Allocator/BaseAllocator.h"

#include <cstdlib>

// The pass-through to the system heap behind plain operator new and delete. It keeps no counters.
// The system heap here cannot say whether a pointer is one of its blocks (asking it about any
// other pointer is undefined), so the allocator marks the data pointer of every block it hands
// out, one byte per 16 bytes of address (the system heap aligns every block to 16), and answers
// Contains from the marks without a lock. The system heap is one per process, and so are the
// marks: they live in static memory, ready before any constructor runs, and every instance of
// this allocator shares them. Alignments above the system heap's own are honoured. The
// allocation and free paths are defined here so that they inline into the global operator new
// and delete.
class IphoneNewLabelAllocator final : public BaseAllocator
{
public:
    IphoneNewLabelAllocator();

    void* Allocate(size_t size, int align) override { return AllocateMarked(size, align); }
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override { FreeMarked(ptr); }
    bool TryDeallocate(void* ptr) override { return FreeMarked(ptr); }
    bool Contains(const void* ptr) const override;
    // The usable size of the system block.
    size_t GetPtrSize(const void* ptr) const override;

    // Allocate and TryDeallocate, which need no instance: the marks are the process's. A block
    // that could not be marked (no memory for a leaf) is still handed out: when it is freed, no
    // allocator claims it and the memory manager gives it back to the system heap.
    static void* AllocateMarked(size_t size, int align)
    {
        void* ptr = align <= kSystemAlignment ? malloc(size) : AllocateOverAligned(size, align);
        if (ptr != nullptr)
            ms_LiveBlocks.Mark(ptr);
        return ptr;
    }
    static bool FreeMarked(void* ptr)
    {
        if (!ms_LiveBlocks.Unmark(ptr))
            return false;
        free(ptr);
        return true;
    }

private:
    static const int kSystemAlignment = alignof(std::max_align_t);

    static void* AllocateOverAligned(size_t size, int align);

    // A leaf covers 1 GiB of addresses with 64 MiB of marks.
    typedef AddressMarks<4, 30> LiveBlockMarks;
    static LiveBlockMarks ms_LiveBlocks;
};
