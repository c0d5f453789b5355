#pragma once

#include "Platform/PhysicsKit/Cooking.h"
#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>
#include <vector>

namespace physicskit
{
struct CookedClothMesh;

// A cloth mesh made from a cooked stream (Sdk::CreateClothMesh), shared by the cloths made from
// it; it cannot be released while one of them lives.
class ClothMesh : public KitAllocated
{
public:
    int GetVertexCount() const { return static_cast<int>(m_Vertices.size()); }
    int GetTriangleCount() const { return static_cast<int>(m_Triangles.size() / 3); }
    const Vec3* GetVertices() const { return m_Vertices.data(); }
    // Three vertex indices a triangle.
    const uint16_t* GetTriangles() const { return m_Triangles.data(); }
    bool IsTearable() const { return (m_Flags & kClothMeshTearable) != 0; }
    uint32_t GetFlags() const { return m_Flags; }
    // The cloths made from the mesh.
    int GetReferenceCount() const { return m_References; }

    // For the kit's own parts.
    void AddReference() { ++m_References; }
    void RemoveReference() { --m_References; }

private:
    friend class Sdk;

    explicit ClothMesh(CookedClothMesh& cooked);
    ~ClothMesh() = default;
    ClothMesh(const ClothMesh&) = delete;
    ClothMesh& operator=(const ClothMesh&) = delete;

    std::vector<Vec3, KitStlAllocator<Vec3>> m_Vertices;
    std::vector<uint16_t, KitStlAllocator<uint16_t>> m_Triangles;
    uint32_t m_Flags;
    int m_References;
};
} // namespace physicskit
