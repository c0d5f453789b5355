/*
 * Keeps a drawable component in step with its node in the scene. Joining goes through a queue
 * shared by all renderers: UpdateManagerState links the renderer in, and UpdateAllRenderers later
 * calls UpdateRenderer, which adds the node and fills in its bounds, flags and layer. Leaving
 * through SetVisible or Deactivate takes effect at once. Transform and material changes mostly
 * just mark bounds stale. The scene handle is -1 outside the scene, and node accesses depend on
 * checking it first.
 */
#include "Runtime/Filters/Renderer.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_ABSTRACT_CLASS_HAS_INIT(Renderer)
IMPLEMENT_OBJECT_SERIALIZE(Renderer)

namespace
{
// The supported-message bit of "OnWillRenderObject".
const int kSupportsOnWillRenderObject = 16;

// The links live inside the renderers themselves, so a renderer can be queued only once and must
// unlink before its memory goes.
List<ListNode<Renderer>> gRenderersToUpdate;
// Null until InitStaticObjects runs and again after CleanupStaticObjects.
Transform* gIdentityTransform = nullptr;
} // namespace

Renderer::Renderer(RendererType type, MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
    , BaseRenderer(type)
    , m_SceneHandle(-1)
    , m_RenderersListNode(this)
    , m_Animation(nullptr)
    , m_LODGroup(nullptr)
    , m_PropertyBlock(nullptr)
    , m_Enabled(true)
    , m_Visible(true)
    , m_UseLightProbes(false)
    , m_LastLightProbeTetIndex(-1)
{
}

// Destruction deactivates a component first; a renderer destroyed without that (unloading)
// still leaves the scene and its links, which would otherwise point at freed memory.
Renderer::~Renderer()
{
    ClearPropertyBlock();
    if (m_Animation != nullptr)
        m_Animation->RemoveContainedRenderer(this);
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveFromCachedRenderers(this);
    // The scene is told directly instead of through RemoveFromScene, which could make a virtual
    // became-invisible call and send messages from a half-destroyed object.
    if (m_SceneHandle != -1)
        if (Vektu::Scene* scene = GetScenePtr())
            scene->RemoveRenderer(m_SceneHandle);
    m_RenderersListNode.RemoveFromList();
}

void Renderer::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(Renderer), kTransformChanged,
                                              &Renderer::OnTransformChangedMessage, ClassID(int));
    Vektu::GameObject::RegisterMessageHandler(ClassID(Renderer), kLayerChanged,
                                              &Renderer::OnLayerChangedMessage, 0);
}

void Renderer::OnTransformChangedMessage(void* receiver, int, MessageData&)
{
    // The cast goes through Object because Renderer has two bases: a void pointer must first
    // return to the type it came from before the address can be adjusted.
    static_cast<Renderer*>(static_cast<Object*>(receiver))->TransformChanged();
}

void Renderer::OnLayerChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<Renderer*>(static_cast<Object*>(receiver))->LayerMaskChanged();
}

// --- object slots ----------------------------------------------------------------------------

void Renderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Passing the stored value back changes no field, but makes SetVisible compare the wanted
    // scene membership with the actual one.
    if ((mode & kDidLoadFromDisk) == 0)
        SetVisible(m_Visible);
    // This comes after SetVisible, which may have dequeued the renderer. Any active renderer is
    // queued, even a disabled one, and UpdateRenderer then decides whether it belongs in the
    // scene.
    UpdateManagerState(IsActive());
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data may hold a different number of sub-mesh indices than materials.
    HealSubsetIndices();
}

void Renderer::SmartReset()
{
    Super::SmartReset();
    SetMaterialCount(1);
}

void Renderer::SupportedMessagesDidChange(int mask)
{
    Super::SupportedMessagesDidChange(mask);
    // Outside the scene there is no node to patch; UpdateSceneHandle works the flag out anew on
    // joining.
    if (Vektu::Scene* scene = IsInScene() ? GetScenePtr() : nullptr)
        scene->GetRendererNode(m_SceneHandle).wantsWillRender =
            (mask & kSupportsOnWillRenderObject) != 0;
}

void Renderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Removal may run became-invisible handlers, so dequeuing comes last and also undoes any
    // queueing they did.
    RemoveFromScene();
    UpdateManagerState(false);
}

