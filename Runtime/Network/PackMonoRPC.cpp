#include "Runtime/Network/PackMonoRPC.h"

bool UnpackAndInvokeRPCMethod(MonoBehaviour&, MonoMethod*, NetKit::BitStream&,
                              NetKit::SystemAddress, NetworkViewID, uint64_t, Object*)
{
    return false;
}

bool UnpackAndInvokeRPCMethod(Vektu::GameObject&, const char*, NetKit::BitStream&,
                              NetKit::SystemAddress, NetworkViewID, uint64_t, Object*)
{
    return false;
}
