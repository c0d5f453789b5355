#include "Runtime/Allocator/MemoryMacros.h"

#include "Runtime/Allocator/MemoryManager.h"

void* malloc_internal(size_t size, int align, MemLabelId label, int options, const char* file,
                      int line)
{
    return GetMemoryManager().Allocate(size, align, label, options, file, line);
}

void* realloc_internal(void* ptr, size_t size, int align, MemLabelId label, int options,
                       const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, align, label, options, file, line);
}

void free_alloc_internal(void* ptr, MemLabelId label)
{
    GetMemoryManager().Deallocate(ptr, label);
}

void* operator new(size_t size, MemLabelId label, const char* file, int line) noexcept
{
    return malloc_internal(size, kDefaultMemoryAlignment, label, kAllocateOptionNone, file, line);
}

void operator delete(void* ptr, MemLabelId label, const char*, int) noexcept
{
    free_alloc_internal(ptr, label);
}
