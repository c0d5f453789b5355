#pragma once

#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>
#include <vector>

namespace physicskit
{
// A small closed triangle mesh given by the caller: points, and three 32-bit point indices a
// triangle.
struct SimpleTriangleMesh
{
    const Vec3* points = nullptr;
    int pointCount = 0;
    const uint32_t* triangles = nullptr;
    int triangleCount = 0;

    // At least one triangle, finite points and indices that name points.
    bool IsValid() const;
};

// The swept volume a shape of a fast body is tested with between steps, in the shape's frame.
// The simulation sweeps a sphere through the body's motion: the skeleton gives that sphere's
// radius, the distance from the centre of its points to the nearest of its faces, so the sphere
// stays inside the skeleton. Shared by the shapes that use it.
class CcdSkeleton : public KitAllocated
{
public:
    int GetPointCount() const { return static_cast<int>(m_Points.size()); }
    int GetTriangleCount() const { return static_cast<int>(m_Triangles.size() / 3); }
    const Vec3* GetPoints() const { return m_Points.data(); }
    const uint32_t* GetTriangles() const { return m_Triangles.data(); }
    float GetSweptSphereRadius() const { return m_SweptSphereRadius; }
    // The shapes that use the skeleton.
    int GetReferenceCount() const { return m_References; }

    // For the kit's own parts.
    void AddReference() { ++m_References; }
    void RemoveReference() { --m_References; }

private:
    friend class Sdk;

    // The mesh is valid.
    explicit CcdSkeleton(const SimpleTriangleMesh& mesh);
    ~CcdSkeleton() = default;
    CcdSkeleton(const CcdSkeleton&) = delete;
    CcdSkeleton& operator=(const CcdSkeleton&) = delete;

    std::vector<Vec3, KitStlAllocator<Vec3>> m_Points;
    std::vector<uint32_t, KitStlAllocator<uint32_t>> m_Triangles;
    float m_SweptSphereRadius;
    int m_References;
};
} // namespace physicskit