// --- visibility ------------------------------------------------------------------------------

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    // The animation is told before the message goes out, so handlers run with it already notified;
    // becoming invisible uses the reverse order.
    if (m_Animation != nullptr)
        m_Animation->SetVisibleRenderers(true);
    MessageData data;
    SendMessageAny(kBecameVisible, data);
}

void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    MessageData data;
    SendMessageAny(kBecameInvisible, data);
    // The animation is asked to check again, not simply told false, since another of its renderers
    // may still be seen.
    if (m_Animation != nullptr)
        m_Animation->CheckRendererVisibleState();
}

int Renderer::GetLayer() const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

// --- transform -------------------------------------------------------------------------------

// A renderer without a game object (being built or torn down) draws in the identity space too.
Transform& Renderer::GetTransform()
{
    if (m_SubsetIndices.empty())
    {
        const Vektu::GameObject* gameObject = GetGameObject();
        if (Transform* own =
                gameObject != nullptr ? gameObject->QueryComponentT<Transform>() : nullptr)
            return *own;
    }
    else if (Transform* root = m_StaticBatchRoot)
        return *root;
    // Reached by a batched renderer without a root and by an unbatched one without a transform.
    // The call makes sure the pointer below is not null.
    InitStaticObjects();
    return *gIdentityTransform;
}

Matrix4x4f Renderer::GetLocalToWorldMatrix()
{
    return GetTransform().GetLocalToWorldMatrix();
}

Matrix4x4f Renderer::GetWorldToLocalMatrix()
{
    return GetTransform().GetWorldToLocalMatrix();
}

// A matrix kept from a scaled transform lacks its scale, so the world bounds always take the
// full matrix: a bounds-only change under non-uniform scale would otherwise lose the scale.
void Renderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    TransformInfo& info = m_TransformInfo;
    // The type read here is the one left by the previous update, and it tells whether that update
    // replaced the matrix.
    const bool keptMatrixLacksScale =
        (info.transformType & (kTransformUniformScale | kTransformNonUniformScale)) != 0;
    if (m_TransformDirty || keptMatrixLacksScale)
    {
        info.invScale = 1.0F;
        info.transformType = transform.CalculateTransformMatrix(info.worldMatrix);
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // This must happen before the scale-reducing call below overwrites worldMatrix.
    TransformAABB(info.localAABB, info.worldMatrix, info.worldAABB);
    if ((info.transformType & (kTransformUniformScale | kTransformNonUniformScale)) == 0)
        return;
    Matrix4x4f scaleOnly;
    float scale = 1.0F;
    const TransformType type = transform.CalculateTransformMatrixDisableNonUniformScale(
        info.worldMatrix, scaleOnly, scale);
    // A scale of 2 gives 0.5 here.
    info.invScale = 1.0F / scale;
    if ((type & kTransformNonUniformScale) != 0)
    {
        // The local bounds may still be those an earlier update scaled, so they are fetched again
        // before scaling. Otherwise a scale of 2 along x would stretch a box reaching 1 to 2, and
        // on the next update to 4.
        UpdateLocalAABB();
        const AABB unscaled = info.localAABB;
        TransformAABB(unscaled, scaleOnly, info.localAABB);
    }
}

// --- materials -------------------------------------------------------------------------------

int Renderer::GetSubsetIndex(int index) const
{
    return m_SubsetIndices.empty() ? index : static_cast<int>(m_SubsetIndices[index]);
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || count == GetMaterialCount())
        return;
    m_Materials.resize(count);
    m_Materials.shrink_to_fit();
    // Runs after the resize because it compares the indices with the new slot count.
    HealSubsetIndices();
    BoundsChanged();
}

void Renderer::SetMaterial(PPtr<Vektu::Material> material, int index)
{
    if (index < 0 || index >= GetMaterialCount())
    {
        ErrorString(
            Format("Material index %d is out of range (%d materials)", index, GetMaterialCount()));
        return;
    }
    m_Materials[index] = material;
}

Vektu::Material* Renderer::GetAndAssignInstantiatedMaterial(int index, bool allowInEditMode)
{
    if (index < 0)
        return nullptr;
    Vektu::Material* current = index < GetMaterialCount() ? m_Materials[index] : nullptr;
    Vektu::Material* copy =
        Vektu::Material::GetInstantiatedMaterial(current, *this, allowInEditMode);
    // Only a new copy is stored, so a null result past the end adds no slots. With one slot, a
    // copy for index 2 grows the count to 3 and leaves slot 1 null.
    if (copy != current)
    {
        if (GetMaterialCount() < index + 1)
            SetMaterialCount(index + 1);
        m_Materials[index] = copy;
    }
    return copy;
}

