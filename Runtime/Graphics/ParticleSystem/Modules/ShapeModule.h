#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class Mesh;
class Object;

// Where new particles start and which way they fly: in or on a sphere or hemisphere, in a cone,
// in a box, or on a mesh's vertices, edges or triangles. Runs right after the initial module for
// the particles just added; all draws come from the module's own generator.
class ShapeModule : public ParticleSystemModule
{
public:
    enum Type
    {
        kSphere = 0,
        kSphereShell = 1,
        kHemiSphere = 2,
        kHemiSphereShell = 3,
        kCone = 4,
        kBox = 5,
        kMesh = 6,
    };
    enum PlacementMode
    {
        kVertex = 0,
        kEdge = 1,
        kTriangle = 2,
    };

    // The sizes of the primitive shapes; stored flat in the module.
    struct PrimitiveShape
    {
        float radius = 1.0F;
        // The cone's half-angle in degrees.
        float angle = 25.0F;
        // Full extents of the box.
        float boxX = 1.0F;
        float boxY = 1.0F;
        float boxZ = 1.0F;
    };

    // One triangle of the mesh shape's table, which is sorted by area, largest first.
    struct MeshTriangleData
    {
        float area;
        uint16_t indices[3];
    };

    // The mesh of the mesh shape, the triangles placement draws from and the link through which
    // the mesh tells the owning system of changes. A mesh is used only while the link is in its
    // list of users, so a mesh that went without telling is never read.
    class MeshShape
    {
    public:
        int placementMode = kVertex;
        PPtr<Mesh> mesh;

        // Leaves the previous mesh, resolves the stored one for the owner, which the mesh's
        // messages go to, and rebuilds the table. Without an owner no mesh is used.
        void AwakeFromLoad(Object* owner);
        // Rebuilds the triangle table from the first sub-mesh.
        void DidModifyMeshData();
        void DidDeleteMesh();
        // The resolved mesh while it is alive, else null.
        Mesh* GetResolvedMesh() const;
        const dynamic_array<MeshTriangleData>& GetTriangles() const { return m_Triangles; }
        float GetTotalArea() const { return m_TotalArea; }

    private:
        Mesh* m_ResolvedMesh = nullptr;
        dynamic_array<MeshTriangleData> m_Triangles;
        float m_TotalArea = 0.0F;
        ListNode<Object> m_Node;
    };

    ShapeModule();

    // Places the particles from fromIndex to the end of the store and turns their velocity into
    // the shape's direction at the same speed.
    void Start(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
               ParticleSystemParticles& particles, const Matrix4x4f& matrix, size_t fromIndex,
               float time);
    // Resolves the mesh for the owning system, then seeds the generator with the stored seed or
    // the next seed of this class's counter.
    void AwakeFromLoad(Object* system, const ParticleSystemReadOnlyState& readOnlyState);
    void DidModifyMeshData() { m_Mesh.DidModifyMeshData(); }
    void DidDeleteMesh() { m_Mesh.DidDeleteMesh(); }

    void CheckConsistency() override;
    static const char* GetTypeString() { return "ShapeModule"; }
    const char* GetName() const override { return GetTypeString(); }

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    PrimitiveShape& GetPrimitiveShape() { return m_Primitive; }
    const PrimitiveShape& GetPrimitiveShape() const { return m_Primitive; }
    MeshShape& GetMeshShape() { return m_Mesh; }
    const MeshShape& GetMeshShape() const { return m_Mesh; }
    bool GetRandomDirection() const { return m_RandomDirection; }
    void SetRandomDirection(bool randomDirection) { m_RandomDirection = randomDirection; }
    const Rand& GetRandom() const { return m_Random; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Type, "type");
        transfer.Transfer(m_Primitive.radius, "radius");
        transfer.Transfer(m_Primitive.angle, "angle");
        transfer.Transfer(m_Primitive.boxX, "boxX");
        transfer.Transfer(m_Primitive.boxY, "boxY");
        transfer.Transfer(m_Primitive.boxZ, "boxZ");
        transfer.Transfer(m_Mesh.placementMode, "placementMode");
        transfer.Transfer(m_Mesh.mesh, "m_Mesh");
        transfer.Transfer(m_RandomDirection, "randomDirection");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            RepairStored();
    }

private:
    void RepairStored();
    void StartPrimitive(const ParticleSystemState& state, ParticleSystemParticles& particles,
                        const Matrix4x4f& matrix, size_t fromIndex);
    void StartMesh(const ParticleSystemState& state, ParticleSystemParticles& particles,
                   const Matrix4x4f& matrix, size_t fromIndex);
    // The sine and cosine of the cone's half-angle, taken once per start.
    struct ConeSpread
    {
        float sine;
        float cosine;
    };
    // The position and direction of one particle of a primitive shape.
    void PlaceOnPrimitive(const ConeSpread& cone, Vector3f& position, Vector3f& direction);
    // Stores the shape's position and direction in particle i through the emission matrix.
    void EmitterStoreData(const Matrix4x4f& matrix, const Vector3f& emitterScale,
                          ParticleSystemParticles& particles, size_t i, const Vector3f& position,
                          Vector3f direction);

    int m_Type;
    PrimitiveShape m_Primitive;
    MeshShape m_Mesh;
    bool m_RandomDirection;
    Rand m_Random;
};

// The weights of a point on one of a triangle's three edges, each edge equally likely: a point of
// the triangle, moved onto the edge opposite a vertex drawn after it.
Vector3f RandomBarycentricCoordEdge(Rand& rand);
