/*
 * Builds a convex mesh by taking over the cooked vertices, with no references yet.
 */
#include "Platform/PhysicsKit/ConvexMesh.h"

#include "Platform/PhysicsKit/CookedMesh.h"

#include <utility>

namespace physicskit
{
ConvexMesh::ConvexMesh(CookedConvexMesh& cooked)
    : m_Vertices(std::move(cooked.vertices))
    , m_References(0)
{
}
} // namespace physicskit
