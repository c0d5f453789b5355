/*
 * Decides for one camera which scene nodes, animations and transient draws are visible, and ties
 * the baked occlusion data to the node array. A cull collects candidate node indices from the
 * planes or the occlusion query, narrows them by layer, LOD and distance, and offers the rest to
 * the caller's callback. An occlusion cull leaves a visibility region in the parameters, which the
 * animation and transient passes test against before it is freed. Loading data makes no query:
 * InitializePVS must first line the nodes up with the baked objects, and until then culls use the
 * planes alone.
 */
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/Scene.h"

#include "Platform/OcclusionKit/OcclusionData.h"
#include "Platform/OcclusionKit/OcclusionQuery.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SafeListIterator.h"
#include "Runtime/Utilities/Word.h"

namespace Vektu
{
namespace
{
// The indices of one cull: on the stack while n * 4 + 15 stays below 2000 bytes, past that from
// the renderer's temporary memory, so small levels cull without touching the allocator.
class CullIndexBuffer
{
public:
    enum
    {
        // The largest count that fits: 496 * 4 + 15 = 1999, while 497 would give 2003.
        kStackEntries = 496
    };

    // The entries start uninitialised, so a reader must stop at the count it has written itself.
    explicit CullIndexBuffer(int entries)
        : m_Heap(nullptr)
        , m_Indices(m_Stack)
    {
        if (entries > kStackEntries)
        {
            m_Heap = static_cast<int*>(VEKTU_MALLOC_ALIGNED(
                kMemRendererTemp, static_cast<size_t>(entries) * sizeof(int), 16));
            m_Indices = m_Heap;
        }
    }
    ~CullIndexBuffer()
    {
        if (m_Heap != nullptr)
            VEKTU_FREE(kMemRendererTemp, m_Heap);
    }
    // A copy would point into the other object's stack array, or free the same heap block twice.
    CullIndexBuffer(const CullIndexBuffer&) = delete;
    CullIndexBuffer& operator=(const CullIndexBuffer&) = delete;

    int* Get() { return m_Indices; }

private:
    int* m_Heap;
    int* m_Indices;
    int m_Stack[kStackEntries];
};

bool IsFrustumVisible(const CullingParameters& parameters, const AABB& bounds)
{
    return IntersectAABBPlaneBounds(bounds, parameters.cullingPlanes, parameters.cullingPlaneCount);
}
} // namespace

bool IsAABBFrustumAndOcclusionVisible(const CullingParameters& parameters, const AABB& bounds)
{
    // The region exists only between CullOcclusion and the end of the same cull; at other times
    // the planes decide.
    if (parameters.occlusionRegion == nullptr)
        return IsFrustumVisible(parameters, bounds);
    const Vector3f min = bounds.GetMin();
    const Vector3f max = bounds.GetMax();
    const float corners[2][3] = {{min.x, min.y, min.z}, {max.x, max.y, max.z}};
    return static_cast<const OcclusionKit::Region*>(parameters.occlusionRegion)
        ->IsAABBVisible(corners[0], corners[1]);
}

// The planes past the frustum's six are the camera's own clip planes.
void ExtractOcclusionCameraFromCullingParameters(const CullingParameters& parameters,
                                                 OcclusionKit::CameraTransform& camera)
{
    // With 8 planes, numbers 6 and 7 are handed over with a count of 2; with 6 or fewer there is
    // nothing to add.
    if (parameters.cullingPlaneCount > 6)
    {
        float planes[CullingParameters::kMaxPlanes][4];
        const int count = parameters.cullingPlaneCount - 6;
        for (int i = 0; i < count; ++i)
        {
            const Plane& plane = parameters.cullingPlanes[6 + i];
            planes[i][0] = plane.normal.x;
            planes[i][1] = plane.normal.y;
            planes[i][2] = plane.normal.z;
            planes[i][3] = plane.distance;
        }
        camera.SetUserClipPlanes(planes, count);
    }
    const float position[3] = {parameters.position.x, parameters.position.y, parameters.position.z};
    camera.Set(parameters.worldToClipMatrix.GetPtr(), position);
}

// The order matters: the LOD masks must be there before any node test, and CullList must run
// before the animation and transient passes because it may create the region they use.
void Scene::Cull(CullingParameters& parameters, CullFunction* callback, void* userData,
                 std::vector<IntermediateRenderer*>* cameraIntermediates)
{
    // Animations seen by this cull catch up once the cull is done: their events may change the
    // lists walked here.
    Animation::DeferCatchUp deferCatchUp;
    LODGroupManager* lodGroups = GetLODGroupManagerPtr();
    // Null masks switch the LOD test off in IsNodeVisible, so without a manager each level of a
    // group passes.
    parameters.lodMasks = lodGroups != nullptr ? lodGroups->CalculateLODMasks(parameters) : nullptr;
    CullList(callback, userData, parameters);
    CullAnimationList(parameters);
    CullIntermediateObjects(callback, userData, m_IntermediateRenderers, parameters);
    if (cameraIntermediates != nullptr)
        CullIntermediateObjects(callback, userData, *cameraIntermediates, parameters);
    parameters.lodMasks = nullptr;
    // Freed only after the last pass that tests against it, then cleared so that a later cull with
    // the same parameters cannot read released memory.
    if (parameters.occlusionRegion != nullptr)
        VEKTU_FREE(kMemRendererTemp, parameters.occlusionRegion);
    parameters.occlusionRegion = nullptr;
    // Makes a call only where the visibility byte is exactly 1. A node first seen has 1 and
    // becomes 5 after its call, so a second camera in that frame makes none; a node also seen last
    // frame has 2 + 1 = 3 and is passed over.
    NotifyVisible();
}

// The collected indices are node handles, so no node may move between the first test and the
// marking at the end.
void Scene::CullList(CullFunction* callback, void* userData, CullingParameters& parameters)
{
    const int nodeCount = GetRendererNodeCount();
    CullIndexBuffer buffer(nodeCount);
    int* accepted = buffer.Get();
    // Must come before the tests, which read the stored boxes and do not look at the stale marks.
    RecalculateDirtyBounds();

    int count = 0;
    if (m_OcclusionQuery != nullptr && parameters.useOcclusionCulling)
        count = CullOcclusion(accepted, nodeCount, parameters);
    else
        count = CullFrustum(accepted, nodeCount, parameters);

    // Compacts the list in place, which is sound because kept never passes i. Of {2, 5, 7} with 5
    // rejected, {2, 7} remains and the count is 2.
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const int index = accepted[i];
        if (IsNodeVisible(m_RendererNodes[index], m_BoundingBoxes[index], parameters))
            accepted[kept++] = index;
    }
    count = kept;
    // The callback sees only nodes that passed each scene test, and its refusal keeps a node from
    // being marked as seen.
    kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const int index = accepted[i];
        if (callback(userData, m_RendererNodes[index], m_BoundingBoxes[index]))
            accepted[kept++] = index;
    }
    for (int i = 0; i < kept; ++i)
        MarkVisibleThisFrame(accepted[i]);
}

