#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/KitMemory.h"

#include <cstdint>

namespace audiokit
{
namespace detail
{
// A 3D reverb: where it is heard and what it sounds like.
struct ReverbImpl : public KitObject
{
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool active = true;
    Vector3 position = {0.0F, 0.0F, 0.0F};
    float minDistance = 0.0F;
    float maxDistance = 0.0F;
    ReverbProperties properties;

    ReverbImpl();
    // How much of a 3D channel the reverb takes at the listener's position.
    float WeightAt(const Vector3& listener) const;
};

// The properties held within the reverb's ranges.
ReverbProperties ClampedReverbProperties(const ReverbProperties& properties);
} // namespace detail
} // namespace audiokit
