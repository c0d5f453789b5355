#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/BuiltinEffect.h"
#include "Platform/AudioKit/KitMemory.h"

#include <cstdint>

namespace audiokit
{
namespace detail
{
struct ChannelImpl;
struct GroupImpl;

// An effect unit: in at most one place, a group's chain or a channel that plays it. A custom
// unit runs its read callback, one of the kit's own types its built-in processing.
struct DSPUnit : public KitObject
{
    ~DSPUnit() { delete builtin; }

    struct Parameter
    {
        float minimum;
        float maximum;
        float value;
    };

    uint32_t slot = 0;
    uint32_t generation = 0;
    char name[32] = {};
    // 0 follows the input.
    int channels = 0;
    DSPReadCallback read = nullptr;
    BuiltinEffect* builtin = nullptr;
    uintptr_t userData = 0;
    KitVector<Parameter> parameters;
    bool bypass = false;
    GroupImpl* group = nullptr;
    ChannelImpl* channel = nullptr;

    int OutputChannels(int inputChannels) const { return channels != 0 ? channels : inputChannels; }
};
} // namespace detail
} // namespace audiokit
