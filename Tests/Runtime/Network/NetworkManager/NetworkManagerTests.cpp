/*
 * Exercises network managers over loopback inside a single process. The fixture's manager is
 * mostly the server; further managers or a raw peer play the clients, and nothing moves unless a
 * test pumps the managers it names. Managers record their script messages in one shared list, so
 * its order spans both sides, and tests clear it before comparing it whole. Time comes from clocks
 * the tests can advance by hand, which makes send rates and time-outs exact. Numbers returned by
 * Connect report the start of an attempt; its outcome arrives later as a message.
 */
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Network/NetworkManager/NetworkTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace
{
class NetworkManagerTest : public NetworkManagerFixture
{
protected:
    // A client manager outside the slot that completed the handshake with the slot's server.
    NetworkManager& JoinClient(uint16_t port, const std::string& password = std::string())
    {
        // Both managers are pumped, since the handshake needs answers from each side. Failures are
        // EXPECTs because an ASSERT cannot be used in a function that returns a value; a test goes
        // on with the unconnected client and fails at its own checks.
        NetworkManager& client = MakeManager();
        EXPECT_EQ(0, client.Connect("127.0.0.1", port, 0, password));
        EXPECT_TRUE(PumpUntil({manager, &client}, [&] { return client.IsClient(); }));
        return client;
    }
};

// Stands still until a test adds to it, so a limit in whole seconds can be hit exactly without
// waiting.
time_t g_WallClock = 1000;
time_t TestWallClock()
{
    return g_WallClock;
}

TEST_F(NetworkManagerTest, DefaultsAndStoredForm)
{
    EXPECT_EQ(manager->GetPeerType(), NetworkManager::kDisconnected);
    EXPECT_EQ(manager->GetPlayerID(), -1);
    EXPECT_EQ(manager->GetSendRate(), 15.0f);
    EXPECT_EQ(manager->GetDebugLevel(), 0);
    EXPECT_EQ(manager->GetMinimumAllocatableViewIDs(), 100);
    EXPECT_EQ(manager->GetFacilitatorAddress(false), NetKit::SystemAddress(0, 50005));
    EXPECT_EQ(manager->GetProxyAddress(), NetKit::SystemAddress(0, 10746));
    EXPECT_EQ(manager->GetConnTesterAddress(), NetKit::SystemAddress(0, 10737));
    EXPECT_TRUE(manager->GetMessageQueueRunning());
    EXPECT_EQ(manager->GetPort(), 0);

    // The children of the type tree stand in stored order, so this comparison catches a renamed,
    // added or reordered field, each of which changes the stored form.
    const TypeTree tree = DescribeObject(*manager);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_FieldName);
    EXPECT_EQ(fields, (std::vector<std::string>{"m_DebugLevel", "m_Sendrate", "m_AssetToPrefab"}));

    Vektu::GameObject& prefab = MakeObject("Prefab");
    manager->SetDebugLevel(2);
    manager->SetSendRate(30.0f);
    manager->AddPrefab(VektuGUID(1, 2, 3, 4), PPtr<Vektu::GameObject>(&prefab));
    const dynamic_array<unsigned char> bytes = WriteObject(*manager);
    // Two words, a pair count, four GUID words and a reference (file and path IDs).
    EXPECT_EQ(bytes.size(), 4U + 4U + 4U + 16U + 8U);

    NetworkManager& read = MakeManager();
    // The returned size is what the reader consumed. Equality with the written size shows that
    // reading and writing agree on the layout, with nothing left over.
    EXPECT_EQ(ReadObject(read, bytes), bytes.size());
    read.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(read.GetDebugLevel(), 2);
    EXPECT_EQ(read.GetSendRate(), 30.0f);
    ASSERT_EQ(read.GetAssetToPrefab().size(), 1U);
    EXPECT_EQ(read.GetAssetToPrefab().begin()->first, VektuGUID(1, 2, 3, 4));
    EXPECT_EQ(read.GetAssetToPrefab().begin()->second.GetInstanceID(), prefab.GetInstanceID());
}

