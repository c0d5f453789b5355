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
