// Native side of VektuEngine.Network: each call converts its arguments and calls one of the
// network manager's operations, or reports and answers a neutral value without the manager.
// Booleans arrive as the runtime's 8-bit values.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/Network/NetworkManagerForScripts.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <iterator>
#include <string>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// What starting a server or a connection answers without the manager: the start failed.
constexpr int32_t kStartFailed = -2;
// What the connection test answers without the manager: the test failed.
constexpr int32_t kTestError = -2;

// A text that does not parse, or a host that does not resolve, leaves the address as it was.
void ParseInto(NetKit::SystemAddress& address, MonoString* text)
{
    // The result of the parse is not passed on, so the setters below store the address in either
    // case; after a failed parse they store the one they have just read.
    address.SetBinaryAddress(ScriptingStringToCpp(text).c_str());
}

int32_t Network_CUSTOM_InitializeServer(int32_t connections, int32_t listenPort, MonoBoolean useNat)
{
    // WithNetworkOr answers the given code when there is no manager, where WithNetwork would give
    // the neutral value. A script thus sees a failed start as -2.
    return WithNetworkOr(kStartFailed,
                         [&](NetworkManager& network) {
                             // The runtime's 8-bit boolean becomes a bool here; every nonzero byte
                             // counts as true.
                             return network.InitializeServer(connections, listenPort, useNat != 0);
                         });
}

int32_t Network_CUSTOM_Internal_InitializeServerDeprecated(int32_t connections, int32_t listenPort)
{
    // The same start as Network_CUSTOM_InitializeServer with NAT fixed to false, because this
    // managed signature has no argument for it.
    return WithNetworkOr(kStartFailed, [&](NetworkManager& network)
                         { return network.InitializeServer(connections, listenPort, false); });
}

void Network_CUSTOM_InitializeSecurity()
{
    WithNetwork([&](NetworkManager& network) { network.InitializeSecurity(); });
}

int32_t Network_CUSTOM_Internal_ConnectToSingleIP(MonoString* address, int32_t remotePort,
                                                  int32_t localPort, MonoString* password)
{
    return WithNetworkOr(kStartFailed,
                         [&](NetworkManager& network)
                         {
                             // The texts are converted inside the lambda, so only when there is a
                             // manager. The lambda holds the arguments by reference, which works
                             // because it has finished before this function returns its result.
                             return network.Connect(ScriptingStringToCpp(address), remotePort,
                                                    localPort, ScriptingStringToCpp(password));
                         });
}

// A null array is an empty list, a null element an empty address.
int32_t Network_CUSTOM_Internal_ConnectToIPs(MonoArray* addresses, int32_t remotePort,
                                             int32_t localPort, MonoString* password)
{
    // The list is built before the manager is looked up, so the addresses are converted even when
    // the connection cannot start.
    std::vector<std::string> list;
    // A null array must not reach mono_array_length, which reads the length from the object; it
    // counts as length 0 instead.
    const size_t count = addresses != nullptr ? mono_array_length(addresses) : 0;
    // Order, duplicates and empty entries are kept, so three managed elements give three native
    // ones.
    for (size_t i = 0; i < count; ++i)
        list.push_back(ScriptingStringToCpp(mono_array_get(addresses, MonoString*, i)));
    // The vector selects the overload of Connect that takes several addresses; the single address
    // above goes to another one.
    return WithNetworkOr(
        kStartFailed, [&](NetworkManager& network)
        { return network.Connect(list, remotePort, localPort, ScriptingStringToCpp(password)); });
}

int32_t Network_CUSTOM_Internal_ConnectToGuid(MonoString* guid, MonoString* password)
{
    // The text is parsed into the native identifier first, and its type then selects the overload
    // of Connect for a GUID.
    NetKit::PeerGUID target;
    target.FromString(ScriptingStringToCpp(guid).c_str());
    // The managed call supplies no port, so the port argument is fixed at 0.
    return WithNetworkOr(kStartFailed, [&](NetworkManager& network)
                         { return network.Connect(target, 0, ScriptingStringToCpp(password)); });
}

