#pragma once

#include "Runtime/Network/PackMonoRPC.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// An input of the network view's packet fuzzer. The first byte chooses what reads the rest:
//   kFuzzViewState: a transform view; the second byte's bit 0 makes the body a full state (128,
//     else an update, 127), bit 1 the view's mode unreliable (else reliable delta), bit 2 feeds
//     the body first as a full state and then again as the message it names;
//   kFuzzRPCArguments: the second byte picks a signature of kFuzzSignatures, whose arguments
//     the call reader takes from the rest.
enum NetworkViewPacketFuzzKind : uint8_t
{
    kFuzzViewState = 0,
    kFuzzRPCArguments = 1,
};

enum NetworkViewStateFuzzFlags : uint8_t
{
    kFuzzFullState = 1,
    kFuzzUnreliable = 2,
    kFuzzFullStateFirst = 4,
};

struct FuzzSignature
{
    RPCParameterKind kinds[9];
    size_t count;
};

inline constexpr FuzzSignature kFuzzSignatures[] = {
    {{RPCParameterKind::kInt, RPCParameterKind::kFloat, RPCParameterKind::kMessageInfo}, 3},
    {{RPCParameterKind::kString}, 1},
    {{RPCParameterKind::kBytes}, 1},
    {{RPCParameterKind::kBool, RPCParameterKind::kInt, RPCParameterKind::kFloat,
      RPCParameterKind::kString, RPCParameterKind::kPlayer, RPCParameterKind::kViewID,
      RPCParameterKind::kVector3, RPCParameterKind::kQuaternion, RPCParameterKind::kBytes},
     9},
    {{RPCParameterKind::kBytes, RPCParameterKind::kBytes, RPCParameterKind::kString}, 3},
    {{RPCParameterKind::kViewID, RPCParameterKind::kUnsupported, RPCParameterKind::kInt}, 3},
};
inline constexpr size_t kFuzzSignatureCount = std::size(kFuzzSignatures);
