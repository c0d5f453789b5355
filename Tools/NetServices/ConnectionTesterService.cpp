/*
 * Tests whether a peer's port can be reached by opening a connection back to it, and answers NAT
 * type requests. Start binds the peer and spawns Serve, which passes packets to Handle; a test
 * request goes on to ConnectBack, and the outcome of that attempt comes back later as another
 * packet through Handle. The set of attempts under way links the two halves and has no lock, so it
 * belongs to the serving thread. After a successful Start, Stop has to run before the next one.
 */
#include "Tools/NetServices/ConnectionTesterService.h"

#include "Tools/NetServices/AddressKey.h"
#include "Tools/NetServices/ServePeer.h"

#include "Platform/NetKit/NatTypeDetector.h"
#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
using NetKit::SystemAddress;

const uint16_t kMaxTesterConnections = 64;
const uint8_t kTestRequest = 253;
const uint8_t kTestRefused = 254;
// Connecting back tries for three seconds: a port nobody listens on is not waited for longer.
const unsigned kConnectBackAttempts = 6;
const unsigned kConnectBackIntervalMs = 500;
} // namespace

ConnectionTesterService::ConnectionTesterService(const Options& options)
    : m_Options(options)
{
}

ConnectionTesterService::~ConnectionTesterService()
{
    Stop();
}

bool ConnectionTesterService::Start()
{
    if (!m_Peer.Startup(kMaxTesterConnections, 1, m_Options.port, 0, "127.0.0.1"))
        return false;
    m_Peer.SetMaximumIncomingConnections(kMaxTesterConnections);
    // The port is read back from the bound peer, not taken from the options, and is set before the
    // thread starts.
    m_Port = m_Peer.GetInternalID().port;
    m_Quit = false;
    m_Thread = std::thread(&ConnectionTesterService::Serve, this);
    return true;
}

void ConnectionTesterService::Stop()
{
    // The flag goes up before the join, which would otherwise wait on a loop not told to end. The
    // peer is shut down last, once the thread no longer uses it. The joinable test lets Stop run
    // without a Start.
    m_Quit = true;
    if (m_Thread.joinable())
        m_Thread.join();
    m_Peer.Shutdown(100);
}

bool ConnectionTesterService::ReadTestRequest(const uint8_t* data, uint32_t length, uint16_t* port)
{
    NetKit::BitStream stream(data, length, false);
    uint8_t number = 0;
    int32_t value = 0;
    // The value is wider than a port, so its range is checked before the cast: 65536 would become
    // 0. On failure *port stays untouched.
    if (!stream.Read(number) || number != kTestRequest || !stream.Read(value) || value <= 0 ||
        value > 65535)
        return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

void ConnectionTesterService::Serve()
{
    ServePeer(m_Peer, m_Quit, [this](const NetKit::Packet& packet) { Handle(packet); });
}

void ConnectionTesterService::Handle(const NetKit::Packet& packet)
{
    switch (packet.data[0])
    {
    case NetKit::kMessageConnectionAccepted:
        // A connection back to an asker: the test is done once it stands.
        if (m_Testing.erase(AddressKey(packet.systemAddress)) > 0)
            m_Peer.CloseConnection(packet.systemAddress, true);
        return;
    // A failed attempt only gives up its place in the set; the asker is sent nothing about it.
    case NetKit::kMessageConnectionAttemptFailed:
    case NetKit::kMessageInvalidPassword:
    case NetKit::kMessageNoFreeIncomingConnections:
        m_Testing.erase(AddressKey(packet.systemAddress));
        return;
    case NetKit::kNatTypeRequest:
    {
        const uint8_t answer[2] = {NetKit::kNatTypeResult, m_Options.natType};
        m_Peer.Send(answer, sizeof(answer), NetKit::kHighPriority, NetKit::kReliable, 0,
                    packet.systemAddress, false);
        return;
    }
    case kTestRequest:
        return ConnectBack(packet);
    case NetKit::kMessageNewIncomingConnection:
    case NetKit::kMessageDisconnectionNotice:
    case NetKit::kMessageConnectionLost:
        return;
    default:
        Refuse(packet, "of an unknown kind");
    }
}

void ConnectionTesterService::ConnectBack(const NetKit::Packet& packet)
{
    uint16_t port = 0;
    if (!ReadTestRequest(packet.data, packet.length, &port))
        return Refuse(packet, "without a port");
    if (m_Options.refuses)
    {
        const uint8_t refusal = kTestRefused;
        m_Peer.Send(&refusal, 1, NetKit::kHighPriority, NetKit::kReliable, 0, packet.systemAddress,
                    false);
        return;
    }
    const SystemAddress target(packet.systemAddress.binaryAddress, port);
    const std::string host = target.ToString(false);
    // Half of 64 is 32: with 32 attempts under way the next request is refused before Connect is
    // tried.
    if (m_Testing.size() >= kMaxTesterConnections / 2 ||
        !m_Peer.Connect(host.c_str(), port, nullptr, 0, 0, kConnectBackAttempts,
                        kConnectBackIntervalMs))
        return Refuse(packet, "that cannot be connected back to");
    // The key holds the port asked for, not the one the asker is connected from, because the
    // outcome is looked up by the address connected to.
    m_Testing.insert(AddressKey(target));
}

void ConnectionTesterService::Refuse(const NetKit::Packet& packet, const char* why)
{
    ++m_Refused;
    ErrorString(Format("connection tester: dropped a request %s (%u bytes, first %u) from %s", why,
                       packet.length, packet.data[0], packet.systemAddress.ToString().c_str()));
}