TEST_F(NetworkManagerTest, TheDebugLevelChoosesWhatIsPrinted)
{
    // Errors and warnings are expected at every level; info lines need level 1 and log lines level
    // 2.
    const struct
    {
        int level;
        bool info;
        bool log;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const auto& c : cases)
    {
        manager->SetDebugLevel(c.level);
        LogCapture log;
        NetworkError(nullptr, "an error %d", c.level);
        NetworkWarning(nullptr, "a warning %d", c.level);
        NetworkInfo(nullptr, "an info line %d", c.level);
        NetworkLog(nullptr, "a log line %d", c.level);
        const std::string level = std::to_string(c.level);
        EXPECT_TRUE(log.Contains("an error " + level)) << c.level;
        EXPECT_TRUE(log.Contains("a warning " + level)) << c.level;
        EXPECT_EQ(log.Contains("an info line " + level), c.info) << c.level;
        EXPECT_EQ(log.Contains("a log line " + level), c.log) << c.level;
    }
}

TEST_F(NetworkManagerTest, AServerIsPlayerZeroAndTellsTheScriptsAtOnce)
{
    LogCapture log;
    manager->SetDebugLevel(1);
    const uint16_t port = StartServer();
    EXPECT_NE(port, 0);
    EXPECT_TRUE(manager->IsServer());
    EXPECT_EQ(manager->GetPlayerID(), 0);
    EXPECT_EQ(manager->GetMaxConnections(), 8);
    EXPECT_TRUE(log.Contains("Running as server. Player ID is 0."));
    // Checked without a single update since StartServer, which is what "at once" means in the
    // name.
    EXPECT_EQ(RecordedNetworkMessages(), (std::vector<std::string>{"OnServerInitialized 0"}));
    // The server's own allocations come from batch 0, which starts at 1.
    EXPECT_EQ(manager->AllocateViewID().GetID(), 1U);

    NetworkManager& second = MakeManager();
    // The first server still holds the port, so the second gets -2, logs the reason and stays
    // disconnected.
    EXPECT_EQ(second.InitializeServer(4, port, false), -2);
    EXPECT_TRUE(
        log.Contains("Failed to initialize network interface. Is the listen port already in use?"));
    EXPECT_EQ(second.GetPeerType(), NetworkManager::kDisconnected);
}

TEST_F(NetworkManagerTest, HandshakeGivesTheClientItsIndexBatchesAndTheServerAsPlayer)
{
    LogCapture log;
    manager->SetDebugLevel(1);
    const uint16_t port = StartServer();
    // Drops the server's own "OnServerInitialized", so the exact comparison further down sees the
    // handshake's messages alone.
    RecordedNetworkMessages().clear();
    NetworkManager& client = JoinClient(port);

    EXPECT_EQ(client.GetPlayerID(), 1);
    ASSERT_EQ(client.GetConnectionCount(), 1);
    // In the client's table the server is player 0 with an empty GUID, while the server's table
    // below does hold the client's GUID.
    EXPECT_EQ(client.GetPlayerAddresses()[0].playerIndex, 0);
    EXPECT_EQ(client.GetPlayerAddresses()[0].guid, "");
    EXPECT_EQ(client.GetServerAddress().port, port);
    EXPECT_TRUE(log.Contains("Set player ID to 1\n"));
    ASSERT_EQ(manager->GetConnectionCount(), 1);
    const PlayerTable player = manager->GetPlayerAddresses()[0];
    EXPECT_EQ(player.playerIndex, 1);
    // Counts joins from 0 while player indices start at 1, as 0 is the server: the first client
    // has 1 and 0, the second 2 and 1.
    EXPECT_EQ(player.initIndex, 0);
    EXPECT_FALSE(player.relayed);
    EXPECT_EQ(player.guid, client.GetGUID());
    EXPECT_EQ(manager->GetIPAddress(1), "127.0.0.1");
    EXPECT_EQ(manager->GetPort(1), client.GetPort());
    // No player 7 exists. The lookups answer with an empty address and the GUID "0" instead of
    // failing.
    EXPECT_EQ(manager->GetIPAddress(7), "");
    EXPECT_EQ(manager->GetGUID(7), "0");
    // The server's message comes first: it registers the player on the request, and the client
    // learns of it from the reply.
    EXPECT_EQ(RecordedNetworkMessages(),
              (std::vector<std::string>{"OnPlayerConnected 1", "OnConnectedToServer"}));

    // Batches 1 and 2 are the client's: 100 IDs, then it asks for more as the reserve shrinks.
    EXPECT_EQ(client.AllocateViewID().GetID(), 50U);
    // Two IDs taken from 100 leave 98, below the default minimum of 100, so one further batch is
    // on request until the server's answer is pumped through.
    EXPECT_EQ(client.GetNetworkViewIDOwner(client.AllocateViewID()), 1);
    EXPECT_EQ(client.GetViewIDAllocator().GetRequestedBatches(), 1);
    EXPECT_TRUE(PumpUntil({manager, &client},
                          [&] { return client.GetViewIDAllocator().GetRequestedBatches() == 0; }));
    // Batches hold 50 IDs: batch 1 starts at 50, batch 2 at 100, so 150 is the first ID of batch
    // 3, the one just granted. Both sides must agree on its owner.
    NetworkViewID third;
    third.SetAllocatedID(150);
    EXPECT_TRUE(manager->WasViewIdAllocatedByPlayer(third, 1));
    EXPECT_TRUE(client.WasViewIdAllocatedByMe(third));

    // A second client gets the next index, never a reused one.
    NetworkManager& next = JoinClient(port);
    EXPECT_EQ(next.GetPlayerID(), 2);
    EXPECT_EQ(manager->GetPlayerAddresses()[1].initIndex, 1);
}

