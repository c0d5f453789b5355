#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/Scene.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Utilities/SafeListIterator.h"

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
        kStackEntries = 496
    };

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
    return IsFrustumVisible(parameters, bounds);
}

void Scene::Cull(CullingParameters& parameters, CullFunction* callback, void* userData,
                 std::vector<IntermediateRenderer*>* cameraIntermediates)
{
    LODGroupManager* lodGroups = GetLODGroupManagerPtr();
    parameters.lodMasks = lodGroups != nullptr ? lodGroups->CalculateLODMasks(parameters) : nullptr;
    CullList(callback, userData, parameters);
    CullAnimationList(parameters);
    CullIntermediateObjects(callback, userData, m_IntermediateRenderers, parameters);
    if (cameraIntermediates != nullptr)
        CullIntermediateObjects(callback, userData, *cameraIntermediates, parameters);
    parameters.lodMasks = nullptr;
    NotifyVisible();
}

void Scene::CullList(CullFunction* callback, void* userData, CullingParameters& parameters)
{
    const int nodeCount = GetRendererNodeCount();
    CullIndexBuffer buffer(nodeCount);
    int* accepted = buffer.Get();
    RecalculateDirtyBounds();

    int count = 0;
    for (int index = 0; index < nodeCount; ++index)
        if (IsFrustumVisible(parameters, m_BoundingBoxes[index]))
            accepted[count++] = index;

    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const int index = accepted[i];
        if (IsNodeVisible(m_RendererNodes[index], m_BoundingBoxes[index], parameters))
            accepted[kept++] = index;
    }
    count = kept;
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

bool Scene::IsNodeVisible(const SceneNode& node, const AABB& bounds,
                          const CullingParameters& parameters)
{
    if (node.layer >= CullingParameters::kNumLayers ||
        (parameters.cullingMask & (1U << node.layer)) == 0)
        return false;
    if (node.renderer == nullptr || node.removed)
        return false;
    if (node.lodMask != 0 && parameters.lodMasks != nullptr &&
        (parameters.lodMasks[node.lodGroupIndex] & node.lodMask) == 0)
        return false;
    return !IsLayerDistanceCulled(node.layer, bounds, parameters);
}

bool Scene::IsLayerDistanceCulled(uint32_t layer, const AABB& bounds,
                                  const CullingParameters& parameters)
{
    const float distance = parameters.layerFarCullDistances[layer];
    switch (parameters.layerCull)
    {
    case CullingParameters::kLayerCullPlanar:
    {
        // The far plane moved to the layer's distance (the camera has made it a plane distance).
        Plane farPlane = parameters.cullingPlanes[5];
        farPlane.distance = distance;
        return !IntersectAABBPlaneBounds(bounds, &farPlane, 1);
    }
    case CullingParameters::kLayerCullSpherical:
        if (distance == 0.0F)
            return false;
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
        if (entry.wasVisibleThisPass)
            continue;
        Animation& animation = *entry.GetData();
        const int layer = animation.GetLayer();
        if (layer < 0 || layer >= CullingParameters::kNumLayers ||
            (parameters.cullingMask & (1U << layer)) == 0)
            continue;
        AABB bounds;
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
        if (IsAABBFrustumAndOcclusionVisible(parameters, bounds) &&
            IsNodeVisible(node, bounds, parameters))
            callback(userData, node, bounds);
    }
}
} // namespace Vektu
