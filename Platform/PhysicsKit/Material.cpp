/*
 * Keeps the values of one scene material and checks changes before they take effect. Most setters
 * go through SetValue, which edits a copy of the whole description, and then Change, which
 * validates that copy before it replaces the stored one. A refused value therefore leaves the
 * material untouched. Flags skip this path, since IsValid has no condition on them.
 */
#include "Platform/PhysicsKit/Material.h"

#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"

#include <cmath>

namespace physicskit
{
namespace
{
bool IsValidCombine(int mode)
{
    // Relies on the modes being consecutive from average to maximum; a mode added past either end
    // needs a new bound here.
    return mode >= kCombineAverage && mode <= kCombineMaximum;
}

bool IsValidCoefficient(float value)
{
    // There is no upper bound: a restitution of 1.5 passes.
    return std::isfinite(value) && value >= 0.0f;
}
} // namespace

bool MaterialDescription::IsValid() const
{
    return IsValidCoefficient(dynamicFriction) && IsValidCoefficient(staticFriction) &&
           IsValidCoefficient(restitution) && IsValidCoefficient(dynamicFrictionAlongDirection) &&
           IsValidCoefficient(staticFrictionAlongDirection) && IsFinite(anisotropyDirection) &&
           IsValidCombine(frictionCombine) && IsValidCombine(restitutionCombine);
}

Material::Material(Scene& scene, int index, const MaterialDescription& values)
    : m_Scene(scene)
    , m_Index(index)
    , m_Values(values)
{
}

void Material::Change(const MaterialDescription& changed, const char* what)
{
    if (!changed.IsValid())
    {
        // Goes to the sink of the SDK that owns the scene, not to the one installed for the
        // process.
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "material %d: the %s is not valid and was not changed", m_Index, what);
        return;
    }
    m_Values = changed;
}

void Material::LoadFromDescription(const MaterialDescription& description)
{
    Change(description, "description");
}

// The member pointer picks the field to change. SetRestitution(-0.5f) puts -0.5 in the copy,
// Change refuses it, and m_Values keeps the old restitution.
template <class T>
void Material::SetValue(T MaterialDescription::*field, T value, const char* what)
{
    MaterialDescription changed = m_Values;
    changed.*field = value;
    Change(changed, what);
}

void Material::SetDynamicFriction(float value)
{
    SetValue(&MaterialDescription::dynamicFriction, value, "dynamic friction");
}

void Material::SetStaticFriction(float value)
{
    SetValue(&MaterialDescription::staticFriction, value, "static friction");
}

void Material::SetRestitution(float value)
{
    SetValue(&MaterialDescription::restitution, value, "restitution");
}

void Material::SetDynamicFrictionAlongDirection(float value)
{
    SetValue(&MaterialDescription::dynamicFrictionAlongDirection, value,
             "dynamic friction along the direction");
}

void Material::SetStaticFrictionAlongDirection(float value)
{
    SetValue(&MaterialDescription::staticFrictionAlongDirection, value,
             "static friction along the direction");
}

void Material::SetAnisotropyDirection(const Vec3& direction)
{
    // Stored at the length given; a zero direction is finite and so is accepted.
    SetValue(&MaterialDescription::anisotropyDirection, direction, "anisotropy direction");
}

void Material::SetFlags(uint32_t flags)
{
    m_Values.flags = flags;
}

void Material::SetFrictionCombine(int mode)
{
    // The mode arrives as a plain int, so a value such as 4 can reach the check, which refuses it.
    SetValue(&MaterialDescription::frictionCombine, mode, "friction combine mode");
}

void Material::SetRestitutionCombine(int mode)
{
    SetValue(&MaterialDescription::restitutionCombine, mode, "restitution combine mode");
}
} // namespace physicskit
