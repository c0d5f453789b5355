// A network view's script RPCs: the sending side packs the view ID, the mode and the arguments
// and hands the call to the manager; the kit hands every arriving call of a registered script
// method name to NetworkViewRPCCallScript.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/PackMonoRPC.h"

namespace
{
// Width of the mode on the wire. The senders and the handler share it, so peers must agree on it.
constexpr uint32_t kModeBits = 3;

// A client's call for one other player, passed on with the relay bit clear.
void RelaySpecific(NetworkManager& manager, NetKit::RPCParameters& call, NetKit::BitStream& input,
                   const NetworkViewID& viewID, uint32_t mode)
{
    int32_t target = 0;
    // Only a server relays, and only for a sender in its player table. The input stands just past
    // the relay bit, so the next field is the target's player index.
    if (!manager.IsServer() || manager.GetPlayerEntry(call.sender) == nullptr ||
        !input.Read(target))
    {
        NetworkError(nullptr, "Relayed RPC '%s' from %s ignored.", call.functionName,
                     call.sender.ToString().c_str());
        return;
    }
    NetworkLog(nullptr, "Relay RPC to specifc target - player ID %d", target);
    // The head is written anew instead of copied: the target is left out, and the clear relay bit
    // makes the receiver run the call rather than relay it again. The unread rest, which is the
    // arguments, follows unchanged.
    NetKit::BitStream relayed;
    viewID.Write(relayed);
    relayed.WriteValue(mode, kModeBits);
    relayed.Write(false);
    relayed.Write(input, input.GetNumberOfUnreadBits());
    manager.PerformRPCRelaySpecific(call.functionName, &relayed, target);
}
} // namespace

bool NetworkView::MaySendRPC(NetworkManager* manager, const std::string& name)
{
    // The null test comes first because the group check below needs a manager. A peer type of 0
    // means no connection was started.
    if (manager == nullptr || manager->GetPeerType() == 0)
    {
        NetworkError(nullptr, "Can't send RPC function since no connection was started.");
        return false;
    }
    if (!manager->MaySend(m_Group))
    {
        NetworkInfo(this, "RPC %s is ignored since the group of its network view is disabled.",
                    name.c_str());
        return false;
    }
    return true;
}

Vektu::GameObject* NetworkView::BeginRPC(NetworkManager* manager, const std::string& name,
                                         uint32_t mode, NetKit::BitStream& stream)
{
    Vektu::GameObject* gameObject = GetGameObject();
    // Nothing is written unless the call may go out, so callers can take null as the sign to stop.
    if (!MaySendRPC(manager, name) || gameObject == nullptr)
        return nullptr;
    m_ViewID.Write(stream);
    // Only the low three bits travel. Mode 6, for example, is target 2 with the buffering bit, 4,
    // added.
    stream.WriteValue(mode & 7U, kModeBits);
    return gameObject;
}

void NetworkView::RPCCall(const std::string& name, int mode, MonoArray* arguments)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    NetKit::BitStream stream;
    Vektu::GameObject* gameObject = BeginRPC(manager, name, static_cast<uint32_t>(mode), stream);
    if (gameObject == nullptr)
        return;
    // The head's length varies with the ID: 16 + 3 = 19 bits for a short one, 32 + 3 = 35 for a
    // long one. The start of the arguments is therefore taken from the stream.
    const uint32_t parametersStart = stream.GetNumberOfBitsUsed();
    // Arguments that cannot be packed end the call before anything is sent or run.
    if (!PackRPCParameters(*gameObject, name.c_str(), stream, arguments, this))
        return;
    // Sent before it runs here: a call the method makes while it runs (a death that destroys its
    // object) must reach the peers after this one, not before it.
    const NetworkViewID viewID = m_ViewID;
    manager->PerformRPC(name, mode, stream, viewID, m_Group);
    // The mask ignores the buffering bit, so a buffered call to all runs here too.
    if ((mode & kRPCTargetMask) == kRPCAll)
    {
        // Reads back the same packed arguments the peers are sent, skipping the ID and mode, which
        // the unpacking does not expect.
        stream.SetReadOffset(parametersStart);
        UnpackAndInvokeRPCMethod(*gameObject, name.c_str(), stream, manager->GetPlayerAddress(),
                                 viewID, manager->GetTimestamp(), this);
    }
}

