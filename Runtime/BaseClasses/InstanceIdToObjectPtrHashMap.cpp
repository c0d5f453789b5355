#include "Runtime/BaseClasses/InstanceIdToObjectPtrHashMap.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstring>

namespace
{
const int kMinimumBits = 4;
const int kMaximumBits = 31;
const size_t kSlotAlignment = 64;

// The smallest table that holds this many entries at most half full.
int BitsFor(size_t entries)
{
    int bits = kMinimumBits;
    while (bits < kMaximumBits && (size_t{1} << (bits - 1)) < entries)
        ++bits;
    return bits;
}
} // namespace

InstanceIdToObjectPtrHashMap::InstanceIdToObjectPtrHashMap(size_t expectedSize)
    : m_Count(0)
{
    m_Bits = BitsFor(expectedSize);
    m_Slots = AllocateSlots(m_Bits);
    // Without memory for the expected size the table starts at its smallest.
    if (m_Slots == nullptr)
        m_Slots = AllocateSlots(m_Bits = kMinimumBits);
    m_Mask = (uint32_t{1} << m_Bits) - 1;
    m_Shift = 32 - m_Bits;
}

InstanceIdToObjectPtrHashMap::~InstanceIdToObjectPtrHashMap()
{
    VEKTU_FREE(kMemSTL, m_Slots);
}

InstanceIdToObjectPtrHashMap::Slot* InstanceIdToObjectPtrHashMap::AllocateSlots(int bits)
{
    const size_t bytes = sizeof(Slot) << bits;
    Slot* slots = static_cast<Slot*>(VEKTU_MALLOC_ALIGNED(kMemSTL, bytes, kSlotAlignment));
    if (slots != nullptr)
        memset(static_cast<void*>(slots), 0, bytes);
    return slots;
}

void InstanceIdToObjectPtrHashMap::Place(int instanceID, Object* object)
{
    uint32_t slot = HomeSlot(instanceID);
    while (m_Slots[slot].instanceID != kEmptyKey)
        slot = (slot + 1) & m_Mask;
    m_Slots[slot] = {instanceID, object};
    ++m_Count;
}

bool InstanceIdToObjectPtrHashMap::Contains(int instanceID) const
{
    for (uint32_t slot = HomeSlot(instanceID);; slot = (slot + 1) & m_Mask)
    {
        if (m_Slots[slot].instanceID == instanceID)
            return true;
        if (m_Slots[slot].instanceID == kEmptyKey)
            return false;
    }
}

bool InstanceIdToObjectPtrHashMap::Grow()
{
    if (m_Bits >= kMaximumBits)
        return false;
    Slot* slots = AllocateSlots(m_Bits + 1);
    if (slots == nullptr)
        return false;
    Slot* old = m_Slots;
    const uint32_t oldMask = m_Mask;
    m_Slots = slots;
    ++m_Bits;
    m_Mask = (uint32_t{1} << m_Bits) - 1;
    m_Shift = 32 - m_Bits;
    m_Count = 0;
    for (uint32_t slot = 0; slot <= oldMask; ++slot)
        if (old[slot].instanceID != kEmptyKey)
            Place(old[slot].instanceID, old[slot].object);
    VEKTU_FREE(kMemSTL, old);
    return true;
}

bool InstanceIdToObjectPtrHashMap::Insert(int instanceID, Object* object)
{
    if (instanceID == kEmptyKey || Contains(instanceID))
        return false;
    // Past half full the table grows; when it cannot, it fills up to its last free slot.
    if (2 * (m_Count + 1) > size_t{m_Mask} + 1 && !Grow() && m_Count == m_Mask)
        return false;
    Place(instanceID, object);
    return true;
}

bool InstanceIdToObjectPtrHashMap::Remove(int instanceID, const Object* object)
{
    if (instanceID == kEmptyKey)
        return false;
    uint32_t hole = HomeSlot(instanceID);
    while (m_Slots[hole].instanceID != instanceID)
    {
        if (m_Slots[hole].instanceID == kEmptyKey)
            return false;
        hole = (hole + 1) & m_Mask;
    }
    if (m_Slots[hole].object != object)
        return false;
    // Every later entry of the run that the hole would cut off from its home slot moves into
    // the hole, which moves on to where that entry was.
    for (uint32_t slot = (hole + 1) & m_Mask; m_Slots[slot].instanceID != kEmptyKey;
         slot = (slot + 1) & m_Mask)
    {
        const uint32_t home = HomeSlot(m_Slots[slot].instanceID);
        if (((slot - home) & m_Mask) >= ((slot - hole) & m_Mask))
        {
            m_Slots[hole] = m_Slots[slot];
            hole = slot;
        }
    }
    m_Slots[hole] = {kEmptyKey, nullptr};
    --m_Count;
    return true;
}
