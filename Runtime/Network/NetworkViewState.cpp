// The state synchronisation of a network view: choosing the players, packing the observed
// component's state with its message head, sending it, and applying a received state.
#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/PackStateSpecialized.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Dispatches on the class of the observed component and serves both directions, with the packer's
// mode deciding whether state is read or written. When packing, the result tells Send whether an
// update is worth sending; Unpack ignores it. With nothing observed it returns false and touches
// no bits.
bool NetworkView::SerializeObserved(BitstreamPacker& packer, NetworkMessageInfo& info)
{
    Vektu::Component* observed = GetObserved();
    if (observed == nullptr)
        return false;
    if (observed->IsDerivedFrom(ClassID(Rigidbody)))
        return SerializeRigidbody(static_cast<Rigidbody&>(*observed), packer);
    if (observed->IsDerivedFrom(ClassID(Transform)))
    {
        // Unpacking a transform yields no verdict, so reading counts as handled. Writing passes on
        // PackTransform's result, which can make Send skip the update.
        if (packer.IsReading())
        {
            UnpackTransform(static_cast<Transform&>(*observed), packer);
            return true;
        }
        return PackTransform(static_cast<Transform&>(*observed), packer);
    }
    if (observed->IsDerivedFrom(ClassID(Animation)))
        return SerializeAnimation(static_cast<Animation&>(*observed), packer);
    if (observed->IsDerivedFrom(ClassID(MonoBehaviour)))
        return SerializeMono(static_cast<MonoBehaviour&>(*observed), packer, info);
    if (packer.IsReading())
        ErrorStringObjectID("Network View synchronization error. Received packet but the observed "
                            "class is not supported as a synchronization type",
                            GetInstanceID());
    else
        NetworkError(this,
                     "Network View synchronization of  %s is not supported. Pack the state "
                     "manually from a script.",
                     observed->GetClassName().c_str());
    return false;
}

// Resets the stream first, so Send can reuse one stream for two messages. The head is the optional
// proxy envelope byte, the byte 27, the timestamp, the message ID and the view ID, in that order,
// and the state follows. A null newState picks the packer without records, and lastState is then
// not looked at. On false the head is still in the stream.
bool NetworkView::Pack(NetKit::BitStream& stream, StateRecord* newState, const uint8_t* lastState,
                       int lastStateSize, int messageID)
{
    NetworkManager& manager = GetNetworkManager();
    stream.Reset();
    if (manager.GetUseProxy() && manager.IsClient())
        stream.Write(static_cast<uint8_t>(kProxyToServerEnvelope));
    stream.Write(static_cast<uint8_t>(27));
    stream.Write(static_cast<uint64_t>(manager.GetTimestamp()));
    stream.Write(static_cast<uint8_t>(messageID));
    m_ViewID.Write(stream);
    // This side is the sender, so time and player index are placeholders; only the view ID is
    // real.
    NetworkMessageInfo info{-1.0, -1, m_ViewID};
    if (newState == nullptr)
    {
        BitstreamPacker packer(stream, false);
        return SerializeObserved(packer, info);
    }
    BitstreamPacker packer(stream, newState, lastState, lastStateSize, false);
    return SerializeObserved(packer, info);
}

// Sends the same packed message to each player in the list. A failed send is logged and the loop
// goes on, so one unreachable player does not keep the state from the others.
void NetworkView::SendState(const std::vector<PlayerTable>& players,
                            const NetKit::BitStream& stream, bool reliable, bool initial)
{
    NetworkManager& manager = GetNetworkManager();
    NetKit::Peer& peer = *manager.GetPeer();
    const NetKit::PacketReliability reliability =
        reliable ? NetKit::kReliableOrdered : NetKit::kUnreliableSequenced;
    for (const PlayerTable& player : players)
    {
        if (!player.relayed)
        {
            if (!peer.Send(&stream, NetKit::kHighPriority, reliability, 0, player.playerAddress,
                           false))
                NetworkError(this, initial ? "Failed to send initial update"
                                           : "Failed to send state update");
            continue;
        }
        // Built anew for each relayed player because it carries that player's address ahead of the
        // unchanged message. It travels to the proxy's address, not to the player's.
        NetKit::BitStream envelope;
        envelope.Write(static_cast<uint8_t>(kProxyToClientEnvelope));
        envelope.Write(player.playerAddress);
        envelope.WriteBytes(stream.GetData(), stream.GetNumberOfBytesUsed());
        if (!peer.Send(&envelope, NetKit::kHighPriority, reliability, 0, manager.GetProxyAddress(),
                       false))
            NetworkError(this, initial ? "Failed to send relayed initial update"
                                       : "Failed to send relayed state update");
        NetworkLog(this,
                   initial ? "Sending initial state relay message through proxy, destination is %s"
                           : "Sending state update relay message through proxy, destination is %s",
                   player.playerAddress.ToString().c_str());
    }
}

