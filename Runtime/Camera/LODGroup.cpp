/*
 * Registers a LOD group with the manager and stamps the scene nodes of its renderers with the
 * group's index and a mask of their levels. m_LODGroupManagerIndex carries the state: -1 is
 * unregistered, 0 is parked because the group is disabled, and a positive value is the group's
 * entry in the manager. Changes to the group go through Cleanup followed by Create, while
 * transform changes only update the existing entry. m_CachedRenderers holds the renderers this
 * group claimed, so that Cleanup undoes its own stamps and not those of another group.
 */
#include "Runtime/Camera/LODGroup.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_HAS_INIT(LODGroup)
IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

namespace
{
const float kDefaultLODHeights[] = {0.6F, 0.3F, 0.1F};

// The renderer's node, or null while it is in no scene.
Vektu::SceneNode* FindSceneNode(const Renderer& renderer)
{
    Vektu::Scene* scene = GetScenePtr();
    if (scene == nullptr || !renderer.IsInScene())
        return nullptr;
    return &scene->GetRendererNode(renderer.GetSceneHandle());
}
} // namespace

LODGroup::LODGroup(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
    , m_LocalReferencePoint(0.0F, 0.0F, 0.0F)
    , m_Size(1.0F)
    , m_ScreenRelativeTransitionHeight(0.0F)
    , m_Enabled(true)
    , m_LODGroupManagerIndex(-1)
{
}

// Destruction deactivates a component first; a group destroyed without that still leaves.
LODGroup::~LODGroup()
{
    Cleanup();
}

void LODGroup::InitializeClass()
{
    InitializeLODGroupManager();
    // ClassID(int) declares the payload type, which has to match the GetData<int> in the handler.
    Vektu::GameObject::RegisterMessageHandler(ClassID(LODGroup), kTransformChanged,
                                              &LODGroup::OnTransformChangedMessage, ClassID(int));
}

void LODGroup::CleanupClass()
{
    CleanupLODGroupManager();
}

void LODGroup::OnTransformChangedMessage(void* receiver, int, MessageData& data)
{
    // The pointer is taken as an Object first, so that the second cast can adjust the address if
    // the two types differ there.
    static_cast<LODGroup*>(static_cast<Object*>(receiver))->OnTransformChanged(data.GetData<int>());
}

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0.0F, 0.0F, 0.0F);
    m_Size = 1.0F;
    m_ScreenRelativeTransitionHeight = 0.0F;
    m_LODs.clear();
    m_Enabled = true;
}

void LODGroup::SmartReset()
{
    Super::SmartReset();
    // Assigning fresh levels also drops the renderers of the old ones. Levels 0, 1 and 2 then get
    // the heights 0.6, 0.3 and 0.1.
    m_LODs.assign(std::size(kDefaultLODHeights), LOD());
    for (size_t level = 0; level < m_LODs.size(); ++level)
        m_LODs[level].screenRelativeHeight = kDefaultLODHeights[level];
}

// A level mask is one byte.
void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_LODs.size() > kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
}

void LODGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Registers again even when already registered, so that newly loaded levels, size and enabled
    // flag take effect.
    UpdateEnabledState(IsActive());
}

void LODGroup::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    UpdateEnabledState(false);
}

// --- geometry --------------------------------------------------------------------------------

Transform* LODGroup::GetTransformPtr() const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponentT<Transform>() : nullptr;
}

Vector3f LODGroup::GetWorldReferencePoint() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint)
                                : m_LocalReferencePoint;
}

float LODGroup::GetWorldSpaceScale() const
{
    const Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return 1.0F;
    // Mirrored axes have a negative scale, hence the absolute value. A scale of (1, -3, 2) gives
    // 3, and with an m_Size of 2 the world size is 6.
    const Vector3f scale = Abs(transform->GetWorldScaleLossy());
    return std::max(scale.x, std::max(scale.y, scale.z));
}

float LODGroup::GetWorldSpaceSize() const
{
    return GetWorldSpaceScale() * m_Size;
}

// A renderer listed in levels 0 and 2 gets the mask 1 | 4 = 5. One listed in no level gets mask 0
// but still receives this group's index, so callers must look at the mask as well.
void LODGroup::GetLODGroupIndexAndMask(const Renderer& renderer, int* index, uint32_t* mask) const
{
    *mask = 0;
    for (size_t level = 0; level < m_LODs.size(); ++level)
        for (const LODRenderer& entry : m_LODs[level].renderers)
            if (entry.renderer.GetInstanceID() == renderer.GetInstanceID())
                *mask |= 1U << level;
    *index = m_LODGroupManagerIndex;
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    SyncLODGroupManager();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    SyncLODGroupManager();
}

// --- registration ----------------------------------------------------------------------------

