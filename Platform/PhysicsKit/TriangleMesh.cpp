/*
 * Lays a Bullet bounding-volume tree over the vertex and index arrays moved out of a cooked mesh.
 * Bullet reads those arrays in place, so both vectors must keep their storage while the tree
 * lives.
 */
#include "Platform/PhysicsKit/TriangleMesh.h"

#include "Platform/PhysicsKit/CookedMesh.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <utility>

namespace physicskit
{
namespace
{
// Triangles are taken as this thick on either side.
const btScalar kMeshMargin = 0.01f;
} // namespace

TriangleMesh::TriangleMesh(CookedTriangleMesh& cooked)
    : m_Vertices(std::move(cooked.vertices))
    , m_Triangles(std::move(cooked.triangles))
    , m_Arrays(nullptr)
    , m_Tree(nullptr)
    , m_EdgeInfo(nullptr)
    , m_References(0)
{
    static_assert(sizeof(uint32_t) == sizeof(int), "the simulation reads indices as int");
    m_Arrays = new btTriangleIndexVertexArray(
        GetTriangleCount(), reinterpret_cast<int*>(m_Triangles.data()), 3 * sizeof(uint32_t),
        GetVertexCount(), &m_Vertices.data()->x, sizeof(Vec3));
    m_Tree = new btBvhTriangleMeshShape(m_Arrays, true, true);
    m_Tree->setMargin(kMeshMargin);
}

TriangleMesh::~TriangleMesh()
{
    // The tree points at the arrays and at the edge info, so it goes first.
    delete m_Tree;
    delete m_EdgeInfo;
    delete m_Arrays;
}

void TriangleMesh::PrepareEdgeInfo()
{
    if (m_EdgeInfo != nullptr)
        return;
    m_EdgeInfo = new btTriangleInfoMap();
    // This also attaches the map to the tree, which does not own it; hence the delete in the
    // destructor.
    btGenerateInternalEdgeInfo(m_Tree, m_EdgeInfo);
}
} // namespace physicskit
