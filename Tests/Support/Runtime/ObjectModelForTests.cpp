/*
 * Brings up the object model once per process with a small set of managers, unloads stored objects
 * between uses, and supplies the registration of one extra component class. The order of the setup
 * matters: classes and handlers come first because objects are produced from them, then a
 * throwaway object reveals the first run-time instance ID, and the managers follow.
 */
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <utility>
#include <vector>

namespace
{
bool gInitialized = false;
int gFirstRunTimeInstanceID = 0;
} // namespace

void InitializeObjectModelForTests()
{
    if (gInitialized)
        return;
    // Set before the work begins, so a nested call returns at once.
    gInitialized = true;
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();

    // Must precede the managers, which take instance IDs of their own and would shift the figure.
    Object* probe =
        Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread);
    gFirstRunTimeInstanceID = probe->GetInstanceID();
    DestroySingleObject(probe);

    const std::pair<int, int> managers[] = {
        {ManagerContext::kNotificationManager, ClassID(NotificationManager)},
        {ManagerContext::kRenderManager, ClassID(RenderManager)},
        {ManagerContext::kTimeManager, ClassID(TimeManager)},
        {ManagerContext::kDelayedCallManager, ClassID(DelayedCallManager)},
    };
    for (const std::pair<int, int>& manager : managers)
        SetManagerPtrInContext(
            manager.first, Object::Produce(manager.second, 0, kMemBaseObject, kCreateOnMainThread));
}

int GetFirstRunTimeInstanceIDForTests()
{
    return gFirstRunTimeInstanceID;
}

// Unloading an object can load one it refers to again (a script behaviour its script, when the
// script went first), so the passes go on until none is left.
void UnloadStoredObjectsForTests()
{
    // A bound for objects that keep loading each other; after the eighth pass the function returns
    // even if some are left.
    const int kMaximumPasses = 8;
    for (int pass = 0; pass < kMaximumPasses; ++pass)
    {
        // Gathered before anything is unloaded, as unloading changes the set of objects; each ID
        // becomes a pointer only at its turn.
        std::vector<int> ids;
        Object::FindAllDerivedObjects(ClassID(Object), &ids, false);
        bool unloaded = false;
        // Objects with an ID of zero or below are left alone and do not count towards another
        // pass.
        for (int id : ids)
            if (id > 0)
            {
                UnloadObject(Object::IDToPointer(id));
                unloaded = true;
            }
        if (!unloaded)
            return;
    }
}

namespace
{
void RegisterComponentWithoutCode()
{
    Object::RegisterClass(ClassID_ComponentWithoutCodeForTests, ClassID(Component),
                          "ComponentWithoutCodeForTests", int(sizeof(Vektu::Component)), nullptr,
                          false);
}
} // namespace

// Hands in a callback instead of registering the class on the spot. The constant result lets the
// call serve as a variable's initializer.
bool EnterComponentWithoutCodeForTests()
{
    RegisterInitializeClassCallback(ClassID_ComponentWithoutCodeForTests,
                                    &RegisterComponentWithoutCode, nullptr, nullptr);
    return true;
}
