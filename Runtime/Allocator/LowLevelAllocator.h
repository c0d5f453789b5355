#pragma once

#include "Runtime/Allocator/MemoryManager.h"

// The system-heap layer under the default allocators: every block carries a 16-byte prefix whose
// first word holds the requested size.
struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return MemoryManager::LowLevelAllocate(size); }
    static void* Realloc(void* ptr, size_t size)
    {
        return MemoryManager::LowLevelReallocate(ptr, size);
    }
    static void Free(void* ptr) { MemoryManager::LowLevelFree(ptr); }
};
