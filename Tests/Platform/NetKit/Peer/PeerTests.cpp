/*
 * Runs real peers against each other over loopback and checks what each side's owner gets to see:
 * connecting with a password, ordered sends, remote calls, converted time stamps, pings,
 * time-outs, shutdown and plug-ins. The fixture starts a fresh server for each test and leaves its
 * client unstarted; a test connects the client, takes the connection packets off both sides and
 * then sends and polls. Remote calls end in a function that records its arguments in a global
 * list, emptied before each test. By default the polling hands out a remote call as a plain
 * packet, so that a test can look at its bytes and dispatch it by hand.
 */
#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/SilenceableRelay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace NetKit
{
namespace
{
// What one run of Echo was given, copied so that a test can check it after the packet has been
// given back.
struct EchoCall
{
    uint32_t bits = 0;
    uint32_t value = 0;
    uint64_t remoteTimestamp = 0;
    SystemAddress sender;
};

// Global because Echo is registered as a plain function and is not passed the test object. Calls
// are added in the order they ran.
std::vector<EchoCall> g_EchoCalls;

void Echo(RPCParameters* parameters)
{
    // The size comes in bits and is rounded up to whole bytes: 32 bits give (32 + 7) / 8 = 4
    // bytes, and 33 would give 5.
    BitStream input(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    EchoCall call;
    call.bits = parameters->numberOfBitsOfData;
    input.Read(call.value);
    call.remoteTimestamp = parameters->remoteTimestamp;
    call.sender = parameters->sender;
    g_EchoCalls.push_back(call);
}

// Returns a packet to the peer it was received from, so that peer has to outlive the pointer.
// Tests with a local Peer declare it before its packets, which are then destroyed first.
struct PacketDeleter
{
    Peer* peer;
    void operator()(Packet* packet) const { peer->DeallocatePacket(packet); }
};
typedef std::unique_ptr<Packet, PacketDeleter> PacketPtr;

// A wait for something that must come: a starved machine takes seconds for a loopback round
// trip, and only a hang reaches this.
constexpr uint32_t kEventMs = 30000;

// The next packet within the time, or null.
PacketPtr WaitForPacket(Peer& peer, uint32_t timeoutMs = kEventMs, bool ignoreRPC = true)
{
    const uint64_t deadline = GetTime() + timeoutMs;
    do
    {
        // Checking before the clock means that even a zero time polls once. ReceiveIgnoreRPC hands
        // out remote calls like other packets, while Receive runs them and does not return them.
        if (Packet* packet = ignoreRPC ? peer.ReceiveIgnoreRPC() : peer.Receive())
            return PacketPtr(packet, PacketDeleter{&peer});
        Sleep(1);
    } while (GetTime() < deadline);
    return PacketPtr(nullptr, PacketDeleter{&peer});
}

// Gives 0 when the wait ran out, so a missing packet shows up as a wrong number in the caller's
// check instead of a null dereference.
uint8_t NumberOf(const PacketPtr& packet)
{
    return packet != nullptr ? packet->data[0] : 0;
}

// A time stamp converted to the receiver's clock lies between the receiver's times around the
// send and the arrival, give or take the error of the clocks' offset.
void ExpectStampBetween(uint64_t stamp, uint64_t before, uint64_t after)
{
    // Doubles keep the lower bound from wrapping: with a time of 400 the bound is -600, where
    // unsigned arithmetic would give a huge number and fail a good stamp.
    EXPECT_GE(static_cast<double>(stamp), static_cast<double>(before) - 1000.0);
    EXPECT_LE(static_cast<double>(stamp), static_cast<double>(after) + 1000.0);
}

// A server limited to one incoming connection, with the password "pw" and "Echo" registered.
class PeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_EchoCalls.clear();
        // Room for four peers but one incoming connection, so a second client is turned away by
        // the incoming limit and not for want of room.
        ASSERT_TRUE(server.Startup(4, 1, 0, 0));
        server.SetMaximumIncomingConnections(1);
        server.SetIncomingPassword("pw", 2);
        server.RegisterAsRemoteProcedureCall("Echo", &Echo);
        // Read after the start, since a peer that is not running has the unassigned address. Tests
        // take the port to connect to from here.
        serverAddress = server.GetInternalID();
    }

    // A started client that has connected with the password given, and the number it got.
    uint8_t ConnectClient(Peer& client, const char* password)
    {
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // method has to return the number. The password must not be null, as its length is
        // measured.
        EXPECT_TRUE(client.Startup(1, 1, 0, 0));
        EXPECT_TRUE(client.Connect("127.0.0.1", serverAddress.port, password,
                                   static_cast<int>(strlen(password))));
        return NumberOf(WaitForPacket(client));
    }

    // Takes up the server's one incoming connection. It also consumes the connection packet on
    // both sides, so the next packet a test waits for comes from its own actions.
    void ConnectFirstClient()
    {
        ASSERT_EQ(kMessageConnectionAccepted, ConnectClient(client, "pw"));
        ASSERT_EQ(kMessageNewIncomingConnection, NumberOf(WaitForPacket(server)));
    }

    // Calls the named function on the server with one 32-bit value. With a null timestamp the
    // packet starts with the call's own number; otherwise the stamp goes in front of it.
    void SendEcho(const char* name, uint32_t value, const uint64_t* timestamp)
    {
        BitStream parameters;
        parameters.Write(value);
        ASSERT_TRUE(client.RPC(name, &parameters, kHighPriority, kReliableOrdered, 0, serverAddress,
                               false, timestamp));
    }

    // SetUp does not start the client, so tests that need their own port, attempts or delays can
    // start and connect it themselves.
    Peer server;
    Peer client;
    SystemAddress serverAddress;
};

TEST_F(PeerTest, StartupBindsAFreePortOnLoopbackAndShutdownEndsIt)
{
    EXPECT_TRUE(server.IsActive());
    EXPECT_NE(0, serverAddress.port);
    EXPECT_EQ("127.0.0.1", serverAddress.ToString(false));
    EXPECT_EQ(4, server.GetMaximumNumberOfPeers());
    // An active peer refuses a second start.
    EXPECT_FALSE(server.Startup(4, 1, 0, 0));
    char password[8] = {};
    // In and out: the buffer's size goes in, the password's length comes back.
    int length = sizeof(password);
    server.GetIncomingPassword(password, &length);
    EXPECT_EQ(2, length);
    EXPECT_EQ("pw", std::string(password, 2));
    server.Shutdown(0);
    EXPECT_FALSE(server.IsActive());
    EXPECT_EQ(kUnassignedSystemAddress, server.GetInternalID());
}

TEST_F(PeerTest, AWrongPasswordGets23AndTheServerSeesNothing)
{
    EXPECT_EQ(kMessageInvalidPassword, ConnectClient(client, "wrong"));
    // A wait for nothing always lasts its full time when the test passes, hence 300 ms instead of
    // the usual bound.
    EXPECT_EQ(nullptr, WaitForPacket(server, 300));
    EXPECT_EQ(0, server.NumberOfConnections());
    EXPECT_FALSE(client.IsConnected(serverAddress, true, true));
}

TEST_F(PeerTest, TheRightPasswordIsAcceptedAndTheLimitRefusesASecondClient)
{
    ASSERT_EQ(kMessageConnectionAccepted, ConnectClient(client, "pw"));
    PacketPtr incoming = WaitForPacket(server);
    ASSERT_EQ(kMessageNewIncomingConnection, NumberOf(incoming));
    EXPECT_EQ(client.GetInternalID().port, incoming->systemAddress.port);
    EXPECT_EQ(client.GetMyGUID(), incoming->guid);
    EXPECT_EQ(client.GetMyGUID(), server.GetGuidFromSystemAddress(incoming->systemAddress));
    EXPECT_EQ(server.GetMyGUID(), client.GetGuidFromSystemAddress(serverAddress));
    // The server knows the client by the address the client sees as its own external one. Later
    // tests rely on this to name the client when calling the server.
    EXPECT_EQ(incoming->systemAddress, client.GetExternalID(serverAddress));
    EXPECT_EQ(serverAddress, server.GetExternalID(kUnassignedSystemAddress));
    EXPECT_TRUE(client.IsConnected(serverAddress));
    EXPECT_EQ(1, server.NumberOfConnections());
    EXPECT_GE(client.GetLastPing(serverAddress), 0);
    // An address without a connection gives -1, which keeps it apart from a measured ping of 0.
    EXPECT_EQ(-1, client.GetLastPing(SystemAddress(0x0100007F, 1)));

    Peer second;
    // The password is right, so only the taken connection can be the reason for the refusal.
    EXPECT_EQ(kMessageNoFreeIncomingConnections, ConnectClient(second, "pw"));
    EXPECT_EQ(nullptr, WaitForPacket(server, 300));
    // Connecting again to a server already connected to is refused by the call itself, without a
    // packet.
    EXPECT_FALSE(client.Connect("127.0.0.1", serverAddress.port, "pw", 2));
}

TEST_F(PeerTest, ATimestampedRPCArrivesInTheServersClockAndRunsItsFunction)
{
    // Shifts the clock by 1000 seconds before connecting. An unconverted stamp would miss the
    // server's time by that much, far more than the one second ExpectStampBetween allows.
    client.SetClockOffsetForTests(1000000);
    ConnectFirstClient();
    const uint64_t before = server.GetTime();
    const uint64_t sent = client.GetTime();
    SendEcho("Echo", 0xC0FFEE, &sent);

    PacketPtr packet = WaitForPacket(server);
    ASSERT_EQ(kMessageTimestamp, NumberOf(packet));
    // A stamped packet has the timestamp number in byte 0, the big-endian time in bytes 1 to 8 and
    // the enclosed message from byte 9, so it needs at least ten bytes.
    ASSERT_GT(packet->length, 9U);
    EXPECT_EQ(kMessageRPC, packet->data[9]);
    const uint64_t arrived = ReadBigEndian64(packet->data + 1);
    ExpectStampBetween(arrived, before, server.GetTime());

    // Null means the call was run; otherwise the result is an error text.
    EXPECT_EQ(nullptr, server.HandleRPCPacket(packet->data, packet->length, packet->systemAddress));
    ASSERT_EQ(1U, g_EchoCalls.size());
    EXPECT_EQ(32U, g_EchoCalls[0].bits);
    EXPECT_EQ(0xC0FFEEU, g_EchoCalls[0].value);
    EXPECT_EQ(arrived, g_EchoCalls[0].remoteTimestamp);
    EXPECT_EQ(packet->systemAddress, g_EchoCalls[0].sender);
}

TEST_F(PeerTest, OccasionalPingsBringTheClocksBackInStepAfterAJump)
{
    server.SetOccasionalPing(true);
    ConnectFirstClient();
    // The jump comes after the handshake, so only later clock pings can correct for it.
    client.SetClockOffsetForTests(600000);
    // The clock pings go every few seconds and the peers' threads answer them, later on a starved
    // machine: stamps sent before the answer still carry the jump.
    Sleep(5000);
    const uint64_t deadline = GetTime() + kEventMs;
    uint64_t before;
    uint64_t after;
    uint64_t arrived;
    // Sends a new stamped call each round until a stamp is no more than a second ahead of the
    // server, where the uncorrected jump would put it 600 seconds ahead. Each round takes its own
    // packet off the server, so stamps and times stay paired. If the deadline ends the loop, the
    // check below fails on the last stamp.
    do
    {
        Sleep(100);
        before = server.GetTime();
        const uint64_t sent = client.GetTime();
        SendEcho("Echo", 1, &sent);
        PacketPtr packet = WaitForPacket(server);
        ASSERT_EQ(kMessageTimestamp, NumberOf(packet));
        after = server.GetTime();
        arrived = ReadBigEndian64(packet->data + 1);
    } while (arrived > after + 1000 && GetTime() < deadline);
    ExpectStampBetween(arrived, before, after);
}

TEST_F(PeerTest, AnUnregisteredNameGetsAnErrorTextAndCallsNothing)
{
    ConnectFirstClient();
    SendEcho("Missing", 1, nullptr);
    PacketPtr packet = WaitForPacket(server);
    ASSERT_EQ(kMessageRPC, NumberOf(packet));
    // The text has to name the function that was asked for, and nothing may have been run.
    const char* error = server.HandleRPCPacket(packet->data, packet->length, packet->systemAddress);
    ASSERT_NE(nullptr, error);
    EXPECT_NE(nullptr, strstr(error, "Missing"));
    EXPECT_TRUE(g_EchoCalls.empty());

    server.UnregisterAsRemoteProcedureCall("Echo");
    EXPECT_NE(nullptr, server.HandleRPCPacket(packet->data, packet->length, packet->systemAddress));
}

TEST_F(PeerTest, ReceiveRunsRPCsItselfAndHandsOutTheRest)
{
    ConnectFirstClient();
    SendEcho("Echo", 7, nullptr);
    // Sent behind the call on the same ordered channel, so by the time this packet comes out the
    // call has been dealt with.
    const uint8_t owner[] = {200, 1, 2};
    ASSERT_TRUE(client.Send(owner, sizeof(owner), kHighPriority, kReliableOrdered, 0, serverAddress,
                            false));
    // With false the wait uses Receive, which runs Echo on its way to the owner's packet.
    PacketPtr packet = WaitForPacket(server, kEventMs, false);
    ASSERT_EQ(200, NumberOf(packet));
    ASSERT_EQ(1U, g_EchoCalls.size());
    EXPECT_EQ(7U, g_EchoCalls[0].value);
    // A call sent without a stamp reports a remote time of 0.
    EXPECT_EQ(0U, g_EchoCalls[0].remoteTimestamp);
}

TEST_F(PeerTest, PacketsWithTheKitsOwnNumbersOrABrokenTimestampAreDropped)
{
    ConnectFirstClient();
    LogCapture log;
    // Two bare numbers that belong to the kit, a stamp cut off after three bytes, a whole stamp
    // with nothing behind it, and stamps that enclose one of the kit's numbers or another stamp.
    // Send takes them all; they must not reach the server's owner.
    const std::vector<std::vector<uint8_t>> refused = {
        {kMessageConnectionAccepted},
        {kMessageDisconnectionNotice},
        {kMessageTimestamp, 1, 2, 3},
        {kMessageTimestamp, 0, 0, 0, 0, 0, 0, 0, 1},
        {kMessageTimestamp, 0, 0, 0, 0, 0, 0, 0, 1, kMessageNewIncomingConnection},
        {kMessageTimestamp, 0, 0, 0, 0, 0, 0, 0, 1, kMessageTimestamp, 0},
    };
    for (const auto& bytes : refused)
        ASSERT_TRUE(client.Send(bytes.data(), static_cast<uint32_t>(bytes.size()), kHighPriority,
                                kReliableOrdered, 0, serverAddress, false));
    // Follows the refused packets on the same ordered channel. Had one of them got through, it
    // would come out first in place of this number.
    const uint8_t owner[] = {kMessageFirstOwner};
    ASSERT_TRUE(client.Send(owner, 1, kHighPriority, kReliableOrdered, 0, serverAddress, false));
    EXPECT_EQ(kMessageFirstOwner, NumberOf(WaitForPacket(server)));
    EXPECT_TRUE(log.Contains("Dropped"));
}

TEST_F(PeerTest, SendRefusesBadChannelsOversizedPacketsAndUnknownTargets)
{
    ConnectFirstClient();
    // One byte over the limit of 1 MiB. The sends below reuse the buffer with shorter lengths, so
    // that each refusal has a single cause.
    const std::vector<uint8_t> large(1024 * 1024 + 1, 200);
    LogCapture log;
    EXPECT_FALSE(client.Send(large.data(), static_cast<uint32_t>(large.size()), kHighPriority,
                             kReliable, 0, serverAddress, false));
    // Channels count from 0, so kOrderingChannels itself is already out of range, while 31 is
    // accepted below.
    EXPECT_FALSE(client.Send(large.data(), 1, kHighPriority, kReliable, kOrderingChannels,
                             serverAddress, false));
    EXPECT_FALSE(client.Send(large.data(), 1, kHighPriority, kReliable, 0,
                             SystemAddress(0x0100007F, 9), false));
    // Exactly 1 MiB still passes and arrives whole.
    EXPECT_TRUE(
        client.Send(large.data(), 1024 * 1024, kHighPriority, kReliable, 31, serverAddress, false));
    PacketPtr packet = WaitForPacket(server);
    ASSERT_NE(nullptr, packet);
    EXPECT_EQ(1024U * 1024U, packet->length);
}

TEST_F(PeerTest, AConnectionWhosePacketsPileUpPastFourMebibytesIsCut)
{
    ConnectFirstClient();
    const std::vector<uint8_t> large(1024 * 1024, 200);
    LogCapture log;
    // Four packets of 1 MiB fill the 4 MiB exactly, and the fifth goes over. Each one alone is
    // within the limit for a single packet, so every Send succeeds.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(client.Send(large.data(), static_cast<uint32_t>(large.size()), kHighPriority,
                                kReliableOrdered, 0, serverAddress, false));
    // The server's owner takes nothing until the client has been cut off.
    EXPECT_EQ(kMessageDisconnectionNotice, NumberOf(WaitForPacket(client, 2 * kEventMs)));
    std::vector<uint8_t> numbers;
    // Ends after 200 ms without a packet. The four packets queued before the cut are still handed
    // out, with the loss behind them, and the fifth never appears.
    while (PacketPtr packet = WaitForPacket(server, 200))
        numbers.push_back(NumberOf(packet));
    EXPECT_EQ((std::vector<uint8_t>{200, 200, 200, 200, kMessageConnectionLost}), numbers);
    EXPECT_TRUE(log.Contains("Closed the connection"));
}

