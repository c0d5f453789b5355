/*
 * Runs one reachability test at a time against the connection tester, as a small state machine
 * over a kit peer. RunTest chooses the kind of test and opens the connection; after that Update
 * has to be called regularly, as it receives the packets, passes them to HandlePacket and watches
 * the time limit. Once the connection stands, StartTest sends the request or starts the NAT
 * detector, and the answer or a connection error ends the test. m_TestType tells whether a test
 * runs, m_Status keeps the last outcome, and m_StartTime serves both the time limit and the wait
 * after an error.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
using NetKit::SystemAddress;

constexpr uint32_t kShutdownMs = 200;
// Both go to Connect: 12 attempts 500 ms apart take about 6 seconds, well inside the 60-second
// limit of a test.
constexpr unsigned kConnectAttempts = 12;
constexpr unsigned kConnectIntervalMs = 500;
constexpr uint8_t kMessageBanned = 22;

ConnectionTester::WallClockFunction g_ConnectionTestWallClock = nullptr;

int32_t WallClockSeconds()
{
    return static_cast<int32_t>(g_ConnectionTestWallClock != nullptr ? g_ConnectionTestWallClock()
                                                                     : time(nullptr));
}

// The kit's NAT types 0 to 4 as test results; -2 for any other.
int StatusOfNATType(uint8_t type)
{
    // The index is the kit's type, so the order of the entries matters: type 1 gives 7 and type 3
    // gives 5. Type 5 is past the end and gives -2.
    static const int kStatuses[] = {2, 7, 8, 5, 6};
    return type < std::size(kStatuses) ? kStatuses[type] : -2;
}
} // namespace

void ConnectionTester::SetWallClockForTests(WallClockFunction clock)
{
    g_ConnectionTestWallClock = clock;
}

ConnectionTester::ConnectionTester(SystemAddress& address)
    : m_Status(-1)
    , m_TestType(kNoTest)
    , m_Peer(std::make_unique<NetKit::Peer>())
    , m_NatTypeDetection(std::make_unique<NetKit::NatTypeDetector>())
    , m_StartTime(0)
{
    ResolveAddress(address, GetConnectionTesterHost().c_str(), nullptr,
                   kConnectionTesterResolveError);
    m_Address = address;
    m_Peer->AttachPlugin(m_NatTypeDetection.get());
}

ConnectionTester::~ConnectionTester()
{
    // The detector is declared after the peer and so destroyed before it; detaching keeps the peer
    // from holding a pointer to a dead plugin.
    m_Peer->DetachPlugin(m_NatTypeDetection.get());
    m_Peer->Shutdown(0);
}

int ConnectionTester::RunTest(bool forceNATType)
{
    if (m_Status < -2)
        return m_Status;
    // An error holds off new tests for the time limit: with m_StartTime 1000, a call at 1060 still
    // returns -2 and one at 1061 goes on to a new test. A result of 2 to 8 has no such wait.
    if (m_Status == -2)
    {
        if (WallClockSeconds() - m_StartTime <= kTestTimeoutSeconds)
            return -2;
        m_Status = -1;
    }
    if (m_TestType > kNoTest)
        return -1;
    if (!m_Peer->IsActive() && !m_Peer->Startup(2, 1, 0, -99999))
    {
        ErrorString("Failed to initialize network connection before NAT test.");
        return -2;
    }
    // Set before connecting, so the time to connect counts toward the limit that Update checks.
    m_StartTime = WallClockSeconds();
    if (CheckForPublicAddress() && !forceNATType)
        return StartPublicAddressTest();
    return StartNATTest();
}

int ConnectionTester::StartPublicAddressTest()
{
    NetworkInfo(nullptr, "Starting public address connection test.");
    NetworkManager* manager = GetNetworkManagerPtr();
    // The tester has to connect back to a running server, so without one the test ends at once
    // with 4.
    if (manager == nullptr || !manager->IsServer())
    {
        FinishTest(4);
        return 4;
    }
    const std::string host = m_Address.ToString(false);
    if (!m_Peer->Connect(host.c_str(), m_Address.port, nullptr, 0, 0, kConnectAttempts,
                         kConnectIntervalMs))
    {
        ErrorString("Failed to connect the connection tester.");
        return -2;
    }
    m_Status = -1;
    m_TestType = kPublicAddressTest;
    return -1;
}

int ConnectionTester::StartNATTest()
{
    if (!m_Peer->IsConnected(m_Address))
    {
        NetworkInfo(nullptr, "Connecting to connection tester at %s", m_Address.ToString().c_str());
        const std::string host = m_Address.ToString(false);
        if (!m_Peer->Connect(host.c_str(), m_Address.port, nullptr, 0, 0, kConnectAttempts,
                             kConnectIntervalMs))
        {
            ErrorString("Failed to connect to connection tester during NAT test.");
            return -2;
        }
    }
    m_Status = -1;
    m_TestType = kNATTest;
    return -1;
}

void ConnectionTester::StartTest()
{
    // The detector's result comes back as a kNatTypeResult packet. A public address test ends with
    // kTestRefused, or with ReportTestSucceeded, which HandlePacket does not call.
    if (m_TestType == kNATTest)
    {
        NetworkInfo(nullptr, "Starting NAT connection test.");
        m_NatTypeDetection->DetectNATType(m_Address);
        return;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    const int port = manager != nullptr ? manager->GetPort() : 0;
    NetKit::BitStream request;
    request.Write(kTestRequest);
    request.Write(static_cast<int32_t>(port));
    m_Peer->Send(&request, NetKit::kHighPriority, NetKit::kReliable, 0, m_Address, false);
    NetworkInfo(nullptr, "Connection Tester requesting test on external IP and port %d", port);
}

int ConnectionTester::Update()
{
    // A test without an answer ends as an error and takes its peer down. The error's wait for a
    // new test counts from the time-out, as one from the start would already be over.
    const int32_t now = WallClockSeconds();
    if (m_TestType > kNoTest && now - m_StartTime > kTestTimeoutSeconds)
    {
        ErrorString("Timeout during connection test");
        FinishTest(-2);
        m_StartTime = now;
        return -2;
    }
    if (!m_Peer->IsActive() || m_TestType == kNoTest)
        return m_Status;
    // A packet can end the test and shut the peer down, so the type is checked again before each
    // Receive.
    while (m_TestType > kNoTest)
    {
        NetKit::Packet* packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        HandlePacket(*packet);
        m_Peer->DeallocatePacket(packet);
    }
    return m_Status;
}

void ConnectionTester::HandlePacket(const NetKit::Packet& packet)
{
    const std::string from = packet.systemAddress.ToString();
    switch (packet.data[0])
    {
    case NetKit::kMessageConnectionAccepted:
        return StartTest();
    case NetKit::kMessageAlreadyConnected:
        NetworkInfo(nullptr,
                    "Already connected to connection tester, attempting to trigger new test.");
        return StartTest();
    case NetKit::kMessageConnectionAttemptFailed:
        NetworkInfo(nullptr, "Failed to connect to connection tester at %s", from.c_str());
        return FinishTest(-2);
    case NetKit::kMessageNoFreeIncomingConnections:
        ErrorString("The connection tester is not accepting new connections, test finished.");
        return FinishTest(-2);
    case NetKit::kMessageDisconnectionNotice:
        NetworkInfo(nullptr, "Disconnected from connection tester.");
        return FinishTest(-2);
    case NetKit::kMessageConnectionLost:
        ErrorString("Lost connection to connection tester.");
        return FinishTest(-2);
    case kMessageBanned:
        NetworkInfo(nullptr, "The connection tester has banned this connection.");
        return FinishTest(-2);
    case NetKit::kNatTypeResult:
        return HandleNATType(packet);
    case kTestRefused:
        return FinishTest(3);
    default:
        NetworkInfo(nullptr, "Received invalid message type %d from connection tester at %s",
                    packet.data[0], from.c_str());
    }
}

void ConnectionTester::HandleNATType(const NetKit::Packet& packet)
{
    // The detector lets only a whole result of the tester's through.
    m_Status = StatusOfNATType(packet.data[1]);
    if (m_Status == -2)
        ErrorString("Connection Tester returned invalid NAT type.");
    m_TestType = kNoTest;
    m_Peer->Shutdown(kShutdownMs, 0, NetKit::kLowPriority);
}

// Clearing the type stops the loop and the time check in Update; the next RunTest starts the peer
// again if it is no longer active.
void ConnectionTester::FinishTest(int status)
{
    m_Status = status;
    m_TestType = kNoTest;
    m_Peer->Shutdown(kShutdownMs, 0, NetKit::kLowPriority);
}

void ConnectionTester::SetAddress(SystemAddress address)
{
    // Status -1 rather than -2 lets RunTest try the new address without the wait after an error.
    m_Address = address;
    FinishTest(-1);
}
