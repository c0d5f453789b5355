/*
 * Takes game objects and their components through adding, removal, activation, messages, loading,
 * repair, copying and serialization, and compares the outcome with exact expectations. Listener
 * components write lines such as "a:Awake8" to the shared list TestEvents(); a test empties that
 * list just before the step it examines and then compares the order as well as the content. A
 * listener's hook runs inside such a callback, which lets a test change or destroy objects in the
 * middle of a pass. The fixture destroys the game objects obtained from Make, while objects that
 * come straight from NewTestObject and end up without an owner are destroyed by the test itself.
 */
#include "Runtime/BaseClasses/CleanupManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/BaseClasses/TestComponents.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

using Vektu::GameObject;

namespace
{
// The event list outlives a single test, so SetUp empties it; otherwise events from an earlier
// test or its teardown would show up in the next comparison.
class GameObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override { TestEvents().clear(); }
    // The game objects a test made and did not destroy itself.
    void TearDown() override
    {
        // Instance IDs are kept instead of pointers because a test may already have destroyed one
        // of its objects. A kept pointer would then dangle, whereas an ID that no longer leads to
        // a game object is simply skipped.
        for (int instanceID : m_GameObjectIDs)
            if (GameObject* gameObject =
                    dynamic_pptr_cast<GameObject>(Object::IDToPointer(instanceID)))
                DestroyGameObjectAndComponents(gameObject);
    }

