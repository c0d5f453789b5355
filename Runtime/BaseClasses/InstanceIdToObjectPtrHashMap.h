#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class Object;

// The table from instance ID to object: open addressing with linear probing over a power-of-two
// array of (ID, object) slots, at most half full. ID 0 ("no object") marks an empty slot, so a
// table of zero bytes is an empty one. The slot is chosen by Fibonacci hashing (the ID times
// 2^32 / phi, top bits kept): one multiplication, and IDs that count in steps of two, as both
// run-time and stored IDs do, land evenly spread, so a lookup is nearly always one probe into
// one cache line. Removal shifts the rest of a probe run back instead of leaving markers, so
// lookups never walk over dead slots.
//
// Changes are serialised by the caller (the object-creation lock); lookups take no lock and may
// overlap one change made on another thread, as the main thread's do while the loading thread
// enters objects:
// - growth publishes a complete new slot array and keeps the replaced ones until the table is
//   destroyed (capacities double, so they add up to less than the current one), so a lookup
//   still probing an old array reads memory that stays valid and holds every entry it had;
// - a slot is emptied before its object is written and its ID last, so a lookup that reads the
//   ID, then the object, then the same ID again has that ID's object;
// - a removal moves entries that stay, which a lookup could step over: it runs inside a version
//   count that is odd meanwhile, and a lookup that missed looks again until it overlapped none.
class InstanceIdToObjectPtrHashMap
{
public:
    static constexpr int kEmptyKey = 0;

    struct Slot
    {
        int instanceID;
        Object* object;
    };

    // Room for this many objects before the table first grows.
    explicit InstanceIdToObjectPtrHashMap(size_t expectedSize);
    ~InstanceIdToObjectPtrHashMap();
    InstanceIdToObjectPtrHashMap(const InstanceIdToObjectPtrHashMap&) = delete;
    InstanceIdToObjectPtrHashMap& operator=(const InstanceIdToObjectPtrHashMap&) = delete;

    // The object with the ID, or null.
    Object* Find(int instanceID) const
    {
        // Nearly every lookup ends here, with a hit whose slot held the ID throughout.
        Object* object;
        const Slot* slot = m_Table.load(std::memory_order_acquire)->FindSlot(instanceID);
        if (slot != nullptr && LoadObjectOf(*slot, instanceID, object))
            return object;
        return FindBesideRemoval(instanceID);
    }
    // Enters the object unless the ID has one already (which stays); false then, for ID 0, and
    // when the table is full and cannot grow.
    bool Insert(int instanceID, Object* object);
    // Removes the ID's entry when it holds this object; whether it did.
    bool Remove(int instanceID, const Object* object);

    size_t size() const { return m_Count.load(std::memory_order_relaxed); }
    // Calls visit(instanceID, object) for every entry, in table order. Safe beside a change on
    // another thread, but an entry that a removal moves meanwhile may be visited twice or not.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        const Table* table = m_Table.load(std::memory_order_acquire);
        for (uint32_t slot = 0; slot <= table->mask; ++slot)
        {
            const Slot& candidate = table->slots[slot];
            const int instanceID = LoadID(candidate);
            Object* object;
            if (instanceID != kEmptyKey && LoadObjectOf(candidate, instanceID, object))
                visit(instanceID, object);
        }
    }

private:
    // One slot array with what a lookup needs to probe it, in one allocation.
    struct Table
    {
        uint32_t mask;
        int shift;
        int bits;
        // The array this one replaced, kept for lookups that may still probe it.
        Table* replaced;
        Slot* slots;

        uint32_t HomeSlot(int instanceID) const
        {
            return (static_cast<uint32_t>(instanceID) * 0x9E3779B9u) >> shift;
        }
        // The ID's slot, or null.
        Slot* FindSlot(int instanceID) const
        {
            // A probe that overlaps changes may run past every slot; its caller looks again.
            uint32_t slot = HomeSlot(instanceID);
            for (uint32_t probes = 0; probes <= mask; ++probes, slot = (slot + 1) & mask)
            {
                const int candidate = LoadID(slots[slot]);
                if (candidate == instanceID)
                    return &slots[slot];
                if (candidate == kEmptyKey)
                    return nullptr;
            }
            return nullptr;
        }
    };

    // Lookups read slots while a change writes them: every access is atomic.
    static int LoadID(const Slot& slot)
    {
        return std::atomic_ref<int>(const_cast<int&>(slot.instanceID))
            .load(std::memory_order_acquire);
    }
    // For changes, which alone write slots.
    static Object* LoadObject(const Slot& slot)
    {
        return std::atomic_ref<Object*>(const_cast<Object*&>(slot.object))
            .load(std::memory_order_relaxed);
    }
    // The slot's object, when the slot still holds the ID once the object is read: a slot that
    // is written anew is emptied first (see Store), so an unchanged ID vouches for the object.
    static bool LoadObjectOf(const Slot& slot, int instanceID, Object*& object)
    {
        object = std::atomic_ref<Object*>(const_cast<Object*&>(slot.object))
                     .load(std::memory_order_acquire);
        return std::atomic_ref<int>(const_cast<int&>(slot.instanceID))
                   .load(std::memory_order_relaxed) == instanceID;
    }
    // Empties the slot, then writes the object, then the ID.
    static void Store(Slot& slot, int instanceID, Object* object);
    // A lookup whose first probe missed, or met a slot being written: looks again until no
    // removal overlapped the probe.
    Object* FindBesideRemoval(int instanceID) const;

    // Publishes a table of twice the slots; false when the memory cannot be had.
    bool Grow();
    // Places an entry whose ID is not in the table.
    void Place(Table& table, int instanceID, Object* object);
    // A table of 2^bits empty slots, or null.
    static Table* AllocateTable(int bits);

    // Read by every lookup, written by growth and removal only.
    std::atomic<Table*> m_Table;
    std::atomic<uint32_t> m_Version;
    // Keeps the count, which every insertion writes, off the lookups' cache line.
    char m_Padding[64];
    std::atomic<size_t> m_Count;
};