TEST_F(PeerTest, APingOfTheServerGetsAPongFromItsPort)
{
    Peer pinger;
    ASSERT_TRUE(pinger.Startup(1, 1, 0, 0));
    const uint64_t before = pinger.GetTime();
    ASSERT_TRUE(pinger.Ping("127.0.0.1", serverAddress.port, false));
    PacketPtr pong = WaitForPacket(pinger);
    ASSERT_EQ(kMessagePong, NumberOf(pong));
    // One byte for the number and eight for the time.
    ASSERT_EQ(9U, pong->length);
    EXPECT_EQ(serverAddress, pong->systemAddress);
    EXPECT_GE(ReadBigEndian64(pong->data + 1), before);
    // The server answers the ping itself, and its owner sees nothing of it.
    EXPECT_EQ(nullptr, WaitForPacket(server, 100));

    // With its one incoming connection taken, the server stays silent to pings that ask for a
    // free one.
    ConnectFirstClient();
    ASSERT_TRUE(pinger.Ping("127.0.0.1", serverAddress.port, true));
    EXPECT_EQ(nullptr, WaitForPacket(pinger, 300));
}

TEST_F(PeerTest, AClosedPortFailsWith15AfterTheAttempts)
{
    Peer closed;
    ASSERT_TRUE(closed.Startup(1, 1, 0, 0));
    // Borrows a port that was just free and closes it again, so that nothing should be listening
    // there. It is read before the shutdown, which resets the address.
    const uint16_t port = closed.GetInternalID().port;
    closed.Shutdown(0);
    ASSERT_TRUE(client.Startup(1, 1, 0, 0));
    // Three attempts 100 ms apart, so the failure is due after about 300 ms.
    ASSERT_TRUE(client.Connect("127.0.0.1", port, nullptr, 0, 0, 3, 100));
    // With the second argument set, a connect still under way counts too. It stops counting once
    // the failure has been handed out.
    EXPECT_TRUE(client.IsConnected(SystemAddress(0x0100007F, port), true));
    PacketPtr failed = WaitForPacket(client);
    EXPECT_EQ(kMessageConnectionAttemptFailed, NumberOf(failed));
    EXPECT_FALSE(client.IsConnected(SystemAddress(0x0100007F, port), true));
    // A host name that cannot be resolved fails in the call itself and not through a later packet.
    EXPECT_FALSE(client.Connect("no such host.invalid", port, nullptr, 0));
}

