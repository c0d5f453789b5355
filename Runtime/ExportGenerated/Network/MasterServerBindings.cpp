// Native side of VektuEngine.MasterServer: each call calls one of the master server interface's
// operations, or reports and answers a neutral value without it; the host list comes back as
// new HostData objects.
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingManagerCall.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <iterator>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The interface's calls; without it they report and answer a neutral value.
template <class Call>
auto WithMasterServer(Call&& call,
                      const std::source_location& where = std::source_location::current())
{
    // The default for where is evaluated at the place of the call, so a report names the binding
    // that asked and not this helper; that is why it is passed on. The interface is looked up anew
    // for each call, and no binding keeps the pointer.
    return CallWithScriptManager(GetMasterServerInterfacePtr(), "master server interface",
                                 std::forward<Call>(call), where);
}

// The meaning of value follows Mono's field setter: for a number it is the address of the data,
// for a string or an array it is the object itself.
void SetField(MonoObject* object, const char* name, void* value)
{
    // A field that the class does not have is skipped without a report, so after a rename on the
    // managed side the field just keeps the value its constructor gave it.
    if (MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name))
        mono_field_set_value(object, field, value);
}

MonoArray* Strings(const std::vector<std::string>& texts)
{
    // An empty list gives an array of length zero, not null.
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        mono_array_setref(array, i, CreateScriptingString(texts[i]));
    return array;
}

MonoObject* ToScripting(const HostData& host, MonoClass* hostClass)
{
    MonoObject* object = mono_object_new(mono_domain_get(), hostClass);
    // The managed constructor runs before the fields are filled; run afterwards, it could
    // overwrite them with its own initial values.
    mono_runtime_object_init(object);
    // Mono copies as many bytes as the managed field is wide, starting at the given address. The
    // numbers are therefore first widened into 32-bit locals, whatever type the native record
    // uses.
    int32_t nat = host.useNat;
    int32_t players = host.connectedPlayers;
    int32_t limit = host.playerLimit;
    int32_t port = host.port;
    int32_t password = host.passwordProtected ? 1 : 0;
    // The fields are matched by these texts at run time, so the compiler does not notice a name
    // that differs from the managed class.
    SetField(object, "m_Nat", &nat);
    SetField(object, "m_GameType", CreateScriptingString(host.gameType));
    SetField(object, "m_GameName", CreateScriptingString(host.gameName));
    SetField(object, "m_ConnectedPlayers", &players);
    SetField(object, "m_PlayerLimit", &limit);
    // A host can have several addresses, so this field takes an array of strings and not one
    // string.
    SetField(object, "m_IP", Strings(host.IP));
    SetField(object, "m_Port", &port);
    SetField(object, "m_PasswordProtected", &password);
    SetField(object, "m_Comment", CreateScriptingString(host.comment));
    SetField(object, "m_GUID", CreateScriptingString(host.guid));
    return object;
}

MonoString* MasterServer_Get_Custom_PropIpAddress()
{
    // The neutral answer passes through the same conversion, so a missing interface needs no
    // branch here.
    return CreateScriptingString(
        WithMasterServer([&](MasterServerInterface& master) { return master.GetIPAddress(); }));
}

// A text that does not parse, or a host that does not resolve, leaves the address as it was.
void MasterServer_Set_Custom_PropIpAddress(MonoString* text)
{
    WithMasterServer(
        [text](MasterServerInterface& master)
        {
            // The text is parsed into a copy of the current address, and the copy is stored only
            // when parsing succeeds.
            NetKit::SystemAddress address = master.GetMasterServerID();
            if (address.SetBinaryAddress(ScriptingStringToCpp(text).c_str()))
                master.SetMasterServerID(address);
        });
}

int32_t MasterServer_Get_Custom_PropPort()
{
    return WithMasterServer([](MasterServerInterface& master)
                            { return master.GetMasterServerID().port; });
}

void MasterServer_Set_Custom_PropPort(int32_t port)
{
    WithMasterServer(
        [port](MasterServerInterface& master)
        {
            // The host and the port live in one address, so the whole address is read, changed and
            // stored again; this keeps the host as it was.
            NetKit::SystemAddress address = master.GetMasterServerID();
            // The cast keeps the low 16 bits: 65616 becomes 80, and -1 becomes 65535.
            address.port = static_cast<uint16_t>(port);
            master.SetMasterServerID(address);
        });
}

// Returns nothing to the script; the hosts are fetched separately through
// MasterServer_CUSTOM_PollHostList.
void MasterServer_CUSTOM_RequestHostList(MonoString* gameType)
{
    WithMasterServer([&](MasterServerInterface& master)
                     { master.QueryHostList(ScriptingStringToCpp(gameType)); });
}

