/*
 * Registers the classes the tests need and implements a component that logs its callbacks. A
 * namespace-scope constant runs the registration during static initialization. From then on,
 * callbacks of HookComponent go through Record, which appends "label:Event" to the list behind
 * ComponentEvents and then calls the component's hook. Pause messages reach Record as well,
 * through the handler that InitializeClass registers.
 */
#include "Tests/Runtime/Misc/GameObjectUtility/StandInComponents.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/NamedObject.h"

IMPLEMENT_CLASS_HAS_INIT(HookComponent)

namespace
{
// The base class ID and the C++ base are separate: "HingeJoint" is registered under 57, "Joint",
// while its C++ type derives from Vektu::Component.
template <int kClassID, class Base>
void RegisterStandIn(int baseClassID, const char* name)
{
    Object::RegisterClass(kClassID, baseClassID, name,
                          static_cast<int>(sizeof(StandIn<kClassID, Base>)),
                          &StandIn<kClassID, Base>::Produce, false);
}

void RegisterAbstract(int classID, int baseClassID, const char* name)
{
    Object::RegisterClass(classID, baseClassID, name, 0, nullptr, true);
}

// Before the class table registers these classes without code, which is then ignored.
int RegisterStandIns()
{
    Vektu::Component::RegisterClass();
    Behaviour::RegisterClass();
    NamedObject::RegisterClass();
    RegisterAbstract(56, 2, "Collider");
    RegisterAbstract(57, 2, "Joint");
    RegisterAbstract(180, 8, "AudioBehaviour");
    RegisterAbstract(181, 8, "AudioFilter");
    RegisterStandIn<54, Vektu::Component>(2, "Rigidbody");
    RegisterStandIn<59, Vektu::Component>(57, "HingeJoint");
    RegisterStandIn<64, Vektu::Component>(56, "MeshCollider");
    RegisterStandIn<65, Vektu::Component>(56, "BoxCollider");
    RegisterStandIn<81, StandInBehaviour>(180, "AudioListener");
    RegisterStandIn<82, StandInBehaviour>(180, "AudioSource");
    RegisterStandIn<135, Vektu::Component>(56, "SphereCollider");
    RegisterStandIn<136, Vektu::Component>(56, "CapsuleCollider");
    RegisterStandIn<142, NamedObject>(130, "AssetBundle");
    RegisterStandIn<145, Vektu::Component>(57, "SpringJoint");
    RegisterStandIn<169, StandInBehaviour>(181, "AudioLowPassFilter");
    return RegisterClass_HookComponent();
}

const int kRegisteredTestClasses = RegisterStandIns();

void RecordPause(void* receiver, int, MessageData& data)
{
    // The void pointer is taken back as Object* before it is narrowed, because a void pointer must
    // return to the type it was made from.
    HookComponent& component = *static_cast<HookComponent*>(static_cast<Object*>(receiver));
    component.Record(data.GetData<bool>() ? "Pause" : "Resume");
}
} // namespace

std::vector<std::string>& ComponentEvents()
{
    // Built on the first call, so it is ready however early that comes. Events stay in it until a
    // caller clears them.
    static std::vector<std::string> events;
    return events;
}

HookComponent::HookComponent(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

HookComponent::~HookComponent()
{
    // Pushed directly rather than through Record, so the hook does not run on an object that is
    // being destroyed.
    ComponentEvents().push_back(label + ":Deleted");
}

void HookComponent::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(HookComponent), kPlayerPause, RecordPause,
                                              ClassID(bool));
}

void HookComponent::Reset()
{
    Record("Reset");
}

void HookComponent::SmartReset()
{
    Record("SmartReset");
}

void HookComponent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Record("Awake" + std::to_string(mode));
}

void HookComponent::Deactivate(DeactivateOperation operation)
{
    Record("Deactivate" + std::to_string(operation));
}

void HookComponent::WillDestroyComponent()
{
    Record("WillDestroy");
}

void HookComponent::Record(const std::string& event)
{
    // Logged before the hook runs, so events that the hook causes come later in the list.
    ComponentEvents().push_back(label + ":" + event);
    // The hook may destroy this component, and with it the member.
    const std::function<void(HookComponent&, const std::string&)> run = hook;
    // Calling an empty std::function would throw, so a component without a hook just logs.
    if (run)
        run(*this, event);
}
