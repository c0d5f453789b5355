#pragma once

#include "Platform/AudioKit/KitMemory.h"

#include <cstdint>

namespace audiokit
{
namespace detail
{
struct ChannelImpl;
struct DSPUnit;
class SignalTap;

// A channel group: its channels and child groups are summed, run through its effects in order and
// scaled by its volume into its parent, or into the output when it has none.
struct GroupImpl : public KitObject
{
    uint32_t slot = 0;
    uint32_t generation = 0;
    char name[64] = {};
    float volume = 1.0F;
    bool master = false;
    GroupImpl* parent = nullptr;
    KitVector<GroupImpl*> children;
    KitVector<ChannelImpl*> channels;
    KitVector<DSPUnit*> effects;
    SignalTap* tap = nullptr;
};
} // namespace detail
} // namespace audiokit
