/*
 * Keeps the set of enabled GUI elements by instance ID and, for the camera on the same game
 * object, draws them in depth order or picks the one under a point. Elements enter and leave
 * through a queue that only drawing applies, so a hit test sees the set as the last applying draw
 * left it. Both paths turn IDs back into live elements first, and the depth and mask helpers rely
 * on that step having been done.
 */
#include "Runtime/Camera/GUILayer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>
#include <limits>

IMPLEMENT_CLASS_HAS_INIT(GUILayer)
IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

GUILayer::ElementSet* GUILayer::ms_GUIElements = nullptr;

namespace
{
// Layer 2 is drawn but never hit.
const uint32_t kNeverHitLayerMask = 1U << 2;

// The element of that instance ID while it lives and stands in its game object's transform.
GUIElement* ResolveElement(int instanceID)
{
    // The lookup by ID lets an element be destroyed while still in the set. The transform check
    // covers the helpers below, which follow the transform and the game object without testing for
    // null.
    GUIElement* element = dynamic_pptr_cast<GUIElement>(Object::IDToPointer(instanceID));
    return element != nullptr && element->QueryTransform() != nullptr ? element : nullptr;
}

float LocalDepth(const GUIElement& element)
{
    return element.QueryTransform()->GetLocalPosition().z;
}

bool SortGUIByDepth(const GUIElement* a, const GUIElement* b)
{
    return LocalDepth(*a) < LocalDepth(*b);
}

bool InMask(const GUIElement& element, uint32_t mask)
{
    // A game object on layer 5 is tested against bit 1 << 5, or 32, of the mask.
    return (mask & (1U << element.GetGameObject()->GetLayer())) != 0;
}
} // namespace

void GUILayer::ElementSet::ApplyDelayed()
{
    // Order decides the outcome: add, remove, add of ID 7 leaves 7 in the set. Adding an ID twice
    // or removing an absent one changes nothing.
    for (const std::pair<bool, int>& operation : pending)
    {
        if (operation.first)
            elements.insert(operation.second);
        else
            elements.erase(operation.second);
    }
    pending.clear();
}

GUILayer::GUILayer(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

GUILayer::~GUILayer() = default;

void GUILayer::InitializeClass()
{
    ms_GUIElements = new ElementSet();
}

void GUILayer::CleanupClass()
{
    delete ms_GUIElements;
    // The null pointer is what makes queueing, drawing and hit testing do nothing after cleanup.
    ms_GUIElements = nullptr;
}

void GUILayer::QueueElement(GUIElement& element, bool add)
{
    if (ms_GUIElements != nullptr)
        ms_GUIElements->pending.emplace_back(add, element.GetInstanceID());
}

Camera* GUILayer::GetLayerCamera() const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponentT<Camera>() : nullptr;
}

void GUILayer::RenderGUILayer()
{
    if (ms_GUIElements == nullptr)
        return;
    // Applied before the camera is looked up, so even a layer without a camera brings the shared
    // set up to date.
    ms_GUIElements->ApplyDelayed();
    if (ms_GUIElements->elements.empty())
        return;
    Camera* camera = GetLayerCamera();
    if (camera == nullptr)
        return;

    // An element destroyed since the last apply has no reference to follow: it is skipped here
    // as in the hit test.
    std::vector<GUIElement*> sorted;
    sorted.reserve(ms_GUIElements->elements.size());
    for (int instanceID : ms_GUIElements->elements)
        if (GUIElement* element = ResolveElement(instanceID))
            sorted.push_back(element);
    // The set is walked in ascending ID order and the sort is stable, so elements of equal depth
    // are drawn in ID order, the same way every frame.
    std::stable_sort(sorted.begin(), sorted.end(), SortGUIByDepth);

    const uint32_t cullingMask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetScreenViewportRect();
    for (GUIElement* element : sorted)
        if (InMask(*element, cullingMask))
            element->RenderGUIElement(cameraRect);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPoint)
{
    Camera* camera = GetLayerCamera();
    if (camera == nullptr || ms_GUIElements == nullptr)
        return nullptr;
    const Vector3f viewport =
        camera->ScreenToViewportPoint(Vector3f(screenPoint.x, screenPoint.y, camera->GetNear()));
    // Written as a negated range test so that a NaN coordinate is rejected too.
    if (!(viewport.x >= 0.0F && viewport.x < 1.0F && viewport.y >= 0.0F && viewport.y < 1.0F))
        return nullptr;
    const Rectf cameraRect = camera->GetScreenViewportRect();
    const Rectf& window = GetRenderManager().GetWindowRect();
    const Vector2f testPoint(viewport.x * window.width, viewport.y * window.height);
    const uint32_t mask = camera->GetCullingMask() & ~kNeverHitLayerMask;

    GUIElement* best = nullptr;
    float bestDepth = -std::numeric_limits<float>::infinity();
    for (int instanceID : ms_GUIElements->elements)
    {
        GUIElement* element = ResolveElement(instanceID);
        if (element == nullptr || !InMask(*element, mask) ||
            !element->HitTest(testPoint, cameraRect))
            continue;
        const float depth = LocalDepth(*element);
        // The strict comparison keeps the first of equals: depths 0, 2 and 2 for IDs 4, 9 and 12
        // give 9.
        if (depth > bestDepth)
        {
            best = element;
            bestDepth = depth;
        }
    }
    return best;
}
