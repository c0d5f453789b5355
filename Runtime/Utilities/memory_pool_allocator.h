#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <cstddef>
#include <new>

// The allocator that gives node-based standard containers (sets, maps, lists) their single nodes
// from a memory pool; anything else comes from the memory manager under the pool's label.
// Default-made, it uses the shared "mempoolalloc" pool of the node's size (kMemPoolAlloc, 32 KB
// bubbles), one per node type, which lives until the process exits. Made with a pool, it uses
// that pool, which it does not own and which must outlive the container. Neither kind of pool
// takes a lock: a container belongs to one thread at a time. Two allocators are equal when they
// draw on the same pool.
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
    explicit memory_pool_allocator(MemoryPool& pool) noexcept
        : m_Pool(&pool)
    {
    }
    template <class U>
    memory_pool_allocator(const memory_pool_allocator<U>& other) noexcept
        : m_Pool(other.GetOwnPool())
    {
    }

    T* allocate(size_t count)
    {
        MemoryPool& pool = GetPool();
        void* memory = nullptr;
        if (FromPool(pool, count))
            memory = pool.Allocate(sizeof(T));
        else if (count <= static_cast<size_t>(-1) / sizeof(T))
            memory = VEKTU_MALLOC_ALIGNED(pool.GetLabel(), count * sizeof(T), alignof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* ptr, size_t count) noexcept
    {
        MemoryPool& pool = GetPool();
        if (FromPool(pool, count))
            pool.Deallocate(ptr);
        else
            VEKTU_FREE(pool.GetLabel(), ptr);
    }

    MemoryPool& GetPool() const { return m_Pool != nullptr ? *m_Pool : SharedPool(); }
    // The pool given at construction; null for the shared pool of the node size.
    MemoryPool* GetOwnPool() const { return m_Pool; }

    static MemoryPool& SharedPool()
    {
        // Never destroyed: containers in other static objects may free nodes after exit began.
        static MemoryPool* pool = VEKTU_NEW(MemoryPool, kMemPoolAlloc)(
            false, "mempoolalloc", static_cast<int>(sizeof(T)), kSharedBubbleSize, kMemPoolAlloc);
        return *pool;
    }

private:
    static const int kSharedBubbleSize = 32 * 1024;

    static bool FromPool(const MemoryPool& pool, size_t count)
    {
        // Blocks lie at multiples of the block size from a 16-byte aligned start.
        const size_t blockSize = static_cast<size_t>(pool.GetBlockSize());
        return count == 1 && sizeof(T) <= blockSize && blockSize % alignof(T) == 0 &&
               alignof(T) <= kDefaultMemoryAlignment;
    }

    MemoryPool* m_Pool = nullptr;
};

template <class T, class U>
bool operator==(const memory_pool_allocator<T>& a, const memory_pool_allocator<U>& b)
{
    return a.GetOwnPool() == b.GetOwnPool();
}

template <class T, class U>
bool operator!=(const memory_pool_allocator<T>& a, const memory_pool_allocator<U>& b)
{
    return !(a == b);
}
