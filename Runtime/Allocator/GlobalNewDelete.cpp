// The global operator new and delete of every program that links the engine's core: untagged
// allocations go through the memory manager under kMemNewDelete. Nothing names this file's
// functions, so the build forces it into every executable through the anchor below. The
// over-aligned forms are left to the standard library: they pair with each other only.

#include "Runtime/Allocator/MemoryManager.h"

#include <new>

extern "C" const int VektuGlobalNewDeleteAnchor = 0;

namespace
{
inline void* AllocateNewDelete(size_t size, const char* file)
{
    // Every new expression gets a distinct block, even for nothing.
    return MemoryManager::AllocateNewDelete(size != 0 ? size : 4, kDefaultMemoryAlignment, file);
}

// A throwing new never answers null: after the memory manager's report, the failure is the
// language's.
inline void* AllocateOrThrow(size_t size, const char* file)
{
    void* ptr = AllocateNewDelete(size, file);
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

inline void DeallocateNewDelete(void* ptr) noexcept
{
    MemoryManager::DeallocateNewDelete(ptr);
}
} // namespace

void* operator new(size_t size)
{
    return AllocateOrThrow(size, "Overloaded New");
}

void* operator new[](size_t size)
{
    return AllocateOrThrow(size, "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNewDelete(size, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNewDelete(size, "Overloaded New[]");
}

void operator delete(void* ptr) noexcept
{
    DeallocateNewDelete(ptr);
}

void operator delete[](void* ptr) noexcept
{
    DeallocateNewDelete(ptr);
}

void operator delete(void* ptr, size_t) noexcept
{
    DeallocateNewDelete(ptr);
}

void operator delete[](void* ptr, size_t) noexcept
{
    DeallocateNewDelete(ptr);
}

void operator delete(void* ptr, const std::nothrow_t&) noexcept
{
    DeallocateNewDelete(ptr);
}

void operator delete[](void* ptr, const std::nothrow_t&) noexcept
{
    DeallocateNewDelete(ptr);
}