void Renderer::SetSubsetIndex(int index, int subMesh)
{
    if (index < 0 || index >= GetMaterialCount())
    {
        ErrorString(
            Format("Sub-mesh slot %d is out of range (%d materials)", index, GetMaterialCount()));
        return;
    }
    // The first call fills in the default mapping so the other slots keep their sub-meshes: with
    // three slots, setting slot 1 to 5 gives 0, 5, 2.
    if (m_SubsetIndices.empty())
        for (int slot = 0; slot < GetMaterialCount(); ++slot)
            m_SubsetIndices.push_back(static_cast<uint32_t>(slot));
    m_SubsetIndices[index] = static_cast<uint32_t>(subMesh);
    BoundsChanged();
}

void Renderer::HealSubsetIndices()
{
    const size_t count = m_Materials.size();
    // An empty list means the renderer is not batched, and it must stay empty.
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == count)
        return;
    // Existing entries are kept and new slots get their own number: (4, 7) with four materials
    // becomes (4, 7, 2, 3), and with one material (4). With no materials the list ends up empty,
    // so the renderer no longer counts as batched.
    const size_t kept = std::min(count, m_SubsetIndices.size());
    m_SubsetIndices.resize(count);
    for (size_t slot = kept; slot < count; ++slot)
        m_SubsetIndices[slot] = static_cast<uint32_t>(slot);
    BoundsChanged();
}

// --- lightmaps and property overrides --------------------------------------------------------

// The player keeps no changed marks on objects.
void Renderer::SetLightmapIndexInt(int index)
{
    SetLightmapIndexIntNoDirty(index);
}

void Renderer::SetLightmapST(const Vector4f& st)
{
    if (!(st == m_LightmapST))
        m_LightmapST = st;
}

MaterialPropertyBlock& Renderer::GetPropertyBlock()
{
    if (m_PropertyBlock == nullptr)
    {
        m_PropertyBlock = VEKTU_NEW(MaterialPropertyBlock, kMemRenderer)();
        // BaseRenderer only points at the block, so it has to be told whenever the block is made,
        // replaced or freed.
        SetCustomProperties(m_PropertyBlock);
    }
    return *m_PropertyBlock;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    // Clearing first would free the very block about to be copied.
    if (&block == m_PropertyBlock)
        return;
    ClearPropertyBlock();
    m_PropertyBlock = VEKTU_NEW(MaterialPropertyBlock, kMemRenderer)(block);
    SetCustomProperties(m_PropertyBlock);
}

void Renderer::ClearPropertyBlock()
{
    VEKTU_DELETE(m_PropertyBlock, kMemRenderer);
    m_PropertyBlock = nullptr;
    // Without this the base would go on pointing at freed memory.
    SetCustomProperties(nullptr);
}

// --- scene membership ------------------------------------------------------------------------

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Visibility is unchanged; the call only applies the new enabled state to the scene
    // membership.
    SetVisible(m_Visible);
}

void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool shouldBeInScene = ShouldBeInScene();
    // A renderer queued to join but hidden before the walk also returns here and stays queued.
    // UpdateRenderer tests ShouldBeInScene again, so it still does not join.
    if (shouldBeInScene == IsInScene())
        return;
    if (shouldBeInScene)
    {
        // Joining only queues, so several changes before the next walk lead to a single update.
        UpdateManagerState(true);
        return;
    }
    RemoveFromScene();
    UpdateManagerState(false);
    if (m_Animation != nullptr)
        m_Animation->CheckRendererVisibleState();
}

bool Renderer::ShouldBeInScene() const
{
    return m_Enabled && m_Visible && IsActive();
}

bool Renderer::IsVisibleInScene() const
{
    return IsInScene() && BaseRenderer::IsVisibleInScene();
}

void Renderer::UpdateManagerState(bool queued)
{
    // Returning when the state already matches keeps a linked node from being linked a second
    // time.
    if (queued == m_RenderersListNode.IsInList())
        return;
    if (queued)
        gRenderersToUpdate.push_front(m_RenderersListNode);
    else
        m_RenderersListNode.RemoveFromList();
}

