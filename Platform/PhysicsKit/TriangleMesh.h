#pragma once

#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace physicskit
{
struct CookedTriangleMesh;

// A triangle mesh made from a cooked stream, shared by the shapes that use it: static shapes
// collide with its bounding-volume tree, shapes of dynamic actors with convex pieces of their own
// made from the same triangles. Triangles keep the order they were cooked in, so a triangle's index
// names the same triangle of the caller's mesh.
class TriangleMesh : public KitAllocated
{
public:
    int GetVertexCount() const { return static_cast<int>(m_Vertices.size()); }
    int GetTriangleCount() const { return static_cast<int>(m_Triangles.size() / 3); }
    const Vec3* GetVertices() const { return m_Vertices.data(); }
    // Three vertex indices a triangle.
    const uint32_t* GetTriangles() const { return m_Triangles.data(); }
    // The shapes that use the mesh.
    int GetReferenceCount() const { return m_References; }

    // For the kit's own parts.
    btBvhTriangleMeshShape& GetTree() const { return *m_Tree; }
    btTriangleIndexVertexArray& GetArrays() const { return *m_Arrays; }
    // Which triangle edges are inner ones, made on first request; what smooths contacts over them.
    void PrepareEdgeInfo();
    void AddReference() { ++m_References; }
    void RemoveReference() { --m_References; }

private:
    friend class Sdk;

    explicit TriangleMesh(CookedTriangleMesh& cooked);
    ~TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    std::vector<Vec3, KitStlAllocator<Vec3>> m_Vertices;
    std::vector<uint32_t, KitStlAllocator<uint32_t>> m_Triangles;
    btTriangleIndexVertexArray* m_Arrays;
    btBvhTriangleMeshShape* m_Tree;
    btTriangleInfoMap* m_EdgeInfo;
    int m_References;
};
} // namespace physicskit