TEST_F(PeerTest, AConnectGivesUpOnlyWhenTheServerIsSilentForTheAttempts)
{
    // Each of the server's answers comes a second late: the handshake's three round trips take
    // longer than the attempts' two seconds, but none is silent that long, a starved client
    // included.
    SilenceableRelay relay(serverAddress.port);
    relay.DelayServer(1000);
    ASSERT_TRUE(client.Startup(1, 1, 0, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", relay.Port(), "pw", 2, 0, 4, 500));
    EXPECT_EQ(kMessageConnectionAccepted, NumberOf(WaitForPacket(client)));

    relay.Silence();
    Peer second;
    ASSERT_TRUE(second.Startup(1, 1, 0, 0));
    // The server's one connection is taken by now, but its refusal cannot get through the silent
    // relay either. The client therefore reports a failed attempt and not a full server.
    ASSERT_TRUE(second.Connect("127.0.0.1", relay.Port(), "pw", 2, 0, 4, 500));
    EXPECT_EQ(kMessageConnectionAttemptFailed, NumberOf(WaitForPacket(second)));
}

TEST_F(PeerTest, ShutdownGivesTheServer19AndASilentPeer20)
{
    ConnectFirstClient();
    client.Shutdown(300);
    EXPECT_EQ(kMessageDisconnectionNotice, NumberOf(WaitForPacket(server)));
    // The leaving client has to free the one incoming connection, or the next one could not get
    // in.
    EXPECT_EQ(0, server.NumberOfConnections());

    // The short time-out comes after the handshake: a starved client may be silent that long
    // while it connects.
    Peer silent;
    ASSERT_EQ(kMessageConnectionAccepted, ConnectClient(silent, "pw"));
    ASSERT_EQ(kMessageNewIncomingConnection, NumberOf(WaitForPacket(server)));
    server.SetTimeoutTime(1000, kUnassignedSystemAddress);
    // Leaves without telling the server, which can notice only by its time-out and so reports a
    // loss instead of a notice.
    silent.CloseConnection(serverAddress, false);
    EXPECT_EQ(kMessageConnectionLost, NumberOf(WaitForPacket(server)));
}

TEST_F(PeerTest, ReliablePacketsSentJustBeforeALeaveArriveAheadOfTheNotice)
{
    // The notice once came in the datagram behind the last packets, and the receiver dropped the
    // packets it had not handed out yet: rounds make that race show. The client leaves by its
    // shutdown, or the server sends and closes the connection.
    const uint8_t count = 5;
    for (const bool serverCloses : {false, true})
        for (int round = 0; round < 10; ++round)
        {
            // A new peer each round. The server has room for one incoming connection, so every
            // round has to end its own before the next can connect.
            Peer other;
            ASSERT_EQ(kMessageConnectionAccepted, ConnectClient(other, "pw"));
            PacketPtr incoming = WaitForPacket(server);
            ASSERT_EQ(kMessageNewIncomingConnection, NumberOf(incoming));
            Peer& sender = serverCloses ? server : other;
            Peer& receiver = serverCloses ? other : server;
            const SystemAddress target = serverCloses ? incoming->systemAddress : serverAddress;
            for (uint8_t i = 0; i < count; ++i)
            {
                // The second byte numbers the packets 0 to 4, so the receiving loop notices a lost
                // or reordered one.
                const uint8_t message[2] = {kMessageFirstOwner, i};
                ASSERT_TRUE(sender.Send(message, sizeof(message), kHighPriority, kReliableOrdered,
                                        0, target, false));
            }
            // A loaded machine may take longer than a player's 200 ms to acknowledge; the wait
            // ends as soon as the notice is acknowledged, so a longer bound only avoids a reset.
            if (serverCloses)
                server.CloseConnection(target, true);
            else
                other.Shutdown(kEventMs);
            for (uint8_t i = 0; i < count; ++i)
            {
                PacketPtr packet = WaitForPacket(receiver);
                ASSERT_EQ(kMessageFirstOwner, NumberOf(packet))
                    << "round " << round << (serverCloses ? " of closing" : " of shutting down");
                EXPECT_EQ(i, packet->data[1]);
            }
            ASSERT_EQ(kMessageDisconnectionNotice, NumberOf(WaitForPacket(receiver)));
            // In the other direction the client has already shut down as part of the test.
            if (serverCloses)
                other.Shutdown(0);
        }
}

TEST_F(PeerTest, ShutdownWaitsItsTimeForAQuietServerAndNoLonger)
{
    SilenceableRelay relay(serverAddress.port);
    ASSERT_TRUE(client.Startup(1, 1, 0, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", relay.Port(), "pw", 2));
    ASSERT_EQ(kMessageConnectionAccepted, NumberOf(WaitForPacket(client)));
    // Silenced after the handshake, so the notice sent on shutdown is never acknowledged and the
    // wait has to run out.
    relay.Silence();
    const auto started = std::chrono::steady_clock::now();
    client.Shutdown(200);
    const double waitedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    // The kit's clock counts whole milliseconds. Waiting on would end at the connection's time-out
    // of ten seconds; a starved machine adds a second or two to the join of the peer's thread.
    EXPECT_GE(waitedMs, 199.0);
    // Well above the 200 ms plus a slow join, and well below the ten seconds of the connection's
    // time-out.
    EXPECT_LT(waitedMs, 6000.0);
    EXPECT_FALSE(client.IsActive());
}

TEST_F(PeerTest, CloseConnectionWithNoticeGivesTheRemote19)
{
    ConnectFirstClient();
    // The server has to be given the client's address as the server sees it, which the client
    // knows as its external one.
    server.CloseConnection(client.GetExternalID(serverAddress), true);
    EXPECT_EQ(kMessageDisconnectionNotice, NumberOf(WaitForPacket(client)));
    EXPECT_FALSE(client.IsConnected(serverAddress, true, true));
}

// Keeps packets numbered 201 and lets the rest through. By returning true from OnReceive it takes
// the packet over and must give it back to the peer itself; after false the packet goes on to the
// owner.
class CountingPlugin : public Plugin
{
public:
    void OnAttach(Peer&) override { ++attached; }
    void Update(Peer&) override { ++updates; }
    bool OnReceive(Peer& peer, Packet& packet) override
    {
        if (packet.data[0] != 201)
            return false;
        ++kept;
        peer.DeallocatePacket(&packet);
        return true;
    }

    int attached = 0;
    int updates = 0;
    int kept = 0;
};

TEST_F(PeerTest, APluginSeesEachPacketFirstAndMayKeepIt)
{
    CountingPlugin plugin;
    server.AttachPlugin(&plugin);
    // Attaching the same plug-in twice has no further effect, so OnAttach runs once.
    server.AttachPlugin(&plugin);
    EXPECT_EQ(1, plugin.attached);
    ConnectFirstClient();
    const uint8_t kept[] = {201};
    const uint8_t passed[] = {202};
    ASSERT_TRUE(client.Send(kept, 1, kHighPriority, kReliableOrdered, 0, serverAddress, false));
    ASSERT_TRUE(client.Send(passed, 1, kHighPriority, kReliableOrdered, 0, serverAddress, false));
    // The 201 was sent first on the same ordered channel, so getting 202 here shows that the
    // plug-in held it back.
    EXPECT_EQ(202, NumberOf(WaitForPacket(server)));
    EXPECT_EQ(1, plugin.kept);
    EXPECT_GT(plugin.updates, 0);
    // The plug-in is local to the test and is destroyed before the fixture's server, which must
    // not be left with a pointer to it.
    server.DetachPlugin(&plugin);
}
} // namespace
} // namespace NetKit
