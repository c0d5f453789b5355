// The script manager of the game front end's tests and the native sides of
// VektuTests.GameFront.FrontProbe: the game's scripts registered for components and the console.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <iterator>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

void RegisterRuntimeScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

VEKTU_TEST_PROBE_REGISTRAR(GameFront, FrontProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(GameFront, FrontProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(GameFront, FrontProbe, RegisterRuntimeScript, RegisterRuntimeScript)
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_GameFront_FrontProbe_BeginConsole,
    Register_VektuTests_GameFront_FrontProbe_EndConsole,
    Register_VektuTests_GameFront_FrontProbe_RegisterRuntimeScript,
};
const BindingUnit kUnit = {"FrontProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gProbes(kUnit);
} // namespace