// The nodes whose boxes the frustum's planes keep, the planes laid out once for all boxes.
int Scene::CullFrustum(int* accepted, int nodeCount, const CullingParameters& parameters) const
{
    static_assert(static_cast<int>(CullingParameters::kMaxPlanes) <=
                      static_cast<int>(PlaneLanes::kMaxPlanes),
                  "the lanes hold every culling plane");
    PlaneLanes planes;
    // A count the parameters cannot hold is tested as before, plane by plane.
    const bool laidOut = planes.Set(parameters.cullingPlanes, parameters.cullingPlaneCount);
    int count = 0;
    // Placeholders and removed nodes are tested here like the others; IsNodeVisible drops them
    // afterwards.
    for (int index = 0; index < nodeCount; ++index)
    {
        const AABB& bounds = m_BoundingBoxes[index];
        if (laidOut ? IntersectAABBPlaneLanes(bounds, planes)
                    : IsFrustumVisible(parameters, bounds))
            accepted[count++] = index;
    }
    return count;
}

// The baked objects the kit answers (they are nodes 0 to P - 1), then the other nodes against the
// kit's visibility region; the region stays in the parameters until the cull ends.
int Scene::CullOcclusion(int* accepted, int nodeCount, CullingParameters& parameters)
{
    // Large enough for the kit's answer, since InitializePVS gives each baked object a node and
    // RemoveRenderer keeps those nodes in place.
    CullIndexBuffer buffer(nodeCount);
    OcclusionKit::IndexList objects(buffer.Get(), GetOcclusionObjectCount());
    OcclusionKit::CameraTransform camera;
    ExtractOcclusionCameraFromCullingParameters(parameters, camera);
    void* regionMemory =
        VEKTU_MALLOC_ALIGNED(kMemRendererTemp, OcclusionKit::Region::kRegionBufferSize, 16);
    OcclusionKit::Region* region =
        OcclusionKit::Region::Init(regionMemory, OcclusionKit::Region::kRegionBufferSize);
    parameters.occlusionRegion = region;
    m_OcclusionQuery->SetVisibilityRegionOutput(region);
    m_OcclusionQuery->QueryCameraVisibility(m_QueryMode, objects, camera);
    // Detached at once, so the query keeps no pointer to memory that Cull frees.
    m_OcclusionQuery->SetVisibilityRegionOutput(nullptr);

    int count = 0;
    // When the query does not cull by the view frustum itself, its answer may hold objects outside
    // the view, and their boxes still go through the planes.
    const bool frustumCulled = m_OcclusionQuery->SupportVFCulling();
    for (int i = 0; i < objects.GetSize(); ++i)
    {
        const int index = objects.GetIndices()[i];
        if (frustumCulled || IsFrustumVisible(parameters, m_BoundingBoxes[index]))
            accepted[count++] = index;
    }
    // Starts after the baked objects, so no node can be accepted twice.
    for (int index = GetOcclusionObjectCount(); index < nodeCount; ++index)
        if (IsAABBFrustumAndOcclusionVisible(parameters, m_BoundingBoxes[index]))
            accepted[count++] = index;
    return count;
}

