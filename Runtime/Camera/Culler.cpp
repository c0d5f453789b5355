/*
 * Builds a camera's visible list in three steps: the scene's cull calls back for the nodes it
 * reports, the will-render messages go out, and transform info is copied into the nodes that
 * remain. Messages wait until the cull is done because they can destroy renderers; the instance
 * IDs recorded beside the nodes then tell which pointers still stand. gDebugLocked is shared by
 * all cullers and counts the sections under way; flushing during one is reported but still empties
 * the list.
 */
#include "Runtime/Camera/Culler.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Vektu
{
std::set<Culler*> gCullers;
int gDebugLocked = 0;

namespace
{
const char* const kFlushWhileLocked = "Flushing Culler but we havent completed rendering. Are "
                                      "you setting material.shader inside of a Render call?";

// Outside any LOD group a renderer is not faded.
const float kNoFade = 0.999F;

float LODFadeOf(const SceneNode& node)
{
    const LODGroupManager* lodGroups = GetLODGroupManagerPtr();
    if (node.lodMask == 0 || lodGroups == nullptr)
        return kNoFade;
    return lodGroups->CalculateLODFade(node.lodGroupIndex, node.lodMask);
}
} // namespace

Culler::Culler()
    : m_VisibleNodes(nullptr)
    , m_Culling(false)
{
    gCullers.insert(this);
}

Culler::~Culler()
{
    // Clears the caller's vector through the stored pointer, so the vector last given to Cull must
    // still exist here.
    Flush();
    gCullers.erase(this);
}

void Culler::SetLocked(bool locked)
{
    gDebugLocked += locked ? 1 : -1;
}

void Culler::Cull(const CullingParameters& parameters,
                  std::vector<IntermediateRenderer*>& cameraIntermediates,
                  std::vector<VisibleNode>& out)
{
    // Taken before the recursion test, so the refused path must give it back. That path returns
    // before touching the outer cull's list or IDs.
    SetLocked(true);
    if (m_Culling)
    {
        ErrorString("Recursive culling with the same camera is not possible");
        SetLocked(false);
        return;
    }
    m_Culling = true;
    // Nodes are appended while m_VisibleIDs restarts at zero, and the two are paired by index, so
    // `out` must come in empty.
    m_VisibleNodes = &out;
    m_WillRenderRenderers.resize(0);
    m_VisibleIDs.resize(0);

    Scene* scene = GetScenePtr();
    if (parameters.cullingMask != 0 && scene != nullptr)
    {
        // The scene lends the parameters its LOD masks and occlusion region during the cull.
        CullingParameters sceneParameters = parameters;
        scene->Cull(sceneParameters, IsVisibleCallback, this, &cameraIntermediates);
    }

    if (scene != nullptr)
        scene->SetPreventAddRemoveRenderer(true);
    for (const WillRenderEntry& entry : m_WillRenderRenderers)
    {
        // An earlier message may have destroyed it.
        if (Object::IDToPointer(entry.instanceID) == nullptr)
            continue;
        MessageData data;
        static_cast<Renderer*>(entry.renderer)->SendMessageAny(kOnWillRenderObject, data);
    }
    if (scene != nullptr)
        scene->SetPreventAddRemoveRenderer(false);
    // Without messages no script ran, and the ID lookups are saved.
    if (!m_WillRenderRenderers.empty())
        DropDestroyedRenderers(out);

    for (VisibleNode& node : out)
    {
        BaseRenderer& renderer = *node.renderer;
        if (renderer.IsTransformInfoDirty() || renderer.IsBoundsDirty())
        {
            AABB bounds;
            renderer.GetWorldAABB(bounds);
        }
        node.transformInfo = renderer.GetTransformInfo();
    }
    m_Culling = false;
    SetLocked(false);
}

bool Culler::IsVisibleCallback(void* userData, const SceneNode& node, const AABB&)
{
    Culler& culler = *static_cast<Culler*>(userData);
    // Only renderer components have scene nodes that are not transient draws.
    const int instanceID =
        node.intermediate ? 0 : static_cast<Renderer*>(node.renderer)->GetInstanceID();
    if (!node.intermediate && node.wantsWillRender)
        culler.m_WillRenderRenderers.push_back(WillRenderEntry{node.renderer, instanceID});
    // The ID and the node are added together to share one index.
    culler.m_VisibleIDs.push_back(instanceID);
    VisibleNode& visible = culler.m_VisibleNodes->emplace_back();
    visible.renderer = node.renderer;
    visible.lodFade = LODFadeOf(node);
    return true;
}

// Compacts in place and keeps the order: with IDs 7, 0, 9 and 7 destroyed, nodes 1 and 2 move to
// slots 0 and 1. m_VisibleIDs is not compacted, so it matches the list again only after the next
// Cull.
void Culler::DropDestroyedRenderers(std::vector<VisibleNode>& out) const
{
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (m_VisibleIDs[i] == 0 || Object::IDToPointer(m_VisibleIDs[i]) != nullptr)
            out[kept++] = out[i];
    out.resize(kept);
}

void Culler::Flush()
{
    if (m_VisibleNodes == nullptr)
        return;
    if (gDebugLocked != 0 && !m_VisibleNodes->empty())
        ErrorString(kFlushWhileLocked);
    m_VisibleNodes->clear();
}

void Culler::FlushAll()
{
    if (gDebugLocked != 0)
        ErrorString(kFlushWhileLocked);
    for (Culler* culler : gCullers)
        culler->Flush();
    if (Scene* scene = GetScenePtr())
    {
        scene->NotifyInvisible();
        scene->ResetVisibility();
    }
}
} // namespace Vektu
