/*
 * Finds script methods by name and invokes them on one game object, up its ancestors or down its
 * children. Both walks build on SendMonoMessage, and objects are held as PPtr between calls, since
 * any receiver may destroy them.
 */
#include "Runtime/Mono/ScriptMessages.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <vector>

namespace
{
// Null for a root and for an object without a transform, which ends the upward walk.
Vektu::GameObject* ParentGameObject(Vektu::GameObject& gameObject)
{
    Transform* transform = gameObject.QueryComponentT<Transform>();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObject() : nullptr;
}
} // namespace

bool SendMonoMessage(Vektu::GameObject& gameObject, const char* name, MonoObject* value)
{
    if (!gameObject.IsActive())
        return false;
    // Receivers may add, remove or destroy components: the walk holds instance IDs.
    std::vector<PPtr<MonoBehaviour>> receivers;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (gameObject.GetComponentClassIDAtIndex(i) == ClassID(MonoBehaviour))
            receivers.push_back(PPtr<MonoBehaviour>(
                static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i))));
    bool received = false;
    for (const PPtr<MonoBehaviour>& receiver : receivers)
    {
        // Resolved only when its turn comes: an earlier receiver may have destroyed this one,
        // which is then skipped.
        MonoBehaviour* behaviour = receiver;
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        MonoMethod* method = behaviour->FindMethod(name);
        if (method == nullptr)
            continue;
        behaviour->InvokeMethodOrCoroutineChecked(method, value);
        received = true;
    }
    return received;
}

bool SendMonoMessageUpwards(Vektu::GameObject& gameObject, const char* name, MonoObject* value)
{
    PPtr<Vektu::GameObject> current(&gameObject);
    bool received = false;
    while (Vektu::GameObject* object = current)
    {
        // The call is evaluated even when a receiver was already found, so ancestors still get the
        // message.
        received |= SendMonoMessage(*object, name, value);
        // Looked up again: the receivers may have destroyed or moved it.
        object = current;
        current = object != nullptr ? PPtr<Vektu::GameObject>(ParentGameObject(*object))
                                    : PPtr<Vektu::GameObject>();
    }
    return received;
}

bool BroadcastMonoMessage(Vektu::GameObject& gameObject, const char* name, MonoObject* value)
{
    PPtr<Vektu::GameObject> self(&gameObject);
    bool received = SendMonoMessage(gameObject, name, value);
    // Looked up again, because the object's own receivers may have destroyed it; its children are
    // then not visited.
    Vektu::GameObject* object = self;
    if (object == nullptr)
        return received;
    for (const PPtr<Vektu::GameObject>& child : Vektu::GetChildGameObjects(*object))
        if (Vektu::GameObject* childObject = child)
            received |= BroadcastMonoMessage(*childObject, name, value);
    return received;
}
