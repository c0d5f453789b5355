/*
 * Turns the messages and life-cycle callbacks of test components into strings in one process-wide
 * list, and builds and tears down the game objects that carry them. The handlers registered in
 * InitializeClass are plain functions given an untyped receiver; those of TestListener store the
 * data and end in Record, which appends the line and then runs the hook. ScriptLikeComponent keeps
 * message IDs in its own vector instead. Nothing here empties the shared list, so a test that
 * compares it whole must clear it first.
 */
#include "Tests/Runtime/BaseClasses/TestComponents.h"

namespace
{
// The cast goes through Object because a static_cast from void adjusts nothing: the receiver must
// have been passed as an Object pointer.
TestListener* Listener(void* receiver)
{
    return static_cast<TestListener*>(static_cast<Object*>(receiver));
}

// Indexed by the template argument of RecordMessage, so the order must match the numbers in
// InitializeClass: RecordMessage<2> logs "OnTriggerEnter".
const char* const kHandledMessages[] = {"OnLayersChanged", "OnDidAddComponent", "OnTriggerEnter",
                                        "OnTransformChanged"};

// Keeps the data and logs the message's name.
template <int kMessage>
void RecordMessage(void* receiver, int, MessageData& data)
{
    // Stored before Record, because the hook run there may read lastData or destroy the receiver.
    Listener(receiver)->lastData = data;
    Listener(receiver)->Record(kHandledMessages[kMessage]);
}

void ScriptLikeHandler(void* receiver, int messageID, MessageData&)
{
    static_cast<ScriptLikeComponent*>(static_cast<Object*>(receiver))
        ->receivedMessageIDs.push_back(messageID);
}

bool ScriptLikeCanHandle(void* receiver, int, MessageData&)
{
    return static_cast<ScriptLikeComponent*>(static_cast<Object*>(receiver))->canHandle;
}
} // namespace

std::vector<std::string>& TestEvents()
{
    static std::vector<std::string> events;
    return events;
}

IMPLEMENT_CLASS_HAS_INIT(TestListener)
IMPLEMENT_CLASS(DerivedTestListener)
IMPLEMENT_CLASS_HAS_INIT(ScriptLikeComponent)

namespace
{
// Entered before main, so that the object model's start-up registers them with the player's.
const int kRegisteredTestClasses[] = {RegisterClass_TestListener(),
                                      RegisterClass_DerivedTestListener(),
                                      RegisterClass_ScriptLikeComponent()};
} // namespace

TestListener::TestListener(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

TestListener::~TestListener() = default;

void TestListener::InitializeClass()
{
    using Vektu::GameObject;
    // The last argument is the class ID of the message's parameter, 0 where it has none.
    GameObject::RegisterMessageHandler(ClassID(TestListener), kLayerChanged, RecordMessage<0>, 0);
    GameObject::RegisterMessageHandler(ClassID(TestListener), kDidAddComponent, RecordMessage<1>,
                                       ClassID(Component));
    GameObject::RegisterMessageHandler(ClassID(TestListener), kEnterTrigger, RecordMessage<2>,
                                       ClassID(Collider));
    GameObject::RegisterMessageHandler(ClassID(TestListener), kTransformChanged, RecordMessage<3>,
                                       ClassID(int));
}

void TestListener::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Record("Awake" + std::to_string(mode));
}

void TestListener::Deactivate(DeactivateOperation operation)
{
    Record("Deactivate" + std::to_string(operation));
}

void TestListener::WillDestroyComponent()
{
    Record("WillDestroy");
}

void TestListener::SupportedMessagesDidChange(int mask)
{
    Record("MessagesChanged" + std::to_string(mask));
}

void TestListener::Record(const std::string& event)
{
    // Label "A" and event "WillDestroy" give "A:WillDestroy". The line is added before the hook
    // runs, so events the hook causes come after it.
    TestEvents().push_back(label + ":" + event);
    // The hook may destroy this component, and with it the member.
    const std::function<void(TestListener&, const std::string&)> run = hook;
    if (run)
        run(*this, event);
}

DerivedTestListener::DerivedTestListener(MemLabelId label, ObjectCreationMode mode)
    : TestListener(label, mode)
{
}

DerivedTestListener::~DerivedTestListener() = default;

ScriptLikeComponent::ScriptLikeComponent(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

ScriptLikeComponent::~ScriptLikeComponent() = default;

void ScriptLikeComponent::InitializeClass()
{
    Vektu::GameObject::RegisterAllMessagesHandler(ClassID(ScriptLikeComponent), ScriptLikeHandler,
                                                  ScriptLikeCanHandle);
}

Vektu::GameObject* NewGameObject(const char* name, bool active)
{
    Vektu::GameObject* gameObject = NewTestObject<Vektu::GameObject>();
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (active)
        gameObject->Activate();
    return gameObject;
}

TestListener* AddListener(Vektu::GameObject& gameObject, const std::string& label)
{
    TestListener* listener = NewTestObject<TestListener>();
    // Set before the component is attached, so that a callback during attaching is already logged
    // under this label.
    listener->label = label;
    gameObject.AddComponent(listener);
    return listener;
}

void DestroyGameObjectAndComponents(Vektu::GameObject* gameObject)
{
    // Index 0 is taken until the count reaches zero. The pointer is fetched before the removal,
    // and the component is detached before it is destroyed, so the game object never lists a dead
    // one.
    while (gameObject->GetComponentCount() > 0)
    {
        Vektu::Component* component = gameObject->GetComponentPtrAtIndex(0);
        gameObject->RemoveComponentAtIndex(0);
        DestroySingleObject(component);
    }
    DestroySingleObject(gameObject);
}
