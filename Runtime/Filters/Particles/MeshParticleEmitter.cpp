/*
 * Starts particles on the first sub-mesh of a mesh: at its vertices in turn, at random vertices,
 * or at random points of its triangles. SetupParticles checks the mesh and gathers the matrices
 * and channels in one Placement; a setup method then picks the vertex or triangle, and they all
 * end in PlaceParticle, which sets position, velocity and look. The position in the vertex
 * sequence is kept between emissions. The random numbers come from one shared generator, so the
 * order of the draws is part of the result.
 */
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/EmitterRandom.h"
#include "Runtime/Filters/Particles/ParticleStoredValues.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"

IMPLEMENT_CLASS(MeshParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)

Rand gMeshEmitterRand(4);

namespace
{
// Takes the triangle of a strip that ends at index last, so last must be at least 2. Strips repeat
// indices to join separate runs, and the triangles this creates have no area.
bool IsDegenerate(const uint16_t* indices, int last)
{
    const uint16_t a = indices[last - 2];
    const uint16_t b = indices[last - 1];
    const uint16_t c = indices[last];
    return a == b || b == c || a == c;
}

// SetupParticleStrip searches until it finds a usable triangle, so it may only be called when this
// is true.
bool StripHasTriangle(const uint16_t* indices, int indexCount)
{
    for (int last = 2; last < indexCount; ++last)
        if (!IsDegenerate(indices, last))
            return true;
    return false;
}
} // namespace

MeshParticleEmitter::MeshParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : ParticleEmitter(label, mode)
    , m_InterpolateTriangles(false)
    , m_Systematic(false)
    , m_MinNormalVelocity(0.0F)
    , m_MaxNormalVelocity(0.0F)
    , m_SystematicIndex(0)
{
}

MeshParticleEmitter::~MeshParticleEmitter() = default;

void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0F;
    m_MaxNormalVelocity = 0.0F;
}

void MeshParticleEmitter::SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset,
                                         const Matrix3x3f& rotation, int firstIndex)
{
    // Entries this emission cannot set up leave the list again.
    const size_t end = particles.size();
    // Cutting the list before the checks means that an early return needs no clean-up of its own.
    particles.resize(firstIndex);
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetSubMesh(0).indexCount == 0)
        return;
    const SubMesh& subMesh = mesh->GetSubMesh(0);
    const uint16_t* indices = mesh->GetSubMeshBuffer16(0);
    const int vertexCount = static_cast<int>(mesh->GetVertexCount());
    const int indexCount = static_cast<int>(subMesh.indexCount);
    // A stored mesh may hold vertices without positions.
    if (indices == nullptr || vertexCount == 0 || !mesh->HasChannel(kShaderChannelVertex))
        return;

    Placement placement;
    placement.velocityOffset = velocityOffset;
    placement.rotation = rotation;
    GetGameObject()->GetComponentT<Transform>().CalculateTransformMatrixScaleDelta(
        placement.scaleMatrix);
    // The inverse transpose keeps normals perpendicular to a surface under uneven scale. Scaled by
    // (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the edge (1,
    // -1, 0), which becomes (2, -1, 0). The rotation is already included, so PlaceParticle does
    // not turn the direction again.
    placement.normalMatrix = rotation;
    placement.normalMatrix *= Matrix3x3f(placement.scaleMatrix);
    placement.normalMatrix.InvertTranspose();
    placement.deltaTime = GetTimeManager().GetDeltaTime();
    placement.positions = mesh->GetChannelBegin<Vector3f>(kShaderChannelVertex);
    placement.hasNormals = mesh->HasChannel(kShaderChannelNormal);
    if (placement.hasNormals)
        placement.normals = mesh->GetChannelBegin<Vector3f>(kShaderChannelNormal);

    // Systematic emission takes precedence when both options are set.
    const bool fromTriangles = !m_Systematic && m_InterpolateTriangles;
    const bool strip = subMesh.isTriStrip != 0;
    // Without this a strip of nothing but degenerate triangles would be searched forever, and a
    // list of fewer than three indices would leave no triangle to draw.
    if (fromTriangles && (strip ? !StripHasTriangle(indices, indexCount) : indexCount < 3))
        return;
    // The index survives from the last emission, when the mesh may have had more vertices: index
    // 10 on a mesh of 8 starts again at 0.
    if (m_SystematicIndex >= vertexCount || m_SystematicIndex < 0)
        m_SystematicIndex = 0;

    // From here on every new entry gets set up, so the list takes back its full size.
    particles.resize(end);
    for (size_t i = firstIndex; i < end; ++i)
    {
        Particle& particle = particles[i];
        if (m_Systematic)
        {
            SetupParticle(m_SystematicIndex, particle, placement);
            // With four vertices, 3 is followed by 0.
            m_SystematicIndex = (m_SystematicIndex + 1) % vertexCount;
        }
        else if (fromTriangles && strip)
            SetupParticleStrip(particle, placement, indices, indexCount);
        else if (fromTriangles)
            SetupParticleTri(particle, placement, indices, indexCount / 3);
        else
            SetupParticle(RangedRandom(gMeshEmitterRand, 0, vertexCount), particle, placement);
        m_PrivateInfo.aabb.Encapsulate(particle.position);
    }
}

