// The engine's messages 127-136, the view ID batch RPCs, RPC routing, relaying and buffering, the
// initial-state slots and the groups of the network manager.
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using NetKit::SystemAddress;

namespace
{
// One bit for each group from 0 to 31, in the same layout GroupBit() produces. MsgClientInit()
// stores it in m_SendingEnabled, so a client starts with sending enabled for every group.
constexpr uint32_t kAllGroups = 0xFFFFFFFFU;
// Message byte and client address of a 135 before its inner message.
constexpr uint32_t kProxyEnvelopeBytes = 7;
// One message byte plus a 64-bit timestamp, 1 + 8 = 9 bytes. SkipMessageNumber() also uses it as
// the distance from behind the timestamp byte to behind the inner number, 8 + 1, which comes to
// the same 9.
constexpr uint32_t kTimestampPrefixBytes = 9;

// Group 0 gives 1 and group 3 gives 8. A group outside 0 to 31 gives 0, so a test against it fails
// and setting or clearing it changes nothing. Callers cast unsigned groups to int; a huge value
// turns negative there and also ends as 0. The range check also keeps the shift below the width of
// the type.
uint32_t GroupBit(int group)
{
    return group >= 0 && group < 32 ? 1U << group : 0U;
}

// Several managers can exist, each with its own peer, so the kit's plain function callbacks find
// their object through the receiving peer. When no manager belongs to that peer, the call is
// dropped silently.
template <typename Handler>
void RunOnRecipient(NetKit::RPCParameters* parameters, Handler handler)
{
    if (NetworkManager* manager = NetworkManager::FindByPeer(parameters->recipient))
        handler(*manager, *parameters);
}
} // namespace

// The kit calls these with the peer that received the call.
void NetworkManagerRPCRequestViewIDBatch(NetKit::RPCParameters* parameters)
{
    RunOnRecipient(parameters, [](NetworkManager& manager, NetKit::RPCParameters& call)
                   { manager.RPCRequestViewIDBatch(call); });
}

void NetworkManagerRPCReceiveViewIDBatch(NetKit::RPCParameters* parameters)
{
    RunOnRecipient(parameters, [](NetworkManager& manager, NetKit::RPCParameters& call)
                   { manager.RPCReceiveViewIDBatch(call); });
}

void NetworkManagerRPCNetworkInstantiate(NetKit::RPCParameters* parameters)
{
    RunOnRecipient(parameters, [](NetworkManager& manager, NetKit::RPCParameters& call)
                   { manager.RPCNetworkInstantiate(call); });
}

void NetworkManagerRPCNetworkDestroy(NetKit::RPCParameters* parameters)
{
    RunOnRecipient(parameters, [](NetworkManager& manager, NetKit::RPCParameters& call)
                   { manager.RPCNetworkDestroy(call); });
}

// --- dispatch ------------------------------------------------------------------------------------

void NetworkManager::ProcessEngineMessage(uint8_t number)
{
    // m_BitStream is shared by all handlers and by the code that sends. It holds a copy of the
    // packet here, but handlers such as MsgNewConnection() reset it to build their answer, so
    // everything needed from the request has to be read before that point.
    m_BitStream.Reset();
    m_BitStream.WriteBytes(m_Packet->data, m_Packet->length);
    switch (number)
    {
    case kStateUpdate:
    case kStateUpdateInitial:
        MsgStateUpdate(m_Packet->systemAddress);
        return;
    case kClientInit:
        MsgClientInit();
        return;
    case kRemoveRPCs:
        MsgRemoveRPCs();
        return;
    // The unassigned address marks a direct connection, for which MsgNewConnection() takes the
    // packet's sender as the player. MsgProxyDelivered() calls the same method with the real
    // client address instead.
    case kRequestConnect:
        MsgNewConnection(NetKit::kUnassignedSystemAddress);
        return;
    case kProxyDelivered:
        MsgProxyDelivered();
        return;
    case kProxyRegistration:
        MsgProxyRegistration();
        return;
    // Numbers without a handler are ignored without a log entry.
    default:
        return;
    }
}

// Past the message number, and past a timestamp prefix and the number behind it.
static void SkipMessageNumber(NetKit::BitStream& stream)
{
    // A plain message loses 8 bits. A timestamped one loses 8 + 72 bits: the timestamp byte, the
    // 64-bit time and the real number. If fewer than 72 bits follow the timestamp byte, only that
    // byte is consumed and the caller's own reads have to cope with the short rest.
    uint8_t number = 0;
    if (stream.Read(number) && number == NetKit::kMessageTimestamp &&
        stream.GetNumberOfUnreadBits() >= 8 * kTimestampPrefixBytes)
        stream.IgnoreBits(8 * kTimestampPrefixBytes);
}

// The address alone is not enough: m_ProxyID counts only while m_UseProxy is set.
bool NetworkManager::IsFromProxy(SystemAddress sender) const
{
    return m_UseProxy && sender == m_ProxyID;
}

// --- the handshake -------------------------------------------------------------------------------

