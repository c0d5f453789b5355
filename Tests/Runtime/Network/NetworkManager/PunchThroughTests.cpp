// NAT punch-through between two network managers through the loopback facilitator in this
// process: a host behind "NAT" keeps a connection to the facilitator, a client names the host's
// GUID and, punched through, connects to it.
#include "Platform/NetKit/PunchThroughClient.h"
#include "Tests/Runtime/Network/NetworkManager/NetworkTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tools/NetServices/FacilitatorService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class PunchThroughClientTest : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then a facilitator on port 0, which lets the system
        // pick a free port.
        NetworkManagerFixture::SetUp();
        facilitator = StartFacilitator(0);
    }

    // Takes a port so that a test can bring a facilitator back where an earlier one was. It uses
    // EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a value.
    static std::unique_ptr<FacilitatorService> StartFacilitator(uint16_t port)
    {
        FacilitatorService::Options options;
        options.port = port;
        auto started = std::make_unique<FacilitatorService>(options);
        EXPECT_TRUE(started->Start());
        return started;
    }
    NetKit::SystemAddress FacilitatorAddress() const
    {
        // Built from the current facilitator on each call, so it follows a replacement.
        return NetKit::SystemAddress(0x0100007FU, facilitator->Port());
    }
    // A server with NAT on, connected to the facilitator.
    NetworkManager& StartNatHost()
    {
        NetworkManager& host = MakeManager();
        // The facilitator's address has to be known before InitializeServer, which starts the
        // connection to it.
        host.SetFacilitatorAddress(FacilitatorAddress());
        EXPECT_EQ(0, host.InitializeServer(8, 0, true));
        // Waits for exactly one connection, so the host must be the first peer at this
        // facilitator. A test that adds another peer has to do so afterwards.
        EXPECT_TRUE(PumpUntil({&host}, [&] { return facilitator->Connections() == 1; }));
        return host;
    }
    NetKit::PeerGUID GUIDOf(const NetworkManager& other) const
    {
        // GetGUID gives the number as decimal text, which is parsed back into the 64-bit value.
        return NetKit::PeerGUID(std::strtoull(other.GetGUID().c_str(), nullptr, 10));
    }

    std::unique_ptr<FacilitatorService> facilitator;
};

TEST_F(PunchThroughClientTest, AClientPunchesThroughToAHostByItsGUIDAndConnects)
{
    NetworkManager& host = StartNatHost();
    manager->SetFacilitatorAddress(FacilitatorAddress());
    ASSERT_EQ(0, manager->Connect(GUIDOf(host), 0, std::string()));
    // Both managers are pumped because each end has to send its part of the punch.
    ASSERT_TRUE(PumpUntil({manager, &host}, [&] { return Recorded("OnConnectedToServer"); }));
    EXPECT_TRUE(manager->IsClient());
    EXPECT_EQ(1, host.GetConnectionCount());
    // The client's connection 0 has the host's own port, so it is joined to the host itself and
    // not to the facilitator.
    EXPECT_EQ(host.GetPort(), manager->GetPort(0));
}

TEST_F(PunchThroughClientTest, ATargetTheFacilitatorDoesNotKnowFailsWith69)
{
    manager->SetFacilitatorAddress(FacilitatorAddress());
    LogCapture log;
    // Connect returns 0 although the target does not exist: the failure is known only when the
    // facilitator answers, and comes as a message.
    ASSERT_EQ(0, manager->Connect(NetKit::PeerGUID(12345), 0, std::string()));
    ASSERT_TRUE(PumpUntil({manager}, [&] { return Recorded("OnFailedToConnect 69"); }));
    EXPECT_TRUE(log.Contains("NAT target 12345 not connected to NAT facilitator"));
    EXPECT_FALSE(manager->IsClient());
}

