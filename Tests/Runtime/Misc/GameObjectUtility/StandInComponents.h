#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <functional>
#include <string>
#include <vector>

// Every callback of the components of this program, as "label:Event".
std::vector<std::string>& ComponentEvents();

// Stand-ins for classes of the class table whose code is not in the player yet (rigid bodies,
// joints, colliders, audio, asset bundles), registered before the object model starts under
// their own IDs, names and bases, so that the rules that name those classes can be exercised. They
// do nothing but log their smart reset.
template <int kClassID, class Base>
class StandIn : public Base
{
public:
    StandIn(MemLabelId label, ObjectCreationMode mode)
        : Base(label, mode)
    {
    }
    int GetClassID() const override { return kClassID; }
    void SmartReset() override
    {
        ComponentEvents().push_back(Object::ClassIDToString(kClassID) + ":SmartReset");
    }
    static Object* Produce(MemLabelId label, ObjectCreationMode mode)
    {
        return VEKTU_NEW(StandIn, label)(label, mode);
    }
};

// The base of the stand-ins that are behaviours: registration is not what they are for.
class StandInBehaviour : public Behaviour
{
public:
    using Behaviour::Behaviour;

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// A component that logs its callbacks under its label, runs its hook from inside them, and
// handles "OnApplicationPause". Registered under a class ID no class of the player uses.

class HookComponent : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(HookComponent, Vektu::Component)

public:
    HookComponent(MemLabelId label, ObjectCreationMode mode);
    ~HookComponent() override;
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void WillDestroyComponent() override;
    void Record(const std::string& event);

    std::string label;
    std::function<void(HookComponent&, const std::string& event)> hook;
};
