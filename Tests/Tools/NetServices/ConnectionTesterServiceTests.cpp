// The connection tester as part of the services program, and in this process where its
// refusals are counted, spoken to by bare kit peers.
#include "Platform/NetKit/NatTypeDetector.h"
#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/ToolProcess.h"
#include "Tools/NetServices/ConnectionTesterService.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
// Runs the connection tester as a child process and also as an object in this process, and talks
// to it over loopback. TesterUser connects a peer, keeps the tester's address from the accepted
// packet and sends raw bytes there; NextOf then polls a peer until the wanted packet number turns
// up. ListeningPort reads the port the child prints, as it is started with port 0. A packet goes
// back to the peer that received it, so a PacketPtr must be gone before its peer is.
struct PacketDeleter
{
    NetKit::Peer* peer;
    void operator()(NetKit::Packet* packet) const { peer->DeallocatePacket(packet); }
};
typedef std::unique_ptr<NetKit::Packet, PacketDeleter> PacketPtr;

// The peer's next packet of that number, dropping others; null after the time.
PacketPtr NextOf(NetKit::Peer& peer, int number, uint32_t timeoutMs = 5000)
{
    // One deadline covers the whole wait, so packets of other numbers do not extend it.
    const uint64_t end = NetKit::GetTime() + timeoutMs;
    while (NetKit::GetTime() < end)
    {
        while (NetKit::Packet* packet = peer.Receive())
        {
            // Owned before the number is looked at, so a packet that does not match is given back
            // at the end of this pass.
            PacketPtr taken(packet, PacketDeleter{&peer});
            if (packet->data[0] == number)
                return taken;
        }
        NetKit::Sleep(1);
    }
    return PacketPtr(nullptr, PacketDeleter{&peer});
}

// A bare peer connected to the tester.
class TesterUser
{
public:
    explicit TesterUser(uint16_t port)
    {
        EXPECT_TRUE(peer.Startup(4, 1, 0, 0));
        EXPECT_TRUE(peer.Connect("127.0.0.1", port, nullptr, 0));
        PacketPtr accepted = Next(NetKit::kMessageConnectionAccepted);
        EXPECT_NE(accepted, nullptr);
        // Without an acceptance the address stays at its default and later sends have no tester to
        // go to.
        if (accepted != nullptr)
            tester = accepted->systemAddress;
    }

    PacketPtr Next(int number, uint32_t timeoutMs = 5000)
    {
        return NextOf(peer, number, timeoutMs);
    }
    bool Send(const std::vector<uint8_t>& bytes)
    {
        // Reliable and ordered on one channel: an answer to a later request shows that the earlier
        // ones have arrived.
        return peer.Send(bytes.data(), static_cast<uint32_t>(bytes.size()), NetKit::kHighPriority,
                         NetKit::kReliableOrdered, 0, tester, false);
    }
    // 253 and the port, most significant byte first.
    bool AskForTest(uint16_t port)
    {
        // The port fills the low half of a four-byte number: 25000 is 0x61A8 and goes out as 253,
        // 0, 0, 0x61, 0xA8.
        return Send({253, 0, 0, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port)});
    }

    NetKit::Peer peer;
    NetKit::SystemAddress tester;
};

// Takes exactly one line, so calls must follow the order in which the program prints its services.
// 0 means failure; the pattern cannot match it, as the first digit is 1 to 9.
uint16_t ListeningPort(ToolProcess& program, const std::string& service)
{
    const std::string line = program.ReadLine(5000);
    std::smatch match;
    if (!std::regex_match(line, match,
                          std::regex(service + " listening on 127\\.0\\.0\\.1:([1-9][0-9]*)")))
    {
        ADD_FAILURE() << line;
        return 0;
    }
    return static_cast<uint16_t>(std::stoi(match[1]));
}