void Renderer::TransformChanged()
{
    m_TransformDirty = true;
    // World bounds follow from the matrix, so a moved transform makes them stale too.
    BoundsChanged();
}

void Renderer::BoundsChanged()
{
    // The mark is set outside the scene as well, so that the bounds are computed anew once the
    // renderer joins.
    m_BoundsDirty = true;
    if (Vektu::Scene* scene = IsInScene() ? GetScenePtr() : nullptr)
        scene->SetDirtyAABB(m_SceneHandle);
}

void Renderer::LayerMaskChanged()
{
    // The layer goes straight into the node without queueing; a renderer outside the scene gets it
    // written on joining.
    if (Vektu::Scene* scene = IsInScene() ? GetScenePtr() : nullptr)
        scene->GetRendererNode(m_SceneHandle).layer = static_cast<uint32_t>(GetLayer());
}

void Renderer::RemoveFromScene()
{
    if (!IsInScene())
        return;
    // Read before the handle is cleared, because IsVisibleInScene is false for a renderer outside
    // the scene.
    const bool wasVisible = IsVisibleInScene();
    if (Vektu::Scene* scene = GetScenePtr())
        scene->RemoveRenderer(m_SceneHandle);
    // Cleared before the became-invisible call, so a handler that hides or removes this renderer
    // finds it already out and does not remove it twice.
    m_SceneHandle = -1;
    if (wasVisible)
        RendererBecameInvisible();
}

void Renderer::UpdateRenderer()
{
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    Vektu::Scene* scene = GetScenePtr();
    if (scene == nullptr)
        return;
    if (!IsInScene())
        m_SceneHandle = scene->AddRenderer(*this);
    // Tested again so that a handle of -1 is never used to reach a node.
    if (IsInScene())
        UpdateSceneHandle();
}

void Renderer::UpdateSceneHandle()
{
    // The caller must have made sure that there is a scene and a valid handle, as UpdateRenderer
    // does.
    Vektu::Scene& scene = *GetScenePtr();
    AABB bounds;
    GetWorldAABB(bounds);
    scene.SetRendererAABB(m_SceneHandle, bounds);
    Vektu::SceneNode& node = scene.GetRendererNode(m_SceneHandle);
    node.wantsWillRender =
        (GetGameObject()->GetSupportedMessagesRecalculate() & kSupportsOnWillRenderObject) != 0;
    node.layer = static_cast<uint32_t>(GetLayer());
    UpdateLODGroup();
}

void Renderer::UpdateLODGroup()
{
    // Without a group these zeros are written to the node, clearing what an earlier group left
    // there.
    int index = 0;
    uint32_t mask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetLODGroupIndexAndMask(*this, &index, &mask);
    Vektu::SceneNode& node = GetScenePtr()->GetRendererNode(m_SceneHandle);
    node.lodGroupIndex = index;
    node.lodMask = mask;
}

// --- the frame's update and the static objects -----------------------------------------------

// The queue is taken whole first: a renderer that an update dequeues or destroys leaves the
// walk, and one queued again during it waits for the next walk.
void Renderer::UpdateAllRenderers()
{
    List<ListNode<Renderer>> walk;
    walk.swap(gRenderersToUpdate);
    while (!walk.empty())
    {
        ListNode<Renderer>& node = walk.front();
        // Unlinking first shortens the walk on each turn. It also lets the update queue the
        // renderer again, since UpdateManagerState ignores one that is still linked.
        node.RemoveFromList();
        node.GetData()->UpdateRenderer();
    }
}

void Renderer::InitStaticObjects()
{
    if (gIdentityTransform != nullptr)
        return;
    gIdentityTransform = CreateObjectFromCode<Transform>();
    gIdentityTransform->SetHideFlags(Object::kInternalObject);
}

void Renderer::CleanupStaticObjects()
{
    DestroySingleObject(gIdentityTransform);
    // With the pointer null, a later GetTransform makes a new transform instead of returning the
    // destroyed one.
    gIdentityTransform = nullptr;
}

Transform* Renderer::GetIdentityTransform()
{
    // Creates nothing, unlike GetTransform, so callers can get null.
    return gIdentityTransform;
}
