// Native sides of VektuTests.Parley.LoopbackServer: the realtime server in the test's process on
// a free 127.0.0.1 port, the controls the transports' tests need of it, and the pump of the
// engine's downloads that the HTTP transport's requests need.
#include "Platform/System/URLLoader.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"

#include <iterator>
#include <memory>

namespace
{
std::unique_ptr<LoopbackParleyServer> gServer;

// A new server in place of the last one; its game role's "address:port", or null.
MonoString* Start()
{
    gServer.reset();
    gServer = std::make_unique<LoopbackParleyServer>();
    if (!gServer->IsRunning())
        return nullptr;
    return MonoStringNew(gServer->GetAddress(ParleyRole::Game));
}

MonoString* HttpAddress()
{
    return gServer ? MonoStringNew(gServer->GetHttpURL()) : nullptr;
}

void PumpDownloads()
{
    platform::URLLoader::WaitForActivity(0.002);
    platform::URLLoader::Pump();
}

void Stop()
{
    gServer.reset();
}

int ConnectionCount()
{
    return gServer ? static_cast<int>(gServer->GetConnections(ParleyRole::Game).size()) : 0;
}

// Every game connection stays but sends nothing more.
void SilenceAll()
{
    if (!gServer)
        return;
    for (const ParleyConnectionInfo& connection : gServer->GetConnections(ParleyRole::Game))
        gServer->Silence(connection.id);
}

void DisconnectAll(int reason)
{
    if (!gServer)
        return;
    for (const ParleyConnectionInfo& connection : gServer->GetConnections(ParleyRole::Game))
        gServer->Disconnect(connection.id, static_cast<uint8_t>(reason));
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Parley, LoopbackServer, member, member)

VEKTU_PROBE_REGISTRAR(Start)
VEKTU_PROBE_REGISTRAR(HttpAddress)
VEKTU_PROBE_REGISTRAR(PumpDownloads)
VEKTU_PROBE_REGISTRAR(Stop)
VEKTU_PROBE_REGISTRAR(ConnectionCount)
VEKTU_PROBE_REGISTRAR(SilenceAll)
VEKTU_PROBE_REGISTRAR(DisconnectAll)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kLoopbackServerProbesRegistrars[] = {
    Register_VektuTests_Parley_LoopbackServer_Start,
    Register_VektuTests_Parley_LoopbackServer_HttpAddress,
    Register_VektuTests_Parley_LoopbackServer_PumpDownloads,
    Register_VektuTests_Parley_LoopbackServer_Stop,
    Register_VektuTests_Parley_LoopbackServer_ConnectionCount,
    Register_VektuTests_Parley_LoopbackServer_SilenceAll,
    Register_VektuTests_Parley_LoopbackServer_DisconnectAll,
};
const BindingUnit kLoopbackServerUnit = {"LoopbackServerProbes", kLoopbackServerProbesRegistrars,
                                         std::size(kLoopbackServerProbesRegistrars)};
const ManagedTestBindingUnit gLoopbackServerProbes(kLoopbackServerUnit);
} // namespace
