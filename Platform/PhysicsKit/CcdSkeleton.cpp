/*
 * Checks a caller's triangle mesh and copies it into a skeleton, working out on the way the radius
 * of the sphere swept for it. IsValid must have passed before the constructor runs, since the
 * radius divides by the point count and follows the indices unchecked.
 */
#include "Platform/PhysicsKit/CcdSkeleton.h"

#include "Platform/PhysicsKit/BulletConversions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace physicskit
{
namespace
{
// Triangles with less area than this have no plane to measure from.
const btScalar kSmallestDoubleArea = 1e-12f;

float SweptSphereRadius(const SimpleTriangleMesh& mesh)
{
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < mesh.pointCount; ++i)
        centre += ToBullet(mesh.points[i]);
    centre /= static_cast<btScalar>(mesh.pointCount);
    btScalar nearest = std::numeric_limits<btScalar>::max();
    for (int t = 0; t < mesh.triangleCount; ++t)
    {
        const uint32_t* corners = mesh.triangles + 3 * t;
        const btVector3 a = ToBullet(mesh.points[corners[0]]);
        const btVector3 normal =
            (ToBullet(mesh.points[corners[1]]) - a).cross(ToBullet(mesh.points[corners[2]]) - a);
        // The cross product is twice the triangle's area long, so dividing by it turns the dot
        // product into the distance from the centre to the triangle's plane: a 2 by 2 by 2 cube
        // gives 1 on each face.
        const btScalar doubleArea = normal.length();
        if (doubleArea < kSmallestDoubleArea)
            continue;
        nearest = std::min(nearest, std::fabs(normal.dot(centre - a)) / doubleArea);
    }
    // When no triangle has a plane, the radius is 0.
    return nearest == std::numeric_limits<btScalar>::max() ? 0.0f : nearest;
}
} // namespace

bool SimpleTriangleMesh::IsValid() const
{
    if (points == nullptr || pointCount <= 0 || triangles == nullptr || triangleCount <= 0)
        return false;
    for (int i = 0; i < pointCount; ++i)
        if (!IsFinite(points[i]))
            return false;
    return std::all_of(triangles, triangles + 3 * static_cast<size_t>(triangleCount),
                       [this](uint32_t index)
                       { return index < static_cast<uint32_t>(pointCount); });
}

CcdSkeleton::CcdSkeleton(const SimpleTriangleMesh& mesh)
    : m_Points(mesh.points, mesh.points + mesh.pointCount)
    , m_Triangles(mesh.triangles, mesh.triangles + 3 * static_cast<size_t>(mesh.triangleCount))
    , m_SweptSphereRadius(SweptSphereRadius(mesh))
    , m_References(0)
{
}
} // namespace physicskit
