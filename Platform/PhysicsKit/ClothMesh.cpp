/*
 * Makes a cloth mesh by moving the cooked arrays out of their holder, with no references yet.
 */
#include "Platform/PhysicsKit/ClothMesh.h"

#include "Platform/PhysicsKit/CookedMesh.h"

#include <utility>

namespace physicskit
{
ClothMesh::ClothMesh(CookedClothMesh& cooked)
    : m_Vertices(std::move(cooked.vertices))
    , m_Triangles(std::move(cooked.triangles))
    , m_Flags(cooked.flags)
    , m_References(0)
{
}
} // namespace physicskit