    GameObject* Make(const char* name, bool active = true)
    {
        GameObject* gameObject = NewGameObject(name, active);
        m_GameObjectIDs.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    // The hierarchy tests link the transforms directly, without the transform's messages.
    Transform* AddTransform(GameObject& gameObject)
    {
        Transform* transform = NewTestObject<Transform>();
        gameObject.AddComponent(transform);
        return transform;
    }
    // Writes both ends of the link, since neither list nor pointer updates the other here. Tests
    // that use it empty the parent's child list again before the teardown destroys the objects one
    // at a time.
    static void Parent(Transform& parent, Transform& child)
    {
        parent.GetChildrenInternal().push_back(&child);
        child.GetParentPtrInternal() = &parent;
    }
    // Keeps the recorded order. Searching for "Awake" yields "child:Awake8" but leaves out
    // "child:OnDidAddComponent", so a test can ignore events it is not about.
    static std::vector<std::string> EventsWith(const std::string& text)
    {
        std::vector<std::string> matching;
        for (const std::string& event : TestEvents())
            if (event.find(text) != std::string::npos)
                matching.push_back(event);
        return matching;
    }
    // Walks the whole list and compares the objects the nodes refer to, so it also gives a plain
    // false for an object that is in no list.
    static bool Contains(Vektu::GameObjectManager::GameObjectList& list, GameObject* gameObject)
    {
        for (ListNode<GameObject>& node : list)
            if (node.GetData() == gameObject)
                return true;
        return false;
    }

    std::vector<int> m_GameObjectIDs;
};

typedef std::vector<std::string> Events;

TEST_F(GameObjectTest, AddedComponentIsAwokenByTheActivationStateThenAnnounced)
{
    GameObject* inactive = Make("Inactive", false);
    TestListener* first = AddListener(*inactive, "first");
    // A component added to an inactive object is awoken all the same, but with 0 where an active
    // object gives 8. It is already in the list when the announcement goes out, so it hears about
    // itself.
    EXPECT_EQ(TestEvents(), (Events{"first:Awake0", "first:OnDidAddComponent"}));
    // The type field holds the class ID of Component, not of TestListener, and the payload is read
    // back as a Component pointer.
    EXPECT_EQ(first->lastData.type, ClassID(Component));
    EXPECT_EQ(first->lastData.GetData<Vektu::Component*>(), first);
    EXPECT_EQ(first->GetGameObject(), inactive);
    // An inactive object reports -1, which has all bits set. The active object below reports 0,
    // the combination of two masks that the test leaves untouched.
    EXPECT_EQ(inactive->GetSupportedMessages(), -1);

    GameObject* active = Make("Active");
    AddListener(*active, "a");
    TestEvents().clear();
    TestListener* b = AddListener(*active, "b");
    // The new component is awoken before anyone is told of it. The announcement then follows the
    // list order, so a hears of b before b does.
    EXPECT_EQ(TestEvents(), (Events{"b:Awake8", "a:OnDidAddComponent", "b:OnDidAddComponent"}));
    EXPECT_EQ(active->GetComponentIndex(b), 1);
    EXPECT_EQ(active->GetSupportedMessages(), 0);
}

TEST_F(GameObjectTest, AddingAComponentGivesItTheHideFlags)
{
    GameObject* gameObject = Make("Hidden", false);
    gameObject->SetHideFlags(Object::kNotSaved);
    TestListener* listener = AddListener(*gameObject, "hidden");
    EXPECT_EQ(listener->GetHideFlags(), Object::kNotSaved);
    // 0x13 is 0x10 plus 0x3. The bit 0x10 is dropped, and the remaining 0x3 has to reach the
    // component as well as the game object.
    gameObject->SetHideFlags(0x13);
    EXPECT_EQ(gameObject->GetHideFlags(), 0x3);
    EXPECT_EQ(listener->GetHideFlags(), 0x3);
}

TEST_F(GameObjectTest, SupportedMessagesAreTheComponentsMasks)
{
    GameObject* gameObject = Make("Mask");
    TestListener* a = AddListener(*gameObject, "a");
    TestListener* b = AddListener(*gameObject, "b");
    a->supportedMessages = 8;
    b->supportedMessages = 2;
    TestEvents().clear();
    gameObject->SetSupportedMessagesDirty();
    // The masks are combined bit by bit, 8 | 2 = 10, and each listener is told the combined value
    // and not its own share.
    EXPECT_EQ(gameObject->GetSupportedMessages(), 10);
    EXPECT_EQ(TestEvents(), (Events{"a:MessagesChanged10", "b:MessagesChanged10"}));

    TestEvents().clear();
    // Recomputing gives 10 again. Listeners are told only when the combined value changes, so the
    // event list stays empty.
    gameObject->SetSupportedMessagesDirty();
    EXPECT_TRUE(TestEvents().empty());

    // Destruction deactivates all components before it tells the first one that it will be
    // destroyed, so no component gets its last notice while a sibling is still active.
    gameObject->WillDestroyGameObject();
    EXPECT_TRUE(gameObject->IsDestroying());
    EXPECT_FALSE(gameObject->IsActive());
    EXPECT_EQ(TestEvents(),
              (Events{"a:Deactivate3", "b:Deactivate3", "a:WillDestroy", "b:WillDestroy"}));
    TestEvents().clear();
    // Once destruction has begun, marking the mask dirty has no effect on the components: the
    // object reports -1 instead of 10, and nobody is called.
    gameObject->SetSupportedMessagesDirty();
    EXPECT_EQ(gameObject->GetSupportedMessages(), -1);
    EXPECT_TRUE(TestEvents().empty());
}

TEST_F(GameObjectTest, LayerMustBeBetween0And31)
{
    GameObject* gameObject = Make("Layered");
    TestListener* listener = AddListener(*gameObject, "l");
    struct Case
    {
        int layer;
        int expected;
        bool refused;
    };
    // The order of the cases matters because they share one object: 32 and -1 are refused and must
    // leave the 5 that the case before them set. 31 and 0 are the two ends of the accepted range.
    for (const Case& c : {Case{31, 31, false}, Case{0, 0, false}, Case{5, 5, false},
                          Case{32, 5, true}, Case{-1, 5, true}})
    {
        SCOPED_TRACE(c.layer);
        TestEvents().clear();
        // A fresh capture for each case keeps the message of one refusal from counting for the
        // next.
        LogCapture log;
        gameObject->SetLayer(c.layer);
        EXPECT_EQ(gameObject->GetLayer(), c.expected);
        EXPECT_EQ(log.Contains("A game object can only be in one layer. The layer needs to be in "
                               "the range [0...31]"),
                  c.refused);
        EXPECT_EQ(TestEvents(), c.refused ? Events{} : Events{"l:OnLayersChanged"});
    }
    // The refused cases sent nothing, so this is still the data of the change to layer 5. The
    // announcement carries no payload, and a handler has to ask the game object for its new layer.
    EXPECT_EQ(listener->lastData.type, 0);
    EXPECT_EQ(listener->lastData.data, 0);
}

TEST_F(GameObjectTest, TagPicksTheActiveListAndIsAnnounced)
{
    Vektu::GameObjectManager& manager = Vektu::GetGameObjectManager();
    GameObject* active = Make("Tagged");
    AddListener(*active, "t");
    // An active object is in exactly one of the two lists: the active one while its tag is 0, the
    // tagged one otherwise. Changing the tag therefore has to move it, as the checks below follow
    // from 0 to 5 and back.
    EXPECT_TRUE(Contains(manager.m_ActiveNodes, active));
    EXPECT_FALSE(Contains(manager.m_TaggedNodes, active));

    TestEvents().clear();
    active->SetTag(5);
    EXPECT_EQ(active->GetTag(), 5u);
    EXPECT_TRUE(Contains(manager.m_TaggedNodes, active));
    EXPECT_FALSE(Contains(manager.m_ActiveNodes, active));
    // A new tag is announced with the same event as a new layer, so a handler cannot tell from the
    // event alone which of them changed.
    EXPECT_EQ(TestEvents(), Events{"t:OnLayersChanged"});

    active->SetTag(0);
    EXPECT_TRUE(Contains(manager.m_ActiveNodes, active));

    // An inactive object is in neither list, and giving it a tag must not put it into one.
    GameObject* inactive = Make("Untracked", false);
    inactive->SetTag(6);
    EXPECT_FALSE(Contains(manager.m_TaggedNodes, inactive));
    EXPECT_FALSE(Contains(manager.m_ActiveNodes, inactive));
    // Only the low 16 bits of a tag are kept, so 0x12345 becomes 0x2345. This matches the UInt16
    // the tag is stored as.
    inactive->SetTag(0x12345);
    EXPECT_EQ(inactive->GetTag(), 0x2345u);
}

TEST_F(GameObjectTest, ActivationCallsEveryComponentAndIsRefusedForStoredObjects)
{
    GameObject* gameObject = Make("Switch", false);
    AddListener(*gameObject, "a");
    AddListener(*gameObject, "b");
    TestEvents().clear();

    gameObject->Activate();
    EXPECT_EQ(TestEvents(), (Events{"a:Awake8", "b:Awake8"}));
    // The object is already active, so a second call awakes nobody and the count stays at the two
    // events of the first.
    gameObject->Activate();
    EXPECT_EQ(TestEvents().size(), 2u);

    TestEvents().clear();
    // The reason for the deactivation is handed on to the components; this one arrives as the 1 in
    // "Deactivate1".
    gameObject->Deactivate(kDeactivateForLevelLoad);
    EXPECT_EQ(TestEvents(), (Events{"a:Deactivate1", "b:Deactivate1"}));
    EXPECT_FALSE(Contains(Vektu::GetGameObjectManager().m_ActiveNodes, gameObject));
    TestEvents().clear();
    // A different reason does not count as a change of state: an object that is already inactive
    // calls no component again.
    gameObject->Deactivate(kDeactivateNormal);
    EXPECT_TRUE(TestEvents().empty());

    // Marking the object persistent makes it count as stored in an asset. Activation is then
    // refused with a log message, before any component is awoken.
    gameObject->SetIsPersistent(true);
    LogCapture log;
    gameObject->Activate();
    EXPECT_TRUE(log.Contains("GameObjects stored in assets can not be made active! (Switch)"));
    EXPECT_FALSE(gameObject->IsActive());
    EXPECT_TRUE(TestEvents().empty());
    gameObject->SetIsPersistent(false);
}

// The work is done in two passes: first the state is set on the whole hierarchy, then the
// components are called, children before their parent. Merging the passes would let a callback see
// a hierarchy that is only half switched.
TEST_F(GameObjectTest, SetActiveRecursivelyMarksTheHierarchyBeforeCallingDeepestFirst)
{
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child");
    Transform* parentTransform = AddTransform(*parent);
    Transform* childTransform = AddTransform(*child);
    Parent(*parentTransform, *childTransform);
    TestListener* parentListener = AddListener(*parent, "parent");
    TestListener* childListener = AddListener(*child, "child");

    std::vector<bool> statesAtFirstCall;
    childListener->hook = [&](TestListener&, const std::string& event)
    {
        if (event.rfind("Deactivate", 0) == 0)
            statesAtFirstCall = {parent->IsActive(), child->IsActive()};
    };
    TestEvents().clear();
    parent->SetActiveRecursively(false);
    EXPECT_EQ(TestEvents(), (Events{"child:Deactivate0", "parent:Deactivate0"}));
    // Recorded from inside the child's callback, the first of all. The parent already reads
    // inactive there, although its own components have not been called yet.
    EXPECT_EQ(statesAtFirstCall, (std::vector<bool>{false, false}));
    EXPECT_FALSE(Contains(Vektu::GetGameObjectManager().m_ActiveNodes, child));

    TestEvents().clear();
    parent->SetActiveRecursively(true);
    EXPECT_EQ(EventsWith("Awake"), (Events{"child:Awake8", "parent:Awake8"}));
    EXPECT_TRUE(child->IsActive());
    EXPECT_TRUE(Contains(Vektu::GetGameObjectManager().m_ActiveNodes, child));
    EXPECT_EQ(parentListener->GetGameObject(), parent);

    // Already in the requested state: the awake pass still runs.
    TestEvents().clear();
    parent->SetActiveRecursively(true);
    EXPECT_EQ(EventsWith("Awake"), (Events{"child:Awake8", "parent:Awake8"}));
    // Unlinks the child, because the teardown destroys parent and child separately.
    parentTransform->GetChildrenInternal().clear();
}

TEST_F(GameObjectTest, SetActiveRecursivelySurvivesACallbackThatDestroysAChild)
{
    GameObject* parent = Make("Parent");
    GameObject* first = Make("First");
    GameObject* second = Make("Second");
    Transform* parentTransform = AddTransform(*parent);
    Transform* firstTransform = AddTransform(*first);
    Transform* secondTransform = AddTransform(*second);
    Parent(*parentTransform, *firstTransform);
    Parent(*parentTransform, *secondTransform);
    TestListener* firstListener = AddListener(*first, "first");
    AddListener(*second, "second");
    AddListener(*parent, "parent");

    firstListener->hook = [&](TestListener&, const std::string& event)
    {
        // The hook gets the bare event, without the "first:" that the shared list puts in front of
        // it.
        if (event != "Deactivate0")
            return;
        // The entry has to leave the child list before the object dies, as the transforms were
        // linked by hand. Second was linked after first, so it sits at index 1.
        Transform::TransformComList& children = parentTransform->GetChildrenInternal();
        children.erase(children.begin() + 1);
        DestroyGameObjectAndComponents(second);
    };
    TestEvents().clear();
    parent->SetActiveRecursively(false);
    // Second must leave no event: it was marked inactive in the first pass but destroyed before
    // its turn in the second. The walk still has to go on to the parent.
    EXPECT_EQ(TestEvents(), (Events{"first:Deactivate0", "parent:Deactivate0"}));
    parentTransform->GetChildrenInternal().clear();
}

TEST_F(GameObjectTest, QueriesTestTheRecordedClass)
{
    GameObject* gameObject = Make("Queried", false);
    Transform* transform = AddTransform(*gameObject);
    TestListener* listener = AddListener(*gameObject, "l");
    DerivedTestListener* derived = NewTestObject<DerivedTestListener>();
    gameObject->AddComponent(derived);

    // The components are in the order transform, listener, derived, and a query returns the first
    // one whose recorded class is the requested class or derives from it. TestListener fits both
    // the listener and the derived one, so the earlier listener wins.
    EXPECT_EQ(gameObject->QueryComponentImplementation(ClassID(TestListener)), listener);
    EXPECT_EQ(gameObject->QueryComponentImplementation(ClassID(DerivedTestListener)), derived);
    EXPECT_EQ(gameObject->QueryComponentExactTypeImplementation(ClassID(TestListener)), listener);
    // All three components match the base class, so the answer is the first in the list, the
    // transform.
    EXPECT_EQ(gameObject->QueryComponentImplementation(ClassID(Component)), transform);
    EXPECT_EQ(gameObject->QueryComponentImplementation(ClassID(ScriptLikeComponent)), nullptr);
    EXPECT_EQ(gameObject->QueryComponentT<Transform>(), transform);
    EXPECT_EQ(gameObject->QueryComponentT<DerivedTestListener>(), derived);
    EXPECT_EQ(&gameObject->GetComponentT<TestListener>(), listener);
    // Derived classes count too: the listener and the derived one make 2, and with the transform
    // there are 3 components.
    EXPECT_EQ(gameObject->CountDerivedComponents(ClassID(TestListener)), 2);
    EXPECT_EQ(gameObject->CountDerivedComponents(ClassID(Component)), 3);
    EXPECT_EQ(gameObject->GetComponentIndex(derived), 2);
    EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(2), ClassID(DerivedTestListener));
    EXPECT_EQ(gameObject->GetComponentIndex(nullptr), -1);
}