void Network_CUSTOM_Disconnect(int32_t timeout)
{
    // Scripts choose only the timeout; the second argument is true for every disconnect that comes
    // through here.
    WithNetwork([&](NetworkManager& network) { network.Disconnect(timeout, true); });
}

void Network_CUSTOM_CloseConnection(int32_t target, MonoBoolean sendDisconnectionNotification)
{
    // The target is passed on unchanged; whether the other side is notified follows the script's
    // flag, with every nonzero byte as true.
    WithNetwork([&](NetworkManager& network)
                { network.CloseConnection(target, sendDisconnectionNotification != 0); });
}

MonoArray* Network_Get_Custom_PropConnections()
{
    // Looked up outside the lambda because the empty array at the end needs it too, and that one
    // is made without a manager.
    MonoClass* playerClass = GetMonoManager().GetCommonClasses().networkPlayer;
    MonoArray* players = WithNetwork(
        [playerClass](NetworkManager& network)
        {
            // The count fixes the size of the array, and GetConnections then writes straight into
            // it. Nothing may change the connections between the two calls, or the IDs would no
            // longer fit the array.
            const int count = network.GetConnectionCount();
            // The elements are filled as plain 32-bit integers, so the managed player type must be
            // a value type of exactly that size: three players take 12 bytes. A further field in
            // the managed struct would break this layout.
            MonoArray* players =
                mono_array_new(mono_domain_get(), playerClass, static_cast<size_t>(count));
            // An empty array has no first element to point at, so it is returned as it is.
            if (count > 0)
                network.GetConnections(
                    reinterpret_cast<int*>(mono_array_addr_with_size(players, sizeof(int32_t), 0)));
            return players;
        });
    // Without the manager, no players.
    return players != nullptr ? players : mono_array_new(mono_domain_get(), playerClass, 0);
}

int32_t Network_CUSTOM_Internal_GetPlayer()
{
    // Answers -1 without a manager, so that a script does not take the neutral value for a real
    // player's ID.
    return WithNetworkOr(-1, [&](NetworkManager& network) { return network.GetPlayerID(); });
}

MonoBoolean Network_Get_Custom_PropIsClient()
{
    // The conditional turns the bool into the runtime's 8-bit value. The neutral answer takes the
    // same route, so a missing manager needs no branch.
    return WithNetwork([&](NetworkManager& network) { return network.IsClient(); }) ? 1 : 0;
}

MonoBoolean Network_Get_Custom_PropIsServer()
{
    return WithNetwork([&](NetworkManager& network) { return network.IsServer(); }) ? 1 : 0;
}

int32_t Network_Get_Custom_PropPeerType()
{
    // The manager's peer type reaches the script as a plain integer, so the managed enumeration
    // has to use the same numbers.
    return WithNetwork([&](NetworkManager& network) { return network.GetPeerType(); });
}

int32_t Network_CUSTOM_GetLastPing(int32_t player)
{
    // Without a manager the answer is -1 and not a ping of some length; the average below follows
    // the same rule.
    return WithNetworkOr(-1, [&](NetworkManager& network) { return network.GetLastPing(player); });
}

int32_t Network_CUSTOM_GetAveragePing(int32_t player)
{
    return WithNetworkOr(-1,
                         [&](NetworkManager& network) { return network.GetAveragePing(player); });
}

// The time goes back through the pointer and not as a return value. The variable is written
// without a manager as well, then with the neutral value, so the caller never sees an old one.
void Network_CUSTOM_Internal_GetTime(double* time)
{
    *time = WithNetwork([&](NetworkManager& network) { return network.GetTime(); });
}

MonoBoolean Network_CUSTOM_HavePublicAddress()
{
    // Asks the free function directly. This binding does not look up the manager, so it has no
    // fallback value.
    return CheckForPublicAddress() ? 1 : 0;
}

