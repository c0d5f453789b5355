/*
 * Runs a message peer over one ENet host, adding a password handshake, clock matching, plug-ins,
 * remote calls and datagrams outside connections. A background thread or a caller of Receive
 * services the host; ENet's events move connections through their phases and put packets in one
 * waiting queue, which NextPacket passes through the plug-ins and RPC functions to the owner.
 * Helpers that take a PeerState expect its mutex to be held, except those that lock it themselves.
 * The mutex is not recursive, so plug-ins and RPC functions are called without it.
 */
#include "Platform/NetKit/Peer.h"

#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace NetKit
{
namespace
{
// The channel after the owner's. Send refuses a channel of kOrderingChannels or more, so an
// owner's packet never mixes with the handshake and time messages that travel here.
constexpr uint8_t kControlChannel = kOrderingChannels;
constexpr size_t kChannelCount = kOrderingChannels + 1;
// Holds both ways: Send refuses a longer packet, and ENet is given the same figure as the largest
// it accepts from a remote.
constexpr uint32_t kMaxPacketBytes = 1024 * 1024;
// Bounds the packets queued for an owner that has not taken them yet. An owner that stops calling
// Receive loses the connection instead of letting the queue grow without end.
constexpr uint32_t kMaxWaitingBytesPerConnection = 4 * 1024 * 1024;
// Counted once from the arrival of an incoming connection; later messages do not extend it, unlike
// the window of an outgoing one.
constexpr uint64_t kHalfOpenLimitMs = 5000;
constexpr uint32_t kDefaultTimeoutMs = 10000;
constexpr uint64_t kTimePingIntervalMs = 5000;
// ENet hands a disconnection's data to the other side: this one tells a notice from a refusal.
constexpr enet_uint32 kNoticeData = 1;
constexpr enet_uint32 kRefusalData = 2;

std::once_flag g_ENetStarted;

uint64_t RandomNumber()
{
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) | device();
}

SystemAddress ToSystemAddress(const ENetAddress& address)
{
    // ENet keeps the host in network byte order and the port in the machine's own. Both are copied
    // unconverted here and in ToENetAddress, so binaryAddress has the same byte order.
    return SystemAddress(address.host, address.port);
}

ENetAddress ToENetAddress(SystemAddress address)
{
    ENetAddress result;
    result.host = address.binaryAddress;
    result.port = address.port;
    return result;
}

bool ResolveTarget(const char* host, uint16_t port, SystemAddress* address)
{
    if (host == nullptr || host[0] == '\0' || !address->SetBinaryAddress(host))
        return false;
    address->port = port;
    return true;
}

Packet* AllocatePacket(const uint8_t* data, uint32_t length, SystemAddress from, PeerGUID guid)
{
    // One block holds the Packet and, right behind it, its bytes. A single ::operator delete
    // therefore releases both, and data must never be freed by itself.
    void* memory = ::operator new(sizeof(Packet) + length);
    Packet* packet =
        new (memory) Packet{from, guid, length, static_cast<uint8_t*>(memory) + sizeof(Packet)};
    std::copy(data, data + length, packet->data);
    return packet;
}

bool IsRPCPacket(const Packet& packet)
{
    // A time stamp takes the number byte and eight bytes of time, so the message it wraps begins
    // at byte 9.
    return (packet.length > 0 && packet.data[0] == kMessageRPC) ||
           (packet.length > 9 && packet.data[0] == kMessageTimestamp &&
            packet.data[9] == kMessageRPC);
}
} // namespace

// One remote, from first contact to removal. PeerState::connections owns it, and the ENetPeer's
// data points back to it, so an event finds its connection without a search.
struct Connection
{
    // An outgoing connection goes from kAwaitingChallenge through kAwaitingAnswer to kConnected,
    // an incoming one from kAwaitingHello to kConnected. A handshake message in any other phase is
    // refused as malformed. In kDisconnecting ENet is still finishing the goodbye, and the owner's
    // packets are neither sent nor delivered.
    enum Phase
    {
        kAwaitingChallenge,
        kAwaitingAnswer,
        kAwaitingHello,
        kConnected,
        kDisconnecting,
    };

    ENetPeer* peer = nullptr;
    SystemAddress address;
    PeerGUID guid;
    Phase phase = kAwaitingHello;
    // Handshake deadline on the kit's clock.
    uint64_t deadline = 0;
    // An outgoing handshake fails when the remote has been silent this long: a remote that
    // answers slowly, as a starved one does, is still being reached.
    uint64_t attemptWindowMs = 0;
    bool incoming = false;
    ConnectionChallenge challenge{};
    // When this side sent its part of the handshake: half the wait for the answer is the delay.
    uint64_t handshakeSentTime = 0;
    // The password an outgoing connection proves, dropped once the proof is sent.
    std::string password;
    // Added to the remote's time stamps to give this peer's clock.
    int64_t clockOffset = 0;
    // This peer's address as the remote knows it: seenAs from the answer on an outgoing
    // connection, the hello's target on an incoming one.
    SystemAddress externalID;
    // Bytes of this remote's packets in the waiting queue, raised by DeliverOwnerPacket and
    // lowered by TakeWaitingPacket.
    uint32_t waitingBytes = 0;
    uint64_t nextTimePing = 0;
};

// ENet does no locking of its own, so calls on the host and its peers are made with the mutex
// held. The service thread reads sleepMs without it, which works because Startup sets the value
// before it starts the thread.
struct PeerState
{
    mutable std::mutex mutex;
    ENetHost* host = nullptr;
    std::thread thread;
    std::atomic<bool> quit{false};
    uint32_t sleepMs = 1;
    uint16_t maxPeers = 0;
    uint16_t maxIncoming = 0;
    std::string password;
    // Held by pointer so that a Connection stays where it is when the vector grows; ENetPeer::data
    // keeps its bare address.
    std::vector<std::unique_ptr<Connection>> connections;
    // Owns its packets until they are taken; Shutdown deletes those left over.
    std::deque<Packet*> waiting;
    std::map<std::string, RPCFunction> functions;
    std::vector<Plugin*> plugins;
    bool occasionalPing = false;
    bool securityRequested = false;
    uint32_t timeoutMs = kDefaultTimeoutMs;
    // Goes out in every unconnected ping and comes back in the pong. InterceptDatagram drops a
    // pong with another token, so the owner does not see answers to pings this peer never sent.
    uint64_t pingToken = RandomNumber();
    std::atomic<int64_t> clockOffsetForTests{0};
    // When a caller of Receive last serviced the host, or until when a caller waiting for a
    // datagram holds it, on the kit's clock.
    std::atomic<uint64_t> lastCallerService{0};
    SystemAddress boundAddress;
};

