// Native side of VektuEngine.NetworkView: every call but Find resolves the view first, a
// destroyed one raising the shared null-reference exception.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Gives a reference and not a pointer, so callers use the result without a null check: a destroyed
// view has already raised by then. Work placed before this call in a binding would still happen
// for a destroyed view.
NetworkView& Self(MonoObject* self)
{
    return Reference<NetworkView>(self).GetReference();
}

void NetworkView_CUSTOM_Internal_RPC(MonoObject* view, MonoString* name, int32_t mode,
                                     MonoArray* arguments)
{
    // The view is resolved before the name is converted, so a destroyed view raises before any
    // string work is done. The mode is passed on as the plain number from script.
    Self(view).RPCCall(ScriptingStringToCpp(name), mode, arguments);
}

// A NetworkPlayer crosses as its index.
void NetworkView_CUSTOM_Internal_RPC_Target(MonoObject* view, MonoString* name, int32_t target,
                                            MonoArray* arguments)
{
    // Differs from Internal_RPC only in its third argument, which here picks one player by index
    // in place of a mode.
    Self(view).RPCCallSpecificTarget(ScriptingStringToCpp(name), target, arguments);
}

MonoObject* NetworkView_Get_Custom_PropObserved(MonoObject* self)
{
    return ObjectToScriptingObjectImpl(Self(self).GetObserved());
}

void NetworkView_Set_Custom_PropObserved(MonoObject* self, MonoObject* component)
{
    // The view goes through Self and may raise, but the component is read with GetPtr and handed
    // over as a pointer, without the raising GetReference used for the view.
    Self(self).SetObserved(Reference<Vektu::Component>(component).GetPtr());
}

int32_t NetworkView_Get_Custom_PropStateSynchronization(MonoObject* self)
{
    return Self(self).GetStateSynchronization();
}

void NetworkView_Set_Custom_PropStateSynchronization(MonoObject* self, int32_t mode)
{
    // The mode is not checked against a range here; whatever number script sends reaches the view.
    Self(self).SetStateSynchronization(mode);
}

// The ID returns through the caller's pointer. If the view is destroyed, the exception comes
// before the write and the caller's value stays as it was.
void NetworkView_CUSTOM_Internal_GetViewID(MonoObject* self, NetworkViewID* viewID)
{
    *viewID = Self(self).GetViewID();
}

void NetworkView_CUSTOM_INTERNAL_CALL_Internal_SetViewID(MonoObject* self,
                                                         const NetworkViewID* viewID)
{
    // The ID is read through the pointer only after the view has been resolved.
    Self(self).SetViewID(*viewID);
}

int32_t NetworkView_Get_Custom_PropGroup(MonoObject* self)
{
    // The native group is converted to the signed type that script uses.
    return static_cast<int32_t>(Self(self).GetGroup());
}

// A negative group is as out of range as one above 31.
void NetworkView_Set_Custom_PropGroup(MonoObject* self, int32_t group)
{
    // The cast wraps a negative number to a huge one: -1 becomes 4294967295, so a single
    // comparison with the upper limit of 31 catches both ends.
    Self(self).SetGroup(static_cast<unsigned>(group));
}

MonoBoolean NetworkView_CUSTOM_SetScope(MonoObject* self, int32_t player, MonoBoolean relevant)
{
    // The script boolean is a number, so any nonzero value counts as true; the answer is turned
    // back into exactly 1 or 0.
    return Self(self).SetPlayerScope(player, relevant != 0) ? 1 : 0;
}

MonoObject* NetworkView_CUSTOM_INTERNAL_CALL_Find(const NetworkViewID* viewID)
{
    // There is no view to resolve, so the lookup starts from the manager. The pointer is fetched
    // directly and not through WithNetwork, which means a missing manager gives null without a
    // report.
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? ObjectToScriptingObjectImpl(manager->ViewIDToNetworkView(*viewID))
                              : nullptr;
}

// The second argument is the member name script binds to, so property accessors carry their get_
// or set_ prefix here while the native functions are named differently.
VEKTU_ENGINE_REGISTRAR(NetworkView, Internal_RPC, NetworkView_CUSTOM_Internal_RPC)
VEKTU_ENGINE_REGISTRAR(NetworkView, Internal_RPC_Target, NetworkView_CUSTOM_Internal_RPC_Target)
VEKTU_ENGINE_REGISTRAR(NetworkView, get_observed, NetworkView_Get_Custom_PropObserved)
VEKTU_ENGINE_REGISTRAR(NetworkView, set_observed, NetworkView_Set_Custom_PropObserved)
VEKTU_ENGINE_REGISTRAR(NetworkView, get_stateSynchronization,
                       NetworkView_Get_Custom_PropStateSynchronization)
VEKTU_ENGINE_REGISTRAR(NetworkView, set_stateSynchronization,
                       NetworkView_Set_Custom_PropStateSynchronization)
VEKTU_ENGINE_REGISTRAR(NetworkView, Internal_GetViewID, NetworkView_CUSTOM_Internal_GetViewID)
VEKTU_ENGINE_REGISTRAR(NetworkView, INTERNAL_CALL_Internal_SetViewID,
                       NetworkView_CUSTOM_INTERNAL_CALL_Internal_SetViewID)
VEKTU_ENGINE_REGISTRAR(NetworkView, get_group, NetworkView_Get_Custom_PropGroup)
VEKTU_ENGINE_REGISTRAR(NetworkView, set_group, NetworkView_Set_Custom_PropGroup)
VEKTU_ENGINE_REGISTRAR(NetworkView, SetScope, NetworkView_CUSTOM_SetScope)
VEKTU_ENGINE_REGISTRAR(NetworkView, INTERNAL_CALL_Find, NetworkView_CUSTOM_INTERNAL_CALL_Find)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_NetworkView_Internal_RPC,
    Register_VektuEngine_NetworkView_Internal_RPC_Target,
    Register_VektuEngine_NetworkView_get_observed,
    Register_VektuEngine_NetworkView_set_observed,
    Register_VektuEngine_NetworkView_get_stateSynchronization,
    Register_VektuEngine_NetworkView_set_stateSynchronization,
    Register_VektuEngine_NetworkView_Internal_GetViewID,
    Register_VektuEngine_NetworkView_INTERNAL_CALL_Internal_SetViewID,
    Register_VektuEngine_NetworkView_get_group,
    Register_VektuEngine_NetworkView_set_group,
    Register_VektuEngine_NetworkView_SetScope,
    Register_VektuEngine_NetworkView_INTERNAL_CALL_Find,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Only registrars listed in the table reach the registry through this line.
VEKTU_BINDING_UNIT(kRegistrars);
