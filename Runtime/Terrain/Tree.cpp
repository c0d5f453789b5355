/*
 * Feeds the wind shaders of a single tree object. The class registers one handler for the
 * will-render message, which casts the receiver back to its type and lets it write the wind
 * sampled over its renderer's world box into that renderer's property block.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Terrain/Wind.h"

IMPLEMENT_CLASS_HAS_INIT(Tree)
IMPLEMENT_OBJECT_SERIALIZE(Tree)

namespace
{
const int kSupportsOnWillRenderObject = 16;

void HandleWillRenderObject(void* receiver, int, MessageData&)
{
    // The cast holds because the handler is registered under this class's ID.
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}
} // namespace

Tree::Tree(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
{
}

Tree::~Tree() = default;

void Tree::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(Tree), kOnWillRenderObject,
                                              &HandleWillRenderObject, 0);
}

int Tree::CalculateSupportedMessages()
{
    return kSupportsOnWillRenderObject;
}

void Tree::OnWillRenderObject()
{
    Vektu::GameObject* gameObject = GetGameObject();
    // Looked up on each call, so no renderer pointer is kept that could go stale.
    Renderer* renderer = gameObject != nullptr ? gameObject->QueryComponentT<Renderer>() : nullptr;
    if (renderer == nullptr)
        return;
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    const Vector4f wind = WindManager::GetInstance().ComputeWindForce(bounds);
    MaterialPropertyBlock& block = renderer->GetPropertyBlock();
    // This also drops whatever other code had put in the block.
    block.Clear();
    block.AddPropertyVector(ShadeForm::FastPropertyName("_Wind"),
                            ColorRGBAf(wind.x, wind.y, wind.z, wind.w));
}