TEST_F(NetworkManagerTest, APasswordedServerRefusesAWrongPassword)
{
    manager->SetIncomingPassword("secret");
    EXPECT_TRUE(manager->IsPasswordProtected());
    EXPECT_EQ(manager->GetIncomingPassword(), "secret");
    const uint16_t port = StartServer();
    NetworkManager& wrong = MakeManager();
    LogCapture log;
    // Returns 0 although the password is wrong, since that only says the attempt began. The
    // refusal arrives later as "OnFailedToConnect 23".
    EXPECT_EQ(wrong.Connect("127.0.0.1", port, 0, "guess"), 0);
    EXPECT_TRUE(PumpUntil({manager, &wrong}, [&] { return Recorded("OnFailedToConnect 23"); }));
    EXPECT_TRUE(log.Contains("The remote system is using a password and has refused our "
                             "connection because we did not set the correct password."));
    EXPECT_EQ(wrong.GetPeerType(), NetworkManager::kDisconnected);
    // The refusal neither blocks the server nor uses up an index, so the next client is player 1.
    NetworkManager& right = JoinClient(port, "secret");
    EXPECT_EQ(right.GetPlayerID(), 1);
}

TEST_F(NetworkManagerTest, StateIsSentAtTheSendRateOnlyWithPlayers)
{
    StartServer();
    // Frames of 1/60 s: without players the send time never moves.
    for (int frame = 0; frame < 10; ++frame)
    {
        clock.now += 1.0 / 60.0;
        manager->NetworkUpdate();
    }
    // -1 is the value from before the first send, so it shows that not one of the ten frames sent
    // state.
    EXPECT_EQ(manager->GetLastSendTime(), -1.0f);

    RawPeer client;
    ASSERT_NE(JoinRawClient(client, static_cast<uint16_t>(manager->GetPort())), nullptr);
    // A send is recognised by the change of the last send time, and the frame's number is kept.
    std::vector<int> sendFrames;
    for (int frame = 0; frame < 60; ++frame)
    {
        clock.now += 1.0 / 60.0;
        const float before = manager->GetLastSendTime();
        manager->NetworkUpdate();
        if (manager->GetLastSendTime() != before)
            sendFrames.push_back(frame);
    }
    // At 15 Hz a send falls due every 4 frames of 1/60 s, and rounding may push it to the fifth.
    // Gaps of 5 at worst give 60 / 5 = 12 sends.
    ASSERT_GE(sendFrames.size(), 12U);
    for (size_t i = 1; i < sendFrames.size(); ++i)
    {
        const int gap = sendFrames[i] - sendFrames[i - 1];
        EXPECT_TRUE(gap == 4 || gap == 5) << gap;
    }
}

