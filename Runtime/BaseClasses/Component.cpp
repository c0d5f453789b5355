/*
 * Implements a component's dealings with its game object, all of which go through the one link
 * m_GameObject. A missing game object is an expected state: queries fall back to a default and
 * forwarding does nothing. CheckConsistency repairs the link's other side, or hands an orphan to
 * the cleanup manager.
 */
#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/CleanupManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Vektu
{
IMPLEMENT_CLASS(Component)
IMPLEMENT_OBJECT_SERIALIZE(Component)

Component::Component(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode)
{
}

Component::~Component()
{
    // By now the derived parts are destroyed, so observers may treat the object only as a
    // Component; virtual calls reach this class's versions. The game-object link still exists
    // during this call.
    if (NotificationManager* notifications = GetNotificationManagerPtr())
        notifications->SendNotification(kDestroyedComponentNotification, *this);
}

GameObject* Component::GetGameObject() const
{
    return m_GameObject.GetPtr();
}

bool Component::IsActive() const
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObject())
        gameObject->SendMessageAny(message, data);
}

const char* Component::GetName() const
{
    if (GameObject* gameObject = GetGameObject())
        return gameObject->GetName();
    return GetClassName().c_str();
}

void Component::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObject())
        gameObject->SetName(name);
}

void Component::ClearPropertiesForCopySerialized()
{
    Super::ClearPropertiesForCopySerialized();
    m_GameObject = nullptr;
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && gameObject->GetComponentIndex(this) == -1)
    {
        ErrorStringObjectID(Format("CheckConsistency: GameObject does not reference component "
                                   "%s. Fixing.",
                                   GetClassName().c_str()),
                            gameObject->GetInstanceID());
        gameObject->AddComponent(this);
    }
    // Behaviours leave only after the repair above, so they too are put back into their game
    // object's list; just the marking of orphans is skipped for them.
    if (IsDerivedFrom(ClassID(Behaviour)))
        return;
    if (gameObject == nullptr)
        GetCleanupManager().MarkForDeletion(PPtr<Component>(this), "GameObject pointer is invalid");
}
} // namespace Vektu
