// Native side of VektuEngine.Ping: the managed object holds one reference to its native ping in
// its only field, and the network manager a second while the ping runs.
#include "Runtime/ExportGenerated/Network/NetworkManagerForScripts.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
Ping*& NativePing(MonoObject* self)
{
    return *reinterpret_cast<Ping**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
}

void Ping_CUSTOM_Ping(MonoObject* self, MonoString* address)
{
    Ping* ping = new Ping(ScriptingStringToCpp(address));
    NativePing(self) = ping;
    WithNetwork([&](NetworkManager& network) { network.PingWrapper(ping); });
}

void Ping_CUSTOM_DestroyPing(MonoObject* self)
{
    Ping*& ping = NativePing(self);
    if (ping == nullptr)
        return;
    ping->Release();
    ping = nullptr;
}

MonoBoolean Ping_Get_Custom_PropIsDone(MonoObject* self)
{
    Ping* ping = NativePing(self);
    return ping != nullptr && ping->GetIsDone() ? 1 : 0;
}

// A released ping has no time and no address left.
int32_t Ping_Get_Custom_PropTime(MonoObject* self)
{
    Ping* ping = NativePing(self);
    return ping != nullptr ? ping->GetTime() : -1;
}

MonoString* Ping_Get_Custom_PropIp(MonoObject* self)
{
    Ping* ping = NativePing(self);
    return CreateScriptingString(ping != nullptr ? ping->GetIP() : std::string());
}

// ".ctor" is no identifier: its registrar is written out.
void Register_VektuEngine_Ping__ctor()
{
    RegisterInternalCall("VektuEngine.Ping::.ctor", Ping_CUSTOM_Ping);
}
VEKTU_ENGINE_REGISTRAR(Ping, DestroyPing, Ping_CUSTOM_DestroyPing)
VEKTU_ENGINE_REGISTRAR(Ping, get_isDone, Ping_Get_Custom_PropIsDone)
VEKTU_ENGINE_REGISTRAR(Ping, get_time, Ping_Get_Custom_PropTime)
VEKTU_ENGINE_REGISTRAR(Ping, get_ip, Ping_Get_Custom_PropIp)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Ping__ctor,      Register_VektuEngine_Ping_DestroyPing,
    Register_VektuEngine_Ping_get_isDone, Register_VektuEngine_Ping_get_time,
    Register_VektuEngine_Ping_get_ip,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