TEST_F(NetworkManagerTest, AStoppedQueueLeavesPacketsInTheKit)
{
    const uint16_t port = StartServer();
    RawPeer client;
    ASSERT_TRUE(client.Connect(port));
    PacketPtr accepted = client.Next({manager}, NetKit::kMessageConnectionAccepted);
    ASSERT_NE(accepted, nullptr);
    // Stopped only after the kit has accepted the connection, so what is held back is the
    // manager's handling of the request and not the link itself.
    manager->SetMessageQueueRunning(false);
    Bytes request = {kRequestConnect};
    Append32(request, 1);
    ASSERT_TRUE(client.Send(request, accepted->systemAddress));
    // The wait must run out: 300 ms of updates bring no answer and no player.
    EXPECT_EQ(client.Next({manager}, kClientInit, 300), nullptr);
    EXPECT_EQ(manager->GetConnectionCount(), 0);
    manager->SetMessageQueueRunning(true);
    // The request is not sent again. An answer now shows that the first one stayed queued in the
    // kit rather than being dropped.
    EXPECT_NE(client.Next({manager}, kClientInit), nullptr);
    EXPECT_EQ(manager->GetConnectionCount(), 1);
}

// A leading 27 is a time stamp only if a message number follows its 8 bytes of time. Ten bytes
// give the number at index 9, here 200; nine bytes leave 27 as the number itself, and an empty
// packet counts as 0.
TEST_F(NetworkManagerTest, TheMessageNumberFollowsATimestampOnlyInLongPackets)
{
    StartServer();
    const struct
    {
        Bytes data;
        const char* text;
    } cases[] = {
        {{27, 0, 0, 0, 0, 0, 0, 0, 1, 200}, "Unhandled message 200 from 127.0.0.1:9"},
        {{27, 0, 0, 0, 0, 0, 0, 0, 1}, "Unhandled message 27 from 127.0.0.1:9"},
        {{201}, "Unhandled message 201 from 127.0.0.1:9"},
        {{}, "Unhandled message 0 from 127.0.0.1:9"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        // The packet takes a pointer to writable bytes while the cases are const, so each run
        // works on a copy that outlives the dispatch.
        Bytes data = c.data;
        // The address is kept in network byte order: on a little-endian machine 0x0100007F lies in
        // memory as 7F 00 00 01, which prints as 127.0.0.1.
        NetKit::Packet packet{NetKit::SystemAddress(0x0100007FU, 9), NetKit::PeerGUID(5),
                              static_cast<uint32_t>(data.size()), data.data()};
        manager->DispatchPacket(packet);
        EXPECT_TRUE(log.Contains(c.text)) << c.text;
    }
}

TEST_F(NetworkManagerTest, DisconnectsOnBothSidesTellTheScripts)
{
    const uint16_t port = StartServer();
    NetworkManager& client = JoinClient(port);
    RecordedNetworkMessages().clear();
    // The caller's own state is reset by the time this returns. The server hears of it only
    // through the updates pumped below, so its message comes second.
    client.Disconnect(200, true);
    EXPECT_EQ(client.GetPeerType(), NetworkManager::kDisconnected);
    EXPECT_EQ(client.GetPlayerID(), -1);
    EXPECT_EQ(client.GetConnectionCount(), 0);
    EXPECT_TRUE(PumpUntil({manager}, [&] { return manager->GetConnectionCount() == 0; }));
    EXPECT_EQ(RecordedNetworkMessages(),
              (std::vector<std::string>{"OnDisconnectedFromServer 19", "OnPlayerDisconnected 1"}));

    NetworkManager& again = JoinClient(port);
    // The index given up by the first client is not handed out again.
    EXPECT_EQ(again.GetPlayerID(), 2);
    RecordedNetworkMessages().clear();
    manager->Disconnect(200, true);
    EXPECT_TRUE(PumpUntil({&again}, [&] { return again.GetPeerType() == 0; }));
    // The text appears twice because both sides record into the same list: once for the server's
    // own disconnect and once for the client that lost it.
    EXPECT_EQ(RecordedNetworkMessages(), (std::vector<std::string>{"OnDisconnectedFromServer 19",
                                                                   "OnDisconnectedFromServer 19"}));
}

TEST_F(NetworkManagerTest, ApplicationQuitResetsTheServicesOnlyWhenQuitting)
{
    InputManager* input = CreateObjectFromCode<InputManager>();
    // The quit flag is looked up through this slot, so an input manager must be there before the
    // first call.
    SetManagerPtrInContext(ManagerContext::kInputManager, input);
    StartServer();
    manager->SetUseProxy(true);
    manager->SetMinimumAllocatableViewIDs(7);
    manager->SetFacilitatorAddress(NetKit::SystemAddress(0x0100007FU, 1));
    // The flag is not set yet, so this call must leave the server running. Only the second one,
    // after SetShouldQuit, disconnects and restores the defaults.
    manager->NetworkOnApplicationQuit();
    EXPECT_TRUE(manager->IsServer());
    input->SetShouldQuit(true);
    manager->NetworkOnApplicationQuit();
    EXPECT_EQ(manager->GetPeerType(), NetworkManager::kDisconnected);
    EXPECT_FALSE(manager->GetUseProxy());
    EXPECT_EQ(manager->GetMinimumAllocatableViewIDs(), 100);
    EXPECT_EQ(manager->GetFacilitatorAddress(false), NetKit::SystemAddress(0, 50005));
    // The stored result is gone: a device behind NAT starts a new test, which is undetermined.
    ScopedEnvironment addresses("VEKTU_NET_ADDRESSES", "192.168.1.7");
    EXPECT_EQ(manager->TestConnection(false, false), -1);
    // Emptied before the object is destroyed, so the slot never points to a dead manager.
    SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
    DestroySingleObject(input);
}

TEST_F(NetworkManagerTest, ConnectingToAListTakesTheFirstPong)
{
    const uint16_t port = StartServer();
    NetworkManager& client = MakeManager();
    LogCapture log;
    // An empty list is refused at once with -4, and the same client can still connect afterwards.
    EXPECT_EQ(client.Connect(std::vector<std::string>{}, port, 0, ""), -4);
    EXPECT_TRUE(log.Contains("Empty host IP list given in Connect\n"));
    // Every loopback address reaches the server, which answers both pings.
    EXPECT_EQ(client.Connect(std::vector<std::string>{"127.0.0.1", "127.0.0.2"}, port, 0, ""), 0);
    EXPECT_TRUE(PumpUntil({manager, &client}, [&] { return client.IsClient(); }));
    // The second pong is only logged.
    const auto pongs = [&]
    {
        // Only messages that begin with the phrase count, as find must return 0. The log is read
        // afresh on each pump until both pongs are in.
        return std::count_if(log.Messages().begin(), log.Messages().end(),
                             [](const LogCapture::Message& message)
                             { return message.text.find("Received pong from") == 0; });
    };
    EXPECT_TRUE(PumpUntil({manager, &client}, [&] { return pongs() == 2; })) << log.Console();
    // Two pongs but one player: the late answer must not open a second connection.
    EXPECT_EQ(manager->GetConnectionCount(), 1);
}

TEST_F(NetworkManagerTest, AListWithoutAnswersFailsAfterFiveSeconds)
{
    NetworkManager::SetWallClockForTests(&TestWallClock);
    RawPeer silent;
    // Takes a port the system has just given out and then closes its peer, so nothing is there to
    // answer the pings. It must be read before the shutdown.
    const uint16_t unused = silent.Port();
    silent.peer().Shutdown(0);
    LogCapture log;
    EXPECT_EQ(manager->Connect(std::vector<std::string>{"127.0.0.1", "127.0.0.3"}, unused, 0, ""),
              0);
    // The limit is exclusive: from a start at 1000, the update at 1005 still waits and the one at
    // 1006 gives up with -5.
    g_WallClock += 5;
    manager->NetworkUpdate();
    EXPECT_FALSE(Recorded("OnFailedToConnect -5"));
    g_WallClock += 1;
    manager->NetworkUpdate();
    EXPECT_TRUE(Recorded("OnFailedToConnect -5"));
    EXPECT_TRUE(log.Contains("Unable to connect internally to NAT target(s), no response."));
}

// A list of one is connected to directly without a ping round, so a name that cannot be resolved
// fails at once with -3, while the two silent addresses above returned 0 and failed later.
TEST_F(NetworkManagerTest, OneAddressGivesTheResultOfItsConnect)
{
    LogCapture log;
    EXPECT_EQ(manager->Connect(std::vector<std::string>{"no such host.invalid"}, 1, 0, ""), -3);
    EXPECT_TRUE(log.Contains("Failed to connect. This is caused by an incorrect parameters"));
}
} // namespace