void LODGroup::SyncLODGroupManager()
{
    // An unregistered group needs no update, because the next Create reads the new values.
    if (m_LODGroupManagerIndex == -1)
        return;
    Cleanup();
    Create();
}

void LODGroup::UpdateEnabledState(bool active)
{
    // Cleaning up first makes repeated calls harmless: a second activation replaces the
    // registration instead of adding another.
    Cleanup();
    if (active)
        Create();
}

void LODGroup::Create()
{
    // The index must be set before the loop below, since StampRenderer copies it into the nodes. A
    // disabled group still claims its renderers, but under index 0 and without an entry in the
    // manager.
    if (m_Enabled)
        GetLODGroupManager().AddLODGroup(*this, GetWorldReferencePoint(), GetWorldSpaceSize());
    else
        m_LODGroupManagerIndex = 0;
    for (size_t level = 0; level < m_LODs.size(); ++level)
        for (const LODRenderer& entry : m_LODs[level].renderers)
            if (Renderer* renderer = entry.renderer)
                StampRenderer(*renderer, static_cast<int>(level));
}

void LODGroup::StampRenderer(Renderer& renderer, int level)
{
    const uint32_t bit = 1U << level;
    // The first group to stamp a renderer owns it, and a second group only logs a warning and
    // leaves the stamp alone. When the same group lists it again, the level is added to the mask:
    // level 0 and then level 1 give 1 | 2 = 3.
    LODGroup* owner = renderer.GetLODGroup();
    if (owner == nullptr)
    {
        renderer.SetLODGroup(this);
        if (Vektu::SceneNode* node = FindSceneNode(renderer))
        {
            node->lodGroupIndex = m_LODGroupManagerIndex;
            node->lodMask = bit;
        }
        // Cached even when it has no scene node, so that Cleanup still releases the claim. This
        // happens only on the first claim, which keeps the list free of duplicates.
        m_CachedRenderers.push_back(&renderer);
    }
    else if (owner != this)
        WarningStringObjectID(Format("Renderer '%s' is registered with more than one LODGroup "
                                     "('%s' and '%s').",
                                     renderer.GetName(), GetName(), owner->GetName()),
                              renderer.GetInstanceID());
    else if (Vektu::SceneNode* node = FindSceneNode(renderer))
        node->lodMask |= bit;
}

void LODGroup::Cleanup()
{
    if (m_LODGroupManagerIndex == -1)
        return;
    // Walks the cached list rather than m_LODs, which may have been changed since the renderers
    // were stamped.
    for (Renderer* renderer : m_CachedRenderers)
    {
        renderer->SetLODGroup(nullptr);
        if (Vektu::SceneNode* node = FindSceneNode(*renderer))
        {
            node->lodGroupIndex = 0;
            node->lodMask = 0;
        }
    }
    // Emptied before the removal, so an index change reported during it finds no renderers to
    // stamp again.
    m_CachedRenderers.clear();
    // A parked group has no entry to remove, so its index is reset here. For a registered group
    // this relies on RemoveLODGroup to bring the index back to -1.
    if (m_LODGroupManagerIndex != 0)
        GetLODGroupManager().RemoveLODGroup(*this);
    else
        m_LODGroupManagerIndex = -1;
}

void LODGroup::NotifyLODGroupManagerIndexChange(int index)
{
    // The nodes hold copies of the index, so they must follow it, or they would point at an entry
    // that is no longer this group's. Their level masks stay valid.
    m_LODGroupManagerIndex = index;
    for (Renderer* renderer : m_CachedRenderers)
        if (Vektu::SceneNode* node = FindSceneNode(*renderer))
            node->lodGroupIndex = index;
}

void LODGroup::RemoveFromCachedRenderers(Renderer* renderer)
{
    // Cleanup dereferences every cached pointer, so a renderer has to leave this list before it is
    // destroyed. The order is not kept: removing A from A, B, C leaves C, B.
    auto found = std::find(m_CachedRenderers.begin(), m_CachedRenderers.end(), renderer);
    if (found == m_CachedRenderers.end())
        return;
    *found = m_CachedRenderers.back();
    m_CachedRenderers.pop_back();
}

// A parked group (index 0) has no selection data of its own: the reserved entry stays zeroed.
void LODGroup::OnTransformChanged(int changeMask)
{
    if (m_LODGroupManagerIndex <= 0)
        return;
    // Only a scale change can alter the world size. Moving or rotating shifts just the reference
    // point, so the cheaper position update is enough.
    if ((changeMask & kScaleChanged) != 0)
        GetLODGroupManager().UpdateLODGroupParameters(
            m_LODGroupManagerIndex, *this, GetWorldReferencePoint(), GetWorldSpaceSize());
    else
        GetLODGroupManager().UpdateLODGroupPosition(m_LODGroupManagerIndex,
                                                    GetWorldReferencePoint());
}
