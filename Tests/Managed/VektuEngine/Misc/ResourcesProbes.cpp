// Native side of VektuTests.Misc.ResourcesProbe: a resource table in the resource manager's slot,
// as the main data file gives the player one, and script data classes known as scripts.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ResourceTableForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

namespace
{
void RegisterRuntimeScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

VEKTU_TEST_PROBE_REGISTRAR(Misc, ResourcesProbe, UseResources, UseResourceTableForTests)
VEKTU_TEST_PROBE_REGISTRAR(Misc, ResourcesProbe, RegisterRuntimeScript, RegisterRuntimeScript)

const InternalCallRegistrar kResourcesProbesRegistrars[] = {
    Register_VektuTests_Misc_ResourcesProbe_UseResources,
    Register_VektuTests_Misc_ResourcesProbe_RegisterRuntimeScript,
};
const BindingUnit kResourcesProbeUnit = {"ResourcesProbes", kResourcesProbesRegistrars,
                                         std::size(kResourcesProbesRegistrars)};
const ManagedTestBindingUnit gResourcesProbes(kResourcesProbeUnit);
} // namespace