TEST_F(GameObjectTest, RemovedComponentLosesItsGameObject)
{
    GameObject* gameObject = Make("Owner");
    TestListener* listener = AddListener(*gameObject, "l");
    // An attached component has no name of its own: reading and setting the name both go through
    // to the game object.
    EXPECT_STREQ(listener->GetName(), "Owner");
    listener->SetName("Renamed");
    EXPECT_STREQ(gameObject->GetName(), "Renamed");

    // With one component only index 0 exists. Indices past the end or below zero are ignored, and
    // nothing is removed.
    gameObject->RemoveComponentAtIndex(5);
    gameObject->RemoveComponentAtIndex(-1);
    EXPECT_EQ(gameObject->GetComponentCount(), 1);
    gameObject->RemoveComponentAtIndex(0);
    EXPECT_EQ(gameObject->GetComponentCount(), 0);
    EXPECT_EQ(listener->GetGameObject(), nullptr);
    EXPECT_FALSE(listener->IsActive());
    // Without a game object the name falls back to the class name, and setting a name or sending a
    // message must do nothing instead of following a null owner.
    EXPECT_STREQ(listener->GetName(), "TestListener");
    listener->SetName("Nowhere");
    TestEvents().clear();
    MessageData data;
    listener->SendMessageAny(kLayerChanged, data);
    EXPECT_TRUE(TestEvents().empty());
    // A removed component is not destroyed, and the teardown no longer reaches it through its
    // former game object.
    DestroySingleObject(listener);
}

