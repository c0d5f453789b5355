/*
 * Keeps a game object's component list and runs activation, destruction warnings and messages over
 * it through ForEachComponentWhileAlive, whose visits may change the list or destroy the game
 * object. Methods such as Activate, which touch members after that walk, hold a DestructionWatch
 * guard of their own. At start-up, handlers are registered per class; InitializeMessageHandlers
 * then merges in those of the base classes and builds the one table that all sending reads, so it
 * has to run before messages are sent. For stored data, CheckConsistency repairs the list, while
 * AwakeFromLoad corrects the layer and the recorded class IDs and links the active node.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace Vektu
{
IMPLEMENT_CLASS(GameObject)
IMPLEMENT_OBJECT_SERIALIZE(GameObject)

namespace
{
const uint32_t kLayerCount = 32;
const int kHideFlagsOfForeignComponent = Object::kInternalObject;

MessageHandler gMessageHandler;

// The handlers registered by the classes' initialisers, indexed by class ID; emptied once the
// dispatch tables are built.
MessageForwarders& RegisteredMessageForwarders()
{
    static MessageForwarders gRegisteredMessageForwarders;
    return gRegisteredMessageForwarders;
}

// The first call sizes the table for all component classes at once; it grows again only for a
// class ID above those. Growth moves the entries, so the returned reference is to be used at once
// and not kept.
MessageForwarder& RegisteredForwarderOfClass(int classID)
{
    MessageForwarders& forwarders = RegisteredMessageForwarders();
    const size_t needed =
        static_cast<size_t>(std::max(GetHighestGOComponentClassID(), classID)) + 1;
    if (forwarders.size() < needed)
        forwarders.resize(needed);
    return forwarders[classID];
}

int HighestNonAbstractClassID()
{
    std::vector<int> classIDs;
    // The last ID is taken as the highest, which needs the list to come back in ascending order.
    Object::FindAllDerivedClasses(ClassID(Object), &classIDs, true);
    return classIDs.empty() ? 0 : classIDs.back();
}

// Climbs from each class through its chain of base classes, nearest first, and adds the messages
// registered for each. The climb ends at an ID of 0 or below, and a base beyond the end of the
// table is passed over because nothing was registered for it.
void InheritMessageHandlers(MessageForwarders& forwarders)
{
    for (size_t classID = 0; classID < forwarders.size(); ++classID)
    {
        const int id = static_cast<int>(classID);
        // The table is indexed by class ID and the IDs have gaps; a number without type
        // information has no base to follow.
        if (Object::ClassIDToRTTI(id) == nullptr)
            continue;
        for (int base = Object::GetSuperClassID(id); base > 0; base = Object::GetSuperClassID(base))
            if (static_cast<size_t>(base) < forwarders.size())
                forwarders[classID].AddBaseMessages(forwarders[base]);
    }
}

std::string ClassNameOrID(int classID)
{
    // A stored ID may belong to no known class; the number then stands in for the name in error
    // messages.
    const std::string& name = Object::ClassIDToString(classID);
    return name.empty() ? IntToString(classID) : name;
}
} // namespace

GameObject::GameObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode)
    , m_Layer(0)
    , m_Tag(0)
    , m_IsActive(false)
    , m_IsDestroying(false)
    , m_SupportedMessages(0)
    , m_ActiveGONode(this)
{
}

GameObject::~GameObject()
{
    // An object destroyed while active is still linked here. After this body the members go in
    // reverse order of declaration, so m_DestructionWatch, declared last, marks the guards on the
    // stack before the component list is freed.
    m_ActiveGONode.RemoveFromList();
}

// The visitor returns false when it called nothing, and the walk then just moves on; after true it
// checks the guard and finds its place again. The size is read anew at each step, so components
// appended by a callback are visited too.
template <class Function>
void GameObject::ForEachComponentWhileAlive(Function visit)
{
    DestructionWatch::Guard guard(m_DestructionWatch);
    for (int i = 0; i < static_cast<int>(m_Component.size()); ++i)
    {
        Component* current = m_Component[i].second;
        if (current == nullptr)
            continue;
        // The successor is noted before the call, because it marks the place in the list if the
        // current component removes itself.
        const bool hasNext = i + 1 < static_cast<int>(m_Component.size());
        const Component* next = hasNext ? m_Component[i + 1].second.GetPtr() : nullptr;
        if (!visit(m_Component[i].first, current))
            continue;
        // The game object's memory may be gone by now. The guard lives on the stack, so asking it
        // reads nothing of the object.
        if (guard.IsDestroyed())
            return;
        i = FindPositionAfterCall(i, current, next);
    }
}

// The position the walk continues after: that of the component just called, or, when it left
// the list, the one before its old successor.
int GameObject::FindPositionAfterCall(int index, const Component* current,
                                      const Component* next) const
{
    // The usual case: the component is still where it was. The index is tested first because the
    // list may have shrunk.
    if (index < static_cast<int>(m_Component.size()) &&
        m_Component[index].second.GetStoredWord() == reinterpret_cast<intptr_t>(current))
        return index;
    // Something before it came or went. In A, B, C, a visit to B at 1 that removes A leaves B at
    // 0; 0 is returned and the loop goes on with C at 1.
    const int currentIndex = FindStoredComponent(current);
    if (currentIndex != -1)
        return currentIndex;
    // The component itself has left. In A, B, C, removing B during its visit puts C at 1, so 0 is
    // returned and the loop's increment lands on C. If the successor is gone too, index - 1
    // resumes at the same index; for index 0 that is -1, which the increment turns back into 0.
    const int nextIndex = next != nullptr ? FindStoredComponent(next) : -1;
    return nextIndex != -1 ? nextIndex - 1 : index - 1;
}

// Compares addresses only: the component may have been destroyed.
int GameObject::FindStoredComponent(const Component* component) const
{
    const intptr_t word = reinterpret_cast<intptr_t>(component);
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].second.GetStoredWord() == word)
            return static_cast<int>(i);
    return -1;
}

void GameObject::AddComponent(Component* component)
{
    // The pair and the back link are in place before the awake, so the component's own code can
    // already reach its game object and siblings.
    m_Component.push_back(ComponentPair(component->GetClassID(), component));
    component->SetHideFlags(GetHideFlags());
    component->m_GameObject = this;

    // Covers both calls below: the awake and the handlers of the message can each destroy this
    // game object.
    DestructionWatch::Guard guard(m_DestructionWatch);
    component->AwakeFromLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    if (guard.IsDestroyed())
        return;
    // The component's own awake may have destroyed it, which takes it out of the list.
    if (FindStoredComponent(component) != -1)
        SendMessage(kDidAddComponent, component, ClassID(Component));
    if (guard.IsDestroyed())
        return;
    // Comes last so that the mask takes in the new component and whatever the calls above added or
    // removed.
    SetSupportedMessagesDirty();
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(m_Component.size()))
        return;
    // Read out before the erase, which destroys the pair. The component is only unlinked here, not
    // destroyed, and a walk under way recovers its place through FindPositionAfterCall.
    Component* component = m_Component[index].second;
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->m_GameObject = nullptr;
    SetSupportedMessagesDirty();
}

int GameObject::GetComponentIndex(const Component* component) const
{
    if (component == nullptr)
        return -1;
    // Addresses are compared first, which resolves no entry.
    const int stored = FindStoredComponent(component);
    if (stored != -1)
        return stored;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ImmediatePtr<Component>& entry = m_Component[i].second;
        // An odd stored word marks an entry that still holds an instance ID and not an address, so
        // the address search cannot find it; it is matched by ID.
        if ((entry.GetStoredWord() & 1) != 0 && entry.GetInstanceID() == component->GetInstanceID())
            return static_cast<int>(i);
    }
    return -1;
}

// Tests the recorded IDs, so entries of other classes are not resolved. The first match decides:
// if its reference resolves to null, null is returned and later matches are not tried.
Component* GameObject::QueryComponentImplementation(int classID) const
{
    for (const ComponentPair& pair : m_Component)
        if (Object::IsDerivedFromClassID(pair.first, classID))
            return pair.second;
    return nullptr;
}

Component* GameObject::QueryComponentExactTypeImplementation(int classID) const
{
    for (const ComponentPair& pair : m_Component)
        if (pair.first == classID)
            return pair.second;
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    // Counts recorded entries without resolving them, so one whose component is null counts as
    // well.
    for (const ComponentPair& pair : m_Component)
        if (Object::IsDerivedFromClassID(pair.first, classID))
            ++count;
    return count;
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    if (IsPrefabParent())
    {
        ErrorStringObjectID(Format("Prefab GameObject's can not be made active! (%s)", GetName()),
                            GetInstanceID());
        return;
    }
    if (IsPersistent())
    {
        ErrorStringObjectID(
            Format("GameObjects stored in assets can not be made active! (%s)", GetName()),
            GetInstanceID());
        return;
    }
    // Set before the callbacks, so that they already see an active game object and a nested
    // Activate returns at once.
    m_IsActive = true;
    DestructionWatch::Guard guard(m_DestructionWatch);
    ForEachComponentWhileAlive(
        [this](int, Component* component)
        {
            component->m_GameObject = this;
            component->AwakeFromLoad(kActivateAwakeFromLoad);
            return true;
        });
    // The guard inside the walk has ended, so this method needs its own before touching the node.
    // If a callback deactivated the game object meanwhile, UpdateActiveGONode sees the cleared
    // flag and leaves it out of the lists.
    if (!guard.IsDestroyed())
        UpdateActiveGONode();
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    if (!IsActive())
        return;
    // Cleared before the callbacks, so a Deactivate called from one of them returns at once.
    m_IsActive = false;
    DestructionWatch::Guard guard(m_DestructionWatch);
    ForEachComponentWhileAlive(
        [operation](int, Component* component)
        {
            component->Deactivate(operation);
            return true;
        });
    if (!guard.IsDestroyed())
        m_ActiveGONode.RemoveFromList();
}

// Works in two passes so that a component called in the second sees the final state of the whole
// hierarchy, not a half-switched one. Game objects already in the requested state are not skipped:
// their components are called again. A prefab is refused for either state.
void GameObject::SetActiveRecursively(bool state)
{
    if (IsPrefabParent())
    {
        ErrorStringObjectID(Format("Prefab GameObject's can not be made active! (%s)", GetName()),
                            GetInstanceID());
        return;
    }
    MarkActiveRecursively(state);
    AwakeActiveRecursively(state);
}

void GameObject::MarkActiveRecursively(bool state)
{
    // Only flags change here and no component is called, so no guard is needed.
    for (const PPtr<GameObject>& child : GetChildGameObjects(*this))
        if (GameObject* childGameObject = child)
            childGameObject->MarkActiveRecursively(state);
    m_IsActive = state;
}

void GameObject::AwakeActiveRecursively(bool state)
{
    DestructionWatch::Guard guard(m_DestructionWatch);
    for (const PPtr<GameObject>& child : GetChildGameObjects(*this))
    {
        if (GameObject* childGameObject = child)
            childGameObject->AwakeActiveRecursively(state);
        // A callback in the child's hierarchy may have destroyed this parent, whose components and
        // node are then out of reach.
        if (guard.IsDestroyed())
            return;
    }
    ForEachComponentWhileAlive(
        [this, state](int, Component* component)
        {
            if (state)
            {
                component->m_GameObject = this;
                component->AwakeFromLoad(kActivateAwakeFromLoad);
            }
            else
                component->Deactivate(kDeactivateNormal);
            return true;
        });
    if (guard.IsDestroyed())
        return;
    if (state)
        UpdateActiveGONode();
    else
        m_ActiveGONode.RemoveFromList();
}

void GameObject::WillDestroyGameObject()
{
    // Set first: from here on SetSupportedMessagesDirty only marks the mask as not computed and no
    // longer notifies components that are about to go.
    m_IsDestroying = true;
    DestructionWatch::Guard guard(m_DestructionWatch);
    Deactivate(kDeactivateForGameObjectDestroy);
    if (guard.IsDestroyed())
        return;
    // Runs for an inactive game object too, for which the Deactivate above returned without
    // calling anything.
    ForEachComponentWhileAlive(
        [](int, Component* component)
        {
            component->WillDestroyComponent();
            return true;
        });
}

void GameObject::UpdateActiveGONode()
{
    // Unlinking comes first because the node may have to change lists: when the tag goes from 0 to
    // 5, it moves from m_ActiveNodes to m_TaggedNodes. An inactive game object stays in neither.
    m_ActiveGONode.RemoveFromList();
    if (!IsActive())
        return;
    GameObjectManager& manager = GetGameObjectManager();
    if (m_Tag != 0)
        manager.m_TaggedNodes.push_back(m_ActiveGONode);
    else
        manager.m_ActiveNodes.push_back(m_ActiveGONode);
}

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = gMessageHandler;
    const int messageID = message.messageID;
    ForEachComponentWhileAlive(
        [&handler, messageID, &data](int classID, Component* component)
        {
            // The recorded class ID is enough for this test. Returning false tells the walk that
            // nothing ran, which spares it the search for its place.
            if (!handler.HasMessageCallback(classID, messageID))
                return false;
            handler.HandleMessage(static_cast<Object*>(component), classID, messageID, data);
            return true;
        });
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    for (const ComponentPair& pair : m_Component)
    {
        if (!gMessageHandler.HasMessageCallback(pair.first, message.messageID))
            continue;
        Component* component = pair.second;
        // A callback for the class is not enough: the handler is also asked about this particular
        // component.
        if (component != nullptr &&
            gMessageHandler.WillHandleMessage(static_cast<Object*>(component), pair.first,
                                              message.messageID))
            return true;
    }
    return false;
}

// While the game object is inactive or being destroyed, the mask stays at -1. Otherwise it is
// computed at once, and the components are told only if it differs. If two components want 1 and
// 2, the mask is 3; removing the second makes it 1, and the remaining one is told. Nothing is
// touched after the walk, so no guard is held here.
void GameObject::SetSupportedMessagesDirty()
{
    const int oldMask = m_SupportedMessages;
    m_SupportedMessages = -1;
    if (m_IsDestroying || !IsActive())
        return;
    const int newMask = GetSupportedMessagesRecalculate();
    if (newMask == oldMask)
        return;
    ForEachComponentWhileAlive(
        [newMask](int, Component* component)
        {
            component->SupportedMessagesDidChange(newMask);
            return true;
        });
}

// Stores the combined mask but notifies nobody; comparing and telling the components is left to
// SetSupportedMessagesDirty.
int GameObject::GetSupportedMessagesRecalculate()
{
    int mask = 0;
    for (const ComponentPair& pair : m_Component)
        if (Component* component = pair.second)
            mask |= component->CalculateSupportedMessages();
    m_SupportedMessages = mask;
    return mask;
}

void GameObject::SetLayer(int layer)
{
    // As an unsigned value a negative layer becomes huge, -1 for instance 4294967295, so one
    // comparison refuses both ends of the range.
    if (static_cast<uint32_t>(layer) >= kLayerCount)
    {
        ErrorStringObjectID("A game object can only be in one layer. The layer needs to be in the "
                            "range [0...31]",
                            GetInstanceID());
        return;
    }
    m_Layer = static_cast<uint32_t>(layer);
    MessageData data;
    SendMessageAny(kLayerChanged, data);
}

void GameObject::SetTag(unsigned long tag)
{
    // Tags are kept in 16 bits: 65537 would be stored as 1.
    m_Tag = static_cast<uint16_t>(tag);
    // The node changes lists before the message goes out, so handlers find the game object under
    // its new tag. The send stays last because a handler may destroy the object.
    UpdateActiveGONode();
    MessageData data;
    SendMessageAny(kLayerChanged, data);
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    // Keeps the components' flags equal to the game object's; AddComponent does the same for those
    // added later.
    for (const ComponentPair& pair : m_Component)
        if (Component* component = pair.second)
            component->SetHideFlags(flags);
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = static_cast<uint32_t>(GetDefaultLayer());
    m_Tag = 0;
}

void GameObject::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A layer read from stored data has not passed the range check in SetLayer.
    if (m_Layer >= kLayerCount)
    {
        ErrorStringObjectID(Format("GameObject '%s' was stored in layer %u, which does not exist. "
                                   "It is moved to the default layer.",
                                   GetName(), m_Layer),
                            GetInstanceID());
        m_Layer = static_cast<uint32_t>(GetDefaultLayer());
    }
    // Class IDs are put right first, because the next call may run component code that sends
    // messages, and dispatch goes by these IDs.
    CorrectRecordedClassIDs();
    SetSupportedMessagesDirty();
    UpdateActiveGONode();
}

// A stored list records a class ID beside each component; dispatch trusts it to pick the
// handler, so it must be the component's own class.
void GameObject::CorrectRecordedClassIDs()
{
    for (ComponentPair& pair : m_Component)
    {
        Component* component = pair.second;
        if (component == nullptr || component->GetClassID() == pair.first)
            continue;
        ErrorStringObjectID(Format("Component %s of game object '%s' was stored as class %s. "
                                   "Using its own class.",
                                   component->GetClassName().c_str(), GetName(),
                                   ClassNameOrID(pair.first).c_str()),
                            GetInstanceID());
        pair.first = component->GetClassID();
    }
}

void GameObject::ClearPropertiesForCopySerialized()
{
    Super::ClearPropertiesForCopySerialized();
    // Only the pairs go; unlike RemoveComponentAtIndex, this does not clear the components' back
    // links.
    m_Component.clear();
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    // The order matters: entries that cannot be loaded go first, the rest are then all resolved,
    // and only after that are their owners compared.
    RemoveUnavailableComponents();
    for (ComponentPair& pair : m_Component)
        pair.second.GetPtr();
    RemoveForeignComponents();
    // Looked for after both removals, since either may have dropped the Transform.
    if (QueryComponentExactTypeImplementation(ClassID(Transform)) == nullptr)
    {
        ErrorStringObjectID("Transform component could not be found on game object. Adding one!",
                            GetInstanceID());
        AddComponentUnchecked(*this, ClassID(Transform), nullptr, nullptr);
    }
    SetSupportedMessagesDirty();
}

void GameObject::RemoveUnavailableComponents()
{
    for (size_t i = 0; i < m_Component.size();)
    {
        // Asks by instance ID, without resolving the reference. Erasing moves the next entry to i,
        // so i advances only past entries that are kept.
        if (IsObjectAvailable(m_Component[i].second.GetInstanceID()))
        {
            ++i;
            continue;
        }
        ErrorStringObjectID(Format("Component %s could not be loaded when loading game object. "
                                   "Cleaning up!",
                                   ClassNameOrID(m_Component[i].first).c_str()),
                            GetInstanceID());
        m_Component.erase(m_Component.begin() + i);
    }
}

// Sorts each entry into one of three cases. A component that names this game object as owner
// stays, and one without an owner is adopted by setting its back link. An entry that resolves to
// null, or whose component belongs to another game object, is erased.
void GameObject::RemoveForeignComponents()
{
    for (size_t i = 0; i < m_Component.size();)
    {
        const std::string className = ClassNameOrID(m_Component[i].first);
        Component* component = m_Component[i].second;
        GameObject* owner = component != nullptr ? component->m_GameObject.GetPtr() : nullptr;
        if (component != nullptr && owner == this)
        {
            ++i;
            continue;
        }
        if (component != nullptr && owner == nullptr)
        {
            component->m_GameObject = this;
            ErrorStringObjectID("Component (" + className +
                                    ") has a broken GameObject reference. Fixing!",
                                GetInstanceID());
            ++i;
            continue;
        }
        ErrorStringObjectID("Failed to load component (" + className + ")! Removing it!",
                            GetInstanceID());
        // This component belongs to another game object, so its back link is left alone.
        if (component != nullptr)
            component->SetHideFlags(kHideFlagsOfForeignComponent);
        m_Component.erase(m_Component.begin() + i);
    }
}

void GameObject::InitializeMessageIdentifiers()
{
    gMessageHandler.InitializeMessageIdentifiers();
}

void GameObject::RegisterMessageHandler(int classID, const MessageIdentifier& message,
                                        MessagePtr handler, int parameterClassId)
{
    // Goes into the registration table only. Sending does not see it until
    // InitializeMessageHandlers has built the dispatch table, so registering has to come before
    // that.
    RegisteredForwarderOfClass(classID).RegisterMessageCallback(message.messageID, handler,
                                                                parameterClassId);
}

void GameObject::RegisterAllMessagesHandler(int classID, MessagePtr handler,
                                            CanHandleMessagePtr canHandle)
{
    RegisteredForwarderOfClass(classID).RegisterAllMessagesCallback(handler, canHandle);
}

void GameObject::InitializeMessageHandlers()
{
    MessageForwarders& forwarders = RegisteredMessageForwarders();
    // Covers classes that are not components as well, since SendMessageDirect looks up any
    // object's class. A highest ID of 5 needs 6 entries.
    const size_t needed = static_cast<size_t>(HighestNonAbstractClassID()) + 1;
    if (forwarders.size() < needed)
        forwarders.resize(needed);
    // Has to precede the build, or a class would lack the messages that only its bases registered.
    InheritMessageHandlers(forwarders);
    gMessageHandler.Initialize(forwarders);
    forwarders.clear();
}

MessageHandler& GameObject::GetMessageHandler()
{
    return gMessageHandler;
}

std::vector<PPtr<GameObject>> GetChildGameObjects(GameObject& gameObject)
{
    std::vector<PPtr<GameObject>> children;
    Transform* transform = gameObject.QueryComponentT<Transform>();
    if (transform == nullptr)
        return children;
    children.reserve(transform->GetChildrenCount());
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        children.push_back(child != nullptr ? PPtr<GameObject>(child->GetGameObject())
                                            : PPtr<GameObject>());
    }
    return children;
}

GameObjectManager& GetGameObjectManager()
{
    static GameObjectManager gGameObjectManager;
    return gGameObjectManager;
}

void SendMessageDirect(Object& receiver, const MessageIdentifier& message, MessageData& data)
{
    // The class comes from the receiver itself, not from a recorded pair, so this also reaches
    // objects that are not components.
    const int classID = receiver.GetClassID();
    if (gMessageHandler.HasMessageCallback(classID, message.messageID))
        gMessageHandler.HandleMessage(&receiver, classID, message.messageID, data);
}

int GetHighestGOComponentClassID()
{
    // The first call fixes the result, so all component classes have to be registered before it.
    // As above, the last ID found counts as the highest; with none found, Component's own ID is
    // used.
    static const int highest = []
    {
        std::vector<int> classIDs;
        Object::FindAllDerivedClasses(ClassID(Component), &classIDs, false);
        return classIDs.empty() ? ClassID(Component) : classIDs.back();
    }();
    return highest;
}
} // namespace Vektu