namespace
{
// The peer whose host the calling thread is servicing, for ENet's datagram hook.
thread_local PeerState* t_ServicedState = nullptr;
thread_local std::string t_RPCError;
} // namespace

namespace
{
Connection* FindConnection(PeerState& state, SystemAddress address)
{
    for (auto& connection : state.connections)
        if (connection->address == address)
            return connection.get();
    return nullptr;
}

// A connection still in its handshake or already closing counts as absent.
Connection* FindConnected(PeerState& state, SystemAddress address)
{
    Connection* connection = FindConnection(state, address);
    return connection != nullptr && connection->phase == Connection::kConnected ? connection
                                                                                : nullptr;
}

void RemoveConnection(PeerState& state, Connection* connection)
{
    // ENet uses its peer slots again and leaves data as it was. HandleConnect takes a non-null
    // data for a connection this side started, so a stale pointer would be followed into freed
    // memory.
    if (connection->peer != nullptr)
        connection->peer->data = nullptr;
    std::erase_if(state.connections, [connection](const auto& c) { return c.get() == connection; });
}

void Queue(PeerState& state, const uint8_t* data, uint32_t length, SystemAddress from,
           PeerGUID guid)
{
    // Not counted in waitingBytes, so a notice still gets through for a connection that has
    // reached its limit.
    state.waiting.push_back(AllocatePacket(data, length, from, guid));
}

void QueueNumber(PeerState& state, uint8_t number, const Connection& connection)
{
    Queue(state, &number, 1, connection.address, connection.guid);
}

uint16_t CountIncomingConnected(const PeerState& state)
{
    uint16_t count = 0;
    for (const auto& connection : state.connections)
        if (connection->phase == Connection::kConnected && connection->incoming)
            ++count;
    return count;
}

bool SendControl(Connection& connection, const BitStream& message, bool reliable)
{
    ENetPacket* packet = enet_packet_create(message.GetData(), message.GetNumberOfBytesUsed(),
                                            reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr)
        return false;
    if (enet_peer_send(connection.peer, kControlChannel, packet) != 0)
    {
        // ENet takes over the packet only when the send succeeds; after a failure it is still ours
        // to destroy.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void ApplyTimeout(ENetPeer* peer, uint32_t timeoutMs)
{
    // With the minimum equal to the maximum, the time alone decides when ENet gives a silent peer
    // up, and the number of resends no longer matters. A time of 0 makes ENet fall back on its own
    // defaults.
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, timeoutMs, timeoutMs);
}
Packet* TakeWaitingPacket(PeerState& state)
{
    std::lock_guard lock(state.mutex);
    if (state.waiting.empty())
        return nullptr;
    Packet* packet = state.waiting.front();
    state.waiting.pop_front();
    // The connection may be gone while its packets still wait; they are handed out all the same.
    // Packets added by Queue were never counted, so the subtraction stops at 0: with nothing
    // counted, taking a one-byte notice would otherwise wrap the counter to over four billion and
    // close the connection at its next packet.
    if (Connection* connection = FindConnection(state, packet->systemAddress))
        connection->waitingBytes -= std::min(connection->waitingBytes, packet->length);
    return packet;
}

// Ends a connection whose handshake went wrong or ran out of time; a connection we were making
// fails with 15.
void AbandonHandshake(PeerState& state, Connection& connection)
{
    // The owner was never told of this connection, so nothing is queued for it. The remote gets
    // the refusal at once, and ENet frees the slot without an event on this side.
    if (connection.incoming)
        enet_peer_disconnect_now(connection.peer, kRefusalData);
    else
    {
        QueueNumber(state, kMessageConnectionAttemptFailed, connection);
        enet_peer_reset(connection.peer);
    }
    // Destroys the connection, so the reference passed in is dead from here on. Callers must
    // return without touching it.
    RemoveConnection(state, &connection);
}

void RefuseMalformed(PeerState& state, Connection& connection)
{
    ErrorString(Format("Refused a malformed handshake message from %s",
                       connection.address.ToString().c_str()));
    AbandonHandshake(state, connection);
}

// Estimates the remote's clock from one round trip, taking both directions as equally slow. If
// this side sent at 1000 and the reply stamped 5000 arrives at 1080, the delay is 40 and the
// offset 1080 - 40 - 5000 = -3960, so the remote's 5000 reads as 1040 here.
void Accept(Connection& connection, PeerGUID guid, uint64_t remoteTime, SystemAddress externalID,
            uint64_t now)
{
    const uint64_t delay = (now - connection.handshakeSentTime) / 2;
    connection.guid = guid;
    connection.externalID = externalID;
    // The unsigned subtraction may wrap when the remote's clock is ahead; the cast turns the
    // result into the negative offset.
    connection.clockOffset = static_cast<int64_t>(now - delay - remoteTime);
    connection.phase = Connection::kConnected;
    connection.nextTimePing = now + kTimePingIntervalMs;
}

void HeardFromRemote(Connection& connection, uint64_t now)
{
    // Each call starts the window anew: when the attempt begins, when ENet connects and when the
    // challenge arrives. With a window of 3000 ms, a challenge after 2500 ms still leaves 3000 ms
    // for the answer. An incoming connection keeps its fixed deadline.
    if (!connection.incoming)
        connection.deadline = now + connection.attemptWindowMs;
}

void HandleConnect(PeerState& state, ENetPeer* enetPeer, uint64_t now)
{
    // Connect has already set data on the peers it made, so this is our own attempt reaching the
    // remote, whose challenge comes next. A null data means that a remote is connecting to us.
    if (enetPeer->data != nullptr)
        return HeardFromRemote(*static_cast<Connection*>(enetPeer->data), now);
    auto connection = std::make_unique<Connection>();
    connection->peer = enetPeer;
    connection->address = ToSystemAddress(enetPeer->address);
    connection->incoming = true;
    connection->deadline = now + kHalfOpenLimitMs;
    std::random_device device;
    // The remote's password proof is computed over this challenge, and each incoming connection
    // draws its own.
    std::generate(connection->challenge.begin(), connection->challenge.end(),
                  [&] { return static_cast<uint8_t>(device()); });
    connection->handshakeSentTime = now;
    ApplyTimeout(enetPeer, state.timeoutMs);
    BitStream message;
    WriteChallenge(connection->challenge, message);
    SendControl(*connection, message, true);
    // The pointer must be taken before the move below, which leaves the local one null.
    enetPeer->data = connection.get();
    state.connections.push_back(std::move(connection));
}

// The password is checked first, so a remote that lacks it learns nothing about who is connected
// or whether places are free.
uint8_t AnswerHello(const PeerState& state, const Connection& connection, const HelloMessage& hello)
{
    if (!ProofsMatch(hello.proof,
                     MakePasswordProof(state.password, connection.challenge, hello.guid)))
        return kMessageInvalidPassword;
    for (const auto& other : state.connections)
        if (other->phase == Connection::kConnected && other->guid == hello.guid)
            return kMessageAlreadyConnected;
    // maxIncoming starts at 0, so no remote is accepted until SetMaximumIncomingConnections has
    // been called. With a maximum of 2 and two incoming connections up, the third is turned away;
    // outgoing connections take no place.
    if (CountIncomingConnected(state) >= state.maxIncoming)
        return kMessageNoFreeIncomingConnections;
    return kMessageConnectionAccepted;
}

void HandleChallenge(Peer& peer, PeerState& state, Connection& connection, const uint8_t* data,
                     uint32_t length, uint64_t now)
{
    ConnectionChallenge challenge;
    if (connection.phase != Connection::kAwaitingChallenge ||
        !ReadChallenge(data, length, &challenge))
        return RefuseMalformed(state, connection);
    HelloMessage hello;
    hello.guid = peer.GetMyGUID();
    hello.time = now;
    hello.target = connection.address;
    hello.proof = MakePasswordProof(connection.password, challenge, hello.guid);
    connection.password.clear();
    BitStream message;
    WriteHello(hello, message);
    SendControl(connection, message, true);
    connection.phase = Connection::kAwaitingAnswer;
    // Restarts the measurement, so that Accept halves only the trip from this hello to its answer
    // and not the time ENet took to connect.
    connection.handshakeSentTime = now;
    HeardFromRemote(connection, now);
}

void HandleHello(Peer& peer, PeerState& state, Connection& connection, const uint8_t* data,
                 uint32_t length, uint64_t now)
{
    HelloMessage hello;
    // Another protocol version is treated like a malformed message: the remote gets no answer,
    // only the refusal that ends the connection.
    if (connection.phase != Connection::kAwaitingHello || !ReadHello(data, length, &hello) ||
        hello.version != kPeerProtocolVersion)
        return RefuseMalformed(state, connection);
    AnswerMessage answer;
    answer.result = AnswerHello(state, connection, hello);
    answer.guid = peer.GetMyGUID();
    answer.time = now;
    answer.seenAs = connection.address;
    BitStream message;
    WriteAnswer(answer, message);
    SendControl(connection, message, true);
    if (answer.result != kMessageConnectionAccepted)
    {
        // The answer was only just queued and has to arrive before the connection ends, so the
        // disconnection waits for it. The new phase keeps CheckDeadlines off the connection
        // meanwhile.
        enet_peer_disconnect_later(connection.peer, kRefusalData);
        connection.phase = Connection::kDisconnecting;
        return;
    }
    Accept(connection, hello.guid, hello.time, hello.target, now);
    // Queued after Accept, because the notice carries the GUID that Accept stores.
    QueueNumber(state, kMessageNewIncomingConnection, connection);
}

void HandleAnswer(PeerState& state, Connection& connection, const uint8_t* data, uint32_t length,
                  uint64_t now)
{
    AnswerMessage answer;
    if (connection.phase != Connection::kAwaitingAnswer || !ReadAnswer(data, length, &answer))
        return RefuseMalformed(state, connection);
    if (answer.result == kMessageConnectionAccepted)
    {
        Accept(connection, answer.guid, answer.time, answer.seenAs, now);
        QueueNumber(state, kMessageConnectionAccepted, connection);
        return;
    }
    // Set before the notice is queued, so that the owner sees which remote refused.
    connection.guid = answer.guid;
    // The owner gets the remote's reason, such as kMessageInvalidPassword, in place of the general
    // kMessageConnectionAttemptFailed. Removing the connection just below keeps a second notice
    // from following.
    QueueNumber(state, answer.result, connection);
    enet_peer_disconnect_now(connection.peer, kRefusalData);
    RemoveConnection(state, &connection);
}

void HandleTimePing(Connection& connection, const uint8_t* data, uint32_t length, bool isPong,
                    uint64_t now)
{
    TimePing ping;
    if (connection.phase != Connection::kConnected || !ReadTimePing(data, length, isPong, &ping))
        return;
    if (!isPong)
    {
        // sentTime goes back unchanged, since it is on the asker's clock and only the asker can
        // measure with it. Pings are answered whether or not this peer sends any itself.
        ping.answerTime = now;
        BitStream message;
        WriteTimePing(true, ping, message);
        SendControl(connection, message, false);
        return;
    }
    // A pong of ours comes back within a minute; anything else is stale or made up.
    if (ping.sentTime > now || now - ping.sentTime > 60000)
        return;
    // The same estimate as in Accept, now from a ping: sent at 1000, answered at the remote's 7000
    // and back at 1060 gives a delay of 30 and an offset of 1060 - 30 - 7000 = -5970. This follows
    // clocks that drift apart during a long connection.
    const uint64_t delay = (now - ping.sentTime) / 2;
    connection.clockOffset = static_cast<int64_t>(now - delay - ping.answerTime);
}

void HandleControl(Peer& peer, PeerState& state, Connection& connection, const uint8_t* data,
                   uint32_t length, uint64_t now)
{
    // HandleReceive has dropped empty packets, so the first byte exists.
    switch (data[0])
    {
    case kControlChallenge:
        return HandleChallenge(peer, state, connection, data, length, now);
    case kControlHello:
        return HandleHello(peer, state, connection, data, length, now);
    case kControlAnswer:
        return HandleAnswer(state, connection, data, length, now);
    case kControlTimePing:
    case kControlTimePong:
        return HandleTimePing(connection, data, length, data[0] == kControlTimePong, now);
    default:
        ErrorString(Format("Dropped an unknown kit message %u from %s", data[0],
                           connection.address.ToString().c_str()));
    }
}

bool IsWellFormedTimestamp(const uint8_t* data, uint32_t length)
{
    // The wrapped number has to pass the same test as a plain one, or a number reserved for the
    // kit could arrive hidden behind a time stamp. A stamp within a stamp is refused too.
    return length > 9 && data[9] != kMessageTimestamp && IsRemoteMessageNumber(data[9]);
}

void DeliverOwnerPacket(PeerState& state, Connection& connection, const uint8_t* data,
                        uint32_t length)
{
    const std::string from = connection.address.ToString();
    // The kit's own notices reach the owner through the same queue and are told apart only by
    // their number. Without this check a remote could send the owner a false notice, of a lost
    // connection for example.
    if (!IsRemoteMessageNumber(data[0]))
        return ErrorString(Format("Dropped a packet numbered %u, a number only the kit gives, "
                                  "from %s",
                                  data[0], from.c_str()));
    if (data[0] == kMessageTimestamp && !IsWellFormedTimestamp(data, length))
        return ErrorString(Format("Dropped a time-stamped packet of %u bytes from %s without a "
                                  "message after its time",
                                  length, from.c_str()));
    // The sum cannot overflow: at most 4 MiB are waiting, and ENet accepts no packet over 1 MiB.
    if (connection.waitingBytes + length > kMaxWaitingBytesPerConnection)
    {
        ErrorString(Format("Closed the connection to %s: more than %u bytes of its packets wait",
                           from.c_str(), kMaxWaitingBytesPerConnection));
        // Queued while the connection still exists, because the notice takes its address and GUID
        // from it. The packets already waiting stay in the queue ahead of it.
        QueueNumber(state, kMessageConnectionLost, connection);
        enet_peer_disconnect_now(connection.peer, kNoticeData);
        return RemoveConnection(state, &connection);
    }
    Packet* packet = AllocatePacket(data, length, connection.address, connection.guid);
    // Moves the stamp in bytes 1 to 8 of the copy onto this peer's clock, so the owner can compare
    // it with GetTime. A negative offset works through unsigned wrap-around: 5000 with an offset
    // of -3960 becomes 1040.
    if (data[0] == kMessageTimestamp)
        StoreBigEndian64(ReadBigEndian64(data + 1) + static_cast<uint64_t>(connection.clockOffset),
                         packet->data + 1);
    connection.waitingBytes += length;
    state.waiting.push_back(packet);
}

void HandleReceive(Peer& peer, PeerState& state, const ENetEvent& event, uint64_t now)
{
    auto* connection = static_cast<Connection*>(event.peer->data);
    const uint8_t* data = event.packet->data;
    const auto length = static_cast<uint32_t>(event.packet->dataLength);
    // No connection is attached once this side has removed it, though ENet may still hold events
    // for that peer.
    if (connection == nullptr || length == 0)
        return;
    // The control channel is heard in every phase, as the handshake runs on it. An owner's packet
    // that comes before the connection is accepted, or while it closes, is ignored.
    if (event.channelID == kControlChannel)
        HandleControl(peer, state, *connection, data, length, now);
    else if (connection->phase == Connection::kConnected)
        DeliverOwnerPacket(state, *connection, data, length);
}

void HandleDisconnect(PeerState& state, const ENetEvent& event)
{
    auto* connection = static_cast<Connection*>(event.peer->data);
    if (connection == nullptr)
        return;
    // Only kNoticeData counts as an orderly goodbye; a time-out, which carries no data of the
    // remote's, is reported as a lost connection. A failed outgoing handshake is reported as a
    // failed attempt, while a closing that this side began brings no notice.
    if (connection->phase == Connection::kConnected)
        QueueNumber(
            state, event.data == kNoticeData ? kMessageDisconnectionNotice : kMessageConnectionLost,
            *connection);
    else if (!connection->incoming && connection->phase != Connection::kDisconnecting)
        QueueNumber(state, kMessageConnectionAttemptFailed, *connection);
    RemoveConnection(state, connection);
}

void CheckDeadlines(PeerState& state, uint64_t now)
{
    // Collected first, because AbandonHandshake erases from the vector that the loop walks.
    std::vector<Connection*> expired;
    for (auto& connection : state.connections)
        if (connection->phase != Connection::kConnected &&
            connection->phase != Connection::kDisconnecting && now >= connection->deadline)
            expired.push_back(connection.get());
    for (Connection* connection : expired)
        AbandonHandshake(state, *connection);
}

void SendTimePings(PeerState& state, uint64_t now)
{
    if (!state.occasionalPing)
        return;
    for (auto& connection : state.connections)
    {
        if (connection->phase != Connection::kConnected || now < connection->nextTimePing)
            continue;
        TimePing ping;
        ping.sentTime = now;
        BitStream message;
        WriteTimePing(false, ping, message);
        // Sent unreliably: a resent ping would count the wait for the resend as delay, and a lost
        // one is made up for by the next.
        SendControl(*connection, message, false);
        connection->nextTimePing = now + kTimePingIntervalMs;
    }
}

void ServiceHost(Peer& peer, PeerState& state)
{
    // One service reads every datagram waiting; the events it queued are then taken without
    // another read of the socket, and the flush below sends their acknowledgements.
    ENetEvent event;
    for (int taken = enet_host_service(state.host, &event, 0); taken > 0;
         taken = enet_host_check_events(state.host, &event))
    {
        const uint64_t now = peer.GetTime();
        if (event.type == ENET_EVENT_TYPE_CONNECT)
            HandleConnect(state, event.peer, now);
        else if (event.type == ENET_EVENT_TYPE_RECEIVE)
        {
            HandleReceive(peer, state, event, now);
            // A received packet belongs to the receiver, and the handlers have copied what they
            // keep.
            enet_packet_destroy(event.packet);
        }
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            HandleDisconnect(state, event);
    }
    const uint64_t now = peer.GetTime();
    // Comes after the events, so an answer that was already waiting in the socket is handled
    // before its deadline is judged.
    CheckDeadlines(state, now);
    SendTimePings(state, now);
    enet_host_flush(state.host);
}

// The peer's thread: services the host, then sleeps until a datagram arrives or the sleep time
// has passed. While a caller of Receive services the host itself, or holds the peer, it leaves
// the host to the caller for one sleep rather than contend with it.
void ServiceLoop(Peer* peer, PeerState* state)
{
    t_ServicedState = state;
    while (!state->quit.load())
    {
        // The caller may have claimed the host until a time still to come.
        const bool callerServices =
            state->lastCallerService.load() + state->sleepMs >= NetKit::GetTime();
        std::unique_lock lock(state->mutex, std::defer_lock);
        if (callerServices || !lock.try_lock())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(state->sleepMs));
            continue;
        }
        ServiceHost(*peer, *state);
        // The socket is read under the lock but waited on without it, so that callers can send
        // meanwhile. It stays valid during the wait because Shutdown joins this thread before it
        // destroys the host.
        const ENetSocket socket = state->host->socket;
        lock.unlock();
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        enet_socket_wait(socket, &condition, state->sleepMs);
    }
    t_ServicedState = nullptr;
}