int32_t Network_CUSTOM_TestConnection(MonoBoolean forceTest)
{
    // The first argument is the whole difference from Network_CUSTOM_TestConnectionNAT, which
    // passes true. The script's flag goes into the second one.
    return WithNetworkOr(kTestError, [&](NetworkManager& network)
                         { return network.TestConnection(false, forceTest != 0); });
}

int32_t Network_CUSTOM_TestConnectionNAT(MonoBoolean forceTest)
{
    // Shares the manager's operation and the fallback of -2 with the plain test above, so a change
    // to either probably belongs in both.
    return WithNetworkOr(kTestError, [&](NetworkManager& network)
                         { return network.TestConnection(true, forceTest != 0); });
}

void Network_CUSTOM_SetLevelPrefix(int32_t prefix)
{
    // The prefix is passed on as it comes; this layer does no range check.
    WithNetwork([&](NetworkManager& network) { network.SetLevelPrefix(prefix); });
}

MonoBoolean Network_Get_Custom_PropIsMessageQueueRunning()
{
    // The state is read from the manager each time and no copy is kept here, so a change made by
    // native code is visible to the script at once.
    return WithNetwork([&](NetworkManager& network) { return network.GetMessageQueueRunning(); })
               ? 1
               : 0;
}

void Network_Set_Custom_PropIsMessageQueueRunning(MonoBoolean running)
{
    WithNetwork([&](NetworkManager& network) { network.SetMessageQueueRunning(running != 0); });
}

float Network_Get_Custom_PropSendRate()
{
    return WithNetwork([&](NetworkManager& network) { return network.GetSendRate(); });
}

void Network_Set_Custom_PropSendRate(float rate)
{
    // The rate is handed over unchanged, so any limit on it is up to the manager; a script that
    // needs the value in force should read it back.
    WithNetwork([&](NetworkManager& network) { network.SetSendRate(rate); });
}

int32_t Network_Get_Custom_PropMinimumAllocatableViewIDs()
{
    return WithNetwork([&](NetworkManager& network)
                       { return network.GetMinimumAllocatableViewIDs(); });
}

void Network_Set_Custom_PropMinimumAllocatableViewIDs(int32_t count)
{
    // The count is passed on without a check for negative numbers.
    WithNetwork([&](NetworkManager& network) { network.SetMinimumAllocatableViewIDs(count); });
}

int32_t Network_Get_Custom_PropMaxConnections()
{
    return WithNetwork([&](NetworkManager& network) { return network.GetMaxConnections(); });
}

void Network_Set_Custom_PropMaxConnections(int32_t count)
{
    // As with the count above, the signed value arrives at the manager exactly as the script gave
    // it.
    WithNetwork([&](NetworkManager& network) { network.SetMaxConnections(count); });
}

int32_t Network_Get_Custom_PropLogLevel()
{
    // What scripts call the log level is the manager's debug level; the getter and the setter use
    // the same native value.
    return WithNetwork([&](NetworkManager& network) { return network.GetDebugLevel(); });
}

void Network_Set_Custom_PropLogLevel(int32_t level)
{
    WithNetwork([&](NetworkManager& network) { network.SetDebugLevel(level); });
}

MonoString* Network_Get_Custom_PropIncomingPassword()
{
    // The native text is copied into a new managed string on each read, so the script holds a
    // snapshot that does not follow later changes.
    return CreateScriptingString(
        WithNetwork([&](NetworkManager& network) { return network.GetIncomingPassword(); }));
}

void Network_Set_Custom_PropIncomingPassword(MonoString* password)
{
    // The password is converted inside the lambda, so without a manager no native copy of it is
    // made.
    WithNetwork([&](NetworkManager& network)
                { network.SetIncomingPassword(ScriptingStringToCpp(password)); });
}

