/*
 * Keeps a cloth's particles within limits set by the caller, one entry a particle. The constraint
 * setters copy strided caller data through ReadParticleArray into a temporary and swap it in only
 * when it passes, so a refused call leaves the stored array as it was. SetPositions reads the same
 * way but writes straight to the body's nodes. HoldToConstraints then works from the stored
 * arrays, and needs coefficients and positions for the current particle count; normals are
 * optional.
 */
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/Cloth.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"

#include <BulletSoftBody/btSoftBody.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace physicskit
{
namespace
{
// Particles closer than this to where they belong are left alone.
const btScalar kHoldTolerance = 1e-6f;

// Moves the node onto the point and takes away its velocity away from the centre it was pulled
// towards; with the point on the centre the node stops.
void MoveNodeTo(btSoftBody::Node& node, const btVector3& point, const btVector3& centre)
{
    node.m_x = point;
    const btVector3 outward = point - centre;
    const btScalar length = outward.length();
    if (length <= kHoldTolerance)
    {
        node.m_v.setZero();
        return;
    }
    const btVector3 direction = outward / length;
    // Only the outward part of the velocity goes: with direction (1, 0, 0), a velocity of (3, 2,
    // 0) becomes (0, 2, 0). Sliding and inward motion are kept.
    const btScalar away = node.m_v.dot(direction);
    if (away > 0.0f)
        node.m_v -= direction * away;
}
} // namespace

bool Cloth::ReadParticleArray(const void* source, uint32_t stride, int floats, const char* what,
                              float* destination) const
{
    const int particles = GetParticleCount();
    const size_t entryBytes = sizeof(float) * static_cast<size_t>(floats);
    // Three floats an entry need a stride of at least 12 bytes, four need 16; a larger stride
    // skips whatever lies between the entries.
    if (source == nullptr || stride < entryBytes)
    {
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "a cloth's %s need storage and a stride of at least %u bytes", what,
                  static_cast<unsigned>(entryBytes));
        return false;
    }
    const char* bytes = static_cast<const char*>(source);
    for (int i = 0; i < particles; ++i)
        memcpy(destination + static_cast<size_t>(i) * floats,
               bytes + static_cast<size_t>(i) * stride, entryBytes);
    // The check runs on the copy, so the destination may hold bad values when this returns false
    // and the caller must drop it.
    for (size_t i = 0; i < static_cast<size_t>(particles) * floats; ++i)
        if (!std::isfinite(destination[i]))
        {
            KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                      "a cloth's %s must be finite", what);
            return false;
        }
    return true;
}

void Cloth::SetConstrainCoefficients(const void* coefficients, uint32_t stride)
{
    std::vector<ClothConstraintCoefficients, KitStlAllocator<ClothConstraintCoefficients>> read(
        static_cast<size_t>(GetParticleCount()));
    // Four floats an entry are written starting at maxDistance, so the struct has to stay four
    // packed floats with that member first.
    if (ReadParticleArray(coefficients, stride, 4, "constraint coefficients",
                          &read.data()->maxDistance))
        m_ConstraintCoefficients.swap(read);
}

void Cloth::SetConstrainPositions(const void* positions, uint32_t stride)
{
    std::vector<Vec3, KitStlAllocator<Vec3>> read(static_cast<size_t>(GetParticleCount()));
    if (ReadParticleArray(positions, stride, 3, "constraint positions", &read.data()->x))
        m_ConstraintPositions.swap(read);
}

void Cloth::SetConstrainNormals(const void* normals, uint32_t stride)
{
    std::vector<Vec3, KitStlAllocator<Vec3>> read(static_cast<size_t>(GetParticleCount()));
    if (ReadParticleArray(normals, stride, 3, "constraint normals", &read.data()->x))
        m_ConstraintNormals.swap(read);
}

void Cloth::SetPositions(const void* positions, uint32_t stride)
{
    std::vector<Vec3, KitStlAllocator<Vec3>> read(static_cast<size_t>(GetParticleCount()));
    if (!ReadParticleArray(positions, stride, 3, "positions", &read.data()->x))
        return;
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[i];
        node.m_x = ToBullet(read[static_cast<size_t>(i)]);
        // Bullet keeps the previous position in m_q; setting it to the new one and clearing the
        // velocity makes this a jump that leaves no motion behind.
        node.m_q = node.m_x;
        node.m_v.setZero();
    }
    m_Body->updateNormals();
    m_Body->updateBounds();
    WriteReceiveBuffers();
}

bool Cloth::HasConstraints() const
{
    const size_t particles = static_cast<size_t>(GetParticleCount());
    // Checked against the current count, so arrays set for another number of particles turn the
    // constraints off instead of being indexed out of range.
    return m_ConstraintCoefficients.size() == particles &&
           m_ConstraintPositions.size() == particles;
}

// The collision sphere first, then the maximum distance, so that a pinned particle stays on its
// constraint position whatever its sphere says.
bool Cloth::HoldToConstraints()
{
    if (!HasConstraints())
        return false;
    // Without a full set of normals each normal is zero, which skips the collision sphere and
    // takes the effect out of the bias.
    const bool withNormals = m_ConstraintNormals.size() == m_ConstraintPositions.size();
    bool moved = false;
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[i];
        const size_t at = static_cast<size_t>(i);
        const ClothConstraintCoefficients& hold = m_ConstraintCoefficients[at];
        const btVector3 target = ToBullet(m_ConstraintPositions[at]);
        btVector3 normal = withNormals ? ToBullet(m_ConstraintNormals[at]) : btVector3(0, 0, 0);
        const btScalar normalLength = normal.length();
        normal = normalLength > kHoldTolerance ? normal / normalLength : btVector3(0, 0, 0);
        const btVector3 start = node.m_x;

        const btScalar radius = hold.collisionSphereRadius;
        if (radius > 0.0f && normalLength > kHoldTolerance)
        {
            // The sphere lies behind the target. With distance 0.1 and radius 0.5 its centre is
            // 0.6 back along the normal and its surface comes to 0.1 behind the target.
            const btVector3 centre = target - normal * (hold.collisionSphereDistance + radius);
            const btVector3 offset = node.m_x - centre;
            const btScalar distance = offset.length();
            if (distance < radius)
            {
                // A particle on the centre has no direction of its own and leaves along the
                // normal.
                const btVector3 out = distance > kHoldTolerance ? offset / distance : normal;
                MoveNodeTo(node, centre + out * radius, centre);
            }
        }

        const btScalar reach = std::max(hold.maxDistance, 0.0f);
        const btScalar bias = std::clamp(hold.maxDistanceBias, -1.0f, 1.0f);
        // With reach 2 and bias 0.5 the centre shifts by 1, so the particle may go 3 along the
        // normal but only 1 against it. The clamp keeps the target itself within reach.
        const btVector3 centre = target + normal * (bias * reach);
        const btVector3 offset = node.m_x - centre;
        const btScalar distance = offset.length();
        if (distance > reach)
            MoveNodeTo(node, reach > 0.0f ? centre + offset * (reach / distance) : centre, centre);
        // Measured from the start of the pass, so a push and a pull that cancel out do not count
        // as a move.
        moved = moved || (node.m_x - start).length2() > kHoldTolerance * kHoldTolerance;
    }
    if (moved)
    {
        m_Body->updateNormals();
        m_Body->updateBounds();
    }
    return moved;
}
} // namespace physicskit
