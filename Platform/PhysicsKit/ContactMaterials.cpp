#include "Platform/PhysicsKit/ContactMaterials.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/Scene.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <cstdint>

namespace physicskit
{
namespace
{
// Below this speed along the surface a contact holds with static friction.
const btScalar kSlidingSpeed = 0.01f;
// A friction direction is scaled by its share of the larger coefficient; a share of 0 would
// leave the solver a direction of no length.
const btScalar kSmallestDirectionShare = 0.001f;
const btScalar kShortestAnisotropyDirection = 0.00001f;

// The two material indices in the point's user data; the marker tells the kit's data from none.
const uintptr_t kMaterialsMarker = uintptr_t(1) << 40;
const uintptr_t kAnisotropicMarker = uintptr_t(1) << 41;

void* PackIndices(int index0, int index1, bool anisotropic)
{
    uintptr_t packed = kMaterialsMarker | (static_cast<uintptr_t>(index0) & 0xFFFF) |
                       (static_cast<uintptr_t>(index1) & 0xFFFF) << 16;
    if (anisotropic)
        packed |= kAnisotropicMarker;
    return reinterpret_cast<void*>(packed);
}

float Combine(float value0, float value1, int mode0, int mode1)
{
    switch (std::max(mode0, mode1))
    {
    case kCombineMinimum:
        return std::min(value0, value1);
    case kCombineMultiply:
        return value0 * value1;
    case kCombineMaximum:
        return std::max(value0, value1);
    default:
        return (value0 + value1) * 0.5f;
    }
}

// From the velocities before the sub-step's forces act: within the sub-step a resting body
// already carries this sub-step's pull of gravity. Both sides of a point that has materials are
// actors of the kit.
btVector3 VelocityAt(const btCollisionObject& object, const btVector3& point)
{
    const btRigidBody* body = btRigidBody::upcast(&object);
    const Actor* actor = static_cast<const Actor*>(object.getUserPointer());
    if (body == nullptr || actor == nullptr || !actor->IsDynamic())
        return btVector3(0, 0, 0);
    const btVector3 offset = point - body->getCenterOfMassPosition();
    return ToBullet(actor->GetStepLinearVelocity()) +
           ToBullet(actor->GetStepAngularVelocity()).cross(offset);
}

bool IsSliding(const btManifoldPoint& point, const btCollisionObject& object0,
               const btCollisionObject& object1)
{
    const btVector3 relative = VelocityAt(object0, point.getPositionWorldOnA()) -
                               VelocityAt(object1, point.getPositionWorldOnB());
    const btVector3& normal = point.m_normalWorldOnB;
    const btVector3 along = relative - normal * relative.dot(normal);
    return along.length2() > kSlidingSpeed * kSlidingSpeed;
}

// Whether a material's friction differs between sliding and rest; when neither side's does, the
// point's sliding state, dear to find at every point of every step, changes nothing.
bool FrictionDependsOnSliding(const MaterialDescription& values)
{
    return values.staticFriction != values.dynamicFriction ||
           values.staticFrictionAlongDirection != values.dynamicFrictionAlongDirection;
}

bool HasAnisotropy(const Material& material, const btVector3* direction)
{
    return direction != nullptr && (material.GetFlags() & kMaterialAnisotropic) != 0;
}

// Sets the point's two friction directions along and across the anisotropy direction.
bool SetAnisotropicFriction(btManifoldPoint& point, const btVector3& direction, float along,
                            float across)
{
    const btVector3& normal = point.m_normalWorldOnB;
    btVector3 inPlane = direction - normal * direction.dot(normal);
    if (inPlane.length() < kShortestAnisotropyDirection)
        return false;
    inPlane.normalize();
    const float top = std::max(along, across);
    point.m_combinedFriction = top;
    if (top <= 0.0f)
        return false;
    point.m_lateralFrictionDir1 = inPlane * std::max(along / top, kSmallestDirectionShare);
    point.m_lateralFrictionDir2 =
        normal.cross(inPlane) * std::max(across / top, kSmallestDirectionShare);
    point.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
    return true;
}
} // namespace

void contactmaterials::Apply(btManifoldPoint& point, const btCollisionObject& object0,
                             const btCollisionObject& object1, const Material& material0,
                             int index0, const Material& material1, int index1,
                             const btVector3* direction0, const btVector3* direction1)
{
    const MaterialDescription& values0 = material0.GetValues();
    const MaterialDescription& values1 = material1.GetValues();
    point.m_combinedRestitution = Combine(values0.restitution, values1.restitution,
                                          values0.restitutionCombine, values1.restitutionCombine);
    point.m_contactPointFlags &= ~BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
    bool anisotropic = false;
    if (((values0.flags | values1.flags) & kMaterialNoFriction) != 0)
        point.m_combinedFriction = 0.0f;
    else
    {
        const bool sliding =
            (FrictionDependsOnSliding(values0) || FrictionDependsOnSliding(values1)) &&
            IsSliding(point, object0, object1);
        const float friction0 = sliding ? values0.dynamicFriction : values0.staticFriction;
        const float friction1 = sliding ? values1.dynamicFriction : values1.staticFriction;
        const int mode0 = values0.frictionCombine;
        const int mode1 = values1.frictionCombine;
        const float across = Combine(friction0, friction1, mode0, mode1);
        point.m_combinedFriction = across;
        if (HasAnisotropy(material0, direction0))
        {
            const float own = sliding ? values0.dynamicFrictionAlongDirection
                                      : values0.staticFrictionAlongDirection;
            anisotropic = SetAnisotropicFriction(point, *direction0,
                                                 Combine(own, friction1, mode0, mode1), across);
        }
        else if (HasAnisotropy(material1, direction1))
        {
            const float own = sliding ? values1.dynamicFrictionAlongDirection
                                      : values1.staticFrictionAlongDirection;
            anisotropic = SetAnisotropicFriction(point, *direction1,
                                                 Combine(friction0, own, mode0, mode1), across);
        }
    }
    point.m_userPersistentData = PackIndices(index0, index1, anisotropic);
}

void contactmaterials::Remember(btManifoldPoint& point, int index0, int index1)
{
    point.m_userPersistentData = PackIndices(index0, index1, false);
}

void contactmaterials::Refresh(btPersistentManifold& manifold, const Scene& scene)
{
    for (int p = 0; p < manifold.getNumContacts(); ++p)
    {
        btManifoldPoint& point = manifold.getContactPoint(p);
        const uintptr_t packed = reinterpret_cast<uintptr_t>(point.m_userPersistentData);
        if ((packed & kMaterialsMarker) == 0)
            continue;
        const int index0 = static_cast<int>(packed & 0xFFFF);
        const int index1 = static_cast<int>(packed >> 16 & 0xFFFF);
        // An anisotropic point keeps the direction it was found with, in the contact plane.
        btVector3 direction = point.m_lateralFrictionDir1;
        const bool anisotropic = (packed & kAnisotropicMarker) != 0;
        const Material& material0 = scene.GetMaterialOrDefault(index0);
        const Material& material1 = scene.GetMaterialOrDefault(index1);
        const bool first = anisotropic && HasAnisotropy(material0, &direction);
        const bool second = anisotropic && !first && HasAnisotropy(material1, &direction);
        Apply(point, *manifold.getBody0(), *manifold.getBody1(), material0, index0, material1,
              index1, first ? &direction : nullptr, second ? &direction : nullptr);
    }
}
} // namespace physicskit
