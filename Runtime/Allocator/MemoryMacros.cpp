/*
 * Forwards labelled new to malloc_internal; the compiler calls the matching delete when a
 * constructor throws, which frees the block.
 */
#include "Runtime/Allocator/MemoryMacros.h"

#include "Runtime/Allocator/MemoryManager.h"

void* operator new(size_t size, MemLabelId label, const char* file, int line) noexcept
{
    return malloc_internal(size, kDefaultMemoryAlignment, label, kAllocateOptionNone, file, line);
}

void operator delete(void* ptr, MemLabelId label, const char*, int) noexcept
{
    free_alloc_internal(ptr, label);
}