TEST_F(PunchThroughClientTest, ATargetThatNeverPunchesBackFailsWith73AfterTheTries)
{
    // A bare peer at the facilitator that does not punch.
    RawPeer target;
    ASSERT_TRUE(target.Connect(facilitator->Port()));
    // The target must be registered before the client names it. Otherwise the facilitator could
    // answer that it does not know it, and the failure would be 69 and not 73.
    ASSERT_TRUE(PumpUntil({manager}, [&] { return facilitator->Connections() == 1; }));
    manager->SetFacilitatorAddress(FacilitatorAddress());
    LogCapture log;
    ASSERT_EQ(0, manager->Connect(target.peer().GetMyGUID(), 0, std::string()));
    ASSERT_TRUE(PumpUntil({manager}, [&] { return Recorded("OnFailedToConnect 73"); }));
    EXPECT_TRUE(log.Contains("Initiating NAT punchthrough attempt to target"));
    EXPECT_FALSE(manager->IsClient());
}

TEST_F(PunchThroughClientTest, AHostReconnectsToAFacilitatorItLost)
{
    NetworkManager& host = StartNatHost();
    // The port is saved while the service still exists, since the host will look for the
    // facilitator at the same address.
    const uint16_t port = facilitator->Port();
    // The old service is destroyed before the new one starts. Assigning straight over it would
    // start the second while the first still held the port.
    facilitator.reset();
    facilitator = StartFacilitator(port);
    // The host has not been pumped since the loss, so it has yet to notice it, and this capture
    // begins in time for the log line.
    LogCapture log;
    // The new service starts with no connections, so a count of 1 can only come from the host
    // connecting again.
    EXPECT_TRUE(PumpUntil(
        {&host}, [&] { return facilitator->Connections() == 1; }, 10000));
    EXPECT_TRUE(log.Contains("Connection lost to NAT facilitator, reconnecting."));
    EXPECT_TRUE(host.IsServer());
}

TEST_F(PunchThroughClientTest, OrdersAndAnswersAreReadWholeOrRefused)
{
    NetKit::PunchOrder order{NetKit::SystemAddress(0x0100007FU, 4000), NetKit::PeerGUID(77), true};
    NetKit::BitStream written;
    NetKit::PunchThroughClient::WritePunchOrder(order, written);
    const Bytes whole = BytesOf(written);
    NetKit::PunchOrder read;
    ASSERT_TRUE(NetKit::PunchThroughClient::ReadPunchOrder(
        whole.data(), static_cast<uint32_t>(whole.size()), &read));
    EXPECT_EQ(read.address, order.address);
    EXPECT_EQ(read.guid, order.guid);
    EXPECT_TRUE(read.initiator);
    // The last byte is the initiator flag, for which only 0 and 1 are accepted.
    Bytes flagTwo = whole;
    flagTwo.back() = 2;
    Bytes noPort = whole;
    // Bytes 5 and 6 are the port, after one leading byte and the four of the IP. Clearing both
    // turns 4000 into 0, which no order may carry.
    noPort[5] = noPort[6] = 0;
    // The first of these lacks just its last byte, so a reader that stopped checking the length
    // before the flag would fail here.
    for (const Bytes& wrong : {Bytes(whole.begin(), whole.end() - 1), flagTwo, noPort, Bytes{70}})
        EXPECT_FALSE(NetKit::PunchThroughClient::ReadPunchOrder(
            wrong.data(), static_cast<uint32_t>(wrong.size()), &read));

    NetKit::PeerGUID target;
    // The answer is nine bytes: 69, then the GUID with its most significant byte first, so seven
    // zeros and a 9 read as 9.
    const Bytes answer = {69, 0, 0, 0, 0, 0, 0, 0, 9};
    EXPECT_TRUE(NetKit::PunchThroughClient::ReadTargetAnswer(
        answer.data(), static_cast<uint32_t>(answer.size()), &target));
    EXPECT_EQ(target, NetKit::PeerGUID(9));
    // One is too short to hold a GUID, the other has the right length but the wrong first byte.
    for (const Bytes& wrong : {Bytes{69, 0, 0}, Bytes{70, 0, 0, 0, 0, 0, 0, 0, 9}})
        EXPECT_FALSE(NetKit::PunchThroughClient::ReadTargetAnswer(
            wrong.data(), static_cast<uint32_t>(wrong.size()), &target));
}
} // namespace
