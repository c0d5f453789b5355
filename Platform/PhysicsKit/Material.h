#pragma once

#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>

namespace physicskit
{
class Scene;

// How the values of two touching materials become the contact's: the larger mode of the two
// applies.
enum CombineMode
{
    kCombineAverage = 0,
    kCombineMinimum = 1,
    kCombineMultiply = 2,
    kCombineMaximum = 3,
};

enum MaterialFlag
{
    // Friction along the anisotropy direction (in the shape's frame) uses the values "along
    // direction"; across it the ordinary ones. A direction shorter than 0.5 turns it off.
    kMaterialAnisotropic = 1,
    // Contacts with this material have no friction at all.
    kMaterialNoFriction = 16,
};

// Static friction holds contacts that do not slide; dynamic friction brakes those that do
// (faster than 0.01 per second along the surface).
struct MaterialDescription
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionAlongDirection = 0.0f;
    float staticFrictionAlongDirection = 0.0f;
    Vec3 anisotropyDirection{1.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
    int frictionCombine = kCombineAverage;
    int restitutionCombine = kCombineAverage;

    // Finite values, frictions and restitution not negative, known combine modes.
    bool IsValid() const;
};

// One material of a scene, known to shapes by its index. Every setter refuses, with a report,
// a value the description could not hold, and keeps the old one.
class Material : public KitAllocated
{
public:
    Scene& GetScene() const { return m_Scene; }
    int GetIndex() const { return m_Index; }

    void LoadFromDescription(const MaterialDescription& description);
    void SaveToDescription(MaterialDescription* description) const { *description = m_Values; }
    const MaterialDescription& GetValues() const { return m_Values; }

    void SetDynamicFriction(float value);
    void SetStaticFriction(float value);
    void SetRestitution(float value);
    void SetDynamicFrictionAlongDirection(float value);
    void SetStaticFrictionAlongDirection(float value);
    // Any finite direction, used normalised.
    void SetAnisotropyDirection(const Vec3& direction);
    void SetFlags(uint32_t flags);
    void SetFrictionCombine(int mode);
    void SetRestitutionCombine(int mode);
    float GetDynamicFriction() const { return m_Values.dynamicFriction; }
    float GetStaticFriction() const { return m_Values.staticFriction; }
    float GetRestitution() const { return m_Values.restitution; }
    float GetDynamicFrictionAlongDirection() const
    {
        return m_Values.dynamicFrictionAlongDirection;
    }
    float GetStaticFrictionAlongDirection() const { return m_Values.staticFrictionAlongDirection; }
    Vec3 GetAnisotropyDirection() const { return m_Values.anisotropyDirection; }
    uint32_t GetFlags() const { return m_Values.flags; }
    int GetFrictionCombine() const { return m_Values.frictionCombine; }
    int GetRestitutionCombine() const { return m_Values.restitutionCombine; }

private:
    friend class Scene;

    Material(Scene& scene, int index, const MaterialDescription& values);
    ~Material() = default;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;
    // Takes the changed values when they are valid.
    void Change(const MaterialDescription& changed, const char* what);
    template <class T>
    void SetValue(T MaterialDescription::*field, T value, const char* what);

    Scene& m_Scene;
    int m_Index;
    MaterialDescription m_Values;
};
} // namespace physicskit
