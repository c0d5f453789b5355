#pragma once

#include "Platform/PhysicsKit/Joint.h"

#include <cstdint>

namespace physicskit
{
enum DistanceJointFlag : uint32_t
{
    kDistanceMaxEnabled = 1,
    kDistanceMinEnabled = 2,
    // The enabled bounds pull back with the spring instead of holding rigidly.
    kDistanceSpringEnabled = 4,
    kDistanceKnownFlags = 7,
};

struct DistanceJointDescription : public JointDescription
{
    float maxDistance = 0.0f;
    float minDistance = 0.0f;
    // Its target value is kept for the caller: the spring pulls back to the band.
    SpringDescription spring;
    uint32_t flags = 0;

    // A valid base and spring, both distances finite and not negative, flags the kit knows.
    bool IsValid() const;
};

// Keeps the distance between the two anchors within a band: above the maximum and below the
// minimum, as the flags enable them, the anchors are held rigidly at the bound or, with the
// spring enabled, pulled back towards it by the spring and its damper. Within the band the
// actors move freely; the axes and normals play no part.
class DistanceJoint : public Joint
{
public:
    void SaveToDescription(DistanceJointDescription* description) const;
    // Refused, with a report, when not valid.
    bool LoadFromDescription(const DistanceJointDescription& description);

    float GetMaxDistance() const { return m_MaxDistance; }
    float GetMinDistance() const { return m_MinDistance; }
    const SpringDescription& GetSpring() const { return m_Spring; }
    uint32_t GetFlags() const { return m_Flags; }

private:
    friend class Joint;
    friend class Scene;

    explicit DistanceJoint(Scene& scene);
    btTypedConstraint* MakeConstraint(btRigidBody& bodyA, btRigidBody& bodyB,
                                      const btTransform& frameA,
                                      const btTransform& frameB) override;
    void SetConstraintFrames(const btTransform& frameA, const btTransform& frameB) override;

    float m_MaxDistance;
    float m_MinDistance;
    SpringDescription m_Spring;
    uint32_t m_Flags;
};
} // namespace physicskit