TEST_F(GameObjectTest, MessagesReachTheHandlingComponentsInOrder)
{
    GameObject* gameObject = Make("Receiver");
    AddListener(*gameObject, "a");
    // A plain component has no handler for the trigger message. It sits between two that do, so
    // the send has to pass over it and carry on.
    Vektu::Component* plain = NewTestObject<Vektu::Component>();
    gameObject->AddComponent(plain);
    DerivedTestListener* derived = NewTestObject<DerivedTestListener>();
    derived->label = "derived";
    gameObject->AddComponent(derived);
    ScriptLikeComponent* script = NewTestObject<ScriptLikeComponent>();
    gameObject->AddComponent(script);

    TestEvents().clear();
    gameObject->SendMessage(kEnterTrigger, static_cast<Object*>(nullptr), ClassID(Collider));
    EXPECT_EQ(TestEvents(), (Events{"a:OnTriggerEnter", "derived:OnTriggerEnter"}));
    // The script-like component records the ID of the message instead of an event line, so it is
    // checked apart from the listeners.
    EXPECT_EQ(script->receivedMessageIDs, std::vector<int>{kEnterTrigger.messageID});

    TestEvents().clear();
    MessageData none;
    // No component here handles this message. The script-like one is passed over as well, so its
    // record keeps its single entry.
    gameObject->SendMessageAny(kDidModifyMesh, none);
    EXPECT_TRUE(TestEvents().empty());
    EXPECT_EQ(script->receivedMessageIDs.size(), 1u);

    EXPECT_TRUE(gameObject->WillHandleMessage(kEnterTrigger));
    EXPECT_FALSE(gameObject->WillHandleMessage(kDidModifyMesh));
    // Only the script-like component accepts this message, and it is asked each time: once
    // canHandle is false, the same question on the same object gets the opposite answer.
    EXPECT_TRUE(gameObject->WillHandleMessage(kBecameVisible));
    script->canHandle = false;
    EXPECT_FALSE(gameObject->WillHandleMessage(kBecameVisible));
}

