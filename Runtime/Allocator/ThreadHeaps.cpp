/*
 * Gives threads their heaps and takes them back when threads end. Attach pops a parked heap or
 * builds a new one, and Park pushes it back for a later thread. Every built heap also stays on the
 * m_Made list, which the destructor walks to free them.
 */
#include "Runtime/Allocator/ThreadHeaps.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <new>

ThreadHeaps::ThreadHeaps(SmallBlockChunkPool::ChunkSource source)
    : m_Pool(source)
    , m_SharedHeap(m_Pool)
    , m_Slot(this, Park)
{
    m_Counters.Attach(m_SharedHeap.counters);
}

ThreadHeaps::~ThreadHeaps()
{
    // The slot's own destructor would run only after this loop, too late to keep an ending thread
    // from parking a freed heap.
    m_Slot.Release();
    while (Heap* heap = m_Made)
    {
        m_Made = heap->nextMade;
        heap->~Heap();
        MemoryManager::LowLevelFree(heap);
    }
}

// The heap's memory comes from the system heap below every allocator, so that making one never
// asks the allocator it belongs to.
ThreadHeaps::Heap* ThreadHeaps::Attach()
{
    if (!m_Slot.CanHold())
        return nullptr;
    Heap* heap;
    {
        std::lock_guard<std::mutex> lock(m_HeapsLock);
        heap = m_Parked;
        if (heap != nullptr)
            m_Parked = heap->nextParked;
        else
        {
            void* memory = MemoryManager::LowLevelAllocate(sizeof(Heap));
            if (memory == nullptr)
                return nullptr;
            heap = new (memory) Heap(m_Pool);
            heap->nextMade = m_Made;
            m_Made = heap;
            m_Counters.Attach(heap->counters);
        }
    }
    if (m_Slot.Set(heap))
        return heap;
    // Park locks m_HeapsLock itself, so the locked scope above must have ended first.
    Park(this, heap);
    return nullptr;
}

void ThreadHeaps::Park(void* heaps, void* heap)
{
    ThreadHeaps* owner = static_cast<ThreadHeaps*>(heaps);
    Heap* parked = static_cast<Heap*>(heap);
    std::lock_guard<std::mutex> lock(owner->m_HeapsLock);
    parked->blocks.Settle();
    parked->nextParked = owner->m_Parked;
    owner->m_Parked = parked;
}
