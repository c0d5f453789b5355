#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Utilities/StrideIterator.h"

#include <cstdint>

class Mesh;

// Draws the placement of every mesh emitter; reseeded with 4 at every level switch.
extern Rand gMeshEmitterRand;

// The legacy emitter (class 87) that starts particles on its mesh as its game object scales it:
// on vertices at random or in order across frames, or anywhere on the triangles of the first
// sub-mesh, pushed out along the surface normal. The mesh filter hands it the filter's mesh.
class MeshParticleEmitter : public ParticleEmitter
{
    REGISTER_DERIVED_CLASS(MeshParticleEmitter, ParticleEmitter)
    DECLARE_OBJECT_SERIALIZE()

public:
    MeshParticleEmitter(MemLabelId label, ObjectCreationMode mode);
    ~MeshParticleEmitter() override;

    void Reset() override;

    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    bool GetInterpolateTriangles() const { return m_InterpolateTriangles; }
    void SetInterpolateTriangles(bool value) { m_InterpolateTriangles = value; }
    bool GetSystematic() const { return m_Systematic; }
    void SetSystematic(bool value) { m_Systematic = value; }
    float GetMinNormalVelocity() const { return m_MinNormalVelocity; }
    void SetMinNormalVelocity(float value) { m_MinNormalVelocity = value; }
    float GetMaxNormalVelocity() const { return m_MaxNormalVelocity; }
    void SetMaxNormalVelocity(float value) { m_MaxNormalVelocity = value; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset,
                        const Matrix3x3f& rotation, int firstIndex) override;

private:
    // What one emission shares: the spawn motion, the object's scale and the mesh's channels.
    struct Placement
    {
        Vector3f velocityOffset;
        Matrix4x4f scaleMatrix;
        Matrix3x3f rotation;
        Matrix3x3f normalMatrix;
        float deltaTime;
        StrideIterator<Vector3f> positions;
        // Null pointer when the mesh has no normals.
        StrideIterator<Vector3f> normals;
        bool hasNormals;
    };

    void SetupParticle(int vertexIndex, Particle& particle, const Placement& placement) const;
    void SetupParticleTri(Particle& particle, const Placement& placement, const uint16_t* indices,
                          int triangleCount) const;
    // The strip holds at least one proper triangle.
    void SetupParticleStrip(Particle& particle, const Placement& placement, const uint16_t* indices,
                            int indexCount) const;
    // Everything after the energy, from a point and a normal of the mesh's space.
    void PlaceParticle(Particle& particle, const Placement& placement, const Vector3f& point,
                       const Vector3f& normal) const;
    void PlaceOnTriangle(Particle& particle, const Placement& placement, int i0, int i1,
                         int i2) const;
    void RepairStoredNormalVelocities();

    bool m_InterpolateTriangles;
    bool m_Systematic;
    float m_MinNormalVelocity;
    float m_MaxNormalVelocity;
    PPtr<Mesh> m_Mesh;
    int m_SystematicIndex;
};

template <class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
    if (transfer.IsReading())
        RepairStoredNormalVelocities();
}