// Handlers may change the component list or destroy the game object during a send.
TEST_F(GameObjectTest, DispatchSurvivesHandlersThatChangeTheList)
{
    // The actor carries out the action from inside its own handler, and expected lists the labels
    // that receive the message, in order.
    struct Case
    {
        const char* name;
        const char* actor;
        const char* action;
        Events expected;
    };
    // Take "b removes a": b is at index 1 when the list shrinks to b, c, so c moves from index 2
    // to 1, and simply going on to index 2 would miss it. A component added during the send is
    // still reached, and destroying the game object ends the send at once.
    const Case cases[] = {
        {"a removes itself", "a", "remove self", {"a", "b", "c"}},
        {"a removes b", "a", "remove b", {"a", "c"}},
        {"b removes a", "b", "remove a", {"a", "b", "c"}},
        {"b removes itself and a", "b", "remove a and self", {"a", "b", "c"}},
        {"a adds d", "a", "add d", {"a", "b", "c", "d"}},
        {"a destroys the game object", "a", "destroy", {"a"}},
        {"c destroys the game object", "c", "destroy", {"a", "b", "c"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* gameObject = Make(c.name);
        std::map<std::string, TestListener*> listeners;
        for (const char* label : {"a", "b", "c"})
            listeners[label] = AddListener(*gameObject, label);
        const std::string action = c.action;
        // Removal comes first because it looks the component up by its address, and because the
        // list must not keep a pointer to a destroyed component.
        auto removeAndDestroy = [gameObject](TestListener* listener)
        {
            gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(listener));
            DestroySingleObject(listener);
        };
        listeners[c.actor]->hook = [&, gameObject](TestListener& self, const std::string& event)
        {
            if (event != "OnLayersChanged")
                return;
            self.hook = nullptr;
            if (action == "remove self")
                removeAndDestroy(&self);
            else if (action == "remove b")
                removeAndDestroy(listeners["b"]);
            else if (action == "remove a")
                removeAndDestroy(listeners["a"]);
            else if (action == "remove a and self")
            {
                removeAndDestroy(listeners["a"]);
                removeAndDestroy(&self);
            }
            else if (action == "add d")
                AddListener(*gameObject, "d");
            else if (action == "destroy")
                DestroyGameObjectAndComponents(gameObject);
        };
        // Adding the listeners has already recorded awakes and announcements, which do not belong
        // to the send.
        TestEvents().clear();
        MessageData data;
        gameObject->SendMessageAny(kLayerChanged, data);
        Events received;
        // Actions record events of their own, such as the announcement of d, so only the layer
        // events are kept. Each is then cut at the colon: "a:OnLayersChanged" becomes "a".
        for (const std::string& event : EventsWith(":OnLayersChanged"))
            received.push_back(event.substr(0, event.find(':')));
        EXPECT_EQ(received, c.expected);
    }
}

TEST_F(GameObjectTest, ActivationSurvivesACallbackThatDestroysTheGameObject)
{
    GameObject* gameObject = Make("Doomed", false);
    TestListener* first = AddListener(*gameObject, "first");
    AddListener(*gameObject, "second");
    // The object dies while its activation is still going through the components. The pass has to
    // notice this and stop, so second is never awoken.
    first->hook = [gameObject](TestListener&, const std::string& event)
    {
        if (event == "Awake8")
            DestroyGameObjectAndComponents(gameObject);
    };
    TestEvents().clear();
    gameObject->Activate();
    EXPECT_EQ(EventsWith("Awake"), Events{"first:Awake8"});
}

TEST_F(GameObjectTest, LoadingCorrectsWhatTheStoredDataGotWrong)
{
    GameObject* gameObject = Make("Stored", false);
    TestListener* listener = AddListener(*gameObject, "l");
    GameObject::Container& components = gameObject->GetComponentContainerInternal();
    // The class ID next to each component pointer is overwritten with a real but wrong class, a
    // large number and a negative one. Queries go by this recorded value, so loading must replace
    // it with the class the component really has, whatever number it finds.
    for (int stored : std::initializer_list<int>{ClassID(Transform), 5000, -3})
    {
        SCOPED_TRACE(stored);
        components[0].first = stored;
        LogCapture log;
        gameObject->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_EQ(components[0].first, ClassID(TestListener));
        EXPECT_TRUE(log.Contains("Component TestListener of game object 'Stored' was stored as "
                                 "class "));
    }
    EXPECT_EQ(gameObject->QueryComponentImplementation(ClassID(TestListener)), listener);

    // Read as cloning reads, without the component list: any non-zero byte reads as active.
    const dynamic_array<unsigned char> stored =
        ByteBuilder().Int32(40).Int32(6).Chars("Stored").Zeros(2).UInt16(0).UInt8(2).Array();
    // The bytes are layer 40, name length 6, the six letters, two zeros that bring 4 + 6 up to 12,
    // tag 0 and an active byte of 2. The reader must consume them all and leave the component
    // list, which they do not contain, as it was.
    EXPECT_EQ(ReadObject(*gameObject, stored, kTransferCloning), stored.size());
    EXPECT_TRUE(gameObject->IsActive());
    EXPECT_EQ(gameObject->GetComponentCount(), 1);
    gameObject->Deactivate(kDeactivateNormal);
    LogCapture log;
    // Reading accepts layer 40 as it stands. It is the awake after loading that puts the object
    // back into layer 0 and logs the correction.
    gameObject->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(gameObject->GetLayer(), 0);
    EXPECT_TRUE(log.Contains("was stored in layer 40, which does not exist."));
}

TEST_F(GameObjectTest, ConsistencyCheckRemovesWhatCannotBeKept)
{
    GameObject* gameObject = Make("Broken", false);
    GameObject* other = Make("Other", false);
    AddTransform(*gameObject);
    TestListener* kept = AddListener(*gameObject, "kept");
    TestListener* foreign = AddListener(*other, "foreign");
    TestListener* orphan = NewTestObject<TestListener>();
    GameObject::Container& components = gameObject->GetComponentContainerInternal();
    // Pushing straight into the container skips what AddComponent does, so the component does not
    // learn of its new place: foreign still names the other object as its owner, and orphan names
    // none.
    components.push_back(GameObject::ComponentPair(ClassID(TestListener), foreign));
    components.push_back(GameObject::ComponentPair(ClassID(TestListener), orphan));
    // Stands for a reference whose object could not be loaded: it has an instance ID, but no
    // object answers to it.
    ImmediatePtr<Vektu::Component> gone;
    gone.AssignInstanceID(-424242);
    components.push_back(GameObject::ComponentPair(ClassID(TestListener), gone));

    LogCapture log;
    gameObject->CheckConsistency();
    EXPECT_TRUE(log.Contains("Component TestListener could not be loaded when loading game "
                             "object. Cleaning up!"));
    EXPECT_TRUE(log.Contains("Failed to load component (TestListener)! Removing it!"));
    EXPECT_TRUE(
        log.Contains("Component (TestListener) has a broken GameObject reference. Fixing!"));
    EXPECT_FALSE(log.Contains("Transform component could not be found"));
    // Five entries go in: transform, kept, foreign, orphan and gone. Foreign belongs to another
    // object and gone leads nowhere, so both are removed, while orphan is adopted. It moves from
    // index 3 to 2 because foreign stood before it.
    EXPECT_EQ(gameObject->GetComponentCount(), 3);
    EXPECT_EQ(gameObject->GetComponentIndex(kept), 1);
    EXPECT_EQ(gameObject->GetComponentIndex(orphan), 2);
    EXPECT_EQ(orphan->GetGameObject(), gameObject);
    EXPECT_EQ(foreign->GetGameObject(), other);
    EXPECT_EQ(foreign->GetHideFlags(), 13);
}

TEST_F(GameObjectTest, ConsistencyCheckAddsAMissingTransform)
{
    GameObject* gameObject = Make("NoTransform", false);
    AddListener(*gameObject, "l");
    LogCapture log;
    gameObject->CheckConsistency();
    EXPECT_TRUE(log.Contains("Transform component could not be found on game object. Adding one!"));
    // The new transform is added at the end, behind the listener, so code must not take for
    // granted that a transform has index 0.
    ASSERT_EQ(gameObject->GetComponentCount(), 2);
    EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(1), ClassID(Transform));
}