// Splits the chosen players into those who already had an initial state and those who did not,
// then packs at most one message for each group. With players A, B and C and target A, broadcast
// picks B and C, while no broadcast picks A alone.
void NetworkView::Send(NetKit::SystemAddress target, bool broadcast)
{
    NetworkManager& manager = GetNetworkManager();
    std::vector<PlayerTable> updates;
    std::vector<PlayerTable> initials;
    for (const PlayerTable& player : manager.GetPlayerAddresses())
    {
        const bool matches =
            broadcast ? player.playerAddress != target : player.playerAddress == target;
        // The group check applies only when this peer is not a client; the scope check applies on
        // both sides.
        if (!matches ||
            (!manager.IsClient() &&
             !manager.MaySendToPlayer(player.playerAddress, static_cast<int>(m_Group))) ||
            !CheckScope(player.initIndex))
            continue;
        if (GetInitStateStatus(player.initIndex))
            updates.push_back(player);
        else
        {
            initials.push_back(player);
            // From now on this player counts as initialised, so the next Send puts it among the
            // updates.
            SetInitState(player.initIndex, true);
        }
    }
    const bool delta = m_StateSynchronization == kSyncReliableDeltaCompressed;
    // A full state rebuilds the sender's record: receivers of deltas would build theirs from
    // other values, so in delta mode they get the full state too.
    if (delta && !initials.empty())
    {
        initials.insert(initials.end(), updates.begin(), updates.end());
        updates.clear();
    }
    const char* broadcastText = broadcast ? "on" : "off";
    NetKit::BitStream stream;
    if (!updates.empty())
    {
        StateRecord newState;
        newState.reserve(m_LastPackState.size());
        const bool worthSending = delta
                                      ? Pack(stream, &newState, m_LastPackState.data(),
                                             static_cast<int>(m_LastPackState.size()), kStateUpdate)
                                      : Pack(stream, nullptr, nullptr, 0, kStateUpdate);
        if (worthSending)
        {
            // A delta builds on the one before, so it must arrive and in order. Outside delta mode
            // each update holds the full state, and the next one makes up for a lost one.
            SendState(updates, stream, delta, false);
            if (NetworkLogEnabled())
                NetworkLog(this, "Sending generic state update, broadcast %s, view ID '%s'\n",
                           broadcastText, m_ViewID.ToString().c_str());
            // Only a state that was sent becomes the next baseline. Swapping in an unsent record
            // would make later deltas refer to values the receivers never got.
            m_LastPackState.swap(newState);
        }
    }
    if (!initials.empty())
    {
        StateRecord newState;
        // No previous record is passed, so the state is packed without a baseline. The result is
        // not checked: in delta mode a receiver refuses updates until an initial message has come,
        // so this one goes out regardless.
        Pack(stream, delta ? &newState : nullptr, nullptr, 0, kStateUpdateInitial);
        SendState(initials, stream, true, true);
        if (NetworkLogEnabled())
            NetworkLog(this, "Sending generic initial state update, broadcast %s, view ID '%s'\n",
                       broadcastText, m_ViewID.ToString().c_str());
        // Outside delta mode newState was never filled, so the swap leaves the record empty.
        m_LastPackState.swap(newState);
    }
}

// The receiving counterpart of Send: it keeps m_LastUnpackState in step with the sender's
// m_LastPackState, so that both ends resolve a delta against the same values.
void NetworkView::Unpack(NetKit::BitStream& stream, NetworkMessageInfo& info, int messageID)
{
    const bool delta = m_StateSynchronization == kSyncReliableDeltaCompressed;
    if (messageID == kStateUpdateInitial)
    {
        m_HasReceivedInitialState = true;
        // An initial state was packed without a baseline, so it must be read without one; an older
        // record would no longer match the sender's.
        m_LastUnpackState.clear();
    }
    else if (!m_HasReceivedInitialState && delta)
    {
        // Without an initial state there is no baseline to apply a delta to. Outside delta mode
        // the update is complete in itself and passes.
        NetworkError(this,
                     "Received state update for view ID %s but no initial state has ever been "
                     "sent. Ignoring message.\n",
                     m_ViewID.ToString().c_str());
        return;
    }
    StateRecord newState;
    if (GetObserved() == nullptr)
        DebugStringToFile("Receiving state for an object whose network view exists but the "
                          "observed object no longer exists",
                          0, __FILE__, __LINE__, kLog, GetInstanceID());
    else if (delta)
    {
        newState.reserve(m_LastUnpackState.size());
        BitstreamPacker packer(stream, &newState, m_LastUnpackState.data(),
                               static_cast<int>(m_LastUnpackState.size()), true);
        SerializeObserved(packer, info);
    }
    else
    {
        BitstreamPacker packer(stream, true);
        SerializeObserved(packer, info);
    }
    if (NetworkLogEnabled())
        NetworkLog(this, "Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    // The record just read becomes the baseline of the next delta.
    m_LastUnpackState.swap(newState);
}
