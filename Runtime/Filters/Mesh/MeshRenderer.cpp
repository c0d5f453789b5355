/*
 * Draws a mesh for a game object, singly or grouped with neighbours into batches. Messages and
 * mesh assignment only set dirty flags and refresh bounds; GetMeshUsedForRendering acts on the
 * flags at the next draw and picks either the shared mesh or a private copy with a non-uniform
 * scale baked in. RenderMultiple first resolves what every instance draws with, then cuts the list
 * into runs of compatible neighbours and hands each run to the static path, the dynamic path or
 * single draws. The order of the instances is kept throughout, since runs only join neighbours.
 */
#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/VBO.h"

#include <bit>

IMPLEMENT_CLASS_HAS_INIT(MeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererMesh, label, mode)
    , m_MeshNode(this)
    , m_CachedMesh(nullptr)
    , m_ScaledMeshMatrix(Matrix4x4f::identity)
    , m_ScaledMesh(nullptr)
    , m_ScaledMeshDirty(true)
    , m_MeshWasModified(false)
{
}

// The baked copy belongs to this renderer and goes with it. The node is unlinked so that the
// mesh's user list keeps no entry for a dead renderer.
MeshRenderer::~MeshRenderer()
{
    DestroyScaledMesh();
    m_MeshNode.RemoveFromList();
}

void MeshRenderer::InitializeClass()
{
    using Vektu::GameObject;
    // Registered with an int payload because the handler reads a mask of what changed; the three
    // handlers below take no data.
    GameObject::RegisterMessageHandler(ClassID(MeshRenderer), kTransformChanged,
                                       &MeshRenderer::OnTransformChanged, ClassID(int));
    GameObject::RegisterMessageHandler(ClassID(MeshRenderer), kDidModifyBounds,
                                       &MeshRenderer::OnDidModifyBounds, 0);
    GameObject::RegisterMessageHandler(ClassID(MeshRenderer), kDidModifyMesh,
                                       &MeshRenderer::OnDidModifyMesh, 0);
    GameObject::RegisterMessageHandler(ClassID(MeshRenderer), kDidDeleteMesh,
                                       &MeshRenderer::OnDidDeleteMesh, 0);
}

// --- messages --------------------------------------------------------------------------------

namespace
{
// A void pointer may only be cast back to the type it came from, so the cast goes through Object
// before it goes down to MeshRenderer.
MeshRenderer& Receiver(void* receiver)
{
    return *static_cast<MeshRenderer*>(static_cast<Object*>(receiver));
}
} // namespace

void MeshRenderer::OnTransformChanged(void* receiver, int, MessageData& data)
{
    MeshRenderer& renderer = Receiver(receiver);
    // The baked copy depends on scale alone, so moving or rotating the object keeps it; the bounds
    // are refreshed for every kind of change.
    if ((data.GetData<int>() & kScaleChanged) != 0)
        renderer.m_ScaledMeshDirty = true;
    renderer.TransformChanged();
}

void MeshRenderer::OnDidModifyBounds(void* receiver, int, MessageData&)
{
    Receiver(receiver).TransformChanged();
}

void MeshRenderer::OnDidModifyMesh(void* receiver, int, MessageData&)
{
    MeshRenderer& renderer = Receiver(receiver);
    // The dirty flag alone is not enough: with an unchanged scale GetMeshUsedForRendering would
    // keep the copy baked from the old vertices. This flag forces a new bake.
    renderer.m_MeshWasModified = true;
    renderer.m_ScaledMeshDirty = true;
    renderer.TransformChanged();
}

void MeshRenderer::OnDidDeleteMesh(void* receiver, int, MessageData&)
{
    // Drops the raw pointer before it can dangle. Drawing, bounds and the batch index all treat
    // null as having no mesh.
    Receiver(receiver).m_CachedMesh = nullptr;
}

// --- life ------------------------------------------------------------------------------------

void MeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Brings m_CachedMesh in line with m_Mesh, which loading may have set without going through
    // SetSharedMesh.
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    DestroyScaledMesh();
    // With the copy gone and the flag clean, GetMeshUsedForRendering would return the unscaled
    // mesh even under a non-uniform scale. Setting the flag makes the next draw work it out again.
    m_ScaledMeshDirty = true;
}

