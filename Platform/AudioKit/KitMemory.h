#pragma once

#include "Platform/AudioKit/AudioKit.h"

#include <cstddef>
#include <vector>

namespace audiokit
{
namespace detail
{
// Every block of the kit, from the installed memory callbacks or the system heap. Null when
// memory is exhausted. Thread-safe.
void* KitAllocate(size_t size);
void KitFree(void* block);
// Ends the process after a container of the kit could not grow.
[[noreturn]] void KitExhausted(size_t size);

// The base of the kit's objects: a new-expression yields null when memory is exhausted.
struct KitObject
{
    static void* operator new(size_t size) noexcept { return KitAllocate(size); }
    static void operator delete(void* block) noexcept { KitFree(block); }
};

template <class T>
struct KitStlAllocator
{
    typedef T value_type;

    KitStlAllocator() = default;
    template <class U>
    KitStlAllocator(const KitStlAllocator<U>&)
    {
    }

    T* allocate(size_t count)
    {
        const size_t size = count > SIZE_MAX / sizeof(T) ? SIZE_MAX : count * sizeof(T);
        void* block = size == SIZE_MAX ? nullptr : KitAllocate(size);
        if (block == nullptr)
            KitExhausted(size);
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { KitFree(block); }

    template <class U>
    bool operator==(const KitStlAllocator<U>&) const
    {
        return true;
    }
};

template <class T>
using KitVector = std::vector<T, KitStlAllocator<T>>;
} // namespace detail
} // namespace audiokit
