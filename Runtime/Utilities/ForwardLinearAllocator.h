#pragma once

#include "Runtime/Allocator/MemLabelId.h"

#include <cstddef>
#include <vector>

// Hands out memory forwards over a list of blocks and frees it all at once: for the short-lived
// values of one call. A block holds at least kMinimumBlockSize bytes; a larger request gets a
// block of its own size.
class ForwardLinearAllocator
{
public:
    static constexpr size_t kMinimumBlockSize = 1024;

    explicit ForwardLinearAllocator(MemLabelId label);
    ~ForwardLinearAllocator();
    ForwardLinearAllocator(const ForwardLinearAllocator&) = delete;
    ForwardLinearAllocator& operator=(const ForwardLinearAllocator&) = delete;

    // Zeroed memory; alignment is a power of two up to the blocks' own.
    void* Allocate(size_t size, size_t alignment);
    void ReleaseAll();

private:
    struct Block
    {
        char* memory;
        size_t size;
    };

    MemLabelId m_Label;
    std::vector<Block> m_Blocks;
    size_t m_Used;
};
