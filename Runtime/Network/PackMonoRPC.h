#pragma once

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>

class MonoBehaviour;
class Object;
namespace Vektu
{
class GameObject;
}

// Seam of the script RPC unpacking: reads a call's arguments in the method's declaration order
// and invokes the script method. It lands with the network views' remote calls; until then no
// method is invoked and the answer is false.
bool UnpackAndInvokeRPCMethod(Vektu::GameObject& gameObject, const char* name,
                              NetKit::BitStream& parameters, NetKit::SystemAddress sender,
                              NetworkViewID viewID, uint64_t timestamp, Object* context);
bool UnpackAndInvokeRPCMethod(MonoBehaviour& behaviour, MonoMethod* method,
                              NetKit::BitStream& parameters, NetKit::SystemAddress sender,
                              NetworkViewID viewID, uint64_t timestamp, Object* context);
