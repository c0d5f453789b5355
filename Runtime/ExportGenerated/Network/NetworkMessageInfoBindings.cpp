// Native side of VektuEngine.NetworkMessageInfo: the view of a message without one.
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/InternalCallRegistry.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
MonoObject* NetworkMessageInfo_CUSTOM_NullNetworkView(void*)
{
    return nullptr;
}

VEKTU_ENGINE_REGISTRAR(NetworkMessageInfo, NullNetworkView,
                       NetworkMessageInfo_CUSTOM_NullNetworkView)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_NetworkMessageInfo_NullNetworkView,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