TEST_F(GameObjectTest, ComponentConsistencyRepairsTheLinkOrMarksTheComponent)
{
    GameObject* gameObject = Make("Owner", false);
    TestListener* listener = AddListener(*gameObject, "l");
    // Emptying the container directly leaves a one-sided link: the listener still names its game
    // object, which no longer lists it. The check on the component restores the missing half.
    gameObject->GetComponentContainerInternal().clear();
    LogCapture log;
    listener->CheckConsistency();
    EXPECT_TRUE(log.Contains("CheckConsistency: GameObject does not reference component "
                             "TestListener. Fixing."));
    EXPECT_EQ(gameObject->GetComponentIndex(listener), 0);

    // With no game object at all there is nothing to link to, so the component is only marked for
    // cleanup, together with the reason. It stays alive, and the test destroys it.
    TestListener* orphan = NewTestObject<TestListener>();
    orphan->CheckConsistency();
    const std::vector<CleanupManager::MarkedComponent>& marks =
        GetCleanupManager().GetMarkedComponents();
    // The marks are kept in one shared manager and may include earlier ones, so only the last
    // entry is compared.
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.back().component.GetInstanceID(), orphan->GetInstanceID());
    EXPECT_EQ(marks.back().reason, "GameObject pointer is invalid");
    DestroySingleObject(orphan);
}