bool Scene::IsNodeVisible(const SceneNode& node, const AABB& bounds,
                          const CullingParameters& parameters)
{
    // The range test comes first because shifting by the width of the mask or more is undefined.
    // Layer 3 tests the mask against 8.
    if (node.layer >= CullingParameters::kNumLayers ||
        (parameters.cullingMask & (1U << node.layer)) == 0)
        return false;
    if (node.renderer == nullptr || node.removed)
        return false;
    // The group index means something only with a mask that is not 0, hence the order. A renderer
    // for levels 1 and 2 has mask 6: it is dropped when the group's mask is 1 (level 0) and kept
    // when it is 2 (level 1).
    if (node.lodMask != 0 && parameters.lodMasks != nullptr &&
        (parameters.lodMasks[node.lodGroupIndex] & node.lodMask) == 0)
        return false;
    return !IsLayerDistanceCulled(node.layer, bounds, parameters);
}

bool Scene::IsLayerDistanceCulled(uint32_t layer, const AABB& bounds,
                                  const CullingParameters& parameters)
{
    // The layer is not checked here; callers must have ruled out values outside the array.
    const float distance = parameters.layerFarCullDistances[layer];
    switch (parameters.layerCull)
    {
    case CullingParameters::kLayerCullPlanar:
    {
        // The far plane moved to the layer's distance (the camera has made it a plane distance).
        Plane farPlane = parameters.cullingPlanes[5];
        // The normal stays and only the offset changes. Zero gets no special meaning here, unlike
        // in the spherical case, because it is a valid plane offset.
        farPlane.distance = distance;
        return IsAABBBehindPlane(bounds, farPlane);
    }
    case CullingParameters::kLayerCullSpherical:
        // Zero means the layer has no distance of its own.
        if (distance == 0.0F)
            return false;
        // Compares squares to save the root, and measures to the box's centre, whatever its size.
        // At a distance of 10, a centre 12 away is culled (144 > 100) and one exactly 10 away is
        // kept.
        return SqrMagnitude(bounds.GetCenter() - parameters.position) > distance * distance;
    default:
        return false;
    }
}

void Scene::CullAnimationList(const CullingParameters& parameters)
{
    SafeListIterator<Animation> animations(m_CulledAnimations);
    while (animations.Next())
    {
        AnimationSceneEntry& entry = static_cast<AnimationSceneEntry&>(*animations);
        // One accepting cull is enough. BeginCameraRender clears the flag, after setting invisible
        // the animations that still lack it.
        if (entry.wasVisibleThisPass)
            continue;
        Animation& animation = *entry.GetData();
        const int layer = animation.GetLayer();
        // The layer is signed here, so a negative value must be refused as well before the shift.
        if (layer < 0 || layer >= CullingParameters::kNumLayers ||
            (parameters.cullingMask & (1U << layer)) == 0)
            continue;
        AABB bounds;
        // The scene stores no box for an animation, so its bounds are asked for in each cull that
        // gets this far.
        animation.GetWorldAABB(bounds);
        if (!IsAABBFrustumAndOcclusionVisible(parameters, bounds) ||
            IsLayerDistanceCulled(static_cast<uint32_t>(layer), bounds, parameters))
            continue;
        animation.SetVisibleBounds(true);
        entry.wasVisibleThisPass = true;
    }
}

