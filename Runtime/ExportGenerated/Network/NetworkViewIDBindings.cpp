// Native side of VektuEngine.NetworkViewID: the managed value is the native view ID word for
// word; ownership asks the network manager's current state.
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The ID is returned by value as a whole struct, unlike the calls below, which take theirs through
// pointers.
NetworkViewID NetworkViewID_Get_Custom_PropUnassigned()
{
    // A default-constructed ID is what script sees as unassigned, so a change to that constructor
    // also changes this property.
    return NetworkViewID();
}

// Without a manager no ID counts as the local peer's own, and the answer is 0.
MonoBoolean NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine(const NetworkViewID* viewID)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    // The conditional covers the whole && expression, so the manager is asked only when it exists
    // and the result is exactly 1 or 0.
    return manager != nullptr && manager->WasViewIdAllocatedByMe(*viewID) ? 1 : 0;
}

void NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetOwner(const NetworkViewID* viewID,
                                                          int32_t* player)
{
    // The output is written on both paths: the owner's index, or -1 without a manager.
    const NetworkManager* manager = GetNetworkManagerPtr();
    *player = manager != nullptr ? manager->GetNetworkViewIDOwner(*viewID) : -1;
}

MonoString* NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString(const NetworkViewID* viewID)
{
    // The text comes from the ID alone, so this works without a manager.
    return CreateScriptingString(viewID->ToString());
}

MonoBoolean NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare(const NetworkViewID* lhs,
                                                                const NetworkViewID* rhs)
{
    // Equality is the native operator's, so script and native code agree on when two IDs match; no
    // manager is involved.
    return *lhs == *rhs ? 1 : 0;
}

VEKTU_ENGINE_REGISTRAR(NetworkViewID, get_unassigned, NetworkViewID_Get_Custom_PropUnassigned)
VEKTU_ENGINE_REGISTRAR(NetworkViewID, INTERNAL_CALL_Internal_IsMine,
                       NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine)
VEKTU_ENGINE_REGISTRAR(NetworkViewID, INTERNAL_CALL_Internal_GetOwner,
                       NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetOwner)
VEKTU_ENGINE_REGISTRAR(NetworkViewID, INTERNAL_CALL_Internal_GetString,
                       NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString)
VEKTU_ENGINE_REGISTRAR(NetworkViewID, INTERNAL_CALL_Internal_Compare,
                       NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_NetworkViewID_get_unassigned,
    Register_VektuEngine_NetworkViewID_INTERNAL_CALL_Internal_IsMine,
    Register_VektuEngine_NetworkViewID_INTERNAL_CALL_Internal_GetOwner,
    Register_VektuEngine_NetworkViewID_INTERNAL_CALL_Internal_GetString,
    Register_VektuEngine_NetworkViewID_INTERNAL_CALL_Internal_Compare,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Passes the table above to the registry.
VEKTU_BINDING_UNIT(kRegistrars);