TEST_F(GameObjectTest, ResetAndCopyClearing)
{
    GameObject* gameObject = Make("Reset", false);
    AddListener(*gameObject, "l");
    gameObject->SetLayer(9);
    gameObject->SetTag(3);
    // Reset returns the object's own fields to their defaults but keeps the components; the
    // listener is fetched from index 0 afterwards.
    gameObject->Reset();
    EXPECT_EQ(gameObject->GetLayer(), 0);
    EXPECT_EQ(gameObject->GetTag(), 0u);
    EXPECT_FALSE(gameObject->GetIsStatic());
    EXPECT_FALSE(gameObject->IsStaticBatchable());

    TestListener* listener = static_cast<TestListener*>(gameObject->GetComponentPtrAtIndex(0));
    gameObject->SetHideFlags(Object::kNotSaved);
    // Clearing for a copy empties the list without destroying what was in it or touching the
    // component's link back. The listener therefore has to be cleared separately, and then
    // destroyed, as nobody owns it any more.
    gameObject->ClearPropertiesForCopySerialized();
    EXPECT_EQ(gameObject->GetComponentCount(), 0);
    EXPECT_EQ(gameObject->GetHideFlags(), 0);
    listener->ClearPropertiesForCopySerialized();
    EXPECT_EQ(listener->GetGameObject(), nullptr);
    EXPECT_EQ(listener->GetHideFlags(), 0);
    DestroySingleObject(listener);
}

