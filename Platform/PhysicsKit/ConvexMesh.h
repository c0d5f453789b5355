#pragma once

#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <vector>

namespace physicskit
{
struct CookedConvexMesh;

// A convex hull made from a cooked stream: the corners of the hull, shared by the shapes that
// use it.
class ConvexMesh : public KitAllocated
{
public:
    int GetVertexCount() const { return static_cast<int>(m_Vertices.size()); }
    const Vec3* GetVertices() const { return m_Vertices.data(); }
    // The shapes that use the mesh.
    int GetReferenceCount() const { return m_References; }

    // For the kit's own parts.
    void AddReference() { ++m_References; }
    void RemoveReference() { --m_References; }

private:
    friend class Sdk;

    explicit ConvexMesh(CookedConvexMesh& cooked);
    ~ConvexMesh() = default;
    ConvexMesh(const ConvexMesh&) = delete;
    ConvexMesh& operator=(const ConvexMesh&) = delete;

    std::vector<Vec3, KitStlAllocator<Vec3>> m_Vertices;
    int m_References;
};
} // namespace physicskit
