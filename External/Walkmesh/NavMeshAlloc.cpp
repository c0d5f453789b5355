/*
 * Sends the library's memory requests through two replaceable hook pointers, which start out on
 * the engine allocator.
 */
#include "External/Walkmesh/NavMeshAlloc.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
const int kNavigationAlignment = 4;

void* DefaultAlloc(size_t size, wmAllocHint)
{
    return malloc_internal(size, kNavigationAlignment, kMemNavigation,
                           kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void DefaultFree(void* pointer)
{
    free_alloc_internal(pointer, kMemNavigation);
}

wmAllocFunc* gAllocFunc = DefaultAlloc;
wmFreeFunc* gFreeFunc = DefaultFree;
} // namespace

void wmAllocSetCustom(wmAllocFunc* allocFunc, wmFreeFunc* freeFunc)
{
    // Each null hook falls back on its own. Blocks are freed by whichever hook is current, so
    // exchange the pair while no block is outstanding.
    gAllocFunc = allocFunc != nullptr ? allocFunc : DefaultAlloc;
    gFreeFunc = freeFunc != nullptr ? freeFunc : DefaultFree;
}

void* wmAlloc(size_t size, wmAllocHint hint)
{
    return gAllocFunc(size, hint);
}

void wmFree(void* pointer)
{
    if (pointer != nullptr)
        gFreeFunc(pointer);
}

void wmDumpAlloc() {}
