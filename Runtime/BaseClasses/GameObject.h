#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/DestructionWatch.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/LinkedList.h"

#include <string>
#include <utility>
#include <vector>

namespace Vektu
{
// The thing in a scene: an ordered list of components (each beside its class ID, so that
// dispatch and queries test the class without touching the component), a layer, a tag, a name
// and an active flag. It switches its components on and off as a group, forwards engine messages
// to those whose class handles them, keeps the combined mask of messages its components want
// (-1 while not computed) and, while active, sits in one of the game object manager's lists.
// Component callbacks and message handlers may remove components or destroy the game object
// while it walks its list: the walk stops when the game object is gone and never skips or
// repeats a component because the list moved under it. Main thread only.
class GameObject : public EditorExtension
{
    REGISTER_DERIVED_CLASS(GameObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::pair<int, ImmediatePtr<Component>> ComponentPair;
    typedef std::vector<ComponentPair, stl_allocator<ComponentPair, kMemBaseObject>> Container;
    typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemSTL>>
        NameString;

    GameObject(MemLabelId label, ObjectCreationMode mode);
    // Unlinks from the active lists and frees the name and the list; the components are
    // destroyed separately.
    ~GameObject() override;

    // --- components ----------------------------------------------------------------------------
    // Appends the component, links it to this game object and awakes it (mode 8 when active,
    // 0 otherwise), then tells the components and recomputes the message mask.
    void AddComponent(Component* component);
    // Removes the pair and unlinks its component; nothing for an index out of range.
    void RemoveComponentAtIndex(int index);
    // -1 when absent.
    int GetComponentIndex(const Component* component) const;
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Component& GetComponentAtIndex(int index) const { return *m_Component[index].second; }
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[index].second; }
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].first; }
    // The first component whose class derives from the class, or null.
    Component* QueryComponentImplementation(int classID) const;
    // The first component recorded with exactly that class, or null.
    Component* QueryComponentExactTypeImplementation(int classID) const;
    int CountDerivedComponents(int classID) const;
    // Typed queries; a Transform is looked up by its exact class.
    template <class T>
    T* QueryComponentT() const
    {
        if constexpr (T::GetClassIDStatic() == ClassID(Transform))
            return static_cast<T*>(QueryComponentExactTypeImplementation(ClassID(Transform)));
        else
            return static_cast<T*>(QueryComponentImplementation(T::GetClassIDStatic()));
    }
    template <class T>
    T& GetComponentT() const
    {
        return *QueryComponentT<T>();
    }
    // The list as stored, for the code that builds structural links directly (cloning, loading).
    Container& GetComponentContainerInternal() { return m_Component; }

    // --- activation ----------------------------------------------------------------------------
    void Activate();
    void Deactivate(DeactivateOperation operation);
    // Sets the state on the whole hierarchy below this game object first, then calls the
    // components, deepest game objects first.
    void SetActiveRecursively(bool state);
    bool IsActive() const { return m_IsActive; }
    // The flag alone, before the first awake (cloning makes every copy active); calls nothing.
    void SetIsActiveInternal(bool active) { m_IsActive = active; }
    bool IsDestroying() const { return m_IsDestroying; }
    // Marks the game object as being destroyed, deactivates it and warns its components.
    void WillDestroyGameObject();
    void UpdateActiveGONode();

    // --- messages ------------------------------------------------------------------------------
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    template <class T>
    void SendMessage(const MessageIdentifier& message, T value, int type)
    {
        MessageData data(value, type);
        SendMessageAny(message, data);
    }
    bool WillHandleMessage(const MessageIdentifier& message);
    int GetSupportedMessages() const { return m_SupportedMessages; }
    void SetSupportedMessagesDirty();
    int GetSupportedMessagesRecalculate();

    // --- the rest ------------------------------------------------------------------------------
    // 0 to 31; any other layer is refused with an error.
    void SetLayer(int layer);
    int GetLayer() const { return static_cast<int>(m_Layer); }
    void SetTag(unsigned long tag);
    unsigned long GetTag() const { return m_Tag; }
    void SetHideFlags(int flags) override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override { m_Name = name; }
    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void ClearPropertiesForCopySerialized() override;
    // Repairs the component list after the stored data was read.
    void CheckConsistency() override;
    bool GetIsStatic() const { return false; }
    bool IsStaticBatchable() const { return false; }
    void SetIsStatic(bool) {}

    // --- message set-up at start-up ------------------------------------------------------------
    static void InitializeMessageIdentifiers();
    static void RegisterMessageHandler(int classID, const MessageIdentifier& message,
                                       MessagePtr handler, int parameterClassId);
    static void RegisterAllMessagesHandler(int classID, MessagePtr handler,
                                           CanHandleMessagePtr canHandle);
    static void InitializeMessageHandlers();
    static MessageHandler& GetMessageHandler();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        TransferComponents(transfer);
        transfer.Transfer(m_Layer, "m_Layer");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Tag, "m_Tag");
        // Stored as a byte; any non-zero byte reads as active.
        uint8_t isActive = m_IsActive ? 1 : 0;
        transfer.Transfer(isActive, "m_IsActive");
        if (transfer.IsReading())
            m_IsActive = isActive != 0;
    }
    // The component list; skipped when cloning, which builds the list itself.
    template <class TransferFunction>
    void TransferComponents(TransferFunction& transfer)
    {
        if ((transfer.GetFlags() & kTransferCloning) == 0)
            transfer.Transfer(m_Component, "m_Component",
                              kMetaHidden | kMetaStrongReference | kMetaHierarchyLink);
    }

private:
    // Calls visit(classID, component) for each resolving component in list order, re-reading the
    // list after each visit that called out (visit returns true) and stopping when the game
    // object is gone.
    template <class Function>
    void ForEachComponentWhileAlive(Function visit);
    int FindPositionAfterCall(int index, const Component* current, const Component* next) const;
    int FindStoredComponent(const Component* component) const;
    void MarkActiveRecursively(bool state);
    void AwakeActiveRecursively(bool state);
    void RemoveUnavailableComponents();
    void RemoveForeignComponents();
    void CorrectRecordedClassIDs();

    Container m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    bool m_IsDestroying;
    int m_SupportedMessages;
    NameString m_Name;
    ListNode<GameObject> m_ActiveGONode;
    // Tells every walk of the list under way that a callback destroyed the game object.
    DestructionWatch m_DestructionWatch;
};

// The game objects that are active, in two lists: those with a tag other than 0 and those
// untagged. A game object is in one exactly while it is active.
class GameObjectManager
{
public:
    typedef List<ListNode<GameObject>> GameObjectList;

    GameObjectList m_TaggedNodes;
    GameObjectList m_ActiveNodes;
};

// Created on first use, destroyed at exit.
GameObjectManager& GetGameObjectManager();

// The game objects of the children of the game object's transform as they are now (null for a
// child without one), in child order: a walk that calls out looks each up again before use, so
// callbacks that change the hierarchy do not change the walk.
std::vector<PPtr<GameObject>> GetChildGameObjects(GameObject& gameObject);

// Sends to one object when its class handles the message.
void SendMessageDirect(Object& receiver, const MessageIdentifier& message, MessageData& data);
// The highest class ID derived from Component, abstract ones included; computed once.
int GetHighestGOComponentClassID();
} // namespace Vektu
