/*
 * Gives each physics test its manager and takes down what the test made. The Make helpers share
 * one order: produce, reset, configure, wake. TearDown finds objects by type, so a test need not
 * keep track of the extra materials and managers it makes.
 */
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"

void PhysicsTest::SetUp()
{
    manager = MakeManager(true);
}

void PhysicsTest::TearDown()
{
    // Materials go first, while the managers are still there.
    std::vector<Object*> materials;
    Object::FindObjectsOfType(ClassID(PhysicMaterial), &materials, false);
    for (Object* material : materials)
        DestroySingleObject(material);
    std::vector<Object*> managers;
    Object::FindObjectsOfType(ClassID(PhysicsManager), &managers, false);
    for (Object* made : managers)
        DestroySingleObject(made);
}

PhysicsManager* PhysicsTest::MakeManager(bool inSlot)
{
    PhysicsManager* made = static_cast<PhysicsManager*>(
        Object::Produce(ClassID(PhysicsManager), 0, kMemBaseObject, kCreateOnMainThread));
    made->Reset();
    // The slot is filled before waking, so code that runs in AwakeFromLoad can already look this
    // manager up.
    if (inSlot)
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, made);
    made->AwakeFromLoad(kDefaultAwakeFromLoad);
    return made;
}

PhysicMaterial* PhysicsTest::MakeMaterial(const char* name)
{
    PhysicMaterial* material = static_cast<PhysicMaterial*>(
        Object::Produce(ClassID(PhysicMaterial), 0, kMemBaseObject, kCreateOnMainThread));
    material->Reset();
    material->SetName(name);
    material->AwakeFromLoad(kDefaultAwakeFromLoad);
    return material;
}

const physicskit::Material& PhysicsTest::KitDefaultMaterial() const
{
    return *GetDynamicsScene()->GetMaterialFromIndex(0);
}
