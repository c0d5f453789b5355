// The internal calls of NetworkProbe.cs: a network manager and a master server interface of the
// scripts in their slots for one test, a second manager as a loopback server outside the slot, a
// loopback master server, views of the first manager's buffer of remote calls and view ID
// allocator, and captures of the engine console.
#include "Platform/NetKit/NetClock.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Managed/Runtime/Network/NetworkTestFixtures.h"
#include "Tests/Support/Core/SilenceableRelay.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tools/NetServices/MasterServerService.h"

#include <iterator>
#include <memory>
#include <string>

namespace
{
NetworkManager* gScripts = nullptr;
NetworkManager* gServer = nullptr;
MasterServerInterface* gMaster = nullptr;
std::unique_ptr<MasterServerService> gMasterServer;
std::unique_ptr<SilenceableRelay> gRelay;

void Begin()
{
    gScripts = CreateObjectFromCode<NetworkManager>();
    MakeNetworkManagerCurrent(gScripts);
    gMaster = CreateObjectFromCode<MasterServerInterface>();
    SetManagerPtrInContext(ManagerContext::kMasterServerInterface, gMaster);
}

void End()
{
    SetManagerPtrInContext(ManagerContext::kMasterServerInterface, nullptr);
    DestroySingleObject(gMaster);
    gMaster = nullptr;
    gMasterServer.reset();
    gRelay.reset();
    MakeNetworkManagerCurrent(nullptr);
    if (gServer != nullptr)
        DestroySingleObject(gServer);
    DestroySingleObject(gScripts);
    gServer = nullptr;
    gScripts = nullptr;
}

// A server of eight players on a free port, with the password.
int32_t StartServer(MonoString* password)
{
    gServer = CreateObjectFromCode<NetworkManager>();
    MakeNetworkManagerCurrent(gServer);
    gServer->SetIncomingPassword(ScriptingStringToCpp(password));
    const int result = gServer->InitializeServer(8, 0, false);
    MakeNetworkManagerCurrent(gScripts);
    return result == 0 ? gServer->GetPort() : -1;
}

// Frames of both managers for the milliseconds, each the current one while it runs.
void Pump(int32_t milliseconds)
{
    const uint64_t end = NetKit::GetTime() + static_cast<uint64_t>(milliseconds);
    do
    {
        if (gServer != nullptr)
        {
            MakeNetworkManagerCurrent(gServer);
            gServer->NetworkUpdate();
        }
        MakeNetworkManagerCurrent(gScripts);
        gScripts->NetworkUpdate();
        gMaster->NetworkUpdate();
        NetKit::Sleep(1);
    } while (NetKit::GetTime() < end);
}

// A loopback master server that the interface uses; its port.
int32_t StartMasterServer()
{
    gMasterServer = std::make_unique<MasterServerService>(MasterServerService::Options());
    if (!gMasterServer->Start())
        return -1;
    gMaster->SetMasterServerID(NetKit::SystemAddress(0x0100007FU, gMasterServer->Port()));
    return gMasterServer->Port();
}

// A relay to the server that can go quiet; its port.
int32_t StartRelay()
{
    gRelay = std::make_unique<SilenceableRelay>(static_cast<uint16_t>(gServer->GetPort()));
    return gRelay->Port();
}

void SilenceRelay()
{
    gRelay->Silence();
}

int32_t ServerConnections()
{
    return gServer != nullptr ? gServer->GetConnectionCount() : 0;
}

void BufferRPC(int32_t sender, int32_t viewID, int32_t group)
{
    NetworkViewID id;
    id.SetAllocatedID(static_cast<uint32_t>(viewID));
    NetKit::BitStream parameters;
    gScripts->AddRPC("Buffered", sender, viewID != 0 ? id : NetworkViewID(),
                     static_cast<uint32_t>(group), parameters);
}

// "sender/view/group" of each buffered call, in order, separated by spaces.
MonoString* BufferedRPCs()
{
    std::string text;
    for (const RPCMsg& call : gScripts->GetRPCBuffer())
        text += (text.empty() ? "" : " ") + std::to_string(call.sender) + "/" +
                std::to_string(call.viewID.GetID()) + "/" + std::to_string(call.group);
    return CreateScriptingString(text);
}

int32_t AllocatorMinimum()
{
    return gScripts->GetViewIDAllocator().GetMinimumViewIDs();
}

VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, Begin, Begin)
VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, End, End)
VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, StartServer, StartServer)
VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, Pump, Pump)
VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, StartMasterServer, StartMasterServer)
VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, StartRelay, StartRelay)
VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, SilenceRelay, SilenceRelay)
VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, ServerConnections, ServerConnections)
VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, BufferRPC, BufferRPC)
VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, BufferedRPCs, BufferedRPCs)
VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, AllocatorMinimum, AllocatorMinimum)
VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Network, NetworkProbe, EndConsole, EndManagedConsoleCapture)
const InternalCallRegistrar kNetworkProbesRegistrars[] = {
    Register_VektuTests_Network_NetworkProbe_Begin,
    Register_VektuTests_Network_NetworkProbe_End,
    Register_VektuTests_Network_NetworkProbe_StartServer,
    Register_VektuTests_Network_NetworkProbe_Pump,
    Register_VektuTests_Network_NetworkProbe_StartMasterServer,
    Register_VektuTests_Network_NetworkProbe_StartRelay,
    Register_VektuTests_Network_NetworkProbe_SilenceRelay,
    Register_VektuTests_Network_NetworkProbe_ServerConnections,
    Register_VektuTests_Network_NetworkProbe_BufferRPC,
    Register_VektuTests_Network_NetworkProbe_BufferedRPCs,
    Register_VektuTests_Network_NetworkProbe_AllocatorMinimum,
    Register_VektuTests_Network_NetworkProbe_BeginConsole,
    Register_VektuTests_Network_NetworkProbe_EndConsole,
};
const BindingUnit kNetworkProbesUnit = {"NetworkProbes", kNetworkProbesRegistrars,
                                        std::size(kNetworkProbesRegistrars)};
const ManagedTestBindingUnit gNetworkProbes(kNetworkProbesUnit);
} // namespace
