// Native side of VektuTests.Misc.ResourcesProbe: a resource table in the resource manager's slot,
// as the main data file gives the player one, and script data classes known as scripts.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <algorithm>

namespace
{
// The table lists each object under the path beside it, in this order within a path; null
// arrays take the table away.
void UseResources(MonoArray* paths, MonoArray* objects)
{
    if (Object* old = GetManagerPtrFromContext(ManagerContext::kResourceManager))
    {
        SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
        DestroySingleObject(old);
    }
    if (paths == nullptr || objects == nullptr)
        return;
    ResourceManager* resources = static_cast<ResourceManager*>(
        Object::Produce(ClassID(ResourceManager), 0, kMemBaseObject, kCreateOnMainThread));
    MonoString** pathElements = ScriptingArrayElements<MonoString*>(paths);
    MonoObject** objectElements = ScriptingArrayElements<MonoObject*>(objects);
    const size_t count = std::min(mono_array_length_safe(paths), mono_array_length_safe(objects));
    for (size_t i = 0; i < count; ++i)
        resources->m_Container.emplace(ScriptingStringToCpp(pathElements[i]),
                                       Reference<Object>(objectElements[i]).GetPtr());
    SetManagerPtrInContext(ManagerContext::kResourceManager, resources);
}

void RegisterRuntimeScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

VEKTU_TEST_PROBE_REGISTRAR(Misc, ResourcesProbe, UseResources, UseResources)
VEKTU_TEST_PROBE_REGISTRAR(Misc, ResourcesProbe, RegisterRuntimeScript, RegisterRuntimeScript)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Misc_ResourcesProbe_UseResources,
    Register_VektuTests_Misc_ResourcesProbe_RegisterRuntimeScript,
};
const BindingUnit kResourcesProbeUnit = {"ResourcesProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gResourcesProbes(kResourcesProbeUnit);
} // namespace
