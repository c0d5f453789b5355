/*
 * Forwards the kit's memory calls to the engine's allocator, with one label and one alignment for
 * them all.
 */
#include "Runtime/Dynamics/KitAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
const int kKitAlignment = 16;
} // namespace

void* KitAllocator::Allocate(size_t size)
{
    return malloc_internal(size, kKitAlignment, kMemPhysics, kAllocateOptionNone, __FILE__,
                           __LINE__);
}

void* KitAllocator::Reallocate(void* memory, size_t size)
{
    return realloc_internal(memory, size, kKitAlignment, kMemPhysics, kAllocateOptionNone, __FILE__,
                            __LINE__);
}

void KitAllocator::Free(void* memory)
{
    // The same label as in Allocate and Reallocate, so a block is freed under the label it was
    // taken with.
    free_alloc_internal(memory, kMemPhysics);
}
