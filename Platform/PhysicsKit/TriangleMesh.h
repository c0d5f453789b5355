#pragma once

#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace physicskit
{
struct CookedTriangleMesh;

// A triangle mesh made from a cooked stream, shared by the static shapes that use it. Triangles
// keep the order they were cooked in, so a triangle's index names the same triangle of the
// caller's mesh.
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
    int m_References;
};
} // namespace physicskit
