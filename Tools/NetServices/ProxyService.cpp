/*
 * Relays messages between game servers and their clients over one peer, so neither side needs a
 * direct connection to the other. Handle picks a step by the first byte of each packet, and the
 * steps share two maps keyed by peer address: the registered servers, and the server each client
 * chose. A server has to register before a client can name it, and a client has to be connected
 * before envelopes pass either way. The maps have no lock, so Handle must run on one thread at a
 * time, either the service's own or the one that calls Poll.
 */
#include "Tools/NetServices/ProxyService.h"

#include "Tools/NetServices/AddressKey.h"
#include "Tools/NetServices/ServePeer.h"

#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
using NetKit::SystemAddress;

const uint16_t kMaxProxyConnections = 256;
const uint8_t kConnectRequest = 131;
const uint8_t kProxyConnect = 132;
const uint8_t kClientEnvelope = 133;
const uint8_t kServerEnvelope = 134;
const uint8_t kDelivered = 135;
const uint8_t kRegistration = 136;
// The kit's longest packet is 4 MiB: a password is far shorter.
const uint32_t kMaxPasswordBytes = 4096;
// The message number and six bytes of client address, so the inner message of a server envelope
// starts at byte 7.
const uint32_t kServerEnvelopeHead = 1 + 6;
} // namespace

ProxyService::ProxyService(const Options& options)
    : m_Options(options)
{
}

ProxyService::~ProxyService()
{
    // Destroying a std::thread that is still joinable ends the program, and the thread uses the
    // peer and the maps, so it is joined before the members go.
    Stop();
}

bool ProxyService::Start()
{
    if (!m_Peer.Startup(kMaxProxyConnections, 1, m_Options.port, 0, "127.0.0.1"))
        return false;
    m_Peer.SetMaximumIncomingConnections(kMaxProxyConnections);
    // Read back from the peer because the options may ask for port 0, and before the thread starts
    // because Register sends it from there.
    m_Port = m_Peer.GetInternalID().port;
    // Cleared before the thread starts: after an earlier Stop it is still set, and the serving
    // loop would end at once.
    m_Quit = false;
    if (m_Options.ownThread)
        m_Thread = std::thread(&ProxyService::Serve, this);
    return true;
}

// Returns as soon as no packet is waiting. It must not run beside the service's own thread, since
// both would change the maps.
void ProxyService::Poll()
{
    while (NetKit::Packet* packet = m_Peer.Receive())
    {
        Handle(*packet);
        m_Peer.DeallocatePacket(packet);
    }
}

void ProxyService::Stop()
{
    // The order matters: the serving loop ends only once it sees the flag, and the peer may be
    // shut down only when the thread no longer uses it.
    m_Quit = true;
    if (m_Thread.joinable())
        m_Thread.join();
    m_Peer.Shutdown(100);
}

// Reads the fields in wire order. The version, the NAT bit and the last number have to be present,
// but their values are not used. The server may already be written when the result is false, so
// callers use the outputs only on true.
bool ProxyService::ReadConnectRequest(const uint8_t* data, uint32_t length, SystemAddress* server,
                                      std::string* password)
{
    NetKit::BitStream stream(data, length, false);
    uint8_t number = 0;
    int32_t version = 0;
    bool hasPassword = false;
    if (!stream.Read(number) || number != kProxyConnect || !stream.Read(version) ||
        !stream.Read(*server) || !stream.Read(hasPassword))
        return false;
    password->clear();
    if (hasPassword)
    {
        uint32_t size = 0;
        // The claimed length is checked before the string grows, so a short packet cannot ask for
        // a large allocation. With 320 unread bits, 40 bytes are left and a length of 41 is
        // refused.
        if (!stream.Read(size) || size > kMaxPasswordBytes ||
            size > stream.GetNumberOfUnreadBits() / 8)
            return false;
        password->resize(size);
        if (!stream.ReadBytes(reinterpret_cast<uint8_t*>(password->data()), size))
            return false;
    }
    bool usesNat = false;
    int32_t tail = 0;
    return stream.Read(usesNat) && stream.Read(tail);
}

bool ProxyService::ReadServerEnvelope(const uint8_t* data, uint32_t length, SystemAddress* client,
                                      uint32_t* innerOffset)
{
    NetKit::BitStream stream(data, length, false);
    uint8_t number = 0;
    // A length of exactly 7 is refused too, as it leaves no inner message; 8 bytes give an inner
    // message of one byte at offset 7.
    if (length <= kServerEnvelopeHead || !stream.Read(number) || number != kServerEnvelope ||
        !stream.Read(*client))
        return false;
    *innerOffset = kServerEnvelopeHead;
    return true;
}

void ProxyService::Serve()
{
    ServePeer(m_Peer, m_Quit, [this](const NetKit::Packet& packet) { Handle(packet); });
}

void ProxyService::Handle(const NetKit::Packet& packet)
{
    // Needs a packet of at least one byte, as the first one chooses the step.
    switch (packet.data[0])
    {
    // A new connection has no role yet; its first 136 or 132 gives it one.
    case NetKit::kMessageNewIncomingConnection:
        return;
    case NetKit::kMessageDisconnectionNotice:
    case NetKit::kMessageConnectionLost:
        return Leave(packet.systemAddress);
    case kRegistration:
        return Register(packet);
    case kProxyConnect:
        return ConnectClient(packet);
    case kClientEnvelope:
        return ForwardToServer(packet);
    case kServerEnvelope:
        return ForwardToClient(packet);
    default:
        Refuse(packet, "of an unknown kind");
    }
}

