#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <functional>
#include <string>
#include <vector>

// Components of this test program, under class IDs that no class of the player uses. They write
// every callback into one shared log ("label:Event") and may run a hook from inside it, which is
// how the tests change the game object while it walks its components.

std::vector<std::string>& TestEvents();

// Handles "OnLayersChanged", "OnDidAddComponent" (parameter Component), "OnTriggerEnter"
// (parameter Collider) and "OnTransformChanged" (parameter int).
class TestListener : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(TestListener, Vektu::Component)

public:
    TestListener(MemLabelId label, ObjectCreationMode mode);
    ~TestListener() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void WillDestroyComponent() override;
    int CalculateSupportedMessages() override { return supportedMessages; }
    void SupportedMessagesDidChange(int mask) override;

    // Logs the event and runs the hook.
    void Record(const std::string& event);

    std::string label;
    int supportedMessages = 0;
    MessageData lastData;
    std::function<void(TestListener&, const std::string& event)> hook;
};

// Registers nothing: everything it handles it inherits.
class DerivedTestListener : public TestListener
{
    REGISTER_DERIVED_CLASS(DerivedTestListener, TestListener)

public:
    DerivedTestListener(MemLabelId label, ObjectCreationMode mode);
    ~DerivedTestListener() override;
};

// Handles messages only through an all-messages handler, as script behaviours do; its query
// answers canHandle.
class ScriptLikeComponent : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(ScriptLikeComponent, Vektu::Component)

public:
    ScriptLikeComponent(MemLabelId label, ObjectCreationMode mode);
    ~ScriptLikeComponent() override;
    static void InitializeClass();
    static void CleanupClass() {}

    bool canHandle = true;
    std::vector<int> receivedMessageIDs;
};

// Made with Produce on the main thread, as code makes them.
template <class T>
T* NewTestObject()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
}

// A game object made the way code makes one: reset, named, awoken and (when asked) activated.
Vektu::GameObject* NewGameObject(const char* name, bool active = true);
TestListener* AddListener(Vektu::GameObject& gameObject, const std::string& label);
// Destroys the components and then the game object, without callbacks.
void DestroyGameObjectAndComponents(Vektu::GameObject* gameObject);