TEST_F(GameObjectTest, StoredFieldsInOrder)
{
    GameObject* gameObject = Make("Written");
    TestListener* listener = AddListener(*gameObject, "l");
    gameObject->SetLayer(4);
    gameObject->SetTag(6);

    const dynamic_array<unsigned char> bytes = WriteObject(*gameObject);
    // Layer 4, name length 7, the seven letters, one zero that brings 4 + 7 up to 12, the tag in
    // two bytes and the active state in one: 19 bytes.
    const ByteBuilder fields =
        ByteBuilder().Int32(4).Int32(7).Chars("Written").Zeros(1).UInt16(6).UInt8(1);
    // A full write puts the component list in front: the count 1, then the class ID, the instance
    // ID and a 0 for the single entry. These 16 bytes and the 19 of the fields make 35.
    EXPECT_EQ(ToVector(bytes), ByteBuilder()
                                   .Int32(1)
                                   .Int32(ClassID(TestListener))
                                   .Int32(listener->GetInstanceID())
                                   .Int32(0)
                                   .Raw(fields.Bytes().data(), fields.Bytes().size())
                                   .Bytes());

    GameObject* copy = NewTestObject<GameObject>();
    EXPECT_EQ(ReadObject(*copy, bytes), bytes.size());
    ASSERT_EQ(copy->GetComponentCount(), 1);
    EXPECT_EQ(copy->GetComponentClassIDAtIndex(0), ClassID(TestListener));
    // Reading does not resolve the reference. The word holds the instance ID with bit 0 set
    // instead of an address, so an ID of -12 would be kept as -11.
    EXPECT_EQ(copy->GetComponentContainerInternal()[0].second.GetStoredWord(),
              static_cast<intptr_t>(listener->GetInstanceID()) | 1);
    EXPECT_EQ(copy->GetLayer(), 4);
    EXPECT_EQ(copy->GetTag(), 6u);
    EXPECT_STREQ(copy->GetName(), "Written");
    EXPECT_TRUE(copy->IsActive());
    DestroySingleObject(copy);

    // Cloning leaves the structural links out.
    EXPECT_EQ(ToVector(WriteObject(*gameObject, kTransferCloning)), fields.Bytes());
    // A plain component stores nothing but the link to its game object, an instance ID followed by
    // 0. Leaving that link out when cloning makes the output empty.
    Vektu::Component* component = NewTestObject<Vektu::Component>();
    gameObject->AddComponent(component);
    EXPECT_EQ(ToVector(WriteObject(*component)),
              ByteBuilder().Int32(gameObject->GetInstanceID()).Int32(0).Bytes());
    EXPECT_TRUE(WriteObject(*component, kTransferCloning).empty());
}

TEST_F(GameObjectTest, StoredLayoutNamesAndFlags)
{
    GameObject* gameObject = Make("Described");
    const TypeTree tree = DescribeObject(*gameObject);
    EXPECT_EQ(tree.m_TypeName, "GameObject");
    EXPECT_EQ(tree.m_FieldName, "Base");
    EXPECT_EQ(tree.m_Version, 3);
    typedef std::vector<std::pair<std::string, std::string>> Names;
    // The names stand in the order in which the fields are written, so moving a field in the
    // transfer code changes both this list and the bytes checked in the test before.
    EXPECT_EQ(ChildNames(tree), (Names{{"m_Component", "vector"},
                                       {"m_Layer", "UInt32"},
                                       {"m_Name", "string"},
                                       {"m_Tag", "UInt16"},
                                       {"m_IsActive", "UInt8"}}));
    EXPECT_EQ(Child(tree, 0).m_MetaFlags, kMetaHidden | kMetaStrongReference | kMetaHierarchyLink);
    EXPECT_EQ(Child(tree, 1).m_MetaFlags, kNoTransferFlags);
    // The path goes from the component field to the array inside its vector, and there to child 1,
    // which describes one element: a class ID paired with a reference.
    const TypeTree& pair = Child(Child(Child(tree, 0), 0), 1);
    EXPECT_EQ(ChildNames(pair), (Names{{"first", "int"}, {"second", "PPtr<Component>"}}));

    Vektu::Component* component = NewTestObject<Vektu::Component>();
    const TypeTree componentTree = DescribeObject(*component);
    EXPECT_EQ(componentTree.m_TypeName, "Component");
    EXPECT_EQ(ChildNames(componentTree), (Names{{"m_GameObject", "PPtr<GameObject>"}}));
    EXPECT_EQ(Child(componentTree, 0).m_MetaFlags, 0x10041u);
    DestroySingleObject(component);
}

TEST_F(GameObjectTest, RemapVisitsTheLinksUnlessCloning)
{
    GameObject* gameObject = Make("Remapped", false);
    Vektu::Component* component = NewTestObject<Vektu::Component>();
    gameObject->AddComponent(component);
    // Both directions of the link, from object to component and back, are visited with the same
    // flags.
    const TransferMetaFlags linkFlags = kMetaHidden | kMetaStrongReference | kMetaHierarchyLink;

    RemapTable table;
    RemapObject(*gameObject, table, false);
    RemapObject(*component, table, false);
    // Each object reports only its own link, so the entries follow the order of the two calls: the
    // game object names its component, then the component names the game object.
    EXPECT_EQ(table.visited, (std::vector<std::pair<int, TransferMetaFlags>>{
                                 {component->GetInstanceID(), linkFlags},
                                 {gameObject->GetInstanceID(), linkFlags}}));

    // When cloning, the links are not even shown to the table. It has no chance to replace them,
    // and the component still belongs to its game object afterwards.
    RemapTable cloning;
    RemapObject(*gameObject, cloning, true, kTransferCloning);
    RemapObject(*component, cloning, true, kTransferCloning);
    EXPECT_TRUE(cloning.visited.empty());
    EXPECT_EQ(component->GetGameObject(), gameObject);
}
} // namespace
