#include "Platform/PhysicsKit/TireFunction.h"

#include <cmath>

namespace physicskit
{
namespace
{
// Up to the extremum: a cubic that leaves 0 at 1.5 times the mean slope and arrives flat.
float Rising(float t)
{
    return 0.5f * t * (3.0f - t * t);
}

// Between extremum and asymptote: flat at both ends.
float Easing(float t)
{
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

bool TireFunctionDescription::IsValid() const
{
    return std::isfinite(extremumSlip) && std::isfinite(extremumValue) &&
           std::isfinite(asymptoteSlip) && std::isfinite(asymptoteValue) &&
           std::isfinite(stiffnessFactor);
}

float TireFunctionDescription::Evaluate(float slip) const
{
    if (slip == 0.0f || !std::isfinite(slip) || !IsValid())
        return 0.0f;
    const float size = std::fabs(slip);
    float value = asymptoteValue;
    if (size < extremumSlip)
        value = extremumValue * Rising(size / extremumSlip);
    else if (size < asymptoteSlip)
        value = extremumValue + (asymptoteValue - extremumValue) *
                                    Easing((size - extremumSlip) / (asymptoteSlip - extremumSlip));
    else if (size == extremumSlip)
        value = extremumValue;
    return std::copysign(value * stiffnessFactor, slip);
}
} // namespace physicskit
