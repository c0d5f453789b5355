// The script manager of the networking layer's tests and the native sides of
// VektuTests.GameParley.GameProbe: the game's scripts registered as the main data file lists
// them, the console, whether an object survives level loads, and the realtime server in the
// test's process on a free 127.0.0.1 port, messages it sends to its clients on request, and a
// resource table.
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ResourceTableForTests.h"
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

// A whole message to the game connection of that actor number (0: every master connection); the
// number of connections it went to.
int SendToClients(int actorNumber, MonoArray* message)
{
    if (!gServer)
        return 0;
    const uint8_t* data = ScriptingArrayElements<uint8_t>(message);
    const ParleyBytes bytes(data, data + mono_array_length_safe(message));
    const ParleyRole role = actorNumber == 0 ? ParleyRole::Master : ParleyRole::Game;
    int sent = 0;
    for (const ParleyConnectionInfo& connection : gServer->GetConnections(role))
    {
        if (actorNumber == 0 || connection.actorNumber == actorNumber)
            sent += gServer->SendMessage(connection.id, bytes) ? 1 : 0;
    }
    return sent;
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(GameParley, GameProbe, member, member)

VEKTU_TEST_PROBE_REGISTRAR(GameParley, GameProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(GameParley, GameProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_PROBE_REGISTRAR(RegisterRuntimeScript)
VEKTU_PROBE_REGISTRAR(SurvivesLevelLoads)
VEKTU_PROBE_REGISTRAR(StartServer)
VEKTU_PROBE_REGISTRAR(StopServer)
VEKTU_PROBE_REGISTRAR(SendToClients)
VEKTU_TEST_PROBE_REGISTRAR(GameParley, GameProbe, UseResources, UseResourceTableForTests)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_GameParley_GameProbe_BeginConsole,
    Register_VektuTests_GameParley_GameProbe_EndConsole,
    Register_VektuTests_GameParley_GameProbe_RegisterRuntimeScript,
    Register_VektuTests_GameParley_GameProbe_SurvivesLevelLoads,
    Register_VektuTests_GameParley_GameProbe_StartServer,
    Register_VektuTests_GameParley_GameProbe_StopServer,
    Register_VektuTests_GameParley_GameProbe_SendToClients,
    Register_VektuTests_GameParley_GameProbe_UseResources,
};
const BindingUnit kGameProbeUnit = {"GameProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gGameProbes(kGameProbeUnit);
} // namespace