// With nothing waiting, the caller services the host itself rather than wait for the peer's
// thread to wake: a caller polling for an answer gets it as soon as it arrives.
Packet* TakeOrServiceWaitingPacket(Peer& peer, PeerState& state)
{
    if (Packet* packet = TakeWaitingPacket(state))
        return packet;
    {
        std::lock_guard lock(state.mutex);
        if (state.host == nullptr)
            return nullptr;
        state.lastCallerService = NetKit::GetTime();
        // InterceptDatagram finds the state through this variable. The former value is put back
        // afterwards, so the caller's thread does not keep a pointer that might outlive the peer.
        PeerState* serviced = t_ServicedState;
        t_ServicedState = &state;
        ServiceHost(peer, state);
        t_ServicedState = serviced;
    }
    return TakeWaitingPacket(state);
}

bool SendDatagram(ENetHost* host, const ENetAddress& address, const BitStream& datagram)
{
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t*>(datagram.GetData());
    buffer.dataLength = datagram.GetNumberOfBytesUsed();
    // ENet answers with the bytes sent, 0 when the socket would block and a negative number on
    // failure; the last two both count as not sent.
    return enet_socket_send(host->socket, &address, &buffer, 1) > 0;
}

// Answers pings outside any connection, takes in pongs carrying this peer's token and punches
// of other peers; every other datagram goes on to ENet.
int InterceptDatagram(ENetHost* host, ENetEvent*)
{
    // ENet calls this hook from within enet_host_service, when the servicing thread already holds
    // the mutex, so the state is used directly and locking here would deadlock. Returning 1 tells
    // ENet that the datagram is used up, 0 that it should parse it.
    PeerState* state = t_ServicedState;
    PeerGUID puncher;
    if (state != nullptr &&
        ReadPunch(host->receivedData, static_cast<uint32_t>(host->receivedDataLength), &puncher))
    {
        const uint8_t number = kMessagePunchArrived;
        Queue(*state, &number, 1, ToSystemAddress(host->receivedAddress), puncher);
        return 1;
    }
    UnconnectedPing ping;
    if (state == nullptr ||
        !ReadUnconnectedPing(host->receivedData, static_cast<uint32_t>(host->receivedDataLength),
                             &ping))
        return 0;
    if (!ping.isPong)
    {
        // A full peer stays silent, and the datagram is still used up, since it means nothing to
        // ENet.
        if (ping.onlyReplyWhenAccepting && CountIncomingConnected(*state) >= state->maxIncoming)
            return 1;
        // The token and the time go back as they came: the asker knows its ping by the first and
        // measures the trip with the second.
        ping.isPong = true;
        BitStream pong;
        WriteUnconnectedPing(ping, pong);
        SendDatagram(host, host->receivedAddress, pong);
        return 1;
    }
    if (ping.token == state->pingToken)
    {
        // The owner gets the number and then the eight bytes of the ping's sending time, which it
        // can subtract from GetTime to learn the round trip.
        uint8_t message[9] = {kMessagePong};
        StoreBigEndian64(ping.time, message + 1);
        Queue(*state, message, sizeof(message), ToSystemAddress(host->receivedAddress),
              kUnassignedPeerGUID);
    }
    return 1;
}
} // namespace