// Transient draws have no visibility byte: the callback's answer is not kept.
void Scene::CullIntermediateObjects(CullFunction* callback, void* userData,
                                    const std::vector<IntermediateRenderer*>& renderers,
                                    const CullingParameters& parameters)
{
    for (IntermediateRenderer* renderer : renderers)
    {
        if (renderer == nullptr)
            continue;
        const AABB& bounds = renderer->GetTransformInfo().worldAABB;
        const SceneNode& node = renderer->GetSceneNode();
        // The frustum or region test has to be made here, since IsNodeVisible covers only what
        // follows it.
        if (IsAABBFrustumAndOcclusionVisible(parameters, bounds) &&
            IsNodeVisible(node, bounds, parameters))
            callback(userData, node, bounds);
    }
}
// --- occlusion data ----------------------------------------------------------------------------

int Scene::GetOcclusionObjectCount() const
{
    // Zero also tells RemoveRenderer that no node has a fixed place, which CleanupPVSNodesAndQuery
    // relies on.
    return m_OcclusionData != nullptr ? m_OcclusionData->GetObjectCount() : 0;
}

std::string Scene::GetLevelName() const
{
    SerializedObjectIdentifier identifier;
    PersistentManager* persistent = GetPersistentManager();
    // The wording fits into the middle of a message, so a level without a file still gets a
    // readable name.
    if (persistent == nullptr ||
        !persistent->InstanceIDToSerializedObjectIdentifier(GetInstanceID(), &identifier))
        return "an unsaved level";
    return "level \"" + persistent->PathIDToPathName(identifier.serializedFileIndex) + "\"";
}

void Scene::LoadOcclusionData(const std::vector<uint8_t>& bytes)
{
    // Drops the old query along with its data, so CullList falls back to the planes. The nodes
    // stay as they are until InitializePVS places them again.
    CleanupPVS();
    if (bytes.empty())
        return;
    std::string reason;
    m_OcclusionData = OcclusionKit::DataLoader::LoadFromBuffer(bytes.data(), bytes.size(), &reason);
    if (m_OcclusionData == nullptr)
        ErrorString(Format("The occlusion data of %s is refused (%s); the level is culled by the "
                           "view frustum only.",
                           GetLevelName().c_str(), reason.c_str()));
}

void Scene::GetOcclusionDataBytes(std::vector<uint8_t>& out) const
{
    // Cleared first, so that a level without data writes empty bytes, which LoadOcclusionData
    // reads back as no data.
    out.clear();
    if (m_OcclusionData != nullptr)
        out.assign(m_OcclusionData->GetBytes(),
                   m_OcclusionData->GetBytes() + m_OcclusionData->GetSize());
}

void Scene::SwapNodes(SceneHandle a, SceneHandle b)
{
    // The three arrays share one index and must be swapped together; each renderer is then told
    // its new handle, or its later calls would reach another node.
    std::swap(m_RendererNodes[a], m_RendererNodes[b]);
    std::swap(m_BoundingBoxes[a], m_BoundingBoxes[b]);
    std::swap(m_VisibilityBits[a], m_VisibilityBits[b]);
    if (m_RendererNodes[a].renderer != nullptr)
        TellHandle(m_RendererNodes[a].renderer, a);
    if (m_RendererNodes[b].renderer != nullptr)
        TellHandle(m_RendererNodes[b].renderer, b);
}

