/*
 * Repairs loaded floats and vectors in place, writing the usable value first and then logging one
 * warning that carries the owner's class, name and instance ID.
 */
#include "Runtime/Filters/Particles/ParticleStoredValues.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>

namespace
{
void WarnRepaired(const Object& owner, const char* field, const char* replacement)
{
    DebugStringToFile(Format("%s \"%s\" stores an unusable %s; %s is used instead",
                             owner.GetClassName().c_str(), owner.GetName(), field, replacement),
                      0, __FILE__, __LINE__, kScriptingWarning, owner.GetInstanceID());
}
} // namespace

void RepairStoredFloat(const Object& owner, const char* field, float& value, float fallback,
                       bool mayBeNegative)
{
    // Tested before the sign, because NaN compares false with 0 and would slip past that test.
    // With fallback 1, NaN becomes 1 but -2 becomes 0.
    if (!std::isfinite(value))
    {
        value = fallback;
        WarnRepaired(owner, field, Format("%g", fallback).c_str());
    }
    else if (!mayBeNegative && value < 0.0F)
    {
        value = 0.0F;
        WarnRepaired(owner, field, "0");
    }
}

void RepairStoredVector(const Object& owner, const char* field, Vector3f& value,
                        const Vector3f& fallback)
{
    // One bad component discards all three: (1, NaN, 3) becomes the whole fallback, not a mix.
    if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z))
        return;
    value = fallback;
    WarnRepaired(owner, field, Format("(%g, %g, %g)", fallback.x, fallback.y, fallback.z).c_str());
}