Peer::Peer()
    : m_State(std::make_unique<PeerState>())
    , m_GUID(RandomNumber())
{
    std::call_once(g_ENetStarted, [] { enet_initialize(); });
}

Peer::~Peer()
{
    // The service thread holds bare pointers to this peer and its state, so it has to end before
    // either is destroyed.
    Shutdown(0);
}

bool Peer::Startup(uint16_t maxConnections, int threadSleepMs, uint16_t port, int,
                   const char* bindAddress)
{
    std::lock_guard lock(m_State->mutex);
    if (m_State->host != nullptr || maxConnections == 0)
        return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (bindAddress != nullptr && enet_address_set_host_ip(&address, bindAddress) != 0)
    {
        ErrorString(Format("Could not bind a network peer to the address %s", bindAddress));
        return false;
    }
    ENetHost* host = enet_host_create(&address, maxConnections, kChannelCount, 0, 0);
    if (host == nullptr)
    {
        ErrorString(Format("Could not bind a network peer to port %u", port));
        return false;
    }
    host->maximumPacketSize = kMaxPacketBytes;
    host->maximumWaitingData = kMaxWaitingBytesPerConnection;
    host->intercept = &InterceptDatagram;
    ENetAddress bound;
    // With port 0 the system picks a free one, so the real port is read back from the socket.
    enet_socket_get_address(host->socket, &bound);
    m_State->boundAddress = ToSystemAddress(bound);
    // A socket bound to every interface has no single address, so the loopback address is reported
    // in its place.
    if (bound.host == ENET_HOST_ANY)
        m_State->boundAddress.SetBinaryAddress("127.0.0.1");
    m_State->host = host;
    m_State->maxPeers = maxConnections;
    m_State->sleepMs = static_cast<uint32_t>(std::max(threadSleepMs, 1));
    m_State->quit = false;
    // Started last, when everything the thread reads is set. It cannot service the host before
    // this function lets go of the mutex.
    m_State->thread = std::thread(&ServiceLoop, this, m_State.get());
    return true;
}