// May be called repeatedly: the pointer is cleared after the destruction, and null means that no
// copy exists.
void MeshRenderer::DestroyScaledMesh()
{
    if (m_ScaledMesh == nullptr)
        return;
    DestroySingleObject(m_ScaledMesh);
    m_ScaledMesh = nullptr;
}

// --- the mesh --------------------------------------------------------------------------------

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// Resolves m_Mesh to a raw pointer and, if it differs from the cached one, invalidates the scaled
// copy and the bounds and moves the user node to the new mesh. Assigning the same mesh again costs
// nothing.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    m_ScaledMeshDirty = true;
    m_MeshWasModified = true;
    TransformChanged();
    // The node leaves the old mesh's list before it joins the new one, and stays unlinked when the
    // new mesh is null.
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode);
}

// Returns the mesh to draw, or null without one. The copy is rebuilt lazily here, so several scale
// changes between two draws cost one bake at most.
Mesh* MeshRenderer::GetMeshUsedForRendering()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    // A statically batched renderer never bakes a scale here, and its dirty flag stays set until
    // it leaves the batch. Otherwise a clean flag means that the last decision still holds, with
    // or without a copy.
    if (!m_ScaledMeshDirty || IsPartOfStaticBatch())
        return m_ScaledMesh != nullptr ? m_ScaledMesh : m_CachedMesh;

    m_ScaledMeshDirty = false;
    Matrix4x4f withoutScale;
    Matrix4x4f scaleOnly;
    float uniformScale = 1.0F;
    const TransformType type = GetTransform().CalculateTransformMatrixDisableNonUniformScale(
        withoutScale, scaleOnly, uniformScale);
    // Without a non-uniform scale the shared mesh serves as it is, so the copy is freed. The
    // modified flag can be cleared too, as no copy is left to be out of date.
    if ((type & kTransformNonUniformScale) == 0)
    {
        DestroyScaledMesh();
        m_MeshWasModified = false;
        return m_CachedMesh;
    }
    // A scale that was changed and changed back between two draws sets the dirty flag but yields
    // the same matrix, so the existing copy is reused.
    if (m_ScaledMesh != nullptr && !m_MeshWasModified &&
        CompareApproximately(m_ScaledMeshMatrix, scaleOnly, Vector3f::epsilon))
        return m_ScaledMesh;
    if (m_ScaledMesh == nullptr)
    {
        m_ScaledMesh = CreateObjectFromCode<Mesh>();
        m_ScaledMesh->SetHideFlags(kInternalObject);
    }
    m_MeshWasModified = false;
    m_ScaledMeshMatrix = scaleOnly;
    m_ScaledMesh->CopyTransformed(*m_CachedMesh, scaleOnly);
    return m_ScaledMesh;
}

// Zero stands for not being in a static batch, and RenderMultiple chooses its path by it.
// Renderers of the same combined mesh get the same number, its instance ID.
int MeshRenderer::GetStaticBatchIndex() const
{
    if (!IsPartOfStaticBatch() || m_CachedMesh == nullptr)
        return 0;
    return m_CachedMesh->GetInstanceID();
}

// Needs a cached mesh; UpdateLocalAABB checks for it first. Falls back to the bounds of the whole
// mesh when no sub-mesh would be drawn.
AABB MeshRenderer::GetSubMeshBounds(int subsetIndex) const
{
    const SubMesh* subMesh = DrawUtil::GetDrawnSubMesh(*m_CachedMesh, subsetIndex);
    return subMesh != nullptr ? subMesh->localAABB : m_CachedMesh->GetBounds();
}