// The view ID is a struct and goes back through the caller's pointer. It is overwritten without a
// manager too, then with a neutral ID, so the pointer must be valid in both cases.
void Network_CUSTOM_Internal_AllocateViewID(NetworkViewID* viewID)
{
    *viewID = WithNetwork([&](NetworkManager& network) { return network.AllocateViewID(); });
}

MonoObject* Network_CUSTOM_INTERNAL_CALL_Instantiate(MonoObject* prefab, const Vector3f* position,
                                                     const Quaternionf* rotation, int32_t group)
{
    // The prefab is resolved to its native object before the manager is looked up, so this step
    // runs even when there is no manager to create the copy.
    Object& source = Reference<Object>(prefab).GetReference();
    // The conversion to a managed object also receives the neutral answer, so it has to cope with
    // there being no new object.
    return ObjectToScriptingObjectImpl(WithNetwork(
        [&](NetworkManager& network) {
            // Position and rotation arrive by address and are read only here. The group becomes
            // unsigned with its bits kept, so -1 turns into 4294967295.
            return network.Instantiate(source, *position, *rotation, static_cast<uint32_t>(group));
        }));
}

void Network_CUSTOM_INTERNAL_CALL_Destroy(const NetworkViewID* viewID)
{
    // The call goes to the manager's delayed form of destruction, so code after it should not
    // count on the object being gone already.
    WithNetwork([&](NetworkManager& network) { network.DestroyDelayed(*viewID); });
}

void Network_CUSTOM_DestroyPlayerObjects(int32_t player)
{
    // The player is named by the same integer ID that Network_Get_Custom_PropConnections hands
    // out.
    WithNetwork([&](NetworkManager& network) { network.DestroyPlayerObjects(player); });
}

void Network_CUSTOM_INTERNAL_CALL_Internal_RemoveRPCs(int32_t player, const NetworkViewID* viewID,
                                                      uint32_t channelMask)
{
    // The three filters are passed on together: the player by value, the view ID read through its
    // address, and the mask as an unsigned word, so that its top bit is not taken for a sign.
    WithNetwork([&](NetworkManager& network) { network.RemoveRPCs(player, *viewID, channelMask); });
}

void Network_CUSTOM_SetReceivingEnabled(int32_t player, int32_t group, MonoBoolean enabled)
{
    // Player and group are both plain integers, so the compiler does not notice if they are
    // swapped; the player comes first.
    WithNetwork([&](NetworkManager& network)
                { network.SetReceivingGroupEnabled(player, group, enabled != 0); });
}

void Network_CUSTOM_Internal_SetSendingGlobal(int32_t group, MonoBoolean enabled)
{
    // Without a player the overload for the group as a whole is chosen. Adding or dropping an
    // argument here silently selects the other one.
    WithNetwork([&](NetworkManager& network)
                { network.SetSendingGroupEnabled(group, enabled != 0); });
}

void Network_CUSTOM_Internal_SetSendingSpecific(int32_t player, int32_t group, MonoBoolean enabled)
{
    // The extra first argument selects the overload for a single player, in contrast to the global
    // call above.
    WithNetwork([&](NetworkManager& network)
                { network.SetSendingGroupEnabled(player, group, enabled != 0); });
}

MonoBoolean Network_Get_Custom_PropUseNat()
{
    return WithNetwork([&](NetworkManager& network) { return network.GetUseNat(); }) ? 1 : 0;
}

void Network_Set_Custom_PropUseNat(MonoBoolean useNat)
{
    // Sets the manager's own NAT flag. It is separate from the useNat argument of
    // Network_CUSTOM_InitializeServer, which is passed straight to the start of the server.
    WithNetwork([&](NetworkManager& network) { network.SetUseNat(useNat != 0); });
}

MonoString* Network_Get_Custom_PropNatFacilitatorIP()
{
    // Both facilitator getters ask for the address with true, while the setters start from the one
    // given for false. ToString also gets true here, unlike in the tester and proxy getters, so
    // these lines are not interchangeable.
    return CreateScriptingString(
        WithNetwork([](NetworkManager& network)
                    { return network.GetFacilitatorAddress(true).ToString(true); }));
}

