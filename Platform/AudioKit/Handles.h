#pragma once

#include "Platform/AudioKit/KitMemory.h"

#include <cstdint>

namespace audiokit
{
namespace detail
{
struct SystemImpl;

// A handle's index names the system (its registry slot plus one, in the top byte) and the
// object's slot in that system. Generations come from one counter for every object of every
// system, so a stale handle never names a newer object, whatever slot it reuses.
const uint32_t kObjectSlotBits = 24;
const uint32_t kObjectSlotMask = (1u << kObjectSlotBits) - 1;
const int kMaximumSystems = 255;

uint32_t NextGeneration();

inline uint32_t MakeObjectIndex(int systemSlot, uint32_t objectSlot)
{
    return (static_cast<uint32_t>(systemSlot + 1) << kObjectSlotBits) | objectSlot;
}
// The handle of an object in the system of a registry slot.
template <class Handle, class Object>
Handle MakeObjectHandle(int systemSlot, const Object& object)
{
    Handle handle;
    handle.index = MakeObjectIndex(systemSlot, object.slot);
    handle.generation = object.generation;
    return handle;
}
inline uint32_t ObjectSlotOf(uint32_t index)
{
    return index & kObjectSlotMask;
}

// Systems by slot. Find answers null for a null or stale handle.
bool RegisterSystem(SystemImpl* system, int* slot, uint32_t* generation);
void UnregisterSystem(int slot);
SystemImpl* FindSystem(uint32_t index, uint32_t generation);
// The system an object handle's index names, whatever the object's state.
SystemImpl* FindSystemOfObject(uint32_t index);

// Objects of one kind in a system, by slot and generation. The table does not own them.
template <class T>
class SlotTable
{
public:
    // False when every slot is taken.
    bool Add(T* object, uint32_t* slot, uint32_t* generation)
    {
        uint32_t found;
        if (!m_Free.empty())
        {
            found = m_Free.back();
            m_Free.pop_back();
        }
        else
        {
            if (m_Slots.size() > kObjectSlotMask)
                return false;
            found = static_cast<uint32_t>(m_Slots.size());
            m_Slots.push_back(Slot());
        }
        m_Slots[found].object = object;
        m_Slots[found].generation = NextGeneration();
        *slot = found;
        *generation = m_Slots[found].generation;
        return true;
    }

    T* Find(uint32_t slot, uint32_t generation) const
    {
        if (generation == 0 || slot >= m_Slots.size() || m_Slots[slot].generation != generation)
            return nullptr;
        return m_Slots[slot].object;
    }

    void Remove(uint32_t slot)
    {
        m_Slots[slot].object = nullptr;
        m_Slots[slot].generation = 0;
        m_Free.push_back(slot);
    }

    // Every object, in slot order.
    template <class Function>
    void ForEach(Function&& function) const
    {
        for (const Slot& slot : m_Slots)
            if (slot.object != nullptr)
                function(slot.object);
    }

    void Clear()
    {
        m_Slots.clear();
        m_Free.clear();
    }

private:
    struct Slot
    {
        T* object = nullptr;
        uint32_t generation = 0;
    };
    KitVector<Slot> m_Slots;
    KitVector<uint32_t> m_Free;
};
} // namespace detail
} // namespace audiokit
