// The NAT facilitator as part of the services program, and in this process where its refusals
// are counted, spoken to by bare kit peers.
#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Platform/NetKit/PunchThroughClient.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/ToolProcess.h"
#include "Tools/NetServices/FacilitatorService.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
// A bare peer connected to the facilitator.
class FacilitatorUser
{
public:
    explicit FacilitatorUser(uint16_t port)
    {
        EXPECT_TRUE(peer.Startup(2, 1, 0, 0));
        EXPECT_TRUE(peer.Connect("127.0.0.1", port, nullptr, 0));
        EXPECT_FALSE(Next(NetKit::kMessageConnectionAccepted).empty());
        facilitator = NetKit::SystemAddress(0x0100007FU, port);
    }

    // The bytes of the next packet of that number, dropping others; empty after the time.
    std::vector<uint8_t> Next(int number, uint32_t timeoutMs = 5000)
    {
        const uint64_t end = NetKit::GetTime() + timeoutMs;
        while (NetKit::GetTime() < end)
        {
            while (NetKit::Packet* packet = peer.Receive())
            {
                // Copied before the packet is given back, so the result stays valid however long
                // the caller keeps it.
                std::vector<uint8_t> bytes(packet->data, packet->data + packet->length);
                peer.DeallocatePacket(packet);
                if (bytes[0] == number)
                    return bytes;
            }
            NetKit::Sleep(1);
        }
        return {};
    }
    bool Send(const std::vector<uint8_t>& bytes)
    {
        return peer.Send(bytes.data(), static_cast<uint32_t>(bytes.size()), NetKit::kHighPriority,
                         NetKit::kReliableOrdered, 0, facilitator, false);
    }
    bool Ask(NetKit::PeerGUID target)
    {
        std::vector<uint8_t> request = {NetKit::kPunchRequest};
        // The 64-bit GUID follows the request number, most significant byte first: 42 becomes
        // seven zero bytes and then 42, nine bytes in all with the number.
        for (int shift = 56; shift >= 0; shift -= 8)
            request.push_back(static_cast<uint8_t>(target.g >> shift));
        return Send(request);
    }

    NetKit::Peer peer;
    NetKit::SystemAddress facilitator;
};

TEST(NetServicesTest, TheFacilitatorIntroducesBothSidesAndTellsOfATargetThatWent)
{
    ToolProcess program("vektu-net-services", {"--facilitator", "0", "--lifetime", "30"});
    const std::string line = program.ReadLine(5000);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(
        line, match, std::regex("NAT facilitator listening on 127\\.0\\.0\\.1:([1-9][0-9]*)")))
        << line;
    const uint16_t port = static_cast<uint16_t>(std::stoi(match[1]));
    FacilitatorUser initiator(port);
    // On the heap so that the test can destroy this peer halfway through while the initiator stays
    // connected.
    auto target = std::make_unique<FacilitatorUser>(port);
    // The facilitator knows a peer once its connection is in.
    NetKit::Sleep(100);
    ASSERT_TRUE(initiator.Ask(target->peer.GetMyGUID()));
    NetKit::PunchOrder order;
    // One request yields two orders. Each side is told the other's GUID and address, and only the
    // side that asked is marked as initiator.
    const std::vector<uint8_t> toInitiator = initiator.Next(NetKit::kPunchOrder);
    ASSERT_TRUE(NetKit::PunchThroughClient::ReadPunchOrder(
        toInitiator.data(), static_cast<uint32_t>(toInitiator.size()), &order));
    EXPECT_TRUE(order.initiator);
    EXPECT_EQ(order.guid, target->peer.GetMyGUID());
    EXPECT_EQ(order.address.port, target->peer.GetInternalID().port);
    const std::vector<uint8_t> toTarget = target->Next(NetKit::kPunchOrder);
    // Reads into the same order object, so the initiator's values must have been checked before
    // this line.
    ASSERT_TRUE(NetKit::PunchThroughClient::ReadPunchOrder(
        toTarget.data(), static_cast<uint32_t>(toTarget.size()), &order));
    EXPECT_FALSE(order.initiator);
    EXPECT_EQ(order.guid, initiator.peer.GetMyGUID());
    EXPECT_EQ(order.address.port, initiator.peer.GetInternalID().port);

    // Saved now, because the peer that knows its GUID is destroyed on the next line.
    const NetKit::PeerGUID gone = target->peer.GetMyGUID();
    target.reset();
    NetKit::PeerGUID lost;
    // The initiator sends nothing for this answer: the facilitator tells it of the loss because
    // the two were introduced. The wait also has to cover the time until the facilitator notices
    // that the target went.
    const std::vector<uint8_t> answer = initiator.Next(NetKit::kPunchTargetLost);
    ASSERT_TRUE(NetKit::PunchThroughClient::ReadTargetAnswer(
        answer.data(), static_cast<uint32_t>(answer.size()), &lost));
    EXPECT_EQ(lost, gone);
    // Gone, the target is no longer known.
    ASSERT_TRUE(initiator.Ask(gone));
    EXPECT_FALSE(initiator.Next(NetKit::kPunchTargetNotConnected).empty());
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(5000), 0);
}

TEST(NetServicesTest, TheFacilitatorDropsMalformedRequestsAndKeepsServing)
{
    // The doubled parentheses make this an object; with single ones it would declare a function.
    FacilitatorService service((FacilitatorService::Options()));
    ASSERT_TRUE(service.Start());
    FacilitatorUser user(service.Port());
    LogCapture log;
    // A request without a GUID, one with three of its eight bytes, an order, which is the
    // facilitator's own message to its users, and an unknown number.
    const std::vector<std::vector<uint8_t>> hostile = {
        {NetKit::kPunchRequest}, {NetKit::kPunchRequest, 1, 2, 3}, {NetKit::kPunchOrder, 0}, {140}};
    for (const std::vector<uint8_t>& bytes : hostile)
        ASSERT_TRUE(user.Send(bytes));
    // No peer is connected under GUID 42. The request follows the malformed ones on the same
    // ordered channel, so once it is answered they have been handled and the refusal count is
    // final.
    ASSERT_TRUE(user.Ask(NetKit::PeerGUID(42)));
    const std::vector<uint8_t> answer = user.Next(NetKit::kPunchTargetNotConnected);
    // The answer repeats the GUID asked for in the same eight-byte layout, so an asker can tell
    // which request it belongs to.
    EXPECT_EQ(answer, (std::vector<uint8_t>{69, 0, 0, 0, 0, 0, 0, 0, 42}));
    EXPECT_EQ(service.RefusedRequests(), static_cast<int>(hostile.size()));
    EXPECT_TRUE(log.Contains("NAT facilitator: dropped a request without a target"));
}
} // namespace