MonoArray* MasterServer_CUSTOM_PollHostList()
{
    // The list is held by value, so its length and content stay fixed while the loop below creates
    // objects and runs their constructors.
    const std::vector<HostData> hosts =
        WithMasterServer([&](MasterServerInterface& master) { return master.PollHostList(); });
    // Looked up once and used for both the array and its elements, so that their types agree.
    MonoClass* hostClass = GetMonoManager().GetCommonClasses().hostData;
    // With no hosts, or without the interface, the script gets an array of length zero.
    MonoArray* array = mono_array_new(mono_domain_get(), hostClass, hosts.size());
    for (size_t i = 0; i < hosts.size(); ++i)
        mono_array_setref(array, i, ToScripting(hosts[i], hostClass));
    return array;
}

void MasterServer_CUSTOM_RegisterHost(MonoString* gameType, MonoString* gameName,
                                      MonoString* comment)
{
    WithMasterServer(
        [&](MasterServerInterface& master)
        {
            // The three texts are turned into native strings inside the call, so this work is not
            // done when the interface is missing.
            master.RegisterHost(ScriptingStringToCpp(gameType), ScriptingStringToCpp(gameName),
                                ScriptingStringToCpp(comment));
        });
}

void MasterServer_CUSTOM_UnregisterHost()
{
    WithMasterServer([&](MasterServerInterface& master) { master.UnregisterHost(); });
}

void MasterServer_CUSTOM_ClearHostList()
{
    WithMasterServer([&](MasterServerInterface& master) { master.ClearHostList(); });
}

int32_t MasterServer_Get_Custom_PropUpdateRate()
{
    return WithMasterServer([&](MasterServerInterface& master) { return master.GetUpdateRate(); });
}

void MasterServer_Set_Custom_PropUpdateRate(int32_t seconds)
{
    WithMasterServer([&](MasterServerInterface& master) { master.SetUpdateRate(seconds); });
}

MonoBoolean MasterServer_Get_Custom_PropDedicatedServer()
{
    // The native bool is turned into the runtime's 8-bit value, strictly 1 or 0.
    return WithMasterServer([&](MasterServerInterface& master)
                            { return master.GetDedicatedServer(); })
               ? 1
               : 0;
}

void MasterServer_Set_Custom_PropDedicatedServer(MonoBoolean dedicated)
{
    // Every nonzero byte counts as true.
    WithMasterServer([&](MasterServerInterface& master)
                     { master.SetDedicatedServer(dedicated != 0); });
}

// Properties are registered under their accessor names, get_ and set_ followed by the property,
// since those are the methods the managed class really has. The same member name forms the name of
// the generated function.
VEKTU_ENGINE_REGISTRAR(MasterServer, get_ipAddress, MasterServer_Get_Custom_PropIpAddress)
VEKTU_ENGINE_REGISTRAR(MasterServer, set_ipAddress, MasterServer_Set_Custom_PropIpAddress)
VEKTU_ENGINE_REGISTRAR(MasterServer, get_port, MasterServer_Get_Custom_PropPort)
VEKTU_ENGINE_REGISTRAR(MasterServer, set_port, MasterServer_Set_Custom_PropPort)
VEKTU_ENGINE_REGISTRAR(MasterServer, RequestHostList, MasterServer_CUSTOM_RequestHostList)
VEKTU_ENGINE_REGISTRAR(MasterServer, PollHostList, MasterServer_CUSTOM_PollHostList)
VEKTU_ENGINE_REGISTRAR(MasterServer, RegisterHost, MasterServer_CUSTOM_RegisterHost)
VEKTU_ENGINE_REGISTRAR(MasterServer, UnregisterHost, MasterServer_CUSTOM_UnregisterHost)
VEKTU_ENGINE_REGISTRAR(MasterServer, ClearHostList, MasterServer_CUSTOM_ClearHostList)
VEKTU_ENGINE_REGISTRAR(MasterServer, get_updateRate, MasterServer_Get_Custom_PropUpdateRate)
VEKTU_ENGINE_REGISTRAR(MasterServer, set_updateRate, MasterServer_Set_Custom_PropUpdateRate)
VEKTU_ENGINE_REGISTRAR(MasterServer, get_dedicatedServer,
                       MasterServer_Get_Custom_PropDedicatedServer)
VEKTU_ENGINE_REGISTRAR(MasterServer, set_dedicatedServer,
                       MasterServer_Set_Custom_PropDedicatedServer)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_MasterServer_get_ipAddress,
    Register_VektuEngine_MasterServer_set_ipAddress,
    Register_VektuEngine_MasterServer_get_port,
    Register_VektuEngine_MasterServer_set_port,
    Register_VektuEngine_MasterServer_RequestHostList,
    Register_VektuEngine_MasterServer_PollHostList,
    Register_VektuEngine_MasterServer_RegisterHost,
    Register_VektuEngine_MasterServer_UnregisterHost,
    Register_VektuEngine_MasterServer_ClearHostList,
    Register_VektuEngine_MasterServer_get_updateRate,
    Register_VektuEngine_MasterServer_set_updateRate,
    Register_VektuEngine_MasterServer_get_dedicatedServer,
    Register_VektuEngine_MasterServer_set_dedicatedServer,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// The table is the single link between the functions above and the runtime: a new call needs a
// function, a registrar line and an entry in kRegistrars.
VEKTU_BINDING_UNIT(kRegistrars);