void NetworkManager::MsgNewConnection(SystemAddress proxiedClient)
{
    // Two addresses are kept apart from here on. The sender is where the reply goes, which is the
    // proxy for a proxied client; address identifies the player in the table. For a direct client
    // both are the same.
    const SystemAddress sender = m_Packet->systemAddress;
    const bool proxied = proxiedClient != NetKit::kUnassignedSystemAddress;
    const SystemAddress address = proxied ? proxiedClient : sender;
    if (!IsServer())
    {
        NetworkError(nullptr, "Connection request from %s ignored: this device is not a server.",
                     address.ToString().c_str());
        return;
    }
    // A repeated request must not create a second entry, since that would use up another player
    // index, another initial-state slot and more view ID batches for the same address.
    if (GetPlayerEntry(address) != nullptr)
    {
        NetworkError(nullptr, "Connection request from %s ignored: it is already a player.",
                     address.ToString().c_str());
        return;
    }
    // For a proxied client MsgProxyDelivered() has already placed the read position on the
    // version, so skipping again would eat part of it.
    if (!proxied)
        SkipMessageNumber(m_BitStream);
    // The version is only logged. No decision depends on it, and if the read fails the variable
    // keeps its 0.
    int32_t version = 0;
    m_BitStream.Read(version);
    NetworkLog(nullptr, "Network protocol version %d connected", version);

    PlayerTable player;
    // Incremented before use, so an index is not handed out twice while this manager keeps
    // counting. Buffered RPCs and view ID batches are attributed to players by this index.
    player.playerIndex = ++m_HighestPlayerID;
    player.initIndex = GetValidInitIndex();
    player.guid = m_Packet->guid.ToString();
    player.playerAddress = address;
    player.relayed = proxied;
    // The request has been read completely, and from here the same stream becomes the reply. For a
    // proxied client it starts with the envelope byte and the client's address, by which the proxy
    // knows whom to deliver the rest to.
    m_BitStream.Reset();
    if (proxied)
    {
        NetworkInfo(nullptr, "Registering new proxied client %s", address.ToString().c_str());
        m_BitStream.Write(static_cast<uint8_t>(kProxyToClientEnvelope));
        m_BitStream.Write(address);
    }
    // The table receives a copy. The local player stays valid for the index used below, but
    // changes to it would no longer reach the table, which is why the entry is looked up again
    // before SendRPCBuffer().
    m_Players.push_back(player);

    const int batchSize = m_NetworkViewIDAllocator.GetBatchSize();
    // Rounds up to whole batches: with a minimum of 100 IDs and batches of 50, 99 / 50 + 1 = 2;
    // with a minimum of 101, 100 / 50 + 1 = 3. The batch size must not be zero.
    const int wanted = std::max((m_MinimumAllocatableViewIDs - 1) / batchSize + 1, 0);
    std::vector<uint32_t> batches;
    for (int i = 0; i < wanted; ++i)
    {
        const uint32_t batch = m_NetworkViewIDAllocator.AllocateBatch(player.playerIndex);
        // When the allocator runs out, the client simply gets fewer batches. The count written
        // below is taken from the vector, so it still matches the list that follows it.
        if (batch != NetworkViewIDAllocator::kNoBatch)
            batches.push_back(batch);
    }
    // MsgClientInit() reads these fields in exactly this order: a number it ignores, the server's
    // index, the client's index, the batch size, the batch count and then the batches, 32 bits
    // each. Any change here has to be made there as well.
    m_BitStream.Write(static_cast<uint8_t>(kClientInit));
    m_BitStream.Write(static_cast<int32_t>(1));
    m_BitStream.Write(static_cast<int32_t>(m_PlayerID));
    m_BitStream.Write(static_cast<int32_t>(player.playerIndex));
    m_BitStream.Write(static_cast<uint32_t>(batchSize));
    m_BitStream.Write(static_cast<uint32_t>(batches.size()));
    for (uint32_t batch : batches)
        m_BitStream.Write(batch);
    NetworkLog(nullptr, "Allocated %d batches of size %d for player %d",
               static_cast<int>(batches.size()), batchSize, player.playerIndex);
    if (m_Peer->Send(&m_BitStream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, sender,
                     false))
        NetworkInfo(nullptr, "Sent initalization to player %d", player.playerIndex);
    else
        NetworkError(nullptr, "Failed to send initialization message to new client");

    // The buffered calls follow the initialization on the same reliable ordered channel with the
    // same priority, so the client knows its player ID and the server before it runs them. Sending
    // them earlier would reach a client that is not set up yet.
    if (PlayerTable* entry = GetPlayerEntry(address))
        SendRPCBuffer(*entry);
    SendToAllNetworkViews(kPlayerConnected, player.playerIndex);
}

void NetworkManager::MsgClientInit()
{
    const SystemAddress sender = m_Packet->systemAddress;
    // Accepted only between starting the peer and being connected: the peer is active, but
    // m_PeerType is still kDisconnected. Since this method sets kClient at its end, a second
    // initialization is refused and cannot replace the player ID or the view ID batches.
    if (m_PeerType != kDisconnected || !m_Peer->IsActive() ||
        (sender != m_ServerAddress && !IsFromProxy(sender)))
    {
        NetworkError(nullptr,
                     "Client initialization from %s ignored: it is not the server being "
                     "connected to.",
                     sender.ToString().c_str());
        return;
    }
    SkipMessageNumber(m_BitStream);
    int32_t ignored = 0, serverIndex = 0, playerIndex = 0;
    uint32_t batchSize = 0, count = 0;
    const bool read = m_BitStream.Read(ignored) && m_BitStream.Read(serverIndex) &&
                      m_BitStream.Read(playerIndex) && m_BitStream.Read(batchSize) &&
                      m_BitStream.Read(count);
    // The checks run left to right and Clear() comes last, so the allocator is touched only once
    // the other values have passed. Each batch takes 32 bits, so a count of 3 needs at least 96
    // unread bits; this bounds the loop below by the real size of the packet. A batch size above
    // 0x7FFFFFFF would become negative in the cast to int.
    if (!read || playerIndex < 0 || playerIndex == serverIndex ||
        count > m_BitStream.GetNumberOfUnreadBits() / 32 || batchSize > 0x7FFFFFFFU ||
        !m_NetworkViewIDAllocator.Clear(static_cast<int>(batchSize), m_MinimumAllocatableViewIDs,
                                        serverIndex, playerIndex))
    {
        NetworkError(nullptr, "Malformed client initialization from %s ignored.",
                     sender.ToString().c_str());
        return;
    }
    m_PlayerID = playerIndex;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t batch = 0;
        m_BitStream.Read(batch);
        m_NetworkViewIDAllocator.FeedAvailableBatchOnClient(batch);
    }
    // The client keeps the server as an entry in its own player table. Without it,
    // MaySendToPlayer() and MayReceiveFromPlayer() would find nobody for the server's address and
    // refuse its state updates.
    PlayerTable server;
    server.playerIndex = serverIndex;
    server.initIndex = 0;
    server.playerAddress = sender;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendingEnabled = kAllGroups;
    // Behind a proxy, everything the client exchanges with its server passes through the proxy's
    // address, so that address takes the server's place in later sends and sender checks.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyID;
    // Comes last because the views are told of the connection only when the player ID, the server
    // entry and the peer type are in place.
    SendToAllNetworkViews(kConnectedToServer);
    NetworkInfo(nullptr, "Set player ID to %d\n", m_PlayerID);
}

