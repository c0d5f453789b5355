/*
 * Gives newly added particles a start position and a flight direction, drawn from a primitive
 * shape or from a mesh. Start picks one of two loops; both hand their result to EmitterStoreData,
 * which takes it through the emission matrix and joins it to the position and speed the particle
 * already holds, so those must be set first. Mesh placement on edges and triangles reads a table
 * of areas that is rebuilt at load and when the mesh changes. AwakeFromLoad has to come before
 * Start, as it links the mesh and seeds the generator. All draws share that generator, so
 * reordering them changes the particles that follow.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ShapeModule.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/EmitterRandom.h"
#include "Runtime/Geometry/Triangle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/ScalarMath.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kMinSphereRadius = 0.01F;
const float kMaxConeAngle = 90.0F;
// Compared with squared lengths, so an axis of length 0.1 or less is too short; for a unit
// direction that means within about 5.7 degrees of the z axis.
const float kMinAxisLengthSquared = 0.01F;
const ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);
// Shared by all shape modules. Only loads with a stored seed of 0 advance it, taking 4920, then
// 4921 and so on.
uint32_t gShapeModuleSeedCounter = kFirstModuleSeedCounter;

// A value below the minimum, or NaN, becomes the minimum.
void KeepAbove(float& value, float minimum)
{
    // Negated because comparisons with NaN are false: a plain value <= minimum would let NaN
    // through.
    if (!(value > minimum))
        value = minimum;
}

// The first sub-mesh's triangles as a list, strips unrolled.
dynamic_array<uint16_t> FirstSubMeshTriangles(const Mesh& mesh)
{
    dynamic_array<uint16_t> triangles;
    if (mesh.GetSubMeshCount() == 0)
        return triangles;
    const SubMesh& subMesh = mesh.GetSubMesh(0);
    const uint16_t* indices = mesh.GetSubMeshBuffer16(0);
    if (indices == nullptr || subMesh.indexCount == 0)
        return triangles;
    if (subMesh.isTriStrip != 0)
    {
        const size_t count = CountTrianglesInStrip(indices, subMesh.indexCount);
        triangles.resize_uninitialized(count * 3);
        Destripify(indices, subMesh.indexCount, triangles.data(), triangles.size());
        return triangles;
    }
    // The smaller count keeps the copy inside the index buffer and on whole triangles: 8 indices
    // with a triangleCount of 3 give 2 triangles, so 6 indices are copied.
    const size_t count = std::min<size_t>(subMesh.triangleCount, subMesh.indexCount / 3);
    triangles.assign(indices, indices + count * 3);
    return triangles;
}

// The triangle whose share of the area, in table order, holds target; the first when none does.
size_t PickTriangle(const dynamic_array<ShapeModule::MeshTriangleData>& triangles, float target)
{
    // Walks the running sum of areas: with areas 3, 2 and 1 a target of 4 passes 3, is reached at
    // 5 and picks index 1. Large triangles come first, which keeps the usual walk short.
    float sum = 0.0F;
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        sum += triangles[i].area;
        if (target <= sum)
            return i;
    }
    // The total was summed in mesh order and this sum runs in sorted order, so rounding can leave
    // the target slightly above the last sum. Callers must not pass an empty table, since 0 would
    // then be no valid index.
    return 0;
}

ColorRGBAf BlendColors(const ColorRGBA32* colors, const Vector3f& weights)
{
    return ColorRGBAf(colors[0]) * weights.x + ColorRGBAf(colors[1]) * weights.y +
           ColorRGBAf(colors[2]) * weights.z;
}
} // namespace

Vector3f RandomBarycentricCoordEdge(Rand& rand)
{
    const Vector3f point = RandomBarycentricCoord(rand);
    const float a = point.x;
    const float b = point.y;
    const float c = point.z;
    // The dropped vertex's weight is split evenly between the other two, so the weights still add
    // up to 1: (0.2, 0.3, 0.5) with case 0 becomes (0, 0.4, 0.6).
    switch (RangedRandom(rand, 0, 3))
    {
    case 0:
        return Vector3f(0.0F, b + a / 2.0F, c + a / 2.0F);
    case 1:
        return Vector3f(a + b / 2.0F, 0.0F, c + b / 2.0F);
    default:
        return Vector3f(a + c / 2.0F, b + c / 2.0F, 0.0F);
    }
}

// --- mesh shape ------------------------------------------------------------------------------

void ShapeModule::MeshShape::AwakeFromLoad(Object* owner)
{
    m_Node.RemoveFromList();
    m_Node.SetData(owner);
    // Without an owner no message of the mesh could be delivered, so the mesh is not used.
    m_ResolvedMesh = owner != nullptr ? static_cast<Mesh*>(mesh) : nullptr;
    if (m_ResolvedMesh != nullptr)
        m_ResolvedMesh->AddObjectUser(m_Node);
    // Has to follow AddObjectUser, because GetResolvedMesh answers null until the node is linked.
    // It also runs without a mesh, to empty the table of the previous one.
    DidModifyMeshData();
}

Mesh* ShapeModule::MeshShape::GetResolvedMesh() const
{
    return m_Node.IsInList() ? m_ResolvedMesh : nullptr;
}

void ShapeModule::MeshShape::DidModifyMeshData()
{
    // Cleared before the checks, so each early return leaves an empty table and a total of 0.
    m_Triangles.clear();
    m_TotalArea = 0.0F;
    const Mesh* resolved = GetResolvedMesh();
    if (resolved == nullptr || !resolved->HasChannel(kShaderChannelVertex))
        return;
    const StrideIterator<Vector3f> positions =
        resolved->GetChannelBegin<Vector3f>(kShaderChannelVertex);
    const uint32_t vertexCount = resolved->GetVertexCount();
    const dynamic_array<uint16_t> indices = FirstSubMeshTriangles(*resolved);
    m_Triangles.reserve(indices.size() / 3);
    for (size_t first = 0; first + 3 <= indices.size(); first += 3)
    {
        const uint16_t* triangle = indices.data() + first;
        // A triangle that points past the vertices is left out of both the table and the total
        // area, so it can never be picked.
        if (triangle[0] >= vertexCount || triangle[1] >= vertexCount || triangle[2] >= vertexCount)
            continue;
        MeshTriangleData data;
        data.area =
            TriangleArea3D(positions[triangle[0]], positions[triangle[1]], positions[triangle[2]]);
        std::copy(triangle, triangle + 3, data.indices);
        m_TotalArea += data.area;
        m_Triangles.push_back(data);
    }
    std::sort(m_Triangles.begin(), m_Triangles.end(),
              [](const MeshTriangleData& a, const MeshTriangleData& b) { return a.area > b.area; });
}

void ShapeModule::MeshShape::DidDeleteMesh()
{
    // The stored mesh reference is kept, so a later AwakeFromLoad can resolve it again.
    m_Node.RemoveFromList();
    m_ResolvedMesh = nullptr;
    m_Triangles.clear();
    m_TotalArea = 0.0F;
}

// --- module ----------------------------------------------------------------------------------

ShapeModule::ShapeModule()
    : ParticleSystemModule(true)
    , m_Type(kCone)
    , m_RandomDirection(false)
    , m_Random(0)
{
}

void ShapeModule::AwakeFromLoad(Object* system, const ParticleSystemReadOnlyState& readOnlyState)
{
    m_Mesh.AwakeFromLoad(system);
    m_Random.SetSeed(NextModuleSeed(readOnlyState.randomSeed, gShapeModuleSeedCounter));
}

void ShapeModule::Start(const ParticleSystemReadOnlyState&, const ParticleSystemState& state,
                        ParticleSystemParticles& particles, const Matrix4x4f& matrix,
                        size_t fromIndex, float)
{
    if (m_Type == kMesh)
        StartMesh(state, particles, matrix, fromIndex);
    else
        StartPrimitive(state, particles, matrix, fromIndex);
}

void ShapeModule::PlaceOnPrimitive(const ConeSpread& cone, Vector3f& position, Vector3f& direction)
{
    switch (m_Type)
    {
    case kSphereShell:
    case kHemiSphereShell:
        // The hemisphere shell uses the whole sphere here and is folded after the switch.
        position = m_Primitive.radius * RandomUnitVector(m_Random);
        break;
    case kCone:
    {
        const Vector2f base = RandomPointInsideUnitCircle(m_Random);
        // Drawn apart from the base point, so the direction does not depend on where in the disc a
        // particle starts. At 25 degrees a spread of (1, 0) gives (0.42, 0, 0.91), the full 25
        // degrees; (0.5, 0) gives about 13 degrees and (0, 0) flies straight along z.
        const Vector2f spread = RandomPointInsideUnitCircle(m_Random);
        position = m_Primitive.radius * Vector3f(base.x, base.y, 0.0F);
        direction = Vector3f(cone.sine * spread.x, cone.sine * spread.y, cone.cosine);
        return;
    }
    case kBox:
    {
        const Vector3f halfExtents(m_Primitive.boxX, m_Primitive.boxY, m_Primitive.boxZ);
        // Despite its name halfExtents holds the full sizes until this halving: a boxX of 1 spans
        // -0.5 to 0.5.
        position = RandomPointInsideCube(m_Random, halfExtents * 0.5F);
        direction = Vector3f::zAxis;
        return;
    }
    default:
        position = m_Primitive.radius * RandomPointInsideUnitSphere(m_Random);
        break;
    }
    // Mirroring the lower half upwards fills the hemisphere without drawing again.
    if (m_Type == kHemiSphere || m_Type == kHemiSphereShell)
        position.z = std::abs(position.z);
    // Points outward from the centre; its length does not matter, as EmitterStoreData normalises
    // it.
    direction = position;
}

void ShapeModule::StartPrimitive(const ParticleSystemState& state,
                                 ParticleSystemParticles& particles, const Matrix4x4f& matrix,
                                 size_t fromIndex)
{
    const float angle = Deg2Rad(m_Primitive.angle);
    const ConeSpread cone = {std::sin(angle), std::cos(angle)};
    const size_t count = particles.array_size();
    for (size_t i = fromIndex; i < count; ++i)
    {
        Vector3f position;
        Vector3f direction;
        PlaceOnPrimitive(cone, position, direction);
        EmitterStoreData(matrix, state.emitterScale, particles, i, position, direction);
    }
}

void ShapeModule::StartMesh(const ParticleSystemState& state, ParticleSystemParticles& particles,
                            const Matrix4x4f& matrix, size_t fromIndex)
{
    // When this finds nothing to place on, the new particles keep the position and velocity they
    // came with.
    const Mesh* resolved = m_Mesh.GetResolvedMesh();
    if (resolved == nullptr || resolved->GetVertexCount() == 0 ||
        !resolved->HasChannel(kShaderChannelVertex))
        return;
    const dynamic_array<MeshTriangleData>& triangles = m_Mesh.GetTriangles();
    const int mode = m_Mesh.placementMode;
    // Edges and triangles of a mesh without triangles place nothing, as a missing mesh does.
    if (mode != kVertex && triangles.empty())
        return;

    const int vertexCount = static_cast<int>(resolved->GetVertexCount());
    const StrideIterator<Vector3f> positions =
        resolved->GetChannelBegin<Vector3f>(kShaderChannelVertex);
    const bool hasNormals = resolved->HasChannel(kShaderChannelNormal);
    // Taken whether or not the channel exists, and read only where hasNormals is true; the colours
    // below follow the same rule.
    const StrideIterator<Vector3f> normals =
        resolved->GetChannelBegin<Vector3f>(kShaderChannelNormal);
    const bool hasColors = resolved->HasChannel(kShaderChannelColor);
    const StrideIterator<ColorRGBA32> colors =
        resolved->GetChannelBegin<ColorRGBA32>(kShaderChannelColor);
    const size_t count = particles.array_size();
    for (size_t i = fromIndex; i < count; ++i)
    {
        Vector3f position;
        // Stays zero for a mesh without normals, unless EmitterStoreData replaces it with a random
        // direction.
        Vector3f direction = Vector3f::zero;
        ColorRGBA32 color = kOpaqueWhite;
        if (mode == kVertex)
        {
            // Vertices are picked evenly and without the triangle table, so this mode also works
            // on a mesh that has no triangles.
            const int index = RangedRandom(m_Random, 0, vertexCount);
            position = positions[index];
            if (hasNormals)
                direction = normals[index];
            if (hasColors)
                color = colors[index];
        }
        else
        {
            // Scaling by the total area makes a triangle's chance follow its size: areas 3, 2 and
            // 1 are picked in about 1/2, 1/3 and 1/6 of the draws.
            const float target = m_Mesh.GetTotalArea() * (1.0F - Random01(m_Random));
            const uint16_t* corners = triangles[PickTriangle(triangles, target)].indices;
            const Vector3f weights = mode == kTriangle ? RandomBarycentricCoord(m_Random)
                                                       : RandomBarycentricCoordEdge(m_Random);
            // The table was built for this mesh; a mesh changed behind it places nothing.
            if (corners[0] >= vertexCount || corners[1] >= vertexCount || corners[2] >= vertexCount)
                continue;
            position = positions[corners[0]] * weights.x + positions[corners[1]] * weights.y +
                       positions[corners[2]] * weights.z;
            // The position's weights are used again, so normal and colour belong to the same
            // point.
            if (hasNormals)
                direction = normals[corners[0]] * weights.x + normals[corners[1]] * weights.y +
                            normals[corners[2]] * weights.z;
            if (hasColors)
            {
                const ColorRGBA32 corner[3] = {colors[corners[0]], colors[corners[1]],
                                               colors[corners[2]]};
                color = ColorRGBA32(BlendColors(corner, weights));
            }
        }
        EmitterStoreData(matrix, state.emitterScale, particles, i, position, direction);
        // The mesh colour tints the start colour and does not replace it.
        particles.color[i] = particles.color[i] * color;
    }
}

void ShapeModule::EmitterStoreData(const Matrix4x4f& matrix, const Vector3f& emitterScale,
                                   ParticleSystemParticles& particles, size_t i,
                                   const Vector3f& position, Vector3f direction)
{
    // Only the direction is replaced; the position still comes from the shape.
    if (m_RandomDirection)
        direction = RandomUnitVector(m_Random);
    direction = NormalizeSafe(direction);
    // Only the length of the old velocity survives. A velocity of (0, 0, 5) with direction (3, 0,
    // 4) becomes (3, 0, 4) before the matrix is applied.
    const float speed = Magnitude(particles.velocity[i]);
    particles.velocity[i] = matrix.MultiplyVector3(direction * speed);
    // Taking the translation out leaves an offset to add to the position the particle already has:
    // a matrix that only moves by 10 along x turns point 1 into 11, and the offset is 1 again.
    const Vector3f offset = matrix.MultiplyPoint3(position) - matrix.GetPosition();
    particles.position[i] = Scale(particles.position[i] + offset, emitterScale);
    if (!particles.usesAxisOfRotation)
        return;
    // A direction along z, as the box gives, has no usable cross product with z. The offset is
    // tried next, and the y axis serves when that also lies close to the z axis.
    Vector3f axis = Cross(-direction, Vector3f::zAxis);
    if (SqrMagnitude(axis) <= kMinAxisLengthSquared)
        axis = Cross(-offset, Vector3f::zAxis);
    if (SqrMagnitude(axis) <= kMinAxisLengthSquared)
        axis = Vector3f::yAxis;
    particles.axisOfRotation[i] = Normalize(axis);
}

void ShapeModule::RepairStored()
{
    // The fallbacks come from the struct's own initialisers, so a default is changed in one place.
    // This runs on reading because the clamps in CheckConsistency would let a NaN angle or an
    // infinite radius through.
    const PrimitiveShape defaults;
    RepairNonFinite(m_Primitive.radius, defaults.radius);
    RepairNonFinite(m_Primitive.angle, defaults.angle);
    RepairNonFinite(m_Primitive.boxX, defaults.boxX);
    RepairNonFinite(m_Primitive.boxY, defaults.boxY);
    RepairNonFinite(m_Primitive.boxZ, defaults.boxZ);
}

void ShapeModule::CheckConsistency()
{
    // Clamped before the switch, which relies on it: -1 becomes kSphere and 9 becomes kMesh. Only
    // the sizes used by the resulting shape are limited below; the others keep their stored
    // values.
    m_Type = std::clamp(m_Type, static_cast<int>(kSphere), static_cast<int>(kMesh));
    m_Mesh.placementMode =
        std::clamp(m_Mesh.placementMode, static_cast<int>(kVertex), static_cast<int>(kTriangle));
    switch (m_Type)
    {
    case kCone:
        m_Primitive.angle = std::clamp(m_Primitive.angle, 0.0F, kMaxConeAngle);
        // A cone may have radius 0 and start from a single point, since its direction does not
        // come from the position.
        KeepAbove(m_Primitive.radius, 0.0F);
        break;
    case kBox:
        KeepAbove(m_Primitive.boxX, 0.0F);
        KeepAbove(m_Primitive.boxY, 0.0F);
        KeepAbove(m_Primitive.boxZ, 0.0F);
        break;
    case kMesh:
        break;
    default:
        // Sphere shapes use the position as the direction, so a radius of 0 would leave them none.
        KeepAbove(m_Primitive.radius, kMinSphereRadius);
        break;
    }
}
