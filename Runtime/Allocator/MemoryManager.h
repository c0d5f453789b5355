#pragma once

#include <cstddef>

// The memory manager: maps memory labels to allocators and gives every engine thread its own
// temporary stack allocator.
class MemoryManager
{
public:
    // Gives the calling thread a temporary stack allocator of the given size, unless it has one.
    void ThreadInitialize(size_t size);
    // Detaches and destroys the calling thread's temporary stack allocator.
    void ThreadCleanup();
};

MemoryManager& GetMemoryManager();