void Network_Set_Custom_PropNatFacilitatorIP(MonoString* text)
{
    WithNetwork(
        [text](NetworkManager& network)
        {
            // The setters work on a copy of the whole address, so the text is applied on top of
            // what is already set.
            NetKit::SystemAddress address = network.GetFacilitatorAddress(false);
            ParseInto(address, text);
            // Runs after a failed parse as well and then stores the address just read with false.
            network.SetFacilitatorAddress(address);
        });
}

int32_t Network_Get_Custom_PropNatFacilitatorPort()
{
    // Reads the port from the same form of the address as the getter for the IP, so the two
    // answers belong together.
    return WithNetwork([](NetworkManager& network)
                       { return network.GetFacilitatorAddress(true).port; });
}

void Network_Set_Custom_PropNatFacilitatorPort(int32_t port)
{
    WithNetwork(
        [port](NetworkManager& network)
        {
            // The port is changed within the full address; starting from an empty one would lose
            // the host.
            NetKit::SystemAddress address = network.GetFacilitatorAddress(false);
            // Only the low 16 bits are kept: 65537 becomes 1.
            address.port = static_cast<uint16_t>(port);
            network.SetFacilitatorAddress(address);
        });
}

MonoString* Network_Get_Custom_PropConnectionTesterIP()
{
    // The port has a getter of its own, and ToString is called with false here, as for the proxy.
    return CreateScriptingString(WithNetwork(
        [](NetworkManager& network) { return network.GetConnTesterAddress().ToString(false); }));
}

void Network_Set_Custom_PropConnectionTesterIP(MonoString* text)
{
    WithNetwork(
        [text](NetworkManager& network)
        {
            // GetConnTesterAddress takes no flag, so the getters and the setters of the tester
            // start from the same address.
            NetKit::SystemAddress address = network.GetConnTesterAddress();
            ParseInto(address, text);
            // The change takes effect only with this call, since the lines above work on a local
            // copy.
            network.SetConnTesterAddress(address);
        });
}

int32_t Network_Get_Custom_PropConnectionTesterPort()
{
    return WithNetwork([](NetworkManager& network) { return network.GetConnTesterAddress().port; });
}

void Network_Set_Custom_PropConnectionTesterPort(int32_t port)
{
    WithNetwork(
        [port](NetworkManager& network)
        {
            // Read, change and store happen in one lambda with one manager, so the host is carried
            // over to the new address.
            NetKit::SystemAddress address = network.GetConnTesterAddress();
            address.port = static_cast<uint16_t>(port);
            network.SetConnTesterAddress(address);
        });
}

MonoBoolean Network_Get_Custom_PropUseProxy()
{
    return WithNetwork([&](NetworkManager& network) { return network.GetUseProxy(); }) ? 1 : 0;
}

void Network_Set_Custom_PropUseProxy(MonoBoolean useProxy)
{
    // The switch is kept apart from the proxy's address and password: turning it off here does not
    // clear them, and setting them does not turn it on.
    WithNetwork([&](NetworkManager& network) { network.SetUseProxy(useProxy != 0); });
}

MonoString* Network_Get_Custom_PropProxyIP()
{
    // Follows the tester's getter, with the proxy's address in place of the tester's.
    return CreateScriptingString(WithNetwork(
        [](NetworkManager& network) { return network.GetProxyAddress().ToString(false); }));
}

void Network_Set_Custom_PropProxyIP(MonoString* text)
{
    WithNetwork(
        [text](NetworkManager& network)
        {
            // Starting from the current address means that a text that does not parse ends with
            // the same proxy address being stored again.
            NetKit::SystemAddress address = network.GetProxyAddress();
            ParseInto(address, text);
            network.SetProxyAddress(address);
        });
}