// Every baked object gets one node (its renderer's, or a placeholder), and the node of object i
// moves to index i, so that the kit's object indices are node handles.
void Scene::InitializePVS()
{
    // The dirty list holds handles and SwapNodes does not queue moved nodes again, so the list is
    // emptied before anything moves.
    RecalculateDirtyBounds();
    CleanupPVSNodesAndQuery();
    if (m_OcclusionData == nullptr)
        return;
    const int objectCount = m_OcclusionData->GetObjectCount();
    for (int object = 0; object < objectCount; ++object)
    {
        const uint32_t userID = m_OcclusionData->GetObjectUserID(object);
        SceneHandle handle = kInvalidSceneHandle;
        if (userID < m_PVSObjectsArray.size())
        {
            const Renderer* renderer = m_PVSObjectsArray[userID];
            const SceneHandle candidate =
                renderer != nullptr ? renderer->GetSceneHandle() : kInvalidSceneHandle;
            // A node can stand at one index only. If two objects name the same renderer, the first
            // claims its node and the second gets a placeholder.
            if (candidate >= 0 && candidate < GetRendererNodeCount() &&
                m_RendererNodes[candidate].occlusionIndex == -1)
                handle = candidate;
        }
        // Added even while the scene is held back; its null renderer makes IsNodeVisible reject
        // it.
        if (handle == kInvalidSceneHandle)
            handle = AddRendererInternal(nullptr, 0, AABB::zero);
        m_RendererNodes[handle].occlusionIndex = object;
    }
    // Each swap brings one node to its final index, so the loop ends because no two nodes share an
    // object. Occlusion indices {1, 2, 0} become {2, 1, 0} and then {0, 1, 2}, all while index is
    // 0. Nodes with -1 are moved only to make room.
    for (SceneHandle index = 0; index < GetRendererNodeCount(); ++index)
        for (int target = m_RendererNodes[index].occlusionIndex; target != -1 && target != index;
             target = m_RendererNodes[index].occlusionIndex)
            SwapNodes(index, target);

    m_OcclusionQuery = VEKTU_NEW(OcclusionKit::Query, kMemPVS)(*m_OcclusionData);
    // The gate states stay empty here, which turns SetOcclusionPortalEnabled into a no-op.
    if (m_OcclusionData->GetGateCount() == 0 || m_PVSPortalsArray.empty())
        return;
    // Sized once for the life of the query: later changes to a gate write into these same bytes. A
    // gate the loop below skips keeps its 0 bit.
    m_GateStates.assign(m_OcclusionData->GetGateStateSize(), 0);
    const OcclusionKit::GateStateVector states(m_GateStates.data(), m_GateStates.size());
    m_OcclusionQuery->SetGateStates(&states);
    // Portal IDs continue after the object IDs: with 100 objects, ID 103 is portal 3. The lower
    // bound is tested first because the unsigned subtraction would wrap.
    const uint64_t firstPortalID = m_PVSObjectsArray.size();
    for (int gate = 0; gate < m_OcclusionData->GetGateCount(); ++gate)
    {
        const uint64_t userID = m_OcclusionData->GetGateUserID(gate);
        if (userID < firstPortalID || userID - firstPortalID >= m_PVSPortalsArray.size())
            continue;
        OcclusionPortal* portal = m_PVSPortalsArray[static_cast<size_t>(userID - firstPortalID)];
        if (portal == nullptr)
            continue;
        portal->SetPortalIndex(gate);
        // Takes effect only because the query and the gate states already exist at this point.
        SetOcclusionPortalEnabled(static_cast<unsigned>(gate), portal->CalculatePortalEnabled());
    }
}

void Scene::CleanupPVSNodesAndQuery()
{
    // Placing and dropping nodes below moves them: no removal may be pending meanwhile.
    if (m_PreventAddRemove == 0)
        ApplyPendingRemovals();
    VEKTU_DELETE(m_OcclusionQuery, kMemPVS);
    m_OcclusionQuery = nullptr;
    m_GateStates.clear();
    // InitializePVS takes -1 as unclaimed, so an old index left here would make it pass over the
    // renderer's own node.
    for (SceneNode& node : m_RendererNodes)
        node.occlusionIndex = -1;
    // Without data the placeholders leave as any node does, the last node moving into each hole.
    OcclusionKit::Data* data = m_OcclusionData;
    m_OcclusionData = nullptr;
    // The handle advances only past nodes that stay, because an immediate removal puts the last
    // node into the hole and that one needs testing too. From {A, empty, empty, B}, removing 1
    // gives {A, B, empty}, and removing 2 leaves {A, B}.
    for (SceneHandle handle = 0; handle < GetRendererNodeCount();)
    {
        const SceneNode& node = m_RendererNodes[handle];
        if (node.renderer != nullptr || node.removed)
        {
            ++handle;
            continue;
        }
        RemoveRenderer(handle);
        // While held back the placeholder only waits for the pending removals.
        if (m_PreventAddRemove > 0)
            ++handle;
    }
    // Put back only now, once no removal in the loop can see an object count.
    m_OcclusionData = data;
}

void Scene::CleanupPVS()
{
    OcclusionKit::DataLoader::FreeData(m_OcclusionData);
    // The destructor depends on this: with data present, RemoveRenderer would keep the baked nodes
    // in place and its loop would never empty the array.
    m_OcclusionData = nullptr;
    VEKTU_DELETE(m_OcclusionQuery, kMemPVS);
    m_OcclusionQuery = nullptr;
    m_GateStates.clear();
}

void Scene::SetOcclusionPortalEnabled(unsigned gate, bool open)
{
    if (m_OcclusionQuery == nullptr || m_GateStates.empty())
        return;
    // The unsigned type covers negative indices as well: -1 arrives as a huge number and is
    // refused here.
    if (gate >= static_cast<unsigned>(m_OcclusionData->GetGateCount()))
    {
        ErrorString("Invalid portal index");
        return;
    }
    // The temporary is only a view; the bit is written into m_GateStates itself.
    OcclusionKit::GateStateVector(m_GateStates.data(), m_GateStates.size())
        .SetState(static_cast<int>(gate), open);
}
} // namespace Vektu
