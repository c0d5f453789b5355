#include "Runtime/Mono/MonoBehaviour.h"

void ReleaseMonoInstancesOfAllScriptComponents() {}

void ReleaseScriptComponentsOfScript(MonoScript&) {}

MonoClass* GetScriptComponentClass(Object&)
{
    return nullptr;
}

MonoScript* GetScriptComponentScript(Object&)
{
    return nullptr;
}

void SetScriptComponentScript(Object&, MonoScript*, MonoObject*) {}

bool IsScriptComponentBeingDestroyed(Object&)
{
    return false;
}

void RebuildScriptComponentInstance(Object&) {}

bool WillUnloadScriptableObject(Object&)
{
    return true;
}