int32_t Network_Get_Custom_PropProxyPort()
{
    // The 16-bit port is widened to the script's 32-bit integer, so a value read here is between 0
    // and 65535.
    return WithNetwork([](NetworkManager& network) { return network.GetProxyAddress().port; });
}

void Network_Set_Custom_PropProxyPort(int32_t port)
{
    WithNetwork(
        [port](NetworkManager& network)
        {
            NetKit::SystemAddress address = network.GetProxyAddress();
            // Cut to 16 bits like the other ports, so -1 is stored as 65535 and read back as that.
            address.port = static_cast<uint16_t>(port);
            network.SetProxyAddress(address);
        });
}

MonoString* Network_Get_Custom_PropProxyPassword()
{
    // Gives the script the proxy's password as a new managed string; the incoming password above
    // is a separate value in the manager.
    return CreateScriptingString(
        WithNetwork([&](NetworkManager& network) { return network.GetProxyPassword(); }));
}

void Network_Set_Custom_PropProxyPassword(MonoString* password)
{
    // Replaces just the password; the proxy's address and its switch have setters of their own.
    WithNetwork([&](NetworkManager& network)
                { network.SetProxyPassword(ScriptingStringToCpp(password)); });
}

// Shortens the list below by fixing the class name. Macros ignore namespaces, so it is undefined
// again after the list and does not reach other code in the same translation unit.
#define NETWORK_CALL(member, function) VEKTU_ENGINE_REGISTRAR(Network, member, function)
// The first argument must be the managed method's exact name, with get_ or set_ for a property. It
// also ends the generated function's name, as in Register_VektuEngine_Network_InitializeServer, so
// a misspelt entry in kRegistrars fails to compile, while a missing one does not.
NETWORK_CALL(InitializeServer, Network_CUSTOM_InitializeServer)
NETWORK_CALL(Internal_InitializeServerDeprecated,
             Network_CUSTOM_Internal_InitializeServerDeprecated)
