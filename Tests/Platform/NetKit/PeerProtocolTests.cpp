/*
 * Round-trip and refusal tests for the peer wire messages: connection handshake, unconnected
 * pings, password proofs, RPC headers and the table of message numbers another peer may send. The
 * packet tests fill a message, write it to a BitStream, copy the bytes out and read them back
 * through a raw pointer and a length, as a reader of received data would. The same bytes are then
 * cut, lengthened or altered, and the reader must turn them down. No state passes from one test to
 * the next, so they can run in any order.
 */
#include "Platform/NetKit/PeerProtocol.h"

#include <gtest/gtest.h>

#include <vector>

namespace NetKit
{
namespace
{
// The copy lets a test change, lengthen or shorten a packet while the stream it came from stays as
// written.
std::vector<uint8_t> BytesOf(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST(PeerProtocolTest, HandshakeMessagesRoundTripAndRefuseEveryOtherLength)
{
    HelloMessage hello;
    hello.guid = PeerGUID(0x0102030405060708ULL);
    hello.time = 123456789;
    hello.target = SystemAddress(0x0100007F, 4321);
    hello.proof[0] = 9;
    BitStream helloStream;
    WriteHello(hello, helloStream);
    const std::vector<uint8_t> helloBytes = BytesOf(helloStream);

    HelloMessage readHello;
    // An ASSERT, because the field comparisons below mean nothing if the read failed.
    ASSERT_TRUE(ReadHello(helloBytes.data(), static_cast<uint32_t>(helloBytes.size()), &readHello));
    EXPECT_EQ(hello.guid, readHello.guid);
    EXPECT_EQ(hello.time, readHello.time);
    EXPECT_EQ(hello.target, readHello.target);
    EXPECT_EQ(hello.proof, readHello.proof);

    AnswerMessage answer;
    answer.result = kMessageNoFreeIncomingConnections;
    answer.seenAs = SystemAddress(0x0200007F, 99);
    BitStream answerStream;
    WriteAnswer(answer, answerStream);
    std::vector<uint8_t> answerBytes = BytesOf(answerStream);
    AnswerMessage readAnswer;
    ASSERT_TRUE(
        ReadAnswer(answerBytes.data(), static_cast<uint32_t>(answerBytes.size()), &readAnswer));
    EXPECT_EQ(kMessageNoFreeIncomingConnections, readAnswer.result);
    EXPECT_EQ(answer.seenAs, readAnswer.seenAs);

    // Tries every proper prefix, the empty one included. Together with the one byte too many
    // below, this pins the length exactly: neither a minimum nor a maximum check alone would pass.
    for (uint32_t length = 0; length < helloBytes.size(); ++length)
        EXPECT_FALSE(ReadHello(helloBytes.data(), length, &readHello)) << length;
    std::vector<uint8_t> longer = helloBytes;
    longer.push_back(0);
    EXPECT_FALSE(ReadHello(longer.data(), static_cast<uint32_t>(longer.size()), &readHello));
    // A whole, valid hello is still no answer, so the two handshake messages cannot be taken for
    // each other.
    EXPECT_FALSE(
        ReadAnswer(helloBytes.data(), static_cast<uint32_t>(helloBytes.size()), &readAnswer));
    // An answer may only carry one of the four connection results.
    answerBytes[1] = kMessageConnectionLost;
    // The length is the one accepted above and only byte 1, the result, has changed, so the
    // refusal must come from its value.
    EXPECT_FALSE(
        ReadAnswer(answerBytes.data(), static_cast<uint32_t>(answerBytes.size()), &readAnswer));
}

TEST(PeerProtocolTest, UnconnectedPingsNeedTheirMagicKindAndLength)
{
    UnconnectedPing ping;
    // Set to true so that the check below can tell a flag that travelled from one that was dropped
    // as false.
    ping.onlyReplyWhenAccepting = true;
    ping.token = 0xAABBCCDDEEFF0011ULL;
    ping.time = 77;
    BitStream stream;
    WriteUnconnectedPing(ping, stream);
    std::vector<uint8_t> bytes = BytesOf(stream);
    UnconnectedPing read;
    ASSERT_TRUE(ReadUnconnectedPing(bytes.data(), static_cast<uint32_t>(bytes.size()), &read));
    EXPECT_FALSE(read.isPong);
    EXPECT_TRUE(read.onlyReplyWhenAccepting);
    EXPECT_EQ(ping.token, read.token);
    EXPECT_EQ(77U, read.time);

    EXPECT_FALSE(ReadUnconnectedPing(bytes.data(), static_cast<uint32_t>(bytes.size()) - 1, &read));
    // Flipping one bit at a time keeps the length right, so each refusal comes from the content of
    // that byte. A fresh copy per round keeps the faults from adding up.
    for (size_t at : {size_t(0), size_t(3), size_t(4), size_t(5)})
    {
        std::vector<uint8_t> broken = bytes;
        broken[at] ^= 0x40;
        EXPECT_FALSE(
            ReadUnconnectedPing(broken.data(), static_cast<uint32_t>(broken.size()), &read))
            << at;
    }
}

TEST(PeerProtocolTest, PasswordProofsDependOnPasswordChallengeAndIdentity)
{
    // Value-initialised to zeros, so the single byte set next is all that tells one challenge from
    // the other.
    ConnectionChallenge challenge{};
    challenge[3] = 1;
    const PasswordProof proof = MakePasswordProof("pw", challenge, PeerGUID(5));
    EXPECT_TRUE(ProofsMatch(proof, MakePasswordProof("pw", challenge, PeerGUID(5))));
    EXPECT_FALSE(ProofsMatch(proof, MakePasswordProof("pW", challenge, PeerGUID(5))));
    EXPECT_FALSE(ProofsMatch(proof, MakePasswordProof("pw", challenge, PeerGUID(6))));
    EXPECT_FALSE(ProofsMatch(proof, MakePasswordProof("", challenge, PeerGUID(5))));
    // The old proof was made with 1 in this byte. The same password and identity must now give
    // another proof, which keeps a proof from being reused for a later challenge.
    challenge[3] = 2;
    EXPECT_FALSE(ProofsMatch(proof, MakePasswordProof("pw", challenge, PeerGUID(5))));
    // An empty password is no special case: it gives a proof that matches itself, and above it
    // failed to match that of "pw".
    EXPECT_TRUE(ProofsMatch(MakePasswordProof("", challenge, PeerGUID(5)),
                            MakePasswordProof("", challenge, PeerGUID(5))));
}

TEST(PeerProtocolTest, RPCHeadersAreReadAndBrokenOnesRefused)
{
    BitStream parameters;
    parameters.Write(uint32_t(0xDEADBEEF));
    const uint64_t time = 0x1122334455667788ULL;
    BitStream stream;
    WriteRPC("Echo", &parameters, &time, stream);
    const std::vector<uint8_t> bytes = BytesOf(stream);

    RPCHeader header;
    // The reader returns null on success and a reason text on failure, the reverse of the bool
    // readers above.
    ASSERT_EQ(nullptr, ReadRPCHeader(bytes.data(), static_cast<uint32_t>(bytes.size()), &header));
    EXPECT_TRUE(header.hasTimestamp);
    EXPECT_EQ(time, header.timestamp);
    EXPECT_EQ("Echo", header.name);
    EXPECT_EQ(32U, header.bitCount);
    // The parameters start at dataOffset with the most significant byte first: 0xDE of 0xDEADBEEF.
    // Four bytes, the 32 bits counted, end the packet.
    EXPECT_EQ(0xDE, bytes[header.dataOffset]);
    EXPECT_EQ(bytes.size(), header.dataOffset + 4U);

    std::vector<uint8_t> hugeCount = bytes;
    // The byte just before the parameters is the lowest of the bit count. 33 bits need five bytes
    // and only four follow. The offset is taken here, before the loop below passes the same header
    // to refused reads.
    hugeCount[header.dataOffset - 1] = 33;
    std::vector<uint8_t> noName = {kMessageRPC, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> notRPC = bytes;
    // One timestamp number and eight bytes of time come first, so index 9 is where the RPC number
    // stands.
    notRPC[9] = 200;
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"empty", {}},
        {"short timestamp", {kMessageTimestamp, 1, 2}},
        {"not an RPC", notRPC},
        {"no name", noName},
        {"name longer than the packet", {kMessageRPC, 0, 200, 'a'}},
        {"no bit count", {kMessageRPC, 0, 1, 'a', 0}},
        {"more bits than bytes", hugeCount},
        {"cut parameters", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
    };
    for (const auto& c : refused)
        EXPECT_NE(nullptr,
                  ReadRPCHeader(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &header))
            << c.name;
}

TEST(PeerProtocolTest, OnlyRemoteNumbersMayComeFromAnotherPeer)
{
    // Many entries sit on both sides of an edge, such as 67 and 68, 80 and 81, 106 and 107, 108
    // and 109, or 126 and 127, so a range that is off by one shows up.
    const struct
    {
        uint8_t number;
        bool remote;
    } cases[] = {
        {0, false},  {11, true},  {14, false}, {17, false},  {20, false},  {23, false},
        {27, true},  {28, false}, {69, true},  {74, true},   {75, true},   {77, true},
        {78, true},  {81, false}, {80, true},  {108, true},  {126, false}, {127, true},
        {255, true}, {67, false}, {68, true},  {106, false}, {107, true},  {109, false},
    };
    // The cast prints a failing number as digits; a uint8_t would be streamed as a character.
    for (const auto& c : cases)
        EXPECT_EQ(c.remote, IsRemoteMessageNumber(c.number)) << int(c.number);
}
} // namespace
} // namespace NetKit
