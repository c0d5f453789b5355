/*
 * Produces a physics manager from code and wakes it the way a loaded one is woken, doing nothing
 * if the slot is already filled.
 */
#include "Tests/Support/Runtime/PhysicsForTests.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"

void UsePhysicsManagerForTests()
{
    if (GetPhysicsManagerPtr() != nullptr)
        return;
    PhysicsManager* manager = static_cast<PhysicsManager*>(
        Object::Produce(ClassID(PhysicsManager), 0, kMemBaseObject, kCreateOnMainThread));
    manager->Reset();
    // The slot is filled before the wake-up, so a lookup of the manager made during it finds this
    // one.
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
}