void NetworkView::RPCCallSpecificTarget(const std::string& name, int playerIndex,
                                        MonoArray* arguments)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    NetKit::BitStream stream;
    // This mode tells the receiver that a relay bit follows the head, so each path that sends must
    // write one before the arguments.
    Vektu::GameObject* gameObject = BeginRPC(manager, name, kRPCSpecificTarget, stream);
    if (gameObject == nullptr)
        return;
    PlayerTable* entry = manager->GetPlayerEntry(playerIndex);
    // A player in this peer's own table is reached directly, with no target index in the stream.
    if (entry != nullptr)
        stream.Write(false);
    else if (manager->IsClient())
    {
        // The server passes the call on to the named player.
        stream.Write(true);
        // The order of relay bit, target and arguments must match what NetworkViewRPCCallScript
        // and RelaySpecific read. The call itself is then addressed to entry 0, the server.
        stream.Write(static_cast<int32_t>(playerIndex));
        entry = manager->GetPlayerEntry(0);
    }
    // Reached on a server that does not know the player, or on a client that has no entry for the
    // server.
    if (entry == nullptr)
    {
        NetworkError(this, "Can't send RPC function because the target is not connected to the "
                           "server.");
        return;
    }
    if (PackRPCParameters(*gameObject, name.c_str(), stream, arguments, this))
        manager->PerformRPCSpecificTarget(name.c_str(), entry, stream, m_Group);
}

void NetworkViewRPCCallScript(NetKit::RPCParameters* call)
{
    // The manager is found through the peer that received the call, not through the global pointer
    // the sending methods use.
    NetworkManager* manager = NetworkManager::FindByPeer(call->recipient);
    if (manager == nullptr)
        return;
    // Exactly the call's bits: the bytes the kit hands over round them up.
    NetKit::BitStream input;
    input.WriteBits(call->input, call->numberOfBitsOfData, false);
    NetworkViewID viewID;
    uint8_t modeBits[1] = {0};
    // Both reads advance the input, which afterwards stands at the relay bit or at the first
    // argument, depending on the mode.
    if (!viewID.Read(input) || !input.ReadBits(modeBits, kModeBits))
    {
        NetworkError(nullptr, "RPC '%s' from %s without a view ID and mode ignored.",
                     call->functionName, call->sender.ToString().c_str());
        return;
    }
    const uint32_t mode = modeBits[0];
    NetworkLog(nullptr, "Received RPC '%s'- mode %d - sender %s", call->functionName,
               mode & kRPCTargetMask, call->sender.ToString().c_str());
    if ((mode & kRPCTargetMask) == kRPCSpecificTarget)
    {
        bool relay = false;
        // Only calls for one player carry this bit. It must be consumed even when clear, or the
        // arguments would be read one bit too early.
        if (!input.Read(relay))
        {
            NetworkError(nullptr, "RPC '%s' from %s without its relay bit ignored.",
                         call->functionName, call->sender.ToString().c_str());
            return;
        }
        // Relaying comes before the view lookup, so the server can pass on a call for a view it
        // does not have itself.
        if (relay)
        {
            RelaySpecific(*manager, *call, input, viewID, mode);
            return;
        }
    }
    NetworkView* view = manager->ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkWarning(nullptr,
                       "Could't invoke RPC function '%s' because the networkView '%s' doesn't "
                       "exist",
                       call->functionName, viewID.ToString().c_str());
        return;
    }
    // Checked before the call is passed on or run, so a call refused for its group goes no further
    // from here.
    if (!manager->MayReceiveFromPlayer(call->sender, static_cast<int>(view->GetGroup())))
    {
        NetworkInfo(view, "RPC %s is ignored since the group of the network view is disabled.",
                    call->functionName);
        return;
    }
    // The input has already been read past the head, so a second copy is made that still holds the
    // ID and mode for the other peers.
    NetKit::BitStream whole;
    whole.WriteBits(call->input, call->numberOfBitsOfData, false);
    // Passed on before the method runs, for the same reason as in RPCCall: calls the method makes
    // must follow this one.
    manager->PeformRPCRelayAll(call->functionName, static_cast<int>(mode), viewID, view->GetGroup(),
                               call->remoteTimestamp, call->sender, whole);
    // A view without a game object runs nothing here, though the call has been handed on by then.
    if (Vektu::GameObject* gameObject = view->GetGameObject())
        UnpackAndInvokeRPCMethod(*gameObject, call->functionName, input, call->sender, viewID,
                                 call->remoteTimestamp, view);
}
