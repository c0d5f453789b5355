// The script manager of the networking layer's tests and the native sides of
// VektuTests.GameParley.GameProbe: the game's scripts registered as the main data file lists
// them, the console, whether an object survives level loads, and the realtime server in the
// test's process on a free 127.0.0.1 port.
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"

#include <iterator>
#include <memory>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

std::unique_ptr<LoopbackParleyServer> gServer;

void RegisterRuntimeScript(MonoReflectionType* type)
{
    RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

MonoBoolean SurvivesLevelLoads(MonoObject* target)
{
    return gLoadLevel.GetDontDestroyOnLoadSet().count(GetScriptingObjectInstanceID(target)) != 0;
}

// A new server in place of the last one; its master role's port, or 0.
int StartServer()
{
    gServer.reset();
    gServer = std::make_unique<LoopbackParleyServer>();
    return gServer->IsRunning() ? gServer->GetPort(ParleyRole::Master) : 0;
}

void StopServer()
{
    gServer.reset();
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(GameParley, GameProbe, member, member)

VEKTU_TEST_PROBE_REGISTRAR(GameParley, GameProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(GameParley, GameProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_PROBE_REGISTRAR(RegisterRuntimeScript)
VEKTU_PROBE_REGISTRAR(SurvivesLevelLoads)
VEKTU_PROBE_REGISTRAR(StartServer)
VEKTU_PROBE_REGISTRAR(StopServer)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_GameParley_GameProbe_BeginConsole,
    Register_VektuTests_GameParley_GameProbe_EndConsole,
    Register_VektuTests_GameParley_GameProbe_RegisterRuntimeScript,
    Register_VektuTests_GameParley_GameProbe_SurvivesLevelLoads,
    Register_VektuTests_GameParley_GameProbe_StartServer,
    Register_VektuTests_GameParley_GameProbe_StopServer,
};
const BindingUnit kGameProbeUnit = {"GameProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gGameProbes(kGameProbeUnit);
} // namespace
