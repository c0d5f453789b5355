/*
 * Runs the object model's start-up calls in a fixed order, registering the classes in the first
 * half before the second runs their initialisers.
 */
#include "Runtime/Misc/ObjectModelInitialization.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Misc/RegisterAllClasses.h"

void InitializeObjectModelClasses()
{
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Vektu::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    RegisterDefaultTagsAndLayerMasks();
}

void InitializeObjectModelHandlers()
{
    // Needs InitializeObjectModelClasses to have run.
    Object::CallInitializeClass();
    Vektu::GameObject::InitializeMessageHandlers();
}
