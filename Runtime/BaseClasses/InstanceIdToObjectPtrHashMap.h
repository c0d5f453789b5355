#pragma once

#include <cstddef>
#include <cstdint>

class Object;

// The table from instance ID to object: open addressing with linear probing over a power-of-two
// array of (ID, object) slots, at most half full. ID 0 ("no object") marks an empty slot, so a
// table of zero bytes is an empty one. The slot is chosen by Fibonacci hashing (the ID times
// 2^32 / phi, top bits kept): one multiplication, and IDs that count in steps of two, as both
// run-time and stored IDs do, land evenly spread, so a lookup is nearly always one probe into
// one cache line. Removal shifts the rest of a probe run back instead of leaving markers, so
// lookups never walk over dead slots. Not thread-safe: the object-creation lock serialises
// changes, and lookups from threads other than the main thread take it too.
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
        for (uint32_t slot = HomeSlot(instanceID);; slot = (slot + 1) & m_Mask)
        {
            const Slot& candidate = m_Slots[slot];
            if (candidate.instanceID == instanceID)
                return candidate.object;
            if (candidate.instanceID == kEmptyKey)
                return nullptr;
        }
    }
    // Enters the object unless the ID has one already (which stays); false then, for ID 0, and
    // when the table is full and cannot grow.
    bool Insert(int instanceID, Object* object);
    // Removes the ID's entry when it holds this object; whether it did.
    bool Remove(int instanceID, const Object* object);

    size_t size() const { return m_Count; }
    // Calls visit(instanceID, object) for every entry, in table order.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (uint32_t slot = 0; slot <= m_Mask; ++slot)
            if (m_Slots[slot].instanceID != kEmptyKey)
                visit(m_Slots[slot].instanceID, m_Slots[slot].object);
    }

private:
    uint32_t HomeSlot(int instanceID) const
    {
        return (static_cast<uint32_t>(instanceID) * 0x9E3779B9u) >> m_Shift;
    }
    // Doubles the slots; false when the memory cannot be had.
    bool Grow();
    bool Contains(int instanceID) const;
    // Places an entry whose ID is not in the table.
    void Place(int instanceID, Object* object);
    // A zeroed array of 2^bits slots, or null.
    static Slot* AllocateSlots(int bits);

    Slot* m_Slots;
    uint32_t m_Mask;
    int m_Bits;
    int m_Shift;
    size_t m_Count;
};
