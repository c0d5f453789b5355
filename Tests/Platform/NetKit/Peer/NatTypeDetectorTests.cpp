// The NAT type detection plug-in between two peers, the other one standing in for the tester.
#include "Platform/NetKit/NatTypeDetector.h"
#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace NetKit
{
namespace
{
// The first packet within the time with its bytes, or empty. The time only ends a hang: a
// starved machine takes seconds for a loopback round trip.
std::vector<uint8_t> NextBytes(Peer& peer, uint32_t timeoutMs = 30000)
{
    const uint64_t end = GetTime() + timeoutMs;
    do
    {
        if (Packet* packet = peer.Receive())
        {
            std::vector<uint8_t> bytes(packet->data, packet->data + packet->length);
            peer.DeallocatePacket(packet);
            return bytes;
        }
        Sleep(1);
    } while (GetTime() < end);
    return {};
}

TEST(NatTypeDetectorTest, OnlyAWholeAskedForResultOfTheTesterReachesTheOwner)
{
    NatTypeDetector detector;
    EXPECT_FALSE(detector.DetectNATType(SystemAddress(0x0100007FU, 1)));

    Peer tester;
    ASSERT_TRUE(tester.Startup(2, 1, 0, 0));
    tester.SetMaximumIncomingConnections(2);
    Peer device;
    ASSERT_TRUE(device.Startup(2, 1, 0, 0));
    device.AttachPlugin(&detector);
    const SystemAddress testerAddress = tester.GetInternalID();
    ASSERT_TRUE(device.Connect("127.0.0.1", testerAddress.port, nullptr, 0));
    ASSERT_EQ(std::vector<uint8_t>{kMessageConnectionAccepted}, NextBytes(device));
    ASSERT_EQ(std::vector<uint8_t>{kMessageNewIncomingConnection}, NextBytes(tester));
    const SystemAddress deviceAddress = device.GetExternalID(testerAddress);

    auto answer = [&](std::vector<uint8_t> bytes)
    {
        ASSERT_TRUE(tester.Send(bytes.data(), static_cast<uint32_t>(bytes.size()), kHighPriority,
                                kReliableOrdered, 0, deviceAddress, false));
    };
    // A packet of the owner's behind a dropped one on the same ordered channel comes next, and
    // shows the dropped one has been seen.
    auto expectDropped = [&]
    {
        answer({kMessageFirstOwner});
        EXPECT_EQ(std::vector<uint8_t>{kMessageFirstOwner}, NextBytes(device));
    };
    LogCapture log;
    // Unasked, nothing passes.
    answer({kNatTypeResult, 1});
    expectDropped();
    EXPECT_TRUE(log.Contains("Dropped a NAT type result that was not asked for"));

    ASSERT_TRUE(detector.DetectNATType(testerAddress));
    EXPECT_EQ(std::vector<uint8_t>{kNatTypeRequest}, NextBytes(tester));
    answer({kNatTypeResult});
    expectDropped();
    EXPECT_TRUE(log.Contains("Dropped a NAT type result without its type"));
    answer({kNatTypeResult, 3});
    EXPECT_EQ((std::vector<uint8_t>{kNatTypeResult, 3}), NextBytes(device));
    // One answer per request.
    answer({kNatTypeResult, 4});
    expectDropped();
    device.DetachPlugin(&detector);
}
} // namespace
} // namespace NetKit