void Peer::Shutdown(uint32_t blockMs, uint8_t, PacketPriority)
{
    if (!IsActive())
        return;
    {
        std::lock_guard lock(m_State->mutex);
        for (auto& connection : m_State->connections)
        {
            if (connection->phase != Connection::kConnected)
                continue;
            // Later: a plain disconnect drops the reliable packets not yet acknowledged, and the
            // remote drops those it has not handed out when the notice comes in their datagram.
            if (blockMs > 0)
                enet_peer_disconnect_later(connection->peer, kNoticeData);
            else
                enet_peer_disconnect_now(connection->peer, kNoticeData);
            connection->phase = Connection::kDisconnecting;
        }
        enet_host_flush(m_State->host);
    }
    // With a blockMs of 0 the wait below is skipped, and the notices sent by the flush above are
    // not followed up.
    const uint64_t deadline = NetKit::GetTime() + blockMs;
    while (NetKit::GetTime() < deadline)
    {
        {
            // Locked only for the check, because the service thread needs the mutex to finish the
            // goodbyes. Each disconnection event removes its connection, so the wait ends early
            // once none is left closing.
            std::lock_guard lock(m_State->mutex);
            if (std::none_of(m_State->connections.begin(), m_State->connections.end(),
                             [](const auto& c) { return c->phase == Connection::kDisconnecting; }))
                break;
        }
        NetKit::Sleep(1);
    }
    m_State->quit = true;
    // From here on the thread no longer touches the host, which may therefore be destroyed.
    m_State->thread.join();
    std::lock_guard lock(m_State->mutex);
    for (auto& connection : m_State->connections)
        enet_peer_reset(connection->peer);
    m_State->connections.clear();
    // Frees the ENet peers as well, so the connections that point to them are cleared beforehand.
    enet_host_destroy(m_State->host);
    m_State->host = nullptr;
    for (Packet* packet : m_State->waiting)
        ::operator delete(packet);
    m_State->waiting.clear();
}

