#include "Runtime/Allocator/MemoryManager.h"

// The labelled allocators and the per-thread temporary stack allocators are not built yet: until
// they are, threads have no temporary allocator of their own.
void MemoryManager::ThreadInitialize(size_t) {}

void MemoryManager::ThreadCleanup() {}

MemoryManager& GetMemoryManager()
{
    static MemoryManager manager;
    return manager;
}
