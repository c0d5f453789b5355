#pragma once

#include <cstddef>
#include <cstdint>

// For an allocator that gives every thread a heap of its own: where each thread finds its heap of
// that allocator, in a small thread-local table that is read without a lock or a call. Up to
// kSlotCount allocators can have slots at once; an allocator made when none is free has none and
// serves every thread from its shared heap. When a thread ends, each heap it holds is handed to
// its allocator's park function (on that thread, under the slot registry's lock), unless the
// allocator went first; from then on the thread gets no heap of its own again. Each slot carries
// a serial number never used twice, so a thread's entry for an allocator that is gone is never
// taken for the entry of a new one in the same slot.
class ThreadLocalHeapSlot
{
public:
    static const int kSlotCount = 64;
    typedef void (*ParkFunction)(void* owner, void* heap);

    ThreadLocalHeapSlot(void* owner, ParkFunction park);
    ~ThreadLocalHeapSlot() { Release(); }
    ThreadLocalHeapSlot(const ThreadLocalHeapSlot&) = delete;
    ThreadLocalHeapSlot& operator=(const ThreadLocalHeapSlot&) = delete;

    // The calling thread's heap, or null when it has none (yet).
    void* Get() const
    {
        const Entry& entry = tEntries[m_Index];
        if (entry.serial != m_Serial)
            return nullptr;
        // Set keeps only heaps, and an entry without one has no owner's serial.
        if (entry.heap == nullptr)
            __builtin_unreachable();
        return entry.heap;
    }
    // Gives the slot back: no heap is parked with the owner after this returns, and no thread
    // holds a heap through it any more.
    void Release();
    // Whether the calling thread can hold a heap through this slot.
    bool CanHold() const;
    // Makes the heap the calling thread's; false when the thread cannot hold one (this
    // allocator has no slot, or the thread is ending).
    bool Set(void* heap);

private:
    struct Entry
    {
        uint64_t serial;
        void* heap;
    };
    friend struct ThreadHeapParker;

    // One more entry than slots: an owner without a slot reads the last one, which stays empty.
    static constinit thread_local Entry tEntries[kSlotCount + 1]
        __attribute__((tls_model("initial-exec")));

    int m_Index;
    uint64_t m_Serial;
};
