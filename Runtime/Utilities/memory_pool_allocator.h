#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <cstddef>
#include <new>

// The allocator of node-based standard containers (sets, maps, lists): single nodes come from a
// "mempoolalloc" pool of the node's size under kMemPoolAlloc, one pool per node type shared by
// every container of that type, with 32 KB bubbles; anything larger than one node comes from the
// memory manager under the same label. The pools take no lock, so containers using this
// allocator belong to one thread (the main thread). A pool lives until the process exits.
template <class T>
class memory_pool_allocator
{
public:
    typedef T value_type;
    template <class U>
    struct rebind
    {
        typedef memory_pool_allocator<U> other;
    };

    memory_pool_allocator() noexcept = default;
    template <class U>
    memory_pool_allocator(const memory_pool_allocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        void* memory = nullptr;
        if (count == 1)
            memory = GetPool().Allocate(sizeof(T));
        else if (count <= static_cast<size_t>(-1) / sizeof(T))
            memory = VEKTU_MALLOC_ALIGNED(kMemPoolAlloc, count * sizeof(T), alignof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* ptr, size_t count) noexcept
    {
        if (count == 1)
            GetPool().Deallocate(ptr);
        else
            VEKTU_FREE(kMemPoolAlloc, ptr);
    }

    static MemoryPool& GetPool()
    {
        // Never destroyed: containers in other static objects may free nodes after exit began.
        static MemoryPool* pool = VEKTU_NEW(MemoryPool, kMemPoolAlloc)(
            false, "mempoolalloc", static_cast<int>(sizeof(T)), kBubbleSize, kMemPoolAlloc);
        return *pool;
    }

private:
    static const int kBubbleSize = 32 * 1024;
};

template <class T, class U>
bool operator==(const memory_pool_allocator<T>&, const memory_pool_allocator<U>&)
{
    return true;
}

template <class T, class U>
bool operator!=(const memory_pool_allocator<T>&, const memory_pool_allocator<U>&)
{
    return false;
}
