#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Tools/Fuzz/FuzzObjectModel.h"
#include "Tools/Fuzz/NetworkViewPacketFuzzInput.h"

#include <cmath>
#include <cstdint>

// One input is a state body for a transform view or the arguments of a remote call for one of a
// table of declared signatures, as they arrive from a peer: a state applies only finite values,
// and an argument never makes more bytes than the message holds. No script runtime runs: the call
// reader is the part that sees the peer's bits. The view's and the readers' files are built
// here, instrumented; the rest of the engine comes from the player's build as one shared library.
namespace
{
NetworkManager& GetManager()
{
    static NetworkManager* manager = []
    {
        StartQuietObjectModel();
        StartFuzzManagers();
        NetworkManager* made = static_cast<NetworkManager*>(
            Object::Produce(ClassID(NetworkManager), 0, kMemBaseObject, kCreateOnMainThread));
        made->Reset();
        made->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kNetworkManager, made);
        return made;
    }();
    return *manager;
}

bool IsFinite(const Transform& transform)
{
    const Vector3f position = transform.GetLocalPosition();
    const Quaternionf rotation = transform.GetLocalRotation();
    const Vector3f scale = transform.GetLocalScale();
    for (float value : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z,
                        rotation.w, scale.x, scale.y, scale.z})
        if (!std::isfinite(value))
            return false;
    return true;
}

void UnpackState(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return;
    const uint8_t flags = bytes[0];
    Vektu::GameObject& object = CreateGameObject("Viewed", "Transform", nullptr);
    NetworkView& view =
        *static_cast<NetworkView*>(AddComponent(object, ClassID(NetworkView), nullptr, nullptr));
    view.SetStateSynchronization((flags & kFuzzUnreliable) != 0
                                     ? NetworkView::kSyncUnreliable
                                     : NetworkView::kSyncReliableDeltaCompressed);
    const int messageID = (flags & kFuzzFullState) != 0 ? 128 : 127;
    NetworkMessageInfo info = {0.0, 1, view.GetViewID()};
    for (int pass = (flags & kFuzzFullStateFirst) != 0 ? 0 : 1; pass < 2; ++pass)
    {
        // Each pass reads a copy of exactly the body, so that a read past it is seen.
        NetKit::BitStream stream;
        stream.WriteBits(bytes + 1, static_cast<uint32_t>((size - 1) * 8), false);
        view.Unpack(stream, info, pass == 0 ? 128 : messageID);
        if (!IsFinite(object.GetComponentT<Transform>()))
            __builtin_trap();
    }
    DestroyObjectHighLevel(&object, true);
}

void ReadArguments(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return;
    const FuzzSignature& signature = kFuzzSignatures[bytes[0] % kFuzzSignatureCount];
    NetKit::BitStream stream;
    stream.WriteBits(bytes + 1, static_cast<uint32_t>((size - 1) * 8), false);
    BitstreamPacker packer(stream, true);
    for (size_t i = 0; i < signature.count; ++i)
    {
        RPCArgument argument;
        const bool read = ReadRPCArgument(signature.kinds[i], packer, stream, argument);
        if (argument.bytes.size() > size || argument.text.size() > BitstreamPacker::kMaxStringChars)
            __builtin_trap();
        if (!read && signature.kinds[i] != RPCParameterKind::kUnsupported &&
            signature.kinds[i] != RPCParameterKind::kBytes)
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return 0;
    GetManager();
    if (bytes[0] % 2 == kFuzzViewState)
        UnpackState(bytes + 1, size - 1);
    else
        ReadArguments(bytes + 1, size - 1);
    return 0;
}
