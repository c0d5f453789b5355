#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <cstddef>
#include <new>

// The allocator that gives node-based standard containers (maps, sets, lists) their nodes from
// a memory pool: single elements that fit the pool's block size come from the pool, anything
// else from the pool's label. The pool is not owned, outlives the container and, like the
// pool, serves one thread at a time. Two allocators are equal when they share the pool.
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

    explicit memory_pool_allocator(MemoryPool& pool) noexcept
        : m_Pool(&pool)
    {
    }
    template <class U>
    memory_pool_allocator(const memory_pool_allocator<U>& other) noexcept
        : m_Pool(other.GetPool())
    {
    }

    T* allocate(size_t count)
    {
        void* memory = FromPool(count) ? m_Pool->Allocate(sizeof(T))
                                       : VEKTU_MALLOC_ALIGNED(m_Pool->GetLabel(), count * sizeof(T),
                                                              alignof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* ptr, size_t count) noexcept
    {
        if (FromPool(count))
            m_Pool->Deallocate(ptr);
        else
            VEKTU_FREE(m_Pool->GetLabel(), ptr);
    }

    MemoryPool* GetPool() const { return m_Pool; }

private:
    bool FromPool(size_t count) const
    {
        // Blocks lie at multiples of the block size from a 16-byte aligned start.
        const size_t blockSize = static_cast<size_t>(m_Pool->GetBlockSize());
        return count == 1 && sizeof(T) <= blockSize && blockSize % alignof(T) == 0 &&
               alignof(T) <= kDefaultMemoryAlignment;
    }

    MemoryPool* m_Pool;
};

template <class T, class U>
bool operator==(const memory_pool_allocator<T>& a, const memory_pool_allocator<U>& b)
{
    return a.GetPool() == b.GetPool();
}