// A statically batched renderer draws only its own parts of the combined mesh, so its bounds are
// theirs. Sub-mesh indices are clamped as drawing clamps them.
void MeshRenderer::UpdateLocalAABB()
{
    AABB& bounds = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
        bounds = AABB::zero;
    else if (!IsPartOfStaticBatch())
        bounds = m_CachedMesh->GetBounds();
    else if (GetMaterialCount() == 1)
        bounds = GetSubMeshBounds(GetSubsetIndex(0));
    else
    {
        MinMaxAABB enclosing;
        // Only slots with both a material and a subset index count: 3 materials with 2 indices
        // give 2 slots. With no slots the box stays invalid and the bounds become zero.
        const int slots = std::min(GetMaterialCount(), static_cast<int>(GetSubsetIndices().size()));
        for (int slot = 0; slot < slots; ++slot)
            enclosing.Encapsulate(GetSubMeshBounds(GetSubsetIndex(slot)));
        bounds = enclosing.IsValid() ? AABB::FromMinMaxAABB(enclosing) : AABB::zero;
    }
}

// --- drawing ---------------------------------------------------------------------------------

void MeshRenderer::Render(int subsetIndex, const ShadeForm::ChannelAssigns& channels)
{
    Mesh* mesh = GetMeshUsedForRendering();
    if (mesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    DrawUtil::DrawMeshRaw(channels, *mesh, subsetIndex);
}

// --- batching --------------------------------------------------------------------------------

namespace
{
// What one gathered instance draws with: nothing without a mesh that has a sub-mesh; alone or
// batched only with a device buffer.
struct InstanceDraw
{
    MeshRenderer* renderer = nullptr;
    Mesh* mesh = nullptr;
    const SubMesh* subMesh = nullptr;
    VBO* vbo = nullptr;
    uint32_t missingChannels = 0;
};

InstanceDraw ResolveInstance(const MeshInstanceData& instance, uint32_t wantedChannels)
{
    InstanceDraw draw;
    // Set before the early return because RenderMultiple asks the renderer of every run's head for
    // its batch index, even when it has no mesh.
    draw.renderer = static_cast<MeshRenderer*>(instance.renderer);
    Mesh* mesh = draw.renderer->GetMeshUsedForRendering();
    const SubMesh* subMesh =
        mesh != nullptr ? DrawUtil::GetDrawnSubMesh(*mesh, instance.subsetIndex) : nullptr;
    // The null buffer left in this result ends runs at this instance and makes DrawAlone skip it.
    if (subMesh == nullptr)
        return draw;
    draw.mesh = mesh;
    draw.subMesh = subMesh;
    draw.vbo = mesh->GetSharedVBO(wantedChannels, draw.missingChannels);
    return draw;
}

bool IsStrip(const SubMesh& subMesh)
{
    return subMesh.isTriStrip != 0;
}

// The instances a run shares with its first; the drawing totals are a reservation that may
// include the instance that ended the run.
struct Run
{
    // One past the last instance. The two totals stay 0 for static runs, which reserve nothing.
    int end;
    uint32_t vertexTotal;
    uint32_t indexTotal;
};

// Parts of one combined mesh in one vertex buffer, within the static batch's index limit (strip
// joins included).
Run ExtendStaticRun(const MeshInstanceData* instances, const std::vector<InstanceDraw>& draws,
                    int first, int staticIndex)
{
    const InstanceDraw& head = draws[first];
    Run run{first + 1, 0, 0};
    if (head.vbo == nullptr)
        return run;
    // Lists are charged for joins as strips are. Index counts of 10, 8 and 12 add up to 11, then
    // 22, then 37. A head above the limit by itself still gets a run of one, since any neighbour
    // exceeds the limit too.
    uint32_t indices = head.subMesh->indexCount + 1;
    for (; run.end < static_cast<int>(draws.size()); ++run.end)
    {
        const InstanceDraw& next = draws[run.end];
        if (next.vbo == nullptr)
            break;
        indices += next.subMesh->indexCount + 3;
        // The device gets one buffer, one transform type, one strip setting and one set of missing
        // channels for the whole run, all from its head, so each member must agree on them.
        if (indices > GfxDevice::kMaxStaticBatchIndices ||
            next.renderer->GetStaticBatchIndex() != staticIndex ||
            IsStrip(*next.subMesh) != IsStrip(*head.subMesh) || next.vbo != head.vbo ||
            instances[run.end].transformType != instances[first].transformType ||
            next.missingChannels != head.missingChannels)
            break;
    }
    return run;
}

// Small meshes with the same channels, each within the vertex attribute limit.
Run ExtendDynamicRun(const MeshInstanceData* instances, const std::vector<InstanceDraw>& draws,
                     int first, uint32_t channelCount)
{
    const InstanceDraw& head = draws[first];
    Run run{first + 1, head.subMesh->vertexCount, head.subMesh->indexCount + 1};
    // A head that is too big is returned as a run of one and drawn alone. Vertices are weighed by
    // channels: 100 vertices with 3 wanted channels count as 300 attributes.
    if (run.vertexTotal * channelCount > MeshRenderer::kDynamicBatchingMaxVertexAttributes ||
        run.indexTotal > MeshRenderer::kDynamicBatchingMaxIndices)
        return run;
    const uint32_t available = head.mesh->GetAvailableChannels();
    for (; run.end < static_cast<int>(draws.size()); ++run.end)
    {
        const InstanceDraw& next = draws[run.end];
        // Tested before the totals are touched, because an instance without a mesh has no sub-mesh
        // to read counts from.
        if (next.mesh == nullptr || next.mesh->GetAvailableChannels() != available ||
            next.vbo == nullptr)
            break;
        // Added before the remaining tests. A head of 40 vertices and 60 indices gives 40 and 61;
        // a neighbour of 30 and 36 makes it 70 and 100, even if that neighbour then ends the run.
        run.vertexTotal += next.subMesh->vertexCount;
        run.indexTotal += next.subMesh->indexCount + 3;
        if (next.renderer->GetStaticBatchIndex() != 0 ||
            next.subMesh->vertexCount * channelCount >
                MeshRenderer::kDynamicBatchingMaxVertexAttributes ||
            run.indexTotal > MeshRenderer::kDynamicBatchingMaxIndices ||
            IsStrip(*next.subMesh) != IsStrip(*head.subMesh) ||
            instances[run.end].transformType != instances[first].transformType ||
            next.missingChannels != head.missingChannels)
            break;
    }
    return run;
}

// The sub-meshes are looked up in the first instance's mesh: all share its buffer.
void DrawStaticRun(const MeshInstanceData* instances, const std::vector<InstanceDraw>& draws,
                   int first, int end, const ShadeForm::ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    const InstanceDraw& head = draws[first];
    Mesh& mesh = *head.mesh;
    const uint8_t* indexData = mesh.GetIndexBuffer().data();
    device.BeginStaticBatching(channels, IsStrip(*head.subMesh));
    int triangles = 0;
    for (int index = first; index < end; ++index)
    {
        // Every member of the run has a buffer, which ResolveInstance fetches only after finding a
        // sub-mesh, so this lookup repeats one that succeeded.
        const SubMesh& subMesh = *DrawUtil::GetDrawnSubMesh(mesh, instances[index].subsetIndex);
        device.StaticBatchMesh(subMesh.firstVertex, subMesh.vertexCount, indexData,
                               subMesh.firstByte, subMesh.indexCount);
        triangles += static_cast<int>(subMesh.triangleCount);
    }
    device.EndStaticBatching(*head.vbo, instances[first].matrix,
                             static_cast<TransformType>(instances[first].transformType), triangles,
                             head.missingChannels, static_cast<int>(mesh.GetChannelsInVBO()));
    mesh.SetIsInUseByDevice();
}

// False when the device refused the chunk: nothing was drawn then.
bool DrawDynamicRun(const MeshInstanceData* instances, const std::vector<InstanceDraw>& draws,
                    const Run& run, int first, const ShadeForm::ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    const InstanceDraw& head = draws[first];
    const uint32_t available = head.mesh->GetAvailableChannels();
    // The totals must cover everything submitted below; they may be larger. A refusal comes before
    // any mesh is submitted, so the caller can still draw the instances one by one.
    if (!device.BeginDynamicBatching(channels, available, run.vertexTotal, run.indexTotal,
                                     IsStrip(*head.subMesh)))
        return false;
    int triangles = 0;
    int lastType = instances[first].transformType;
    for (int index = first; index < run.end; ++index)
    {
        const InstanceDraw& draw = draws[index];
        VertexBufferData vertices;
        uint32_t missingChannels = 0;
        // Asks for the head's channels, which every mesh of the run has, so all of them deliver
        // the same vertex layout.
        draw.mesh->GetVertexBufferData(vertices, available, missingChannels);
        IndexBufferData indices;
        draw.mesh->GetIndexBufferData(indices);
        draw.mesh->SetIsInUseByDevice();
        const SubMesh& subMesh = *draw.subMesh;
        // Each instance passes its own matrix, unlike a static run, which is drawn with the matrix
        // of its first instance.
        device.DynamicBatchMesh(instances[index].matrix, vertices, subMesh.firstVertex,
                                subMesh.vertexCount, indices.indices, subMesh.firstByte,
                                subMesh.indexCount);
        triangles += static_cast<int>(subMesh.triangleCount);
        lastType = instances[index].transformType;
    }
    // The vertices are in world space: a uniform scale left in their normals needs them
    // renormalised, as a non-uniform one does.
    if ((lastType & kTransformUniformScale) != 0)
        lastType = (lastType & ~kTransformUniformScale) | kTransformNonUniformScale;
    device.EndDynamicBatching(static_cast<TransformType>(lastType), triangles);
    return true;
}

void DrawAlone(const MeshInstanceData& instance, const InstanceDraw& draw,
               const ShadeForm::ChannelAssigns& channels)
{
    // Covers instances without a mesh or sub-mesh as well, as their buffer is null too.
    if (draw.vbo == nullptr)
        return;
    GLSetupMatrix(instance.matrix, instance.transformType);
    DrawUtil::DrawVBOMeshRaw(*draw.vbo, *draw.mesh, channels, instance.subsetIndex,
                             draw.missingChannels);
}

// Dynamic batching counts as enabled when there are no build settings.
bool IsDynamicBatchingEnabled()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings == nullptr || settings->GetEnableDynamicBatching();
}
} // namespace

