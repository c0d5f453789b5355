#pragma once

#include "Runtime/Allocator/BaseAllocator.h"

#include <cstdint>

// A last-in-first-out allocator over one fixed block: a thread's temporary memory. Allocations may
// be freed out of order; such a one is only marked until everything above it is freed too. An
// allocation that does not fit in the rest of the block comes from the heap under
// kMemTempOverflow, and so does every allocation after it until it is freed. Alignments are
// powers of two of at least 8 (the header holds 64-bit words). Used by its own thread only, so it
// takes no lock.
class StackAllocator : public BaseAllocator
{
public:
    // The header before every allocation's data.
    struct Header
    {
        // Bit 0: freed out of order; bits 1-63: the size.
        uint64_t sizeAndFreed;
        // The data pointer of the allocation below this one (the chain that forms the stack).
        char* previous;
        // Where this allocation's memory begins: for one outside the block, the pointer to free.
        char* begin;
    };

    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override;
    // True for any pointer into the block and for the live allocations outside it.
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetProfilerHeader(const void* ptr) const override;

    // The data pointer of the most recent live allocation, or null.
    const void* GetLastAllocation() const { return m_LastAlloc; }
    // Where the next allocation would begin before alignment.
    const char* GetFreePointer() const;
    const char* GetBlock() const { return m_Block; }

private:
    static Header* HeaderOf(const void* ptr);
    static size_t GetSize(const Header* header) { return header->sizeAndFreed >> 1; }
    static bool IsFreed(const Header* header) { return (header->sizeAndFreed & 1) != 0; }
    bool InBlock(const void* ptr) const;
    // Bytes of the block from an address to its end (0 outside the block).
    size_t BytesLeftFrom(uintptr_t address) const;
    // Pops the last allocation and every freed one under it.
    void PopFreedAllocations();
    void* ReallocateOutsideBlock(char* ptr, size_t size, size_t alignment);
    // Points the allocation above old at its moved twin.
    void RelinkMovedAllocation(const char* old, char* moved);

    char* m_Block;
    size_t m_BlockSize;
    char* m_LastAlloc;
};