bool Peer::IsActive() const
{
    std::lock_guard lock(m_State->mutex);
    return m_State->host != nullptr;
}

void Peer::SetMaximumIncomingConnections(uint16_t count)
{
    std::lock_guard lock(m_State->mutex);
    m_State->maxIncoming = count;
}

uint16_t Peer::GetMaximumIncomingConnections() const
{
    std::lock_guard lock(m_State->mutex);
    return m_State->maxIncoming;
}

uint16_t Peer::NumberOfConnections() const
{
    std::lock_guard lock(m_State->mutex);
    return static_cast<uint16_t>(
        std::count_if(m_State->connections.begin(), m_State->connections.end(),
                      [](const auto& c) { return c->phase == Connection::kConnected; }));
}

uint16_t Peer::GetMaximumNumberOfPeers() const
{
    std::lock_guard lock(m_State->mutex);
    return m_State->maxPeers;
}

void Peer::SetIncomingPassword(const char* data, int length)
{
    std::lock_guard lock(m_State->mutex);
    // The length decides, not a terminator, so a password may contain zero bytes. A null pointer
    // or a length of 0 or less sets the empty password.
    m_State->password.assign(data != nullptr && length > 0 ? data : "",
                             data != nullptr && length > 0 ? static_cast<size_t>(length) : 0);
}

void Peer::GetIncomingPassword(char* data, int* length) const
{
    std::lock_guard lock(m_State->mutex);
    if (length == nullptr)
        return;
    // length comes in as the room in data and goes out as the full size. A password of 12 bytes
    // with room for 8 copies 8 and reports 12, which tells the caller that it was cut. No
    // terminator is added.
    const int size = static_cast<int>(m_State->password.size());
    if (data != nullptr && *length > 0)
        std::copy_n(m_State->password.data(), std::min(*length, size), data);
    *length = size;
}

bool Peer::Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                   unsigned, unsigned attempts, unsigned intervalMs, uint32_t timeoutMs)
{
    SystemAddress target;
    if (!ResolveTarget(host, port, &target))
        return false;
    std::lock_guard lock(m_State->mutex);
    // There is one connection per address, and one that is still closing counts, so connecting
    // again fails until its goodbye is over.
    if (m_State->host == nullptr || FindConnection(*m_State, target) != nullptr)
        return false;
    const ENetAddress address = ToENetAddress(target);
    ENetPeer* peer = enet_host_connect(m_State->host, &address, kChannelCount, 0);
    if (peer == nullptr)
        return false;
    auto connection = std::make_unique<Connection>();
    connection->peer = peer;
    connection->address = target;
    connection->phase = Connection::kAwaitingChallenge;
    // Six attempts 500 ms apart give a window of 3000 ms; 0 attempts count as one. ENet does its
    // own resending, so the two numbers only set how long the remote may stay silent.
    connection->attemptWindowMs = static_cast<uint64_t>(std::max(attempts, 1U)) * intervalMs;
    HeardFromRemote(*connection, GetTime());
    if (password != nullptr && passwordLength > 0)
        connection->password.assign(password, static_cast<size_t>(passwordLength));
    peer->data = connection.get();
    ApplyTimeout(peer, timeoutMs > 0 ? timeoutMs : m_State->timeoutMs);
    m_State->connections.push_back(std::move(connection));
    enet_host_flush(m_State->host);
    // Says only that the attempt has begun. Its outcome comes later through Receive, as an
    // acceptance, a refusal or a failed attempt.
    return true;
}

bool Peer::IsConnected(SystemAddress address, bool includeInProgress,
                       bool includeDisconnecting) const
{
    std::lock_guard lock(m_State->mutex);
    Connection* connection = FindConnection(*m_State, address);
    if (connection == nullptr)
        return false;
    switch (connection->phase)
    {
    case Connection::kConnected:
        return true;
    case Connection::kDisconnecting:
        return includeDisconnecting;
    default:
        return includeInProgress;
    }
}

void Peer::CloseConnection(SystemAddress address, bool sendNotification, uint8_t, PacketPriority)
{
    std::lock_guard lock(m_State->mutex);
    Connection* connection = FindConnection(*m_State, address);
    if (connection == nullptr || m_State->host == nullptr)
        return;
    if (sendNotification && connection->phase == Connection::kConnected)
    {
        // Packets already queued are still delivered before the notice. The connection stays in
        // the list until ENet reports the end.
        enet_peer_disconnect_later(connection->peer, kNoticeData);
        connection->phase = Connection::kDisconnecting;
    }
    else
    {
        // The remote is not told and notices only through its own time-out. A second call for a
        // connection that is already closing also ends here and cuts its goodbye short.
        enet_peer_reset(connection->peer);
        RemoveConnection(*m_State, connection);
    }
    enet_host_flush(m_State->host);
}

