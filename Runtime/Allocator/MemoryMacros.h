#pragma once

#include "Runtime/Allocator/MemLabelId.h"

#include <cstddef>
#include <type_traits>

// The allocation entry points of the engine. Every allocation names a memory label; file and line
// name the caller in the failure report. A block may be freed under any label: it always goes back
// to the allocator that made it.

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    // A failed allocation returns null quietly instead of being reported.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

const int kDefaultMemoryAlignment = 16;

// Null for a size of 0 (without a report) and on failure.
void* malloc_internal(size_t size, int align, MemLabelId label, int options, const char* file,
                      int line);
void* realloc_internal(void* ptr, size_t size, int align, MemLabelId label, int options,
                       const char* file, int line);
void free_alloc_internal(void* ptr, MemLabelId label);

// Labelled new: null on failure (after the report), in which case nothing is constructed.
void* operator new(size_t size, MemLabelId label, const char* file, int line) noexcept;
void operator delete(void* ptr, MemLabelId label, const char* file, int line) noexcept;

// Destroys an object made by labelled new and frees it under its label.
template <class T>
void delete_internal(T* object, MemLabelId label)
{
    if (object == nullptr)
        return;
    void* memory = object;
    if constexpr (std::is_polymorphic_v<T>)
        memory = dynamic_cast<void*>(object);
    object->~T();
    free_alloc_internal(memory, label);
}

#define VEKTU_MALLOC(label, size) VEKTU_MALLOC_ALIGNED(label, size, kDefaultMemoryAlignment)
#define VEKTU_MALLOC_ALIGNED(label, size, align)                                                   \
    malloc_internal((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define VEKTU_MALLOC_NULL(label, size)                                                             \
    malloc_internal((size), kDefaultMemoryAlignment, (label),                                      \
                    kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define VEKTU_REALLOC_ALIGNED(label, ptr, size, align)                                             \
    realloc_internal((ptr), (size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define VEKTU_FREE(label, ptr)   free_alloc_internal((ptr), (label))
#define VEKTU_NEW(type, label)   new ((label), __FILE__, __LINE__) type
#define VEKTU_DELETE(ptr, label) delete_internal((ptr), (label))
