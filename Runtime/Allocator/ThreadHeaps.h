#pragma once

#include "Runtime/Allocator/ShardedAllocationCounters.h"
#include "Runtime/Allocator/SmallBlockHeap.h"
#include "Runtime/Allocator/ThreadLocalHeapSlot.h"

#include <mutex>

// The heaps of one allocator, one per thread that uses it, with the pool of chunks they share and
// the allocator's counters, kept in one share per heap. A thread gets its heap on first use: one
// that an ended thread left behind (with its chunks, its blocks and its share of the counters),
// or a new one. A thread that cannot hold a heap (it is ending, or the allocator has no
// thread-local slot) uses the shared heap under its lock instead. Heaps live as long as the
// allocator.
class ThreadHeaps
{
public:
    struct Heap
    {
        explicit Heap(SmallBlockChunkPool& pool)
            : blocks(pool)
        {
        }

        SmallBlockHeap blocks;
        ShardedAllocationCounters::Share counters;
        // Every heap of the allocator, and those that no thread holds.
        Heap* nextMade = nullptr;
        Heap* nextParked = nullptr;
    };

    explicit ThreadHeaps(SmallBlockChunkPool::ChunkSource source);
    ~ThreadHeaps();
    ThreadHeaps(const ThreadHeaps&) = delete;
    ThreadHeaps& operator=(const ThreadHeaps&) = delete;

    // The heap the calling thread already holds, or null.
    Heap* GetCurrentHeap() const { return static_cast<Heap*>(m_Slot.Get()); }
    // Runs operation(heap) with the calling thread's heap, or with the shared heap under its lock.
    template <class Operation>
    auto WithHeap(Operation operation)
    {
        if (Heap* heap = GetCurrentHeap(); __builtin_expect(heap != nullptr, 1))
            return operation(*heap);
        return WithNewOrSharedHeap(operation);
    }

    SmallBlockChunkPool& GetPool() { return m_Pool; }
    const SmallBlockChunkPool& GetPool() const { return m_Pool; }
    ShardedAllocationCounters& GetCounters() { return m_Counters; }
    const ShardedAllocationCounters& GetCounters() const { return m_Counters; }

private:
    template <class Operation>
    __attribute__((noinline)) auto WithNewOrSharedHeap(Operation operation)
    {
        if (Heap* heap = Attach())
            return operation(*heap);
        std::lock_guard<std::mutex> lock(m_SharedHeapLock);
        return operation(m_SharedHeap);
    }
    // A parked or new heap made the calling thread's; null when it cannot hold one.
    Heap* Attach();
    static void Park(void* heaps, void* heap);

    SmallBlockChunkPool m_Pool;
    ShardedAllocationCounters m_Counters;
    std::mutex m_SharedHeapLock;
    Heap m_SharedHeap;
    std::mutex m_HeapsLock;
    Heap* m_Made = nullptr;
    Heap* m_Parked = nullptr;
    // Last, so that it goes first: no ending thread parks a heap while the heaps go.
    ThreadLocalHeapSlot m_Slot;
};