bool Peer::Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability,
                uint8_t channel, SystemAddress target, bool broadcast)
{
    if (stream == nullptr)
        return false;
    // A stream travels as whole bytes: one of 13 bits is sent as 2 bytes, the 3 spare bits being
    // 0.
    return Send(stream->GetData(), stream->GetNumberOfBytesUsed(), priority, reliability, channel,
                target, broadcast);
}

bool Peer::Send(const uint8_t* data, uint32_t length, PacketPriority, PacketReliability reliability,
                uint8_t channel, SystemAddress target, bool broadcast)
{
    if (data == nullptr || length == 0 || channel >= kOrderingChannels)
        return false;
    if (length > kMaxPacketBytes)
    {
        ErrorString(
            Format("A packet of %u bytes is over the limit of %u", length, kMaxPacketBytes));
        return false;
    }
    std::lock_guard lock(m_State->mutex);
    if (m_State->host == nullptr)
        return false;
    // Without the reliable flag ENet does not resend a packet but still drops one that arrives
    // after a newer one. Every other reliability is sent reliably and in order within its channel.
    const enet_uint32 flags = reliability == kUnreliableSequenced ? 0 : ENET_PACKET_FLAG_RELIABLE;
    ENetPacket* packet = enet_packet_create(data, length, flags);
    if (packet == nullptr)
        return false;
    bool sent = false;
    for (auto& connection : m_State->connections)
    {
        // Without broadcast only the target passes this test; with broadcast everyone but the
        // target does, so a message can be relayed to all except its sender. An unassigned target
        // then excludes nobody.
        if (connection->phase != Connection::kConnected ||
            (connection->address == target) == broadcast)
            continue;
        sent = enet_peer_send(connection->peer, channel, packet) == 0 || sent;
    }
    // The connections share one packet, and ENet counts a reference for each that queued it. When
    // none did, nobody else will free it.
    if (packet->referenceCount == 0)
        enet_packet_destroy(packet);
    enet_host_flush(m_State->host);
    // A broadcast succeeds even when nobody is connected to hear it.
    return sent || broadcast;
}

Packet* Peer::Receive()
{
    return NextPacket(true);
}

Packet* Peer::ReceiveIgnoreRPC()
{
    return NextPacket(false);
}

Packet* Peer::NextPacket(bool runRPCs)
{
    std::vector<Plugin*> plugins;
    {
        // The list is copied so that the plug-ins run without the mutex. They can then call Send,
        // or attach and detach plug-ins, without a deadlock or a change to the list being walked.
        std::lock_guard lock(m_State->mutex);
        if (!m_State->plugins.empty())
            plugins = m_State->plugins;
    }
    for (Plugin* plugin : plugins)
        plugin->Update(*this);
    while (Packet* packet = TakeOrServiceWaitingPacket(*this, *m_State))
    {
        // A plug-in that answers true has taken the packet over and may have freed it already, so
        // it is not touched again and later plug-ins do not see it.
        if (std::any_of(plugins.begin(), plugins.end(),
                        [&](Plugin* plugin) { return plugin->OnReceive(*this, *packet); }))
            continue;
        if (!runRPCs || !IsRPCPacket(*packet))
            return packet;
        // Runs before the packet is freed, as the function reads its parameters straight from the
        // packet's bytes.
        if (const char* error =
                HandleRPCPacket(packet->data, packet->length, packet->systemAddress))
            ErrorString(error);
        DeallocatePacket(packet);
    }
    return nullptr;
}