NETWORK_CALL(InitializeSecurity, Network_CUSTOM_InitializeSecurity)
NETWORK_CALL(Internal_ConnectToSingleIP, Network_CUSTOM_Internal_ConnectToSingleIP)
NETWORK_CALL(Internal_ConnectToIPs, Network_CUSTOM_Internal_ConnectToIPs)
NETWORK_CALL(Internal_ConnectToGuid, Network_CUSTOM_Internal_ConnectToGuid)
NETWORK_CALL(Disconnect, Network_CUSTOM_Disconnect)
NETWORK_CALL(CloseConnection, Network_CUSTOM_CloseConnection)
NETWORK_CALL(get_connections, Network_Get_Custom_PropConnections)
NETWORK_CALL(Internal_GetPlayer, Network_CUSTOM_Internal_GetPlayer)
NETWORK_CALL(get_isClient, Network_Get_Custom_PropIsClient)
NETWORK_CALL(get_isServer, Network_Get_Custom_PropIsServer)
NETWORK_CALL(get_peerType, Network_Get_Custom_PropPeerType)
NETWORK_CALL(GetLastPing, Network_CUSTOM_GetLastPing)
NETWORK_CALL(GetAveragePing, Network_CUSTOM_GetAveragePing)
NETWORK_CALL(Internal_GetTime, Network_CUSTOM_Internal_GetTime)
NETWORK_CALL(HavePublicAddress, Network_CUSTOM_HavePublicAddress)
NETWORK_CALL(TestConnection, Network_CUSTOM_TestConnection)
NETWORK_CALL(TestConnectionNAT, Network_CUSTOM_TestConnectionNAT)
NETWORK_CALL(SetLevelPrefix, Network_CUSTOM_SetLevelPrefix)
NETWORK_CALL(get_isMessageQueueRunning, Network_Get_Custom_PropIsMessageQueueRunning)
NETWORK_CALL(set_isMessageQueueRunning, Network_Set_Custom_PropIsMessageQueueRunning)
NETWORK_CALL(get_sendRate, Network_Get_Custom_PropSendRate)
NETWORK_CALL(set_sendRate, Network_Set_Custom_PropSendRate)
NETWORK_CALL(get_minimumAllocatableViewIDs, Network_Get_Custom_PropMinimumAllocatableViewIDs)
NETWORK_CALL(set_minimumAllocatableViewIDs, Network_Set_Custom_PropMinimumAllocatableViewIDs)
NETWORK_CALL(get_maxConnections, Network_Get_Custom_PropMaxConnections)
NETWORK_CALL(set_maxConnections, Network_Set_Custom_PropMaxConnections)
NETWORK_CALL(get_logLevel, Network_Get_Custom_PropLogLevel)
NETWORK_CALL(set_logLevel, Network_Set_Custom_PropLogLevel)
NETWORK_CALL(get_incomingPassword, Network_Get_Custom_PropIncomingPassword)
NETWORK_CALL(set_incomingPassword, Network_Set_Custom_PropIncomingPassword)
NETWORK_CALL(Internal_AllocateViewID, Network_CUSTOM_Internal_AllocateViewID)
NETWORK_CALL(INTERNAL_CALL_Instantiate, Network_CUSTOM_INTERNAL_CALL_Instantiate)
NETWORK_CALL(INTERNAL_CALL_Destroy, Network_CUSTOM_INTERNAL_CALL_Destroy)
NETWORK_CALL(DestroyPlayerObjects, Network_CUSTOM_DestroyPlayerObjects)
NETWORK_CALL(INTERNAL_CALL_Internal_RemoveRPCs, Network_CUSTOM_INTERNAL_CALL_Internal_RemoveRPCs)
NETWORK_CALL(SetReceivingEnabled, Network_CUSTOM_SetReceivingEnabled)
NETWORK_CALL(Internal_SetSendingGlobal, Network_CUSTOM_Internal_SetSendingGlobal)
NETWORK_CALL(Internal_SetSendingSpecific, Network_CUSTOM_Internal_SetSendingSpecific)
NETWORK_CALL(get_useNat, Network_Get_Custom_PropUseNat)
NETWORK_CALL(set_useNat, Network_Set_Custom_PropUseNat)
NETWORK_CALL(get_natFacilitatorIP, Network_Get_Custom_PropNatFacilitatorIP)
NETWORK_CALL(set_natFacilitatorIP, Network_Set_Custom_PropNatFacilitatorIP)
NETWORK_CALL(get_natFacilitatorPort, Network_Get_Custom_PropNatFacilitatorPort)
NETWORK_CALL(set_natFacilitatorPort, Network_Set_Custom_PropNatFacilitatorPort)
NETWORK_CALL(get_connectionTesterIP, Network_Get_Custom_PropConnectionTesterIP)
NETWORK_CALL(set_connectionTesterIP, Network_Set_Custom_PropConnectionTesterIP)
NETWORK_CALL(get_connectionTesterPort, Network_Get_Custom_PropConnectionTesterPort)
NETWORK_CALL(set_connectionTesterPort, Network_Set_Custom_PropConnectionTesterPort)
NETWORK_CALL(get_useProxy, Network_Get_Custom_PropUseProxy)
NETWORK_CALL(set_useProxy, Network_Set_Custom_PropUseProxy)
NETWORK_CALL(get_proxyIP, Network_Get_Custom_PropProxyIP)
NETWORK_CALL(set_proxyIP, Network_Set_Custom_PropProxyIP)
NETWORK_CALL(get_proxyPort, Network_Get_Custom_PropProxyPort)
NETWORK_CALL(set_proxyPort, Network_Set_Custom_PropProxyPort)
NETWORK_CALL(get_proxyPassword, Network_Get_Custom_PropProxyPassword)
NETWORK_CALL(set_proxyPassword, Network_Set_Custom_PropProxyPassword)
#undef NETWORK_CALL

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Network_InitializeServer,
    Register_VektuEngine_Network_Internal_InitializeServerDeprecated,
    Register_VektuEngine_Network_InitializeSecurity,
    Register_VektuEngine_Network_Internal_ConnectToSingleIP,
    Register_VektuEngine_Network_Internal_ConnectToIPs,
    Register_VektuEngine_Network_Internal_ConnectToGuid,
    Register_VektuEngine_Network_Disconnect,
    Register_VektuEngine_Network_CloseConnection,
    Register_VektuEngine_Network_get_connections,
    Register_VektuEngine_Network_Internal_GetPlayer,
    Register_VektuEngine_Network_get_isClient,
    Register_VektuEngine_Network_get_isServer,
    Register_VektuEngine_Network_get_peerType,
    Register_VektuEngine_Network_GetLastPing,
    Register_VektuEngine_Network_GetAveragePing,
    Register_VektuEngine_Network_Internal_GetTime,
    Register_VektuEngine_Network_HavePublicAddress,
    Register_VektuEngine_Network_TestConnection,
    Register_VektuEngine_Network_TestConnectionNAT,
    Register_VektuEngine_Network_SetLevelPrefix,
    Register_VektuEngine_Network_get_isMessageQueueRunning,
    Register_VektuEngine_Network_set_isMessageQueueRunning,
    Register_VektuEngine_Network_get_sendRate,
    Register_VektuEngine_Network_set_sendRate,
    Register_VektuEngine_Network_get_minimumAllocatableViewIDs,
    Register_VektuEngine_Network_set_minimumAllocatableViewIDs,
    Register_VektuEngine_Network_get_maxConnections,
    Register_VektuEngine_Network_set_maxConnections,
    Register_VektuEngine_Network_get_logLevel,
    Register_VektuEngine_Network_set_logLevel,
    Register_VektuEngine_Network_get_incomingPassword,
    Register_VektuEngine_Network_set_incomingPassword,
    Register_VektuEngine_Network_Internal_AllocateViewID,
    Register_VektuEngine_Network_INTERNAL_CALL_Instantiate,
    Register_VektuEngine_Network_INTERNAL_CALL_Destroy,
    Register_VektuEngine_Network_DestroyPlayerObjects,
    Register_VektuEngine_Network_INTERNAL_CALL_Internal_RemoveRPCs,
    Register_VektuEngine_Network_SetReceivingEnabled,
    Register_VektuEngine_Network_Internal_SetSendingGlobal,
    Register_VektuEngine_Network_Internal_SetSendingSpecific,
    Register_VektuEngine_Network_get_useNat,
    Register_VektuEngine_Network_set_useNat,
    Register_VektuEngine_Network_get_natFacilitatorIP,
    Register_VektuEngine_Network_set_natFacilitatorIP,
    Register_VektuEngine_Network_get_natFacilitatorPort,
    Register_VektuEngine_Network_set_natFacilitatorPort,
    Register_VektuEngine_Network_get_connectionTesterIP,
    Register_VektuEngine_Network_set_connectionTesterIP,
    Register_VektuEngine_Network_get_connectionTesterPort,
    Register_VektuEngine_Network_set_connectionTesterPort,
    Register_VektuEngine_Network_get_useProxy,
    Register_VektuEngine_Network_set_useProxy,
    Register_VektuEngine_Network_get_proxyIP,
    Register_VektuEngine_Network_set_proxyIP,
    Register_VektuEngine_Network_get_proxyPort,
    Register_VektuEngine_Network_set_proxyPort,
    Register_VektuEngine_Network_get_proxyPassword,
    Register_VektuEngine_Network_set_proxyPassword,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands over the table, which has to repeat the list of macro lines above; a call that has a macro
// line but no entry in the table is not passed on here.
VEKTU_BINDING_UNIT(kRegistrars);