TEST(NetServicesTest, TheProgramRunsTheServicesTogetherAndTheTesterAnswersAsTold)
{
    ToolProcess program("vektu-net-services", {"--master-server", "0", "--connection-tester", "0",
                                               "--nat-type", "3", "--lifetime", "30"});
    EXPECT_NE(ListeningPort(program, "master server"), 0);
    const uint16_t port = ListeningPort(program, "connection tester");
    ASSERT_NE(port, 0);
    TesterUser user(port);
    ASSERT_TRUE(user.Send({NetKit::kNatTypeRequest}));
    PacketPtr type = user.Next(NetKit::kNatTypeResult);
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->length, 2U);
    EXPECT_EQ(type->data[1], 3);
    // The test's connection back to the server named comes from the tester's own address and
    // is closed once made.
    NetKit::Peer server;
    ASSERT_TRUE(server.Startup(4, 1, 0, 0));
    server.SetMaximumIncomingConnections(4);
    ASSERT_TRUE(user.AskForTest(server.GetInternalID().port));
    PacketPtr back = NextOf(server, NetKit::kMessageNewIncomingConnection);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->systemAddress, user.tester);
    EXPECT_NE(NextOf(server, NetKit::kMessageDisconnectionNotice), nullptr);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(5000), 0);

    // A NAT type without a tester, one too large for the answer's single byte, and an option
    // without its value. The first list names its type because the plain braces after it cannot
    // give the loop one.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--nat-type", "1"},
                                                  {"--connection-tester", "0", "--nat-type", "256"},
                                                  {"--connection-tester"}})
    {
        ToolProcess refused("vektu-net-services", wrong);
        EXPECT_EQ(refused.Wait(5000), 2);
    }
}

TEST(NetServicesTest, ATesterThatRefusesAnswers254)
{
    ToolProcess program("vektu-net-services",
                        {"--connection-tester", "0", "--tester-refuses", "--lifetime", "30"});
    const uint16_t port = ListeningPort(program, "connection tester");
    ASSERT_NE(port, 0);
    TesterUser user(port);
    ASSERT_TRUE(user.AskForTest(user.peer.GetInternalID().port));
    EXPECT_NE(user.Next(254), nullptr);
    // Null is the pass here and takes the full time, hence 300 ms and not the default 5000.
    EXPECT_EQ(user.Next(NetKit::kMessageNewIncomingConnection, 300), nullptr);
}

TEST(NetServicesTest, TheTesterDropsMalformedRequestsAndKeepsServing)
{
    // The extra parentheses keep this from being read as the declaration of a function.
    ConnectionTesterService service((ConnectionTesterService::Options()));
    ASSERT_TRUE(service.Start());
    TesterUser user(service.Port());
    LogCapture log;
    // No port, a port cut short, port 0, a number above 65535, and an unknown first byte.
    const std::vector<std::vector<uint8_t>> hostile = {
        {253}, {253, 0, 0, 1}, {253, 0, 0, 0, 0}, {253, 0xFF, 0xFF, 0xFF, 0xFF}, {200, 1, 2},
    };
    for (const std::vector<uint8_t>& bytes : hostile)
        ASSERT_TRUE(user.Send(bytes));
    // Sent last on the ordered channel, so its answer means the five before it were handled and
    // the count can be read without a pause.
    ASSERT_TRUE(user.Send({NetKit::kNatTypeRequest}));
    EXPECT_NE(user.Next(NetKit::kNatTypeResult), nullptr);
    EXPECT_EQ(service.RefusedRequests(), static_cast<int>(hostile.size()));
    EXPECT_TRUE(log.Contains("connection tester: dropped a request without a port"));
    EXPECT_TRUE(log.Contains("connection tester: dropped a request of an unknown kind"));

    // A port of -1 marks bytes that must be refused. The second row holds 65536, which would
    // become 0 if it were simply cut to 16 bits.
    const struct
    {
        std::vector<uint8_t> bytes;
        int port;
    } reads[] = {{{253, 0, 0, 0x61, 0xA8}, 25000},
                 {{253, 0, 1, 0, 0}, -1},
                 {{254, 0, 0, 0, 1}, -1},
                 {{253, 0, 0}, -1}};
    for (const auto& r : reads)
    {
        uint16_t port = 0;
        const bool read = ConnectionTesterService::ReadTestRequest(
            r.bytes.data(), static_cast<uint32_t>(r.bytes.size()), &port);
        EXPECT_EQ(read, r.port >= 0);
        if (read)
        {
            EXPECT_EQ(port, r.port);
        }
    }
}
} // namespace