void ProxyService::Register(const NetKit::Packet& packet)
{
    NetKit::BitStream stream(packet.data, packet.length, false);
    uint8_t number = 0;
    int32_t version = 0;
    if (!stream.Read(number) || !stream.Read(version))
        return Refuse(packet, "without a version");
    // An address is a server or a client but not both. ConnectClient makes the opposite check, and
    // Leave relies on it when it returns after removing a client.
    if (m_Clients.count(AddressKey(packet.systemAddress)) > 0)
        return Refuse(packet, "from one of its clients");
    // Registering again changes nothing here and is answered again.
    m_Servers[AddressKey(packet.systemAddress)] = true;
    NetKit::BitStream answer;
    answer.Write(kRegistration);
    answer.Write(kVersion);
    // The conditional yields an int, so the cast is what keeps the port two bytes wide in the
    // answer.
    answer.Write(static_cast<uint16_t>(m_Options.noRelayPort ? 0 : m_Port));
    m_Peer.Send(&answer, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, packet.systemAddress,
                false);
}

void ProxyService::ConnectClient(const NetKit::Packet& packet)
{
    SystemAddress server;
    std::string password;
    if (!ReadConnectRequest(packet.data, packet.length, &server, &password))
        return Refuse(packet, "that is malformed");
    // The client hears that there is no such server, rather than wait for ever.
    if (m_Servers.count(AddressKey(server)) == 0)
    {
        Refuse(packet, "naming a server that did not register");
        m_Peer.CloseConnection(packet.systemAddress, true);
        return;
    }
    if (m_Servers.count(AddressKey(packet.systemAddress)) > 0)
        return Refuse(packet, "from a registered server");
    // Both forwarding steps route by this entry; a later request from the same client replaces it.
    m_Clients[AddressKey(packet.systemAddress)] = server;
    // The server checks the password, which the proxy passes on after the request.
    NetKit::BitStream request;
    request.Write(kConnectRequest);
    request.Write(static_cast<int32_t>(1));
    // The bit follows the password itself, not the bit the client sent: a client that sets it with
    // a length of 0 reaches the server as one without a password.
    request.Write(!password.empty());
    if (!password.empty())
    {
        request.Write(static_cast<uint32_t>(password.size()));
        request.WriteBytes(password.data(), static_cast<uint32_t>(password.size()));
    }
    Deliver(packet.systemAddress, server, request.GetData(), request.GetNumberOfBytesUsed());
}

void ProxyService::ForwardToServer(const NetKit::Packet& packet)
{
    auto client = m_Clients.find(AddressKey(packet.systemAddress));
    if (client == m_Clients.end())
        return Refuse(packet, "from a peer that is no client");
    // A single byte is only the envelope's number, with nothing to pass on.
    if (packet.length < 2)
        return Refuse(packet, "without a message");
    Deliver(packet.systemAddress, client->second, packet.data + 1, packet.length - 1);
}

void ProxyService::ForwardToClient(const NetKit::Packet& packet)
{
    SystemAddress client;
    uint32_t offset = 0;
    if (!ReadServerEnvelope(packet.data, packet.length, &client, &offset))
        return Refuse(packet, "that is malformed");
    auto found = m_Clients.find(AddressKey(client));
    // The second test keeps a server from reaching another server's clients. It also stops a
    // sender that is no server, since no client maps to it.
    if (found == m_Clients.end() || found->second != packet.systemAddress)
        return Refuse(packet, "for a client that is not the server's");
    m_Peer.Send(packet.data + offset, packet.length - offset, NetKit::kHighPriority,
                NetKit::kReliableOrdered, 0, client, false);
}

void ProxyService::Leave(SystemAddress address)
{
    auto client = m_Clients.find(AddressKey(address));
    if (client != m_Clients.end())
    {
        // The notice travels as a one-byte inner message, and goes out before the erase because
        // the entry holds the server's address.
        const uint8_t notice = NetKit::kMessageDisconnectionNotice;
        Deliver(address, client->second, &notice, 1);
        m_Clients.erase(client);
        return;
    }
    // Nothing was erased, so the peer had taken neither role and no other entry depends on it.
    if (m_Servers.erase(AddressKey(address)) == 0)
        return;
    // The clients of a server that went go with it.
    for (auto it = m_Clients.begin(); it != m_Clients.end();)
    {
        if (it->second != address)
        {
            ++it;
            continue;
        }
        // The client's address is rebuilt from the map key, which has to be read before the erase.
        // With the entry gone, a later Leave for this client delivers nothing to the departed
        // server.
        m_Peer.CloseConnection(SystemAddress(it->first.first, it->first.second), true);
        it = m_Clients.erase(it);
    }
}

void ProxyService::Deliver(SystemAddress client, SystemAddress server, const uint8_t* inner,
                           uint32_t innerLength)
{
    NetKit::BitStream delivered;
    delivered.Write(kDelivered);
    delivered.Write(client);
    delivered.WriteBytes(inner, innerLength);
    m_Peer.Send(&delivered, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, server, false);
}

void ProxyService::Refuse(const NetKit::Packet& packet, const char* why)
{
    // Atomic because RefusedRequests may read it from another thread.
    ++m_Refused;
    ErrorString(Format("proxy: dropped a message %s (%u bytes, first %u) from %s", why,
                       packet.length, packet.data[0], packet.systemAddress.ToString().c_str()));
}
