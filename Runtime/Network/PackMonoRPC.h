#pragma once

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <string>
#include <vector>

class BitstreamPacker;
class MonoBehaviour;
class Object;
namespace Vektu
{
class GameObject;
}

// Script remote calls as bits: the arguments of a call are checked against the declaration of
// the named method on every script of the view's game object and written once, and an arriving
// call is read back in declaration order and invoked on each script that declares the method.
// Only methods with the RPC attribute are ever found. Every failure is reported against the
// context (the network view) and drops the call. A call that arrives by name passes the game's
// remote-call filter (NetworkView.remoteCallFilter) on each script before it runs. Main thread
// only.

// What a declared parameter can carry; anything else refuses the call.
enum class RPCParameterKind
{
    kBool,
    kInt,
    kFloat,
    kString,
    kPlayer,
    kViewID,
    kVector3,
    kQuaternion,
    kBytes,
    kMessageInfo,
    kUnsupported,
};

// One argument as read from a call, in the member its kind names.
struct RPCArgument
{
    bool flag = false;
    uint32_t word = 0;
    float real = 0.0F;
    // A string that cannot be decoded arrives as none.
    std::string text;
    bool decoded = false;
    NetworkViewID viewID;
    Vector3f vector = Vector3f(0.0F, 0.0F, 0.0F);
    Quaternionf rotation = Quaternionf(0.0F, 0.0F, 0.0F, 1.0F);
    std::vector<uint8_t> bytes;
};

// Reads one argument of a peer's call; false for a kind no call can carry or a byte count the
// message cannot hold. A value cut short clears the packer's NoErrors.
bool ReadRPCArgument(RPCParameterKind kind, BitstreamPacker& packer, NetKit::BitStream& stream,
                     RPCArgument& argument);

// 1 found (method set), 0 not on this script, -1 failure (reported).
int FindRPCMethod(Object* component, const char* name, MonoMethod** method, Object* context);

bool PackRPCParameters(Vektu::GameObject& gameObject, const char* name, NetKit::BitStream& stream,
                       MonoArray* arguments, Object* context);
// write false only checks the arguments against the method.
bool PackRPCParameters(MonoBehaviour& behaviour, MonoMethod* method, NetKit::BitStream& stream,
                       MonoArray* arguments, Object* context, bool write);

bool UnpackAndInvokeRPCMethod(Vektu::GameObject& gameObject, const char* name,
                              NetKit::BitStream& parameters, NetKit::SystemAddress sender,
                              NetworkViewID viewID, uint64_t timestamp, Object* context);
// True when the method ran without an exception.
bool UnpackAndInvokeRPCMethod(MonoBehaviour& behaviour, MonoMethod* method,
                              NetKit::BitStream& parameters, NetKit::SystemAddress sender,
                              NetworkViewID viewID, uint64_t timestamp, Object* context);

// A text of 4096 UTF-8 bytes or more is reported and goes cut by the string coder.
void PackString(NetKit::BitStream& stream, MonoString* text);
// False, the text left empty, when the stream holds no decodable string.
bool UnpackString(NetKit::BitStream& stream, std::string& text);
