// Native side of VektuEngine.NetworkPlayer: the local peer's addresses and those of the connected
// players by index, from the network manager.
#include "Runtime/ExportGenerated/Network/NetworkManagerForScripts.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The index comes from the manager's GetPlayerID, and -1 stands for no manager.
int32_t NetworkPlayer_CUSTOM_Internal_GetPlayerIndex()
{
    // The fallback is spelled out because a plain 0 could be taken for a player's index, while -1
    // cannot.
    return WithNetworkOr(-1, [](NetworkManager& network) { return network.GetPlayerID(); });
}

// The index goes to the manager as the script gave it; no range is checked on this side.
MonoString* NetworkPlayer_CUSTOM_Internal_GetIPAddress(int32_t index)
{
    // The script string is made outside the manager call, so script gets a string built from the
    // neutral value even when there is no manager.
    return CreateScriptingString(
        WithNetwork([&](NetworkManager& network) { return network.GetIPAddress(index); }));
}

int32_t NetworkPlayer_CUSTOM_Internal_GetPort(int32_t index)
{
    return WithNetwork([&](NetworkManager& network) { return network.GetPort(index); });
}

// Same path as the address by index: the manager answers first, then its answer becomes a script
// string.
MonoString* NetworkPlayer_CUSTOM_Internal_GetGUID(int32_t index)
{
    return CreateScriptingString(
        WithNetwork([&](NetworkManager& network) { return network.GetGUID(index); }));
}

// Calls the free GetLocalIP and not the manager, so unlike its neighbours it neither needs a
// manager nor reports one missing.
MonoString* NetworkPlayer_CUSTOM_Internal_GetLocalIP()
{
    return CreateScriptingString(GetLocalIP());
}

int32_t NetworkPlayer_CUSTOM_Internal_GetLocalPort()
{
    // GetPort without an argument is the local peer's overload; the one taking an index serves
    // Internal_GetPort.
    return WithNetwork([&](NetworkManager& network) { return network.GetPort(); });
}

MonoString* NetworkPlayer_CUSTOM_Internal_GetLocalGUID()
{
    // Again the overload without an index, which picks the local peer and not a connected player.
    return CreateScriptingString(
        WithNetwork([&](NetworkManager& network) { return network.GetGUID(); }));
}

MonoString* NetworkPlayer_CUSTOM_Internal_GetExternalIP()
{
    return CreateScriptingString(
        WithNetwork([&](NetworkManager& network) { return network.GetExternalIP(); }));
}

int32_t NetworkPlayer_CUSTOM_Internal_GetExternalPort()
{
    return WithNetwork([&](NetworkManager& network) { return network.GetExternalPort(); });
}

// Each line here defines one Register_VektuEngine_ function, and the table below collects them. A
// new call needs both a registrar line and a table entry.
VEKTU_ENGINE_REGISTRAR(NetworkPlayer, Internal_GetPlayerIndex,
                       NetworkPlayer_CUSTOM_Internal_GetPlayerIndex)
VEKTU_ENGINE_REGISTRAR(NetworkPlayer, Internal_GetIPAddress,
                       NetworkPlayer_CUSTOM_Internal_GetIPAddress)
VEKTU_ENGINE_REGISTRAR(NetworkPlayer, Internal_GetPort, NetworkPlayer_CUSTOM_Internal_GetPort)
VEKTU_ENGINE_REGISTRAR(NetworkPlayer, Internal_GetGUID, NetworkPlayer_CUSTOM_Internal_GetGUID)
VEKTU_ENGINE_REGISTRAR(NetworkPlayer, Internal_GetLocalIP, NetworkPlayer_CUSTOM_Internal_GetLocalIP)
VEKTU_ENGINE_REGISTRAR(NetworkPlayer, Internal_GetLocalPort,
                       NetworkPlayer_CUSTOM_Internal_GetLocalPort)
VEKTU_ENGINE_REGISTRAR(NetworkPlayer, Internal_GetLocalGUID,
                       NetworkPlayer_CUSTOM_Internal_GetLocalGUID)
VEKTU_ENGINE_REGISTRAR(NetworkPlayer, Internal_GetExternalIP,
                       NetworkPlayer_CUSTOM_Internal_GetExternalIP)
VEKTU_ENGINE_REGISTRAR(NetworkPlayer, Internal_GetExternalPort,
                       NetworkPlayer_CUSTOM_Internal_GetExternalPort)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_NetworkPlayer_Internal_GetPlayerIndex,
    Register_VektuEngine_NetworkPlayer_Internal_GetIPAddress,
    Register_VektuEngine_NetworkPlayer_Internal_GetPort,
    Register_VektuEngine_NetworkPlayer_Internal_GetGUID,
    Register_VektuEngine_NetworkPlayer_Internal_GetLocalIP,
    Register_VektuEngine_NetworkPlayer_Internal_GetLocalPort,
    Register_VektuEngine_NetworkPlayer_Internal_GetLocalGUID,
    Register_VektuEngine_NetworkPlayer_Internal_GetExternalIP,
    Register_VektuEngine_NetworkPlayer_Internal_GetExternalPort,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands the table to the registry from outside the unit's local namespace.
VEKTU_BINDING_UNIT(kRegistrars);
