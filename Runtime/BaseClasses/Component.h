#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

// Why a game object or one of its components is being deactivated.
enum DeactivateOperation
{
    // By scripts and by SetActiveRecursively(false).
    kDeactivateNormal = 0,
    // The previous level's objects during a level switch.
    kDeactivateForLevelLoad = 1,
    // A single component being destroyed.
    kDeactivateForComponentDestroy = 2,
    // The whole game object being destroyed.
    kDeactivateForGameObjectDestroy = 3,
};

namespace Vektu
{
class GameObject;

// The base of everything attached to a game object. A component knows its game object, reaches
// everything else through it and forwards messages to it. Destroying a component tells the
// observers of the destroyed-component notification first.
class Component : public EditorExtension
{
    REGISTER_DERIVED_CLASS(Component, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()

public:
    Component(MemLabelId label, ObjectCreationMode mode);
    ~Component() override;

    // The component's bits of its game object's supported-messages mask.
    virtual int CalculateSupportedMessages() { return 0; }
    virtual void SupportedMessagesDidChange(int) {}
    virtual void WillDestroyComponent() {}
    virtual void Deactivate(DeactivateOperation) {}

    // The game object (resolving the link), or null.
    GameObject* GetGameObject() const;
    // Has a game object and that game object is active.
    bool IsActive() const;
    // Forward to the game object; nothing without one.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    template <class T>
    void SendMessage(const MessageIdentifier& message, T value, int type)
    {
        MessageData data(value, type);
        SendMessageAny(message, data);
    }

    // The game object's name, or the class name without one.
    const char* GetName() const override;
    // Renames the game object; nothing without one.
    void SetName(const char* name) override;
    // Also drops the game-object link.
    void ClearPropertiesForCopySerialized() override;
    // Re-enters the component in the list of a game object that lost it; marks a component
    // without a game object (other than a behaviour) for deletion.
    void CheckConsistency() override;

    // The link as stored, for the code that builds structural links directly (cloning).
    ImmediatePtr<GameObject>& GetGameObjectPtrInternal() { return m_GameObject; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if ((transfer.GetFlags() & kTransferCloning) == 0)
            transfer.Transfer(m_GameObject, "m_GameObject",
                              kMetaHidden | kMetaStrongReference | kMetaHierarchyLink);
    }

private:
    friend class GameObject;

    ImmediatePtr<GameObject> m_GameObject;
};
} // namespace Vektu