// Walks the instances run by run. With batch indices 7, 7, 0, 0, 9 and nothing else in the way,
// the runs are the first two (static), the next two (dynamic) and the last one alone.
void MeshRenderer::RenderMultiple(const MeshInstanceData* instances, int count,
                                  const ShadeForm::ChannelAssigns& channels)
{
    const uint32_t wantedChannels = channels.GetSourceMap();
    std::vector<InstanceDraw> draws;
    // A negative count cast to size_t would become a huge reservation; clamped to 0 it draws
    // nothing.
    draws.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int index = 0; index < count; ++index)
        draws.push_back(ResolveInstance(instances[index], wantedChannels));

    const bool dynamicBatching = IsDynamicBatchingEnabled();
    const uint32_t channelCount = static_cast<uint32_t>(std::popcount(wantedChannels));
    // When this holds, dynamic runs are still formed, but their instances are drawn singly. Static
    // runs are not affected.
    const bool dynamicRunsDrawnAlone =
        gGraphicsCaps.batchOrderingFlag && (wantedChannels & kShaderChannelsTangent) != 0;
    for (int first = 0; first < count;)
    {
        const InstanceDraw& head = draws[first];
        const int staticIndex = head.renderer->GetStaticBatchIndex();
        Run run{first + 1, 0, 0};
        // A member of a static batch is never tried for dynamic batching, even when its run has no
        // second instance.
        if (staticIndex != 0)
            run = ExtendStaticRun(instances, draws, first, staticIndex);
        else if (head.vbo != nullptr && head.missingChannels == 0 && dynamicBatching)
            run = ExtendDynamicRun(instances, draws, first, channelCount);

        bool drawn = false;
        if (run.end - first >= 2 && staticIndex != 0)
        {
            DrawStaticRun(instances, draws, first, run.end, channels);
            drawn = true;
        }
        else if (run.end - first >= 2 && !dynamicRunsDrawnAlone)
            drawn = DrawDynamicRun(instances, draws, run, first, channels);
        // Reached by runs of one, by dynamic runs that must be drawn singly and by those the
        // device refused.
        if (!drawn)
            for (int index = first; index < run.end; ++index)
                DrawAlone(instances[index], draws[index], channels);
        // A run holds at least its head, so the loop advances every time.
        first = run.end;
    }
}
