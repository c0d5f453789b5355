#include "Runtime/Allocator/ThreadLocalHeapSlot.h"

#include <mutex>

namespace
{
struct SlotOwner
{
    uint64_t serial;
    void* owner;
    ThreadLocalHeapSlot::ParkFunction park;
};

// The slots in use, guarded by one lock; made before any constructor runs.
struct SlotRegistry
{
    std::mutex lock;
    uint64_t lastSerial = 0;
    SlotOwner owners[ThreadLocalHeapSlot::kSlotCount] = {};
};
constinit SlotRegistry gRegistry;

thread_local bool tThreadEnding __attribute__((tls_model("initial-exec"))) = false;
} // namespace

constinit thread_local ThreadLocalHeapSlot::Entry ThreadLocalHeapSlot::tEntries[kSlotCount + 1] =
    {};

// Parks the ending thread's heaps. It exists on a thread once the thread first holds a heap.
struct ThreadHeapParker
{
    ~ThreadHeapParker()
    {
        tThreadEnding = true;
        std::lock_guard<std::mutex> lock(gRegistry.lock);
        for (int index = 0; index < ThreadLocalHeapSlot::kSlotCount; ++index)
        {
            ThreadLocalHeapSlot::Entry& entry = ThreadLocalHeapSlot::tEntries[index];
            const SlotOwner& owner = gRegistry.owners[index];
            if (entry.heap != nullptr && entry.serial == owner.serial)
                owner.park(owner.owner, entry.heap);
            entry = {};
        }
    }
    // Touching the parker makes the thread run its destructor when it ends.
    void Arm() { armed = true; }
    bool armed = false;
};

namespace
{
thread_local ThreadHeapParker tParker;
} // namespace

ThreadLocalHeapSlot::ThreadLocalHeapSlot(void* owner, ParkFunction park)
    : m_Index(kSlotCount)
{
    std::lock_guard<std::mutex> lock(gRegistry.lock);
    m_Serial = ++gRegistry.lastSerial;
    for (int index = 0; index < kSlotCount; ++index)
        if (gRegistry.owners[index].serial == 0)
        {
            m_Index = index;
            gRegistry.owners[index] = {m_Serial, owner, park};
            return;
        }
}

void ThreadLocalHeapSlot::Release()
{
    if (m_Index == kSlotCount)
        return;
    std::lock_guard<std::mutex> lock(gRegistry.lock);
    gRegistry.owners[m_Index] = {};
    m_Index = kSlotCount;
}

bool ThreadLocalHeapSlot::CanHold() const
{
    return m_Index != kSlotCount && !tThreadEnding;
}

bool ThreadLocalHeapSlot::Set(void* heap)
{
    if (!CanHold())
        return false;
    tParker.Arm();
    tEntries[m_Index] = {m_Serial, heap};
    return true;
}
