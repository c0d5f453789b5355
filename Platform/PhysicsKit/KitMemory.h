#pragma once

#include "Platform/PhysicsKit/MemoryCallbacks.h"

#include <cstddef>
#include <limits>
#include <new>

namespace physicskit
{
// The kit's memory, and the simulation's: every block comes from the callbacks installed when it
// was allocated, or from the system heap while none are, and goes back to where it came from
// whatever is installed when it is freed (a small header before each block remembers). The
// simulation's allocation hooks are set on first use and stay set for the process. Thread-safe.
namespace kitmemory
{
// Routes the simulation's allocations through this module from now on (once per process; later
// calls do nothing). The SDK and cooking call it before they touch the simulation.
void HookSimulation();
// The callbacks for the blocks allocated from now on; null returns to the system heap.
void Install(MemoryCallbacks* callbacks);
MemoryCallbacks* GetInstalled();
// Null when memory is exhausted. Alignment is at least 16.
void* Allocate(size_t size, size_t alignment = 16);
// The same from the callbacks given (null: the system heap), whatever is installed.
void* AllocateFrom(MemoryCallbacks* callbacks, size_t size, size_t alignment = 16);
// A block of Allocate with the default alignment; null (the block untouched) when exhausted.
void* Reallocate(void* block, size_t size);
void Free(void* block);
// Reports exhaustion to the installed message sink, if any, and ends the process.
[[noreturn]] void Exhausted(size_t size);

// Room for count elements of a container from the callbacks; exhaustion ends the process.
inline void* AllocateElements(MemoryCallbacks* callbacks, size_t count, size_t size,
                              size_t alignment)
{
    if (count > std::numeric_limits<size_t>::max() / size)
        Exhausted(std::numeric_limits<size_t>::max());
    void* block = AllocateFrom(callbacks, count * size, alignment > 16 ? alignment : 16);
    if (block == nullptr)
        Exhausted(count * size);
    return block;
}
} // namespace kitmemory

// The base of the kit's objects: they live in kit memory. A new-expression yields null when the
// memory is exhausted.
struct KitAllocated
{
    static void* operator new(size_t size) noexcept { return kitmemory::Allocate(size); }
    static void operator delete(void* block) noexcept { kitmemory::Free(block); }
};

// For the kit's containers.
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
        return static_cast<T*>(
            kitmemory::AllocateElements(kitmemory::GetInstalled(), count, sizeof(T), alignof(T)));
    }
    void deallocate(T* block, size_t) { kitmemory::Free(block); }

    template <class U>
    bool operator==(const KitStlAllocator<U>&) const
    {
        return true;
    }
};

// For containers of a part of the kit that has memory callbacks of its own.
template <class T>
struct CallbackStlAllocator
{
    typedef T value_type;

    explicit CallbackStlAllocator(MemoryCallbacks* memory)
        : callbacks(memory)
    {
    }
    template <class U>
    CallbackStlAllocator(const CallbackStlAllocator<U>& other)
        : callbacks(other.callbacks)
    {
    }

    T* allocate(size_t count)
    {
        return static_cast<T*>(
            kitmemory::AllocateElements(callbacks, count, sizeof(T), alignof(T)));
    }
    void deallocate(T* block, size_t) { kitmemory::Free(block); }

    template <class U>
    bool operator==(const CallbackStlAllocator<U>& other) const
    {
        return callbacks == other.callbacks;
    }

    MemoryCallbacks* callbacks;
};
} // namespace physicskit