bool Peer::WaitForDatagram(uint32_t timeoutMs)
{
    ENetSocket socket;
    {
        std::lock_guard lock(m_State->mutex);
        if (m_State->host == nullptr)
            return false;
        // Packets that are already queued would not wake the socket, so they end the wait at once.
        if (!m_State->waiting.empty())
            return true;
        socket = m_State->host->socket;
        // The peer's own thread leaves the socket to this caller meanwhile.
        m_State->lastCallerService = NetKit::GetTime() + timeoutMs;
    }
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    // Nothing is read from the socket here; the next Receive does that. True does not promise a
    // packet, since the datagram may be a mere acknowledgement.
    const bool arrived = enet_socket_wait(socket, &condition, timeoutMs) == 0 &&
                         (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
    // Gives the claim on the host back. After an early arrival the peer's thread would otherwise
    // stay away until the whole time-out had passed.
    m_State->lastCallerService = NetKit::GetTime();
    return arrived;
}

bool Peer::SendPunch(SystemAddress target)
{
    std::lock_guard lock(m_State->mutex);
    if (m_State->host == nullptr)
        return false;
    BitStream punch;
    WritePunch(m_GUID, punch);
    return SendDatagram(m_State->host, ToENetAddress(target), punch);
}

// The bytes are copied to the end of the waiting queue and then pass through plug-ins and RPC
// functions like a received packet, but without the number checks of DeliverOwnerPacket.
void Peer::PushPacket(const uint8_t* data, uint32_t length, SystemAddress from, PeerGUID guid)
{
    std::lock_guard lock(m_State->mutex);
    Queue(*m_State, data, length, from, guid);
}

void Peer::DeallocatePacket(Packet* packet)
{
    ::operator delete(packet);
}

void Peer::RegisterAsRemoteProcedureCall(const char* name, RPCFunction function)
{
    if (name == nullptr || name[0] == '\0' || function == nullptr)
        return;
    std::lock_guard lock(m_State->mutex);
    // Registering a name again replaces its function.
    m_State->functions[name] = function;
}

void Peer::UnregisterAsRemoteProcedureCall(const char* name)
{
    if (name == nullptr)
        return;
    std::lock_guard lock(m_State->mutex);
    m_State->functions.erase(name);
}

bool Peer::RPC(const char* name, const BitStream* parameters, PacketPriority priority,
               PacketReliability reliability, uint8_t channel, SystemAddress target, bool broadcast,
               const uint64_t* timestamp, uint8_t proxyType, SystemAddress proxyTarget)
{
    if (name == nullptr || name[0] == '\0' ||
        (proxyType != 0 && proxyType != kProxyToServer && proxyType != kProxyToClient))
        return false;
    BitStream message;
    // The proxy fields go in front of the RPC message. For kProxyToClient that is one byte of type
    // and six of address, so the message itself starts at byte 7; for kProxyToServer it starts at
    // byte 1.
    if (proxyType != 0)
        message.Write(proxyType);
    if (proxyType == kProxyToClient)
        message.Write(proxyTarget);
    WriteRPC(name, parameters, timestamp, message);
    return Send(&message, priority, reliability, channel, target, broadcast);
}

const char* Peer::HandleRPCPacket(const uint8_t* data, uint32_t length, SystemAddress sender)
{
    RPCHeader header;
    if (const char* error = ReadRPCHeader(data, length, &header))
        return error;
    RPCFunction function = nullptr;
    {
        // Held only for the look-up, so that the function can itself send, register or unregister.
        std::lock_guard lock(m_State->mutex);
        auto found = m_State->functions.find(header.name);
        if (found != m_State->functions.end())
            function = found->second;
    }
    if (function == nullptr)
    {
        // The returned pointer must outlive the local header, so the text is kept per thread. It
        // holds until the next such failure on the same thread.
        t_RPCError = Format("RPC function '%s' is not registered", header.name.c_str());
        return t_RPCError.c_str();
    }
    // Points into the packet and the local header, so a function must copy whatever it wants to
    // keep after it returns.
    RPCParameters parameters{data + header.dataOffset, header.bitCount,     sender,
                             header.timestamp,         header.name.c_str(), this};
    function(&parameters);
    return nullptr;
}

SystemAddress Peer::GetInternalID(SystemAddress, int) const
{
    std::lock_guard lock(m_State->mutex);
    return m_State->host != nullptr ? m_State->boundAddress : kUnassignedSystemAddress;
}

SystemAddress Peer::GetExternalID(SystemAddress target) const
{
    std::lock_guard lock(m_State->mutex);
    // An unassigned target matches the first connection that is up; remotes may each report a
    // different address.
    for (const auto& connection : m_State->connections)
        if (connection->phase == Connection::kConnected &&
            (target == kUnassignedSystemAddress || connection->address == target))
            return connection->externalID;
    return kUnassignedSystemAddress;
}

PeerGUID Peer::GetGuidFromSystemAddress(SystemAddress address) const
{
    // The unassigned address stands for this peer itself.
    if (address == kUnassignedSystemAddress)
        return m_GUID;
    std::lock_guard lock(m_State->mutex);
    Connection* connection = FindConnected(*m_State, address);
    return connection != nullptr ? connection->guid : kUnassignedPeerGUID;
}

int Peer::GetLastPing(SystemAddress address) const
{
    std::lock_guard lock(m_State->mutex);
    Connection* connection = FindConnected(*m_State, address);
    return connection != nullptr ? static_cast<int>(connection->peer->lastRoundTripTime) : -1;
}

void Peer::SetOccasionalPing(bool enabled)
{
    std::lock_guard lock(m_State->mutex);
    m_State->occasionalPing = enabled;
}

bool Peer::Ping(const char* host, uint16_t port, bool onlyReplyOnAcceptingConnections)
{
    SystemAddress target;
    if (!ResolveTarget(host, port, &target))
        return false;
    UnconnectedPing ping;
    ping.onlyReplyWhenAccepting = onlyReplyOnAcceptingConnections;
    ping.time = GetTime();
    std::lock_guard lock(m_State->mutex);
    if (m_State->host == nullptr)
        return false;
    ping.token = m_State->pingToken;
    BitStream datagram;
    WriteUnconnectedPing(ping, datagram);
    return SendDatagram(m_State->host, ToENetAddress(target), datagram);
}

void Peer::SetTimeoutTime(uint32_t timeoutMs, SystemAddress address)
{
    std::lock_guard lock(m_State->mutex);
    // Becomes the default for later connections, and the loop below applies it to the present ones
    // as well. A given address changes only its own connection.
    if (address == kUnassignedSystemAddress)
        m_State->timeoutMs = timeoutMs;
    for (auto& connection : m_State->connections)
        if (address == kUnassignedSystemAddress || connection->address == address)
            ApplyTimeout(connection->peer, timeoutMs);
}

void Peer::InitializeSecurity(const char*, const char*, const char*, const char*)
{
    std::lock_guard lock(m_State->mutex);
    m_State->securityRequested = true;
}

void Peer::DisableSecurity()
{
    std::lock_guard lock(m_State->mutex);
    m_State->securityRequested = false;
}

bool Peer::IsSecurityRequested() const
{
    std::lock_guard lock(m_State->mutex);
    return m_State->securityRequested;
}

void Peer::AttachPlugin(Plugin* plugin)
{
    {
        std::lock_guard lock(m_State->mutex);
        if (plugin == nullptr || std::find(m_State->plugins.begin(), m_State->plugins.end(),
                                           plugin) != m_State->plugins.end())
            return;
        m_State->plugins.push_back(plugin);
    }
    // Called without the mutex, so the plug-in can use the peer from within OnAttach. One that is
    // attached already returned above and gets no second call.
    plugin->OnAttach(*this);
}

void Peer::DetachPlugin(Plugin* plugin)
{
    {
        std::lock_guard lock(m_State->mutex);
        auto found = std::find(m_State->plugins.begin(), m_State->plugins.end(), plugin);
        if (found == m_State->plugins.end())
            return;
        // A NextPacket under way works on its own copy of the list and may still call this
        // plug-in, so it must stay alive until that call has returned.
        m_State->plugins.erase(found);
    }
    plugin->OnDetach(*this);
}

uint64_t Peer::GetTime() const
{
    // A negative offset wraps as an unsigned number and the sum comes out right. Handshake
    // deadlines and time stamps follow this shifted clock, while the claim on the host and the
    // wait in Shutdown use the unshifted one.
    return NetKit::GetTime() + static_cast<uint64_t>(m_State->clockOffsetForTests.load());
}

void Peer::SetClockOffsetForTests(int64_t milliseconds)
{
    m_State->clockOffsetForTests = milliseconds;
}
} // namespace NetKit
