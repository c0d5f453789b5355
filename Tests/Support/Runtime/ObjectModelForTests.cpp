#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Misc/RegisterAllClasses.h"

namespace
{
bool gInitialized = false;
int gFirstRunTimeInstanceID = 0;
} // namespace

void InitializeObjectModelForTests()
{
    if (gInitialized)
        return;
    gInitialized = true;
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Vektu::GameObject::InitializeMessageIdentifiers();
    RegisterDefaultTagsAndLayerMasks();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Vektu::GameObject::InitializeMessageHandlers();

    Object* probe =
        Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread);
    gFirstRunTimeInstanceID = probe->GetInstanceID();
    DestroySingleObject(probe);

    Object* notifications =
        Object::Produce(ClassID(NotificationManager), 0, kMemBaseObject, kCreateOnMainThread);
    SetManagerPtrInContext(ManagerContext::kNotificationManager, notifications);
}

int GetFirstRunTimeInstanceIDForTests()
{
    return gFirstRunTimeInstanceID;
}