void MeshParticleEmitter::SetupParticle(int vertexIndex, Particle& particle,
                                        const Placement& placement) const
{
    // For a random vertex the caller has already drawn the index before this energy draw; the two
    // triangle methods draw the energy first.
    InitParticleEnergy(gMeshEmitterRand, particle, placement.deltaTime);
    const Vector3f normal = placement.hasNormals ? placement.normals[vertexIndex] : Vector3f::zero;
    PlaceParticle(particle, placement, placement.positions[vertexIndex], normal);
}

void MeshParticleEmitter::SetupParticleTri(Particle& particle, const Placement& placement,
                                           const uint16_t* indices, int triangleCount) const
{
    InitParticleEnergy(gMeshEmitterRand, particle, placement.deltaTime);
    // The count is rounded down, so seven indices make two triangles and the last index is unused.
    // Triangle 1 reads indices 3, 4 and 5.
    const int triangle = RangedRandom(gMeshEmitterRand, 0, triangleCount);
    PlaceOnTriangle(particle, placement, indices[triangle * 3], indices[triangle * 3 + 1],
                    indices[triangle * 3 + 2]);
}

void MeshParticleEmitter::SetupParticleStrip(Particle& particle, const Placement& placement,
                                             const uint16_t* indices, int indexCount) const
{
    InitParticleEnergy(gMeshEmitterRand, particle, placement.deltaTime);
    int last = RangedRandom(gMeshEmitterRand, 2, indexCount);
    // Steps on to the next triangle and draws afresh when it runs off the end. In the strip 0 1 2
    // 2 3 only last = 2 is usable: 3 and 4 repeat an index, so the search draws again until it
    // hits 2.
    while (IsDegenerate(indices, last))
        if (++last >= indexCount)
            last = RangedRandom(gMeshEmitterRand, 2, indexCount);
    PlaceOnTriangle(particle, placement, indices[last - 2], indices[last - 1], indices[last]);
}

void MeshParticleEmitter::PlaceOnTriangle(Particle& particle, const Placement& placement, int i0,
                                          int i1, int i2) const
{
    const Vector3f weights = RandomBarycentricCoord(gMeshEmitterRand);
    const Vector3f point = placement.positions[i0] * weights.x +
                           placement.positions[i1] * weights.y +
                           placement.positions[i2] * weights.z;
    // Blended with the same weights as the point. The sum is generally shorter than a unit vector,
    // which PlaceParticle corrects by normalising.
    const Vector3f normal = placement.hasNormals ? placement.normals[i0] * weights.x +
                                                       placement.normals[i1] * weights.y +
                                                       placement.normals[i2] * weights.z
                                                 : Vector3f::zero;
    PlaceParticle(particle, placement, point, normal);
}

void MeshParticleEmitter::PlaceParticle(Particle& particle, const Placement& placement,
                                        const Vector3f& point, const Vector3f& normal) const
{
    Rand& rand = gMeshEmitterRand;
    // Scale is applied to the mesh point first and rotation afterwards, so an uneven scale acts
    // along the object's own axes.
    const Vector3f scaled = placement.scaleMatrix.MultiplyPoint3(point);
    const Vector3f direction = placement.hasNormals
                                   ? NormalizeFast(placement.normalMatrix.MultiplyVector3(normal))
                                   : Vector3f::zero;
    const Vector3f spawn = SpawnPosition(rand, placement.velocityOffset, placement.deltaTime);
    particle.position = spawn + placement.rotation.MultiplyVector3(scaled);
    // The speed is drawn even if the mesh has no normals and the direction is zero, so both kinds
    // of mesh use up the same numbers.
    particle.velocity = placement.velocityOffset +
                        direction * RangedRandom(rand, m_MinNormalVelocity, m_MaxNormalVelocity);
    particle.velocity +=
        placement.rotation.MultiplyVector3(RandomPointInsideEllipsoid(rand, GetRndVelocity()));
    InitParticleLook(rand, particle);
}

void MeshParticleEmitter::RepairStoredNormalVelocities()
{
    // The 0 passed for each speed is the value that the constructor and Reset also give it.
    RepairStoredFloat(*this, "m_MinNormalVelocity", m_MinNormalVelocity, 0.0F, true);
    RepairStoredFloat(*this, "m_MaxNormalVelocity", m_MaxNormalVelocity, 0.0F, true);
}
