/*
 * Draws a particle system, together with the sub-emitters that have no renderer of their own, as
 * quads or as mesh copies. Render reads the camera, sets the view matrix the geometry needs and
 * calls DrawParticles, which sorts if asked and either merges the tree into one store or walks it
 * system by system. Both ways end in GenerateGeometryAndDraw, which prepares colours and sizes and
 * sends the particles in chunks to the dynamic vertex buffer. The mesh and its triangle indices
 * are cached between draws, and mesh messages refresh or drop that cache.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemSort.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Threads/JobScheduler.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_HAS_INIT(ParticleSystemRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

namespace
{
// The channels add up to ParticleQuadVertex: 12 bytes of position, 12 of normal, 4 of colour, 8 of
// texture coordinate and 16 of tangent make 52. A change to one needs the other changed.
const uint32_t kQuadChannels = kShaderChannelsVertex | kShaderChannelsNormal |
                               kShaderChannelsColor | kShaderChannelsTexCoord0 |
                               kShaderChannelsTangent;
const float kDefaultMaxParticleSize = 0.5F;
const float kDefaultLengthScale = 2.0F;
// Sub-emitter trees are walked no deeper than the component follows them.
const int kMaxRenderedSubEmitterDepth = 16;

float FiniteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// A system without a game object counts as having no renderer, so the tree's root renderer draws
// it.
bool HasOwnRenderer(const ParticleSystem& system)
{
    const Vektu::GameObject* gameObject = system.GetGameObject();
    return gameObject != nullptr &&
           gameObject->QueryComponentImplementation(ClassID(ParticleSystemRenderer)) != nullptr;
}

// The sub-emitters drawn by the tree's root renderer: no duplicates, none with a renderer.
void DrawnSubEmitters(const ParticleSystem& system,
                      ParticleSystem* subs[ParticleSystemState::kNumSubEmitterSlots])
{
    // The count, the axis walk, the merge and the drawing walk take their children from here and
    // so agree on them. If the count used another filter than the merge, the merged store would
    // have the wrong size.
    system.GetSubEmitterPtrs(subs);
    SubModule::RemoveDuplicatePtrs(subs);
    for (int slot = 0; slot < ParticleSystemState::kNumSubEmitterSlots; ++slot)
        if (subs[slot] != nullptr && (subs[slot] == &system || HasOwnRenderer(*subs[slot])))
            subs[slot] = nullptr;
}

// Counts the system and its drawn descendants. DrawnSubEmitters removes a direct self-reference
// but not longer loops; those end at the depth limit. A system reached by two paths counts twice,
// just as it is merged twice.
size_t CountRec(ParticleSystem& system, int depth)
{
    size_t total = system.GetParticleCount();
    if (depth >= kMaxRenderedSubEmitterDepth)
        return total;
    ParticleSystem* subs[ParticleSystemState::kNumSubEmitterSlots];
    DrawnSubEmitters(system, subs);
    for (ParticleSystem* sub : subs)
        if (sub != nullptr)
            total += CountRec(*sub, depth + 1);
    return total;
}

void AxisRec(ParticleSystem& system, int depth)
{
    system.SetUsesAxisOfRotation();
    if (depth >= kMaxRenderedSubEmitterDepth)
        return;
    ParticleSystem* subs[ParticleSystemState::kNumSubEmitterSlots];
    DrawnSubEmitters(system, subs);
    for (ParticleSystem* sub : subs)
        if (sub != nullptr)
            AxisRec(*sub, depth + 1);
}

void CombineParticleBuffersRec(ParticleSystem& system, ParticleSystemParticles& merged,
                               size_t& offset, int depth)
{
    const ParticleSystemParticles& own = system.GetParticles();
    merged.array_merge_preallocated(own, offset);
    // Advances by what was really copied, so offset stops at the end of merged and the unsigned
    // subtraction cannot wrap, even if the tree holds more particles than were counted.
    offset += std::min(own.array_size(), merged.array_size() - offset);
    if (depth >= kMaxRenderedSubEmitterDepth)
        return;
    ParticleSystem* subs[ParticleSystemState::kNumSubEmitterSlots];
    DrawnSubEmitters(system, subs);
    for (ParticleSystem* sub : subs)
        if (sub != nullptr)
            CombineParticleBuffersRec(*sub, merged, offset, depth + 1);
}
} // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererParticle, label, mode)
    , m_RenderMode(kParticleRenderBillboard)
    , m_MaxParticleSize(kDefaultMaxParticleSize)
    , m_CameraVelocityScale(0.0F)
    , m_VelocityScale(0.0F)
    , m_LengthScale(kDefaultLengthScale)
    , m_SortingFudge(0.0F)
    , m_SortMode(kParticleSortNone)
    , m_CachedMesh(nullptr)
    , m_MeshNode(this)
    , m_CachedIndices(kMemParticles)
    , m_AABB(AABB::zero)
{
    // Stays hidden until Update delivers bounds or UpdateRenderer finds a particle system.
    SetVisible(false);
}

ParticleSystemRenderer::~ParticleSystemRenderer() = default;

namespace
{
ParticleSystemRenderer& RendererOf(void* receiver)
{
    // The void pointer stands for an Object*, so it has to go back through that type before the
    // downcast.
    return *static_cast<ParticleSystemRenderer*>(static_cast<Object*>(receiver));
}

void OnDidModifyRendererMesh(void* receiver, int, MessageData&)
{
    RendererOf(receiver).UpdateCachedMesh();
}

// The mesh is being destroyed and may still resolve: the cache is dropped, not rebuilt.
void OnDidDeleteRendererMesh(void* receiver, int, MessageData&)
{
    RendererOf(receiver).ClearCachedMesh();
}
} // namespace

void ParticleSystemRenderer::InitializeClass()
{
    using Vektu::GameObject;
    GameObject::RegisterMessageHandler(ClassID(ParticleSystemRenderer), kDidModifyMesh,
                                       &OnDidModifyRendererMesh, 0);
    GameObject::RegisterMessageHandler(ClassID(ParticleSystemRenderer), kDidDeleteMesh,
                                       &OnDidDeleteRendererMesh, 0);
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = kParticleRenderBillboard;
    m_MaxParticleSize = kDefaultMaxParticleSize;
    m_CameraVelocityScale = 0.0F;
    m_VelocityScale = 0.0F;
    m_LengthScale = kDefaultLengthScale;
    m_SortingFudge = 0.0F;
    m_SortMode = kParticleSortNone;
    m_Mesh = PPtr<Mesh>();
}

void ParticleSystemRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading sets m_Mesh without passing through SetMesh, so the cache is built here.
    UpdateCachedMesh();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The finite check comes first because std::max(NaN, 0) answers NaN. A negative size becomes
    // 0, and a NaN or infinite one becomes 0.5.
    m_MaxParticleSize = std::max(FiniteOr(m_MaxParticleSize, kDefaultMaxParticleSize), 0.0F);
    m_CameraVelocityScale = FiniteOr(m_CameraVelocityScale, 0.0F);
    m_VelocityScale = FiniteOr(m_VelocityScale, 0.0F);
    m_LengthScale = FiniteOr(m_LengthScale, kDefaultLengthScale);
    m_SortingFudge = FiniteOr(m_SortingFudge, 0.0F);
}

void ParticleSystemRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// Leaves m_Mesh alone, so a later UpdateCachedMesh can resolve it again. Taking the node off its
// list ends the registration with the old mesh before UpdateCachedMesh adds the node to another.
void ParticleSystemRenderer::ClearCachedMesh()
{
    m_CachedMesh = nullptr;
    m_MeshNode.RemoveFromList();
    m_CachedIndices.clear();
}

void ParticleSystemRenderer::UpdateCachedMesh()
{
    ClearCachedMesh();
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
        return;
    // Heard while it is not drawable too, so that it is cached once it is.
    mesh->AddObjectUser(m_MeshNode);
    // A mesh with no submesh or more than one stays uncached, and DrawMeshes then draws nothing.
    if (mesh->GetSubMeshCount() != 1)
        return;
    const SubMesh& subMesh = mesh->GetSubMesh(0);
    const uint16_t* indices = mesh->GetSubMeshBuffer16(0);
    // Set before the index check: a mesh without indices is cached with an empty index list, for
    // which ParticlesPerMeshBatch gives 0 and nothing is drawn.
    m_CachedMesh = mesh;
    if (indices == nullptr || subMesh.indexCount == 0)
        return;
    if (subMesh.isTriStrip != 0)
    {
        // Strips are expanded to separate triangles because a batch joins many copies of the mesh
        // in one index list, where a strip would run on from one particle into the next. A strip
        // of 6 indices holds at most 4 triangles, so 12 indices.
        const size_t triangles = CountTrianglesInStrip(indices, subMesh.indexCount);
        m_CachedIndices.resize_uninitialized(triangles * 3);
        Destripify(indices, subMesh.indexCount, m_CachedIndices.data(), m_CachedIndices.size());
    }
    else
        m_CachedIndices.assign(indices, indices + subMesh.indexCount);
}

// --- bounds and scene ------------------------------------------------------------------------

void ParticleSystemRenderer::Update(const AABB& worldBounds)
{
    m_AABB = worldBounds;
    BoundsChanged();
    SetVisible(true);
}

// Works back from the world box with position and rotation but no scale, which matches the
// invScale of 1 set in UpdateTransformInfo.
AABB ParticleSystemRenderer::GetLocalAABB()
{
    const Transform& transform = GetTransform();
    AABB local;
    InverseTransformAABB(m_AABB, transform.GetPosition(), transform.GetRotation(), local);
    return local;
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    m_TransformInfo.localAABB = GetLocalAABB();
}

// Matrix and bounds are refreshed separately, each under its own flag. The world box is the one
// last given to Update and is not computed from the transform, so moving the transform does not
// move it.
void ParticleSystemRenderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0F;
        m_TransformInfo.transformType =
            transform.CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    }
    if (!m_BoundsDirty)
        return;
    m_TransformInfo.worldAABB = m_AABB;
    UpdateLocalAABB();
}

// Visibility follows whether the same game object has a particle system at the time of the call.
void ParticleSystemRenderer::UpdateRenderer()
{
    const bool hasSystem = FindParticleSystem() != nullptr;
    SetVisible(hasSystem);
    if (hasSystem)
        BoundsChanged();
    Super::UpdateRenderer();
}

ParticleSystem* ParticleSystemRenderer::FindParticleSystem()
{
    Vektu::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<ParticleSystem*>(
        gameObject->QueryComponentImplementation(ClassID(ParticleSystem)));
}

// --- sorting ---------------------------------------------------------------------------------

void ParticleSystemRenderer::Sort(const Matrix4x4f& matrix, ParticleSystemParticles& particles,
                                  int sortMode)
{
    SortParticles(matrix, particles, sortMode);
}

void ParticleSystemRenderer::SetUsesAxisOfRotationRec(ParticleSystem& system, bool)
{
    AxisRec(system, 0);
}

size_t ParticleSystemRenderer::CalculateTotalNumberOfParticles(ParticleSystem& system, bool)
{
    return CountRec(system, 0);
}

// --- drawing ---------------------------------------------------------------------------------

bool ParticleSystemRenderer::BuildCameraInput(ParticleSystemGeomConstInputData& input)
{
    // Without a current camera, input is left untouched and Render draws nothing.
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return false;
    // Copied now because Render replaces the device's view matrix before drawing; sorting and
    // geometry go on using this copy.
    input.viewMatrix = GetGfxDevice().GetViewMatrix();
    input.viewZAxis = input.viewMatrix.MultiplyVector3(Vector3f::zAxis);
    input.cameraVelocity = camera->GetVelocity();
    input.farPlaneWidth = camera->CalculateFarPlaneWorldSpaceLength();
    input.farClip = camera->GetFar();
    input.orthographic = camera->GetOrthographic();
    return true;
}

void ParticleSystemRenderer::BuildRendererInput(const ParticleSystem& system,
                                                ParticleSystemGeomConstInputData& input) const
{
    input.particleToWorld =
        system.GetIsInWorldSpace() ? Matrix4x4f::identity : system.GetLocalToWorldMatrix();
    input.mesh = m_CachedMesh;
    // Borrowed from the cache, so the pointer holds only until the cached indices are cleared or
    // rebuilt.
    input.meshIndices = m_CachedIndices.data();
    input.meshIndexCount = static_cast<int>(m_CachedIndices.size());
    input.renderMode = m_RenderMode;
    input.numTilesX = std::max(system.GetNumTilesX(), 1);
    input.numTilesY = std::max(system.GetNumTilesY(), 1);
    input.maxParticleSize = m_MaxParticleSize;
    input.cameraVelocityScale = m_CameraVelocityScale;
    input.lengthScale = m_LengthScale;
    input.velocityScale = m_VelocityScale;
}

void ParticleSystemRenderer::Render(int, const ShadeForm::ChannelAssigns& channels)
{
    ParticleSystemGeomConstInputData view;
    if (FindParticleSystem() == nullptr || !BuildCameraInput(view))
        return;
    // Quads come out in view space, meshes in world space.
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    // With the real view still set, the device would apply it to quads a second time, so they get
    // the identity. The saved matrix is put back after drawing for whatever comes next.
    device.SetViewMatrix(m_RenderMode == kParticleRenderMesh ? savedView.GetPtr()
                                                             : Matrix4x4f::identity.GetPtr());
    DrawParticles(view, device.GetDynamicVBO(), channels);
    device.SetViewMatrix(savedView.GetPtr());
}

void ParticleSystemRenderer::DrawParticles(const ParticleSystemGeomConstInputData& view,
                                           DynamicVBO& vbo,
                                           const ShadeForm::ChannelAssigns& channels)
{
    ParticleSystem* system = FindParticleSystem();
    if (system == nullptr)
        return;
    const size_t total = CountRec(*system, 0);
    if (total == 0)
        return;
    // Done before the merge, which copies the axis from stores that keep one and fills in the
    // default for the others.
    if (m_RenderMode == kParticleRenderMesh)
        AxisRec(*system, 0);
    ParticleSystemGeomConstInputData input = view;
    BuildRendererInput(*system, input);
    // Combines the root's placement with the view, so the sort sees the particles relative to the
    // camera.
    Matrix4x4f sortMatrix = input.viewMatrix;
    sortMatrix *= input.particleToWorld;
    // total exceeds the root's own count when drawn sub-emitters have particles. The sort then has
    // to run across systems, since drawing them one after another would order particles only
    // within each system. The merged store is drawn as one system, with the root's matrix, tiles
    // and modules.
    if (m_SortMode == kParticleSortByDistance && total > system->GetParticleCount())
    {
        ParticleSystemParticles merged;
        // Sized before the axis fill, which covers the current length, and in full, because the
        // merge does not grow the store.
        merged.array_resize(total);
        if (m_RenderMode == kParticleRenderMesh)
            merged.SetUsesAxisOfRotation();
        size_t offset = 0;
        CombineParticleBuffersRec(*system, merged, offset, 0);
        Sort(sortMatrix, merged, kParticleSortByDistance);
        GenerateGeometryAndDraw(*system, input, merged, vbo, channels);
        return;
    }
    if (m_SortMode == kParticleSortByDistance)
        Sort(sortMatrix, system->GetParticles(), kParticleSortByDistance);
    RenderRecursiveSubEmitters(*system, *system, input, vbo, channels, 0);
}

// Draws a system before its sub-emitters. root is passed down so that a chain leading back to it
// does not draw it again; other loops end at the depth limit.
void ParticleSystemRenderer::RenderRecursiveSubEmitters(
    ParticleSystem& root, ParticleSystem& system, const ParticleSystemGeomConstInputData& input,
    DynamicVBO& vbo, const ShadeForm::ChannelAssigns& channels, int depth)
{
    ParticleSystemGeomConstInputData own = input;
    // Each system sits in its own space, with the root's tiles.
    own.particleToWorld =
        system.GetIsInWorldSpace() ? Matrix4x4f::identity : system.GetLocalToWorldMatrix();
    GenerateGeometryAndDraw(system, own, system.GetParticles(), vbo, channels);
    if (depth >= kMaxRenderedSubEmitterDepth)
        return;
    ParticleSystem* subs[ParticleSystemState::kNumSubEmitterSlots];
    DrawnSubEmitters(system, subs);
    for (ParticleSystem* sub : subs)
        if (sub != nullptr && sub != &root)
            RenderRecursiveSubEmitters(root, *sub, input, vbo, channels, depth + 1);
}

void ParticleSystemRenderer::GenerateGeometryAndDraw(const ParticleSystem& system,
                                                     const ParticleSystemGeomConstInputData& input,
                                                     const ParticleSystemParticles& particles,
                                                     DynamicVBO& vbo,
                                                     const ShadeForm::ChannelAssigns& channels)
{
    const size_t count = particles.array_size();
    if (count == 0)
        return;
    dynamic_array<ColorRGBA32> colors(kMemParticles);
    dynamic_array<float> sizes(kMemParticles);
    dynamic_array<float> sheet(kMemParticles);
    // Colours and sizes start without values, so UpdateModulesNonIncremental has to run before the
    // geometry code reads temp.
    colors.resize_uninitialized(count);
    sizes.resize_uninitialized(count);
    ParticleSystemParticlesTempData temp;
    temp.color = colors.data();
    temp.size = sizes.data();
    // The sheet array is handed over when the UV module is enabled; for a null sheetIndex
    // SheetFrameOf shows tile 0.
    if (const_cast<ParticleSystem&>(system).GetUVModule().GetEnabled())
    {
        sheet.resize_initialized(count, 0.0F);
        temp.sheetIndex = sheet.data();
    }
    ParticleSystem::UpdateModulesNonIncremental(system, particles, temp);
    if (input.renderMode == kParticleRenderMesh)
        DrawMeshes(input, particles, temp, vbo, channels);
    else
        DrawQuads(input, particles, temp, vbo, channels);
}

void ParticleSystemRenderer::DrawQuads(const ParticleSystemGeomConstInputData& input,
                                       const ParticleSystemParticles& particles,
                                       const ParticleSystemParticlesTempData& temp, DynamicVBO& vbo,
                                       const ShadeForm::ChannelAssigns& channels)
{
    const size_t total = particles.array_size();
    // 12000 particles go out as chunks of 5333, 5333 and 1334, so at most 21332 vertices at a
    // time. Chunks follow the store's order, which carries a sort over into the drawing.
    for (size_t first = 0; first < total; first += kMaxParticlesPerChunk)
    {
        const size_t count = std::min(kMaxParticlesPerChunk, total - first);
        void* vertices = nullptr;
        // A refused chunk ends the draw: earlier chunks stay drawn and the remaining particles are
        // left out.
        if (!vbo.GetChunk(kQuadChannels, static_cast<uint32_t>(count * 4), 0,
                          DynamicVBO::kDrawQuads, &vertices, nullptr))
            return;
        // This returns after its jobs are done, so the vertices are complete before ReleaseChunk
        // hands them over.
        GenerateParticleQuadChunk(
            {&input, &particles, &temp, first, count, static_cast<ParticleQuadVertex*>(vertices)},
            GetJobScheduler());
        vbo.ReleaseChunk(static_cast<uint32_t>(count * 4), 0);
        vbo.DrawChunk(channels, static_cast<int>(count * 2));
    }
}

void ParticleSystemRenderer::DrawMeshes(const ParticleSystemGeomConstInputData& input,
                                        const ParticleSystemParticles& particles,
                                        const ParticleSystemParticlesTempData& temp,
                                        DynamicVBO& vbo, const ShadeForm::ChannelAssigns& channels)
{
    if (input.mesh == nullptr)
        return;
    const int vertexCount = static_cast<int>(input.mesh->GetVertexCount());
    const int perBatch = ParticlesPerMeshBatch(vertexCount, input.meshIndexCount);
    // Zero covers a mesh without vertices or indices. The position stream is checked here because
    // GenerateParticleMeshes reads it without a test.
    if (perBatch <= 0 || input.mesh->GetVertexData()
                                 .MakeStrideIterator<Vector3f>(kShaderChannelVertex)
                                 .GetPointer() == nullptr)
        return;
    const int triangles = input.meshIndexCount / 3;
    const size_t total = particles.array_size();
    // With 887 particles per batch, 2000 particles go out as 887, 887 and 226.
    for (size_t first = 0; first < total; first += static_cast<size_t>(perBatch))
    {
        const size_t count = std::min(static_cast<size_t>(perBatch), total - first);
        const uint32_t vertices = static_cast<uint32_t>(count * static_cast<size_t>(vertexCount));
        const uint32_t indices =
            static_cast<uint32_t>(count * static_cast<size_t>(input.meshIndexCount));
        void* vertexOut = nullptr;
        void* indexOut = nullptr;
        if (!vbo.GetChunk(kQuadChannels, vertices, indices, DynamicVBO::kDrawIndexedTriangles,
                          &vertexOut, &indexOut))
            return;
        GenerateParticleMeshes(input, particles, temp, first, count,
                               static_cast<ParticleQuadVertex*>(vertexOut),
                               static_cast<uint16_t*>(indexOut));
        vbo.ReleaseChunk(vertices, indices);
        vbo.DrawChunk(channels, static_cast<int>(count) * triangles);
    }
}
