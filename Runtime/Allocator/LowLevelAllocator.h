#pragma once

#include "Runtime/Allocator/MemoryManager.h"

#include <cstdlib>

// The system-heap layer under the default allocators: every block carries a 16-byte prefix whose
// first word holds the requested size. Chunks for small blocks come straight from the system heap,
// aligned to their size.
struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return MemoryManager::LowLevelAllocate(size); }
    static void* Realloc(void* ptr, size_t size)
    {
        return MemoryManager::LowLevelReallocate(ptr, size);
    }
    static void Free(void* ptr) { MemoryManager::LowLevelFree(ptr); }

    static void* AllocateChunk(size_t size)
    {
        void* chunk = nullptr;
        return posix_memalign(&chunk, size, size) == 0 ? chunk : nullptr;
    }
    static void FreeChunk(void* chunk) { free(chunk); }
};