// --- initial-state slots -------------------------------------------------------------------------

int NetworkManager::GetValidInitIndex()
{
    // Takes the lowest free slot, or adds one at the end. With slots used, free, used it returns
    // 1; with three used slots it appends a fourth and returns 3.
    for (size_t i = 0; i < m_UsedInitIndices.size(); ++i)
    {
        if (m_UsedInitIndices.test(i))
            continue;
        m_UsedInitIndices.set(i);
        // A reused slot can still carry the initial-state flags of the player who held it before.
        // They are cleared on every view, so that the newcomer does not count as having had its
        // initial state already. The appended slot further down had no earlier holder and only
        // needs its scope set.
        for (ListNode<NetworkView>& node : m_AllSources)
        {
            node.GetData()->SetInitState(static_cast<int>(i), false);
            node.GetData()->SetScope(static_cast<unsigned>(i), true);
        }
        return static_cast<int>(i);
    }
    const size_t index = m_UsedInitIndices.size();
    m_UsedInitIndices.push_back(true);
    for (ListNode<NetworkView>& node : m_AllSources)
        node.GetData()->SetScope(static_cast<unsigned>(index), true);
    return static_cast<int>(index);
}

// --- state updates -------------------------------------------------------------------------------

void NetworkManager::MsgStateUpdate(SystemAddress sender)
{
    // Reads the number itself, so the stream must stand on the inner message's first byte. That
    // holds for a direct packet and, after the envelope has been read, for a relayed one. In the
    // relayed case the sender passed in is the client, not the proxy that delivered the packet.
    uint8_t number = 0;
    m_BitStream.Read(number);
    // Stays at -1.0 when the message carries no timestamp, and is handed to the view that way.
    double time = -1.0;
    if (number == NetKit::kMessageTimestamp)
    {
        uint64_t timestamp = 0;
        if (m_BitStream.Read(timestamp))
            time = TimestampToSeconds(timestamp);
        m_BitStream.Read(number);
    }
    NetworkViewID viewID;
    if (!viewID.Read(m_BitStream))
    {
        NetworkError(nullptr, "State update from %s without a view ID ignored.",
                     sender.ToString().c_str());
        return;
    }
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkWarning(nullptr,
                       "Received state update for view id' %s' but the NetworkView doesn't exist",
                       viewID.ToString().c_str());
        return;
    }
    // Also refuses senders that are not in the player table, because MayReceiveFromPlayer()
    // returns false for an unknown address.
    if (!MayReceiveFromPlayer(sender, static_cast<int>(view->GetGroup())))
    {
        NetworkInfo(view,
                    "Received state update for view '%s' and ignored it because the channel %d is "
                    "disabled.\n",
                    viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    if (IsClient())
    {
        // On a client, a view with any owner address other than SystemAddress(0, 0) counts as its
        // own. Its state is streamed from here, so an incoming update must not overwrite it.
        if (view->GetOwnerAddress() != SystemAddress(0, 0))
        {
            NetworkError(view, "State update for an object this players owns has been received. "
                               "Packet was ignored.");
            return;
        }
        if (sender != m_ServerAddress && !IsFromProxy(sender))
        {
            NetworkError(view,
                         "State update was received from someone else than the server. Packet "
                         "was ignored. Sender was %s",
                         sender.ToString().c_str());
            return;
        }
    }
    else if (view->GetOwnerAddress() != sender)
    {
        // A client streams only the views it owns.
        NetworkError(view,
                     "State update for view '%s' was received from %s, which does not own it. "
                     "Packet was ignored.",
                     viewID.ToString().c_str(), sender.ToString().c_str());
        return;
    }
    // After a timestamp prefix, number already holds the inner message number, which tells
    // Unpack() whether this is a regular or an initial update.
    NetworkMessageInfo info{time, GetIndexFromSystemAddress(sender), viewID};
    view->Unpack(m_BitStream, info, number);
}

// --- the proxy -----------------------------------------------------------------------------------

bool NetworkManager::ProxiedClientGavePassword(NetKit::BitStream& stream) const
{
    // The length goes in as the buffer's capacity and comes back as the password's length. Zero
    // means that the server has no password, and every client passes without the stream being
    // looked at.
    char expected[kMaxProxiedPasswordBytes];
    int expectedLength = sizeof(expected);
    m_Peer->GetIncomingPassword(expected, &expectedLength);
    if (expectedLength == 0)
        return true;
    bool hasPassword = false;
    uint32_t length = 0;
    // Reads the flag, the length and the bytes in the order SendProxiedConnectRequest() writes the
    // password. The given length must equal the expected one, which fits the buffer, so the read
    // below cannot run past its end. A 6-byte password also needs 48 unread bits, or the request
    // is refused.
    if (expectedLength > static_cast<int>(sizeof(expected)) || !stream.Read(hasPassword) ||
        !hasPassword || !stream.Read(length) || length != static_cast<uint32_t>(expectedLength) ||
        length > stream.GetNumberOfUnreadBits() / 8)
        return false;
    char given[kMaxProxiedPasswordBytes];
    return stream.ReadBytes(given, length) && std::equal(given, given + length, expected);
}

// Unwraps a client's message that the proxy passed on and hands it to the same code as a direct
// one, with the client's address in place of the proxy's. Only the server's own proxy may do this,
// as the client address is taken from the message itself.
void NetworkManager::MsgProxyDelivered()
{
    const SystemAddress sender = m_Packet->systemAddress;
    if (!IsServer() || !IsFromProxy(sender))
    {
        NetworkError(nullptr, "Relayed message from %s ignored: it is not this server's proxy.",
                     sender.ToString().c_str());
        return;
    }
    SystemAddress client;
    m_BitStream.IgnoreBits(8);
    // The packet has to be longer than the 7 bytes of the envelope, so that at least the inner
    // message's first byte at offset 7 exists.
    if (!m_BitStream.Read(client) || m_Packet->length <= kProxyEnvelopeBytes)
    {
        NetworkError(nullptr, "Truncated relayed message from %s ignored.",
                     sender.ToString().c_str());
        return;
    }
    // Looked up in the packet rather than read from the stream, so the stream still stands before
    // the inner number for the handlers that read it themselves. With a timestamp, the real number
    // lies at offset 7 + 9 = 16, which takes a packet of at least 17 bytes; a shorter one yields
    // 0.
    uint8_t inner = m_Packet->data[kProxyEnvelopeBytes];
    if (inner == NetKit::kMessageTimestamp)
        inner = m_Packet->length > kProxyEnvelopeBytes + kTimestampPrefixBytes
                    ? m_Packet->data[kProxyEnvelopeBytes + kTimestampPrefixBytes]
                    : 0;
    switch (inner)
    {
    case NetKit::kMessageRPC:
        if (const char* error =
                m_Peer->HandleRPCPacket(m_Packet->data + kProxyEnvelopeBytes,
                                        m_Packet->length - kProxyEnvelopeBytes, client))
            NetworkError(nullptr, "Error receiving proxy RPC: %s", error);
        return;
    case NetKit::kMessageDisconnectionNotice:
    {
        // The proxy may only end connections it relays. A direct player's address in such a notice
        // is refused, and that player stays connected.
        const PlayerTable* player = GetPlayerEntry(client);
        if (player == nullptr || !player->relayed)
        {
            NetworkError(nullptr,
                         "The proxy reported the disconnection of %s, which is not a "
                         "proxied player.",
                         client.ToString().c_str());
            return;
        }
        // The entry is used before MsgClientDidDisconnect() runs and not after it, as the pointer
        // should not be relied on once the player is being taken out.
        NetworkInfo(nullptr,
                    "A proxied client has disconnected from this server. Player ID %d, IP %s",
                    player->playerIndex, client.ToString().c_str());
        MsgClientDidDisconnect(client);
        return;
    }
    case kStateUpdate:
    case kStateUpdateInitial:
        NetworkLog(nullptr, "State update from client %s, through proxy",
                   client.ToString().c_str());
        MsgStateUpdate(client);
        return;
    case kRequestConnect:
    {
        m_BitStream.IgnoreBits(8);
        // The password lies behind the version, so the version is read once to get there. The
        // offset is then restored, because MsgNewConnection() expects to read the version itself.
        const uint32_t versionAt = m_BitStream.GetReadOffset();
        int32_t version = 0;
        m_BitStream.Read(version);
        NetworkLog(nullptr, "Proxy version %d", version);
        // The proxy passes on the password the client gave it: a proxied client never meets
        // the kit's handshake, which checks it for a direct one.
        if (!ProxiedClientGavePassword(m_BitStream))
        {
            NetworkError(nullptr,
                         "Proxied client %s refused: it did not give this server's password.",
                         client.ToString().c_str());
            return;
        }
        m_BitStream.SetReadOffset(versionAt);
        MsgNewConnection(client);
        return;
    }
    default:
        NetworkError(nullptr, "Unhandled relayed message %d from %s", inner,
                     sender.ToString().c_str());
        return;
    }
}

// Takes the proxy's answer to SendProxyRegistration(). The same message number serves both
// directions, but the answer carries a 16-bit port behind the version.
void NetworkManager::MsgProxyRegistration()
{
    const SystemAddress sender = m_Packet->systemAddress;
    if (!IsServer() || !IsFromProxy(sender))
    {
        NetworkError(nullptr, "Relay registration from %s ignored: it is not this server's proxy.",
                     sender.ToString().c_str());
        return;
    }
    SkipMessageNumber(m_BitStream);
    int32_t version = 0;
    uint16_t port = 0;
    if (!m_BitStream.Read(version) || !m_BitStream.Read(port))
    {
        NetworkError(nullptr, "Truncated relay registration from %s ignored.",
                     sender.ToString().c_str());
        return;
    }
    NetworkLog(nullptr, "Proxy version %d", version);
    // Port 0 means that the proxy has no port to offer. It is stored all the same, and the views
    // are still told that the server is initialized, with -1 instead of -2.
    m_RelayPort = port;
    if (port != 0)
        NetworkInfo(nullptr, "The proxy relays this server on port %d", port);
    else
        NetworkError(nullptr, "The proxy server has no relay port available for this server.");
    SendToAllNetworkViews(kServerInitialized, port != 0 ? -2 : -1);
}

void NetworkManager::SendProxyRegistration()
{
    m_BitStream.Reset();
    m_BitStream.Write(static_cast<uint8_t>(kProxyRegistration));
    m_BitStream.Write(static_cast<int32_t>(1));
    if (m_Peer->Send(&m_BitStream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, m_ProxyID,
                     false))
        NetworkInfo(nullptr, "Sending init req. to proxy server at %s",
                    m_ProxyID.ToString().c_str());
    else
        NetworkError(nullptr, "Failed to send server init to proxy server.");
}

// Only appends to m_BitStream. It neither resets nor sends it, so the caller has to start with an
// empty stream and send it afterwards. The password fields are written in the order
// ProxiedClientGavePassword() reads them, and without a password only the false flag is written.
void NetworkManager::SendProxiedConnectRequest()
{
    m_BitStream.Write(static_cast<uint8_t>(kProxyConnect));
    m_BitStream.Write(static_cast<int32_t>(1));
    m_BitStream.Write(m_ServerAddress);
    m_BitStream.Write(!m_ConnectPassword.empty());
    if (!m_ConnectPassword.empty())
    {
        m_BitStream.Write(static_cast<uint32_t>(m_ConnectPassword.size()));
        m_BitStream.WriteBytes(m_ConnectPassword.data(),
                               static_cast<uint32_t>(m_ConnectPassword.size()));
    }
    m_BitStream.Write(m_UseNat);
    m_BitStream.Write(static_cast<int32_t>(1));
}

// --- view IDs ------------------------------------------------------------------------------------

NetworkViewID NetworkManager::AllocateViewID()
{
    // The server can refill its own pool at once. A client has to ask by RPC and gets the batches
    // later, so the allocation below still draws on what it already holds; the request serves
    // later calls.
    const int wanted = m_NetworkViewIDAllocator.ShouldRequestMoreBatches();
    if (wanted > 0 && IsServer())
    {
        for (int i = 0; i < wanted; ++i)
            m_NetworkViewIDAllocator.FeedAvailableBatchOnServer(
                m_NetworkViewIDAllocator.AllocateBatch(m_PlayerID));
    }
    else if (wanted > 0 && IsClient())
    {
        // Counts the batches still expected. RPCReceiveViewIDBatch() accepts a batch only while
        // this count is above zero and takes one off for each it accepts.
        m_NetworkViewIDAllocator.AddRequestedBatches(wanted);
        for (int i = 0; i < wanted; ++i)
            if (!m_Peer->RPC("__RPCRequestViewIDBatch", nullptr, NetKit::kHighPriority,
                             NetKit::kReliableOrdered, 0, m_ServerAddress, false, nullptr))
                NetworkError(nullptr, "Failed to request view id batch");
    }
    // With an empty pool this is the empty NetworkViewID. It is logged as an error but still
    // returned, so callers have to be ready for it.
    const NetworkViewID viewID = m_NetworkViewIDAllocator.AllocateViewID();
    if (viewID == NetworkViewID())
        NetworkError(nullptr, "Failed to allocate view id because no NetworkView's were available "
                              "to allocate from. You should increase the minimum client "
                              "NetworkViewID count.");
    NetworkInfo(nullptr, "Allocating view ID %s.\n", viewID.ToString().c_str());
    return viewID;
}

void NetworkManager::RPCRequestViewIDBatch(NetKit::RPCParameters& parameters)
{
    PlayerTable* player = GetPlayerEntry(parameters.sender);
    if (!IsServer() || player == nullptr)
    {
        NetworkError(nullptr, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // Limits how many batches one client can draw from the shared supply. Those allocated to it by
    // MsgNewConnection() carry the same player index and count too. A player holding exactly
    // kMaxBatchesPerPlayer is already refused.
    const int held = m_NetworkViewIDAllocator.CountBatchesOwnedBy(player->playerIndex);
    if (held >= kMaxBatchesPerPlayer)
    {
        NetworkError(nullptr, "View ID batch refused to player %d, which already holds %d batches.",
                     player->playerIndex, held);
        return;
    }
    const uint32_t batch = m_NetworkViewIDAllocator.AllocateBatch(player->playerIndex);
    if (batch == NetworkViewIDAllocator::kNoBatch)
    {
        NetworkError(nullptr, "View ID batch refused to player %d: no batch is left.",
                     player->playerIndex);
        return;
    }
    NetKit::BitStream reply;
    reply.Write(batch);
    if (SendRPCTo("__RPCReceiveViewIDBatch", &reply, NetKit::kHighPriority, *player, nullptr))
        NetworkLog(nullptr, "Sent batch %d of size %d to %d\n", batch,
                   m_NetworkViewIDAllocator.GetBatchSize(), player->playerIndex);
    else
        NetworkError(nullptr, "Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(NetKit::RPCParameters& parameters)
{
    // Rounds the bit count up to whole bytes: 32 bits make 4 bytes, 33 bits make 5.
    NetKit::BitStream input(parameters.input, (parameters.numberOfBitsOfData + 7) / 8, false);
    uint32_t batch = 0;
    // Only batches this client asked its server for are taken.
    if (!input.Read(batch) || parameters.sender != m_ServerAddress || !IsClient() ||
        m_NetworkViewIDAllocator.GetRequestedBatches() <= 0 ||
        !m_NetworkViewIDAllocator.FeedAvailableBatchOnClient(batch))
    {
        NetworkError(nullptr, "Failed receiving RPC batch index");
        return;
    }
    m_NetworkViewIDAllocator.AddRequestedBatches(-1);
}

int NetworkManager::GetNetworkViewIDOwner(const NetworkViewID& viewID) const
{
    return m_NetworkViewIDAllocator.FindOwner(viewID);
}

bool NetworkManager::WasViewIdAllocatedByMe(const NetworkViewID& viewID) const
{
    return GetNetworkViewIDOwner(viewID) == m_PlayerID;
}

bool NetworkManager::WasViewIdAllocatedByPlayer(const NetworkViewID& viewID, int player) const
{
    return GetNetworkViewIDOwner(viewID) == player;
}

// Returns one more than the highest scene ID in use, without filling gaps: 3 and 7 give 8, and no
// scene views give 1. The ID is not reserved, so two calls without assigning the first result to a
// view in between return the same ID.
NetworkViewID NetworkManager::AllocateSceneViewID()
{
    uint32_t highest = 0;
    for (ListNode<NetworkView>& node : m_AllSources)
    {
        const NetworkViewID id = node.GetData()->GetViewID();
        if (id.IsSceneID())
            highest = std::max(highest, id.GetID());
    }
    NetworkViewID viewID;
    viewID.SetSceneID(highest + 1);
    return viewID;
}

// An ID is kept if it is a nonzero scene ID that no other view in the two lists has. The view
// itself is skipped, as its own ID would otherwise look like a duplicate. The view is not changed
// here; the caller has to store the returned ID.
NetworkViewID NetworkManager::ValidateSceneViewID(NetworkView* view, NetworkViewID id)
{
    bool valid = id.IsSceneID() && id.GetID() != 0;
    for (NetworkViewList* list : {&m_Sources, &m_NonSyncSources})
        for (ListNode<NetworkView>& node : *list)
            if (node.GetData() != view && node.GetData()->GetViewID() == id)
                valid = false;
    if (valid)
        return id;
    LogString(Format("Fixing invalid scene view ID %s", id.ToString().c_str()));
    return AllocateSceneViewID();
}

// --- remote calls --------------------------------------------------------------------------------

bool NetworkManager::SendRPCTo(const char* name, const NetKit::BitStream* parameters,
                               NetKit::PacketPriority priority, const PlayerTable& player,
                               const uint64_t* timestamp)
{
    // A relayed player cannot be reached at its own address. The call goes to the proxy in an
    // envelope that names the player, and the proxy delivers it. Both paths use reliable ordered
    // channel 0, so calls to one player keep their order.
    if (player.relayed)
        return m_Peer->RPC(name, parameters, priority, NetKit::kReliableOrdered, 0, m_ProxyID,
                           false, timestamp, kProxyToClientEnvelope, player.playerAddress);
    return m_Peer->RPC(name, parameters, priority, NetKit::kReliableOrdered, 0,
                       player.playerAddress, false, timestamp);
}

// A client sends the call to its server only, while a server sends it to each player allowed to
// get the group. The view ID matters only for buffering, and the mode only through its
// kRPCBuffered flag.
void NetworkManager::PerformRPC(const std::string& name, int mode, NetKit::BitStream& parameters,
                                NetworkViewID viewID, uint32_t group)
{
    const uint64_t now = GetTimestamp();
    if (IsClient() && m_UseProxy)
    {
        // Through the proxy only; the proxy's address is no server to send to unwrapped.
        if (!MaySendToPlayer(m_ServerAddress, static_cast<int>(group)))
            return;
        NetworkLog(nullptr, "Performing proxied RPC '%s' to server %s", name.c_str(),
                   m_ServerAddress.ToString().c_str());
        if (!m_Peer->RPC(name.c_str(), &parameters, NetKit::kHighPriority, NetKit::kReliableOrdered,
                         0, m_ServerAddress, false, &now, kProxyToServerEnvelope))
            NetworkError(nullptr, "Couldn't send proxied RPC function '%s' to proxy server\n",
                         name.c_str());
    }
    else if (IsClient())
    {
        if (!m_Peer->RPC(name.c_str(), &parameters, NetKit::kHighPriority, NetKit::kReliableOrdered,
                         0, m_ServerAddress, false, &now))
            NetworkError(nullptr, "Couldn't send RPC function '%s' to server\n", name.c_str());
    }
    else if (IsServer())
    {
        BroadcastRPC(name.c_str(), &parameters, NetKit::kHighPriority,
                     NetKit::kUnassignedSystemAddress, &now, group);
        NetworkInfo(nullptr, "Sent RPC call '%s' to all connected clients\n", name.c_str());
        // Only the server keeps a buffer. A client's buffered call is stored when the server
        // relays it in PeformRPCRelayAll(); the server's own calls are stored here under its
        // player ID.
        if ((mode & kRPCBuffered) != 0)
            AddRPC(name, m_PlayerID, viewID, group, parameters);
    }
}

// Returns silently when there is no such player or when the group is disabled for it. A group
// outside 0 to 31 has no bit and is therefore not sent either.
void NetworkManager::PerformRPCSpecificTarget(const char* name, PlayerTable* player,
                                              NetKit::BitStream& parameters, uint32_t group)
{
    if (player == nullptr || (player->maySendGroups & GroupBit(static_cast<int>(group))) == 0)
        return;
    const uint64_t now = GetTimestamp();
    const std::string target = player->playerAddress.ToString();
    bool sent;
    if (IsClient() && m_UseProxy)
    {
        NetworkLog(nullptr, "Client sending specific target RPC '%s' to %s", name, target.c_str());
        sent = m_Peer->RPC(name, &parameters, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                           player->playerAddress, false, &now, kProxyToServerEnvelope);
    }
    else
    {
        if (IsServer() && player->relayed)
            NetworkLog(nullptr, "Server sending specific target RPC '%s' to %s", name,
                       target.c_str());
        sent = SendRPCTo(name, &parameters, NetKit::kHighPriority, *player, &now);
    }
    if (!sent)
        NetworkError(nullptr, "Couldn't send RPC function '%s'\n", name);
}

// Skips the excluded address, players whose send mask lacks the group and players already marked
// as disconnected. A failed send is logged and the loop goes on, so one bad connection does not
// cost the others the call. The result is the connection count, not the number of calls sent.
int NetworkManager::BroadcastRPC(const char* name, const NetKit::BitStream* parameters,
                                 NetKit::PacketPriority priority, SystemAddress except,
                                 const uint64_t* timestamp, uint32_t group)
{
    const uint32_t bit = GroupBit(static_cast<int>(group));
    for (const PlayerTable& player : m_Players)
    {
        if (player.playerAddress == except || (player.maySendGroups & bit) == 0 ||
            player.isDisconnected)
            continue;
        if (SendRPCTo(name, parameters, priority, player, timestamp))
            continue;
        if (player.relayed)
            NetworkError(nullptr, "Couldn't send RPC function '%s' through proxy\n", name);
        else
            NetworkError(nullptr, "Couldn't send RPC function '%s'\n", name);
    }
    return GetConnectionCount();
}

// Passes a client's call on to the other players. The caller's timestamp is kept, so receivers see
// when the call was made rather than when it was relayed.
void NetworkManager::PeformRPCRelayAll(const char* name, int mode, NetworkViewID viewID,
                                       uint32_t group, uint64_t timestamp, SystemAddress sender,
                                       NetKit::BitStream& parameters)
{
    // Removes flags such as kRPCBuffered before the comparison; a buffered call to the others
    // would otherwise not be recognized as kRPCOthers.
    const int target = mode & kRPCTargetMask;
    NetworkLog(nullptr, "Relay RPC - name: %s - mode %d - sender %s", name, target,
               sender.ToString().c_str());
    if (!IsServer() || (target != kRPCOthers && target != kRPCAll))
        return;
    // The sender is left out for both targets, kRPCAll included, so the call does not come back to
    // it from here.
    BroadcastRPC(name, &parameters, NetKit::kHighPriority, sender, &timestamp, group);
    // Stored under the index of the client that made the call, not the server's. The buffer limit
    // and a later RemoveRPCs() from that client therefore apply to it.
    if ((mode & kRPCBuffered) != 0)
        AddRPC(name, GetIndexFromSystemAddress(sender), viewID, group, parameters);
}

// Forwards a call to a single player. Unlike PeformRPCRelayAll(), it stamps the call with the
// current time instead of the caller's.
void NetworkManager::PerformRPCRelaySpecific(const char* name, NetKit::BitStream* parameters,
                                             int player)
{
    const PlayerTable* entry = GetPlayerEntry(player);
    if (entry == nullptr)
    {
        NetworkError(nullptr, "Couldn't relay RPC call '%s' because the player %d is not connected",
                     name, player);
        return;
    }
    if (entry->relayed)
        NetworkLog(nullptr, "Server sending proxied relay specific target RPC '%s' to %s", name,
                   entry->playerAddress.ToString().c_str());
    const uint64_t now = GetTimestamp();
    if (!SendRPCTo(name, parameters, NetKit::kHighPriority, *entry, &now))
        NetworkError(nullptr, "Couldn't relay RPC call '%s'", name);
}

// --- the RPC buffer ------------------------------------------------------------------------------

int NetworkManager::CountBufferedRPCsOf(int sender) const
{
    // Walks the whole buffer on each call, and AddRPC() calls it for each RPC it is asked to
    // store.
    return static_cast<int>(std::count_if(m_RPCBuffer.begin(), m_RPCBuffer.end(),
                                          [&](const RPCMsg& rpc) { return rpc.sender == sender; }));
}

// Buffered calls are replayed to every player who joins later, so they are limited per sender. A
// call beyond the limit is dropped from the buffer only; it has already been sent to the current
// players by then.
void NetworkManager::AddRPC(const std::string& name, int sender, NetworkViewID viewID,
                            uint32_t group, NetKit::BitStream& parameters)
{
    if (CountBufferedRPCsOf(sender) >= kMaxBufferedRPCsPerPlayer)
    {
        NetworkError(nullptr, "RPC '%s' was not buffered: player %d already has %d buffered RPCs.",
                     name.c_str(), sender, kMaxBufferedRPCsPerPlayer);
        return;
    }
    RPCMsg rpc;
    rpc.name = name;
    rpc.viewID = viewID;
    rpc.sender = sender;
    rpc.group = group;
    // The entry needs its own copy of the parameters, since it outlives the caller's stream. The
    // data is copied as whole bytes. The unique_ptr makes RPCMsg movable but not copyable, hence
    // the move into the list.
    rpc.stream = std::make_unique<NetKit::BitStream>();
    rpc.stream->WriteBytes(parameters.GetData(), parameters.GetNumberOfBytesUsed());
    m_RPCBuffer.push_back(std::move(rpc));
    NetworkInfo(nullptr, "Added RPC '%s' to buffer.", name.c_str());
}

// Replays the buffer from oldest to newest, as AddRPC() appends at the end. All calls carry the
// time of this replay, not that of the original call. One that cannot be sent does not stop the
// rest.
void NetworkManager::SendRPCBuffer(PlayerTable& player)
{
    const uint64_t now = GetTimestamp();
    for (const RPCMsg& rpc : m_RPCBuffer)
    {
        if (SendRPCTo(rpc.name.c_str(), rpc.stream.get(), NetKit::kHighPriority, player, &now))
            continue;
        if (player.relayed)
            NetworkError(nullptr, "Couldn't send buffered RPCs to proxied client");
        else
            NetworkError(nullptr, "Couldn't send buffered RPCs to client");
    }
}

// On a client this only sends a command to the server; the removal happens where the buffer is
// kept. Otherwise an entry goes when it matches all three filters. An empty view ID matches every
// view and player -1 every sender, but a mask of 0 matches nothing. Player 2 with an empty view ID
// and mask 8 removes all that player 2 buffered in group 3.
void NetworkManager::RemoveRPCs(int player, NetworkViewID viewID, uint32_t groupMask)
{
    if (IsClient())
    {
        m_BitStream.Reset();
        m_BitStream.Write(static_cast<uint8_t>(kRemoveRPCs));
        m_BitStream.Write(static_cast<int32_t>(player));
        viewID.Write(m_BitStream);
        m_BitStream.Write(groupMask);
        if (m_Peer->Send(&m_BitStream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                         m_ServerAddress, false))
            NetworkInfo(nullptr, "Sent remove RPCs player command to server");
        else
            NetworkError(nullptr, "Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (std::list<RPCMsg>::iterator it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        const bool matches = (groupMask & GroupBit(static_cast<int>(it->group))) != 0 &&
                             (viewID == NetworkViewID() || it->viewID == viewID) &&
                             (player == -1 || it->sender == player);
        if (!matches)
        {
            ++it;
            continue;
        }
        NetworkInfo(nullptr, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
                    it->name.c_str(), it->viewID.ToString().c_str(), it->sender, it->group);
        // erase() invalidates the iterator it is given and returns the next one, so the loop
        // advances either here or in the branch above, not in its header.
        it = m_RPCBuffer.erase(it);
        ++removed;
    }
    NetworkInfo(nullptr, "%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::MsgRemoveRPCs()
{
    const SystemAddress sender = m_Packet->systemAddress;
    const int senderIndex = GetIndexFromSystemAddress(sender);
    SkipMessageNumber(m_BitStream);
    int32_t player = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    // An unknown sender has to be refused here: its negative index would reach RemoveRPCs() as a
    // player, and -1 there stands for everybody's calls. The player number in the message is read
    // only to get to the fields behind it.
    if (!IsServer() || senderIndex < 0 || !m_BitStream.Read(player) || !viewID.Read(m_BitStream) ||
        !m_BitStream.Read(groupMask))
    {
        NetworkError(nullptr, "Remove RPCs command from %s ignored.", sender.ToString().c_str());
        return;
    }
    // A client removes only what it buffered itself.
    RemoveRPCs(senderIndex, viewID, groupMask);
}

// --- groups --------------------------------------------------------------------------------------

void NetworkManager::SetSendingGroupEnabled(int group, bool enabled)
{
    // Changes this manager's own mask, which MaySend() tests. The overload below changes the mask
    // of a single player instead.
    if (enabled)
        m_SendingEnabled |= GroupBit(group);
    else
        m_SendingEnabled &= ~GroupBit(group);
}

// Affects only calls and checks that go by this player's maySendGroups, such as BroadcastRPC() and
// MaySendToPlayer(). The player has to be in the table already, as the setting is stored in its
// entry.
void NetworkManager::SetSendingGroupEnabled(int player, int group, bool enabled)
{
    PlayerTable* entry = GetPlayerEntry(player);
    if (entry == nullptr)
    {
        NetworkError(nullptr, "SetSendingEnabled failed because the player is not connected.");
        return;
    }
    if (enabled)
    {
        NetworkInfo(nullptr, "Enabling sending group %d for player %d", group, player);
        entry->maySendGroups |= GroupBit(group);
    }
    else
    {
        NetworkInfo(nullptr, "Disabling sending group %d for player %d", group, player);
        entry->maySendGroups &= ~GroupBit(group);
    }
}

// The mask changed here decides in MsgStateUpdate() whether a state update from this player is
// applied. Updates in a disabled group are dropped on arrival.
void NetworkManager::SetReceivingGroupEnabled(int player, int group, bool enabled)
{
    PlayerTable* entry = GetPlayerEntry(player);
    if (entry == nullptr)
    {
        NetworkError(nullptr, "SetReceivingEnabled failed because the player is not connected.");
        return;
    }
    if (enabled)
        entry->mayReceiveGroups |= GroupBit(group);
    else
        entry->mayReceiveGroups &= ~GroupBit(group);
}

bool NetworkManager::MaySend(int group) const
{
    return (m_SendingEnabled & GroupBit(group)) != 0;
}

// An unknown address counts as not allowed. The proxied branch of PerformRPC() relies on the
// server's entry made in MsgClientInit() to get a positive answer here.
bool NetworkManager::MaySendToPlayer(SystemAddress address, int group)
{
    const PlayerTable* player = GetPlayerEntry(address);
    if (player == nullptr)
    {
        NetworkInfo(nullptr,
                    "NetworkPlayer instance not found for address %s, probably not "
                    "connected",
                    address.ToString().c_str());
        return false;
    }
    return (player->maySendGroups & GroupBit(group)) != 0;
}

// Unknown senders are refused as well, but without a log entry of its own; MsgStateUpdate()
// reports the dropped update.
bool NetworkManager::MayReceiveFromPlayer(SystemAddress address, int group)
{
    const PlayerTable* player = GetPlayerEntry(address);
    return player != nullptr && (player->mayReceiveGroups & GroupBit(group)) != 0;
}
