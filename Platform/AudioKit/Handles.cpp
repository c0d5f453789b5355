/*
 * Keeps the process-wide table of systems and hands out the generations that tell live handles
 * from stale ones. A mutex guards the table, while the atomic counter can be drawn without it. A
 * system handle is checked by generation; an object's index leads only to its system, and the
 * object's own generation is not looked at.
 */
#include "Platform/AudioKit/Handles.h"

#include <atomic>
#include <mutex>

namespace audiokit
{
namespace detail
{
namespace
{
std::atomic<uint32_t> gGenerations{0};

struct SystemSlot
{
    SystemImpl* system = nullptr;
    uint32_t generation = 0;
};
std::mutex gSystemsMutex;
SystemSlot gSystems[kMaximumSystems];
} // namespace

uint32_t NextGeneration()
{
    // Zero marks an empty slot and a null handle, so the counter steps over it after wrapping.
    uint32_t generation = ++gGenerations;
    while (generation == 0)
        generation = ++gGenerations;
    return generation;
}

bool RegisterSystem(SystemImpl* system, int* slot, uint32_t* generation)
{
    std::lock_guard<std::mutex> guard(gSystemsMutex);
    for (int i = 0; i < kMaximumSystems; ++i)
    {
        if (gSystems[i].system != nullptr)
            continue;
        gSystems[i].system = system;
        gSystems[i].generation = NextGeneration();
        *slot = i;
        *generation = gSystems[i].generation;
        return true;
    }
    return false;
}

void UnregisterSystem(int slot)
{
    std::lock_guard<std::mutex> guard(gSystemsMutex);
    gSystems[slot] = SystemSlot();
}

SystemImpl* FindSystem(uint32_t index, uint32_t generation)
{
    if (generation == 0 || index == 0 || index > static_cast<uint32_t>(kMaximumSystems))
        return nullptr;
    std::lock_guard<std::mutex> guard(gSystemsMutex);
    const SystemSlot& slot = gSystems[index - 1];
    return slot.generation == generation ? slot.system : nullptr;
}

SystemImpl* FindSystemOfObject(uint32_t index)
{
    const uint32_t systemSlot = index >> kObjectSlotBits;
    if (systemSlot == 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(gSystemsMutex);
    // The top byte is at most 255, so this stays inside the table; index 0x01000005 reads slot 0.
    return gSystems[systemSlot - 1].system;
}
} // namespace detail
} // namespace audiokit
