/*
 * Checks, at the level of bytes on the wire, how a NetworkManager talks to clients, servers,
 * proxies and NAT facilitators. The manager under test is real, while the other end is a RawPeer
 * whose packets the tests write and read by hand. The fixture starts a server, joins one raw
 * client and keeps the address by which either side knows the other; the helpers then send RPCs,
 * build instantiation records and read back clones. A test usually sends a message, pumps the
 * manager until it has been handled, and then compares packets, log lines, recorded script
 * messages and the RPC buffer. Several tests swap the roles and make the manager the client, with
 * the raw peer as its server, proxy or facilitator.
 */
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/Network/NetworkManager/NetworkTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <bit>
#include <gtest/gtest.h>

namespace
{
// A group mask in which group n is bit n, so this value matches groups 0 to 31 and 1U << 2 matches
// group 2 alone.
const uint32_t kAllGroups = 0xFFFFFFFFU;

// Gives the bytes PerformRPC below should put on the wire for the same value, so a received call's
// parameters can be compared directly.
Bytes WordParameters(uint32_t value)
{
    Bytes bytes;
    Append32(bytes, value);
    return bytes;
}

// The argument is a copy, so the caller's record keeps its last byte. The input must not be empty,
// because pop_back on an empty vector is undefined.
Bytes Truncated(Bytes bytes)
{
    bytes.pop_back();
    return bytes;
}

// Uses the view ID's own Write, so a comparison with these bytes checks which ID was sent and
// where it stands in the message, but not the encoding itself.
Bytes ViewIDBytes(const NetworkViewID& viewID)
{
    NetKit::BitStream stream;
    viewID.Write(stream);
    return BytesOf(stream);
}

// The two vectors must be different objects: insert may move the storage of bytes while it still
// reads from more.
void AppendBytes(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

class NetworkMessagesTest : public NetworkManagerFixture
{
protected:
    // A server with one raw client that completed its handshake.
    void StartWithClient()
    {
        port = StartServer();
        init = JoinRawClient(client, port);
        // An ASSERT needs a function that returns void, and on failure it leaves this helper, not
        // the test that called it.
        ASSERT_NE(init, nullptr);
        serverAddress = init->systemAddress;
        ASSERT_EQ(manager->GetConnectionCount(), 1);
        // The count of one has just been asserted, so entry 0 is the raw client. Its address is
        // read from the manager because that is the form in which the manager compares senders.
        clientAddress = manager->GetPlayerAddresses()[0].playerAddress;
    }

    // Sends a call from the manager itself under view ID 1, with one 32-bit word as its
    // parameters, so a receiver can tell calls apart by name and value.
    void PerformRPC(const char* name, int mode, uint32_t value, uint32_t group = 0)
    {
        NetKit::BitStream parameters;
        parameters.Write(value);
        manager->PerformRPC(name, mode, parameters, Allocated(1), group);
    }

    // The next RPC the raw client gets, or an empty name within the time.
    ReceivedRPC NextRPC(RawPeer& peer, uint32_t timeoutMs = 3000)
    {
        PacketPtr packet = peer.Next({manager}, NetKit::kMessageRPC, timeoutMs);
        return packet != nullptr ? ReadRPC(*packet) : ReceivedRPC();
    }

    // Sends an RPC from the raw client with exactly the given parameter bytes, which lets a test
    // send content that a manager would not produce.
    void SendRPC(const char* name, const Bytes& parameters, NetKit::SystemAddress target)
    {
        NetKit::BitStream stream;
        stream.WriteBytes(parameters.data(), static_cast<uint32_t>(parameters.size()));
        // Reliable ordered delivery keeps these calls in the order they were made. Settle depends
        // on this: its ping must not overtake a call sent before it.
        ASSERT_TRUE(client.peer().RPC(name, &stream, NetKit::kHighPriority,
                                      NetKit::kReliableOrdered, 0, target, false, nullptr));
    }

    // Pumps the server until the client's messages so far are surely handled: the client's
    // ping RPC comes back as the server's answer to an unknown name.
    void Settle()
    {
        // The capture must exist before the ping is sent, or the log line could be missed. Callers
        // often hold a capture of their own around this call and read it afterwards, so an inner
        // capture must not hide lines from an outer one.
        LogCapture log;
        // The name must stay unregistered, since the wait below ends on the complaint about it.
        SendRPC("Settle", {}, serverAddress);
        PumpUntil({manager}, [&] { return log.Contains("'Settle' is not registered"); });
    }

    // The view's owner follows from the ID set here: a scene ID or one from the server's batch
    // belongs to the server, and one from a client's batch belongs to that client.
    NetworkView& MakeView(const std::string& name, const NetworkViewID& viewID)
    {
        Vektu::GameObject& object = MakeObject(name);
        NetworkView& view = *static_cast<NetworkView*>(
            AddComponent(object, ClassID(NetworkView), nullptr, nullptr));
        view.SetViewID(viewID);
        return view;
    }

    // A prefab of three views, on the root and on two children, known by the GUID 1, 2, 3, 4.
    Vektu::GameObject& MakePrefab()
    {
        Vektu::GameObject& root = MakeObject("Prefab");
        AddComponent(root, ClassID(NetworkView), nullptr, nullptr);
        for (const char* name : {"Left", "Right"})
        {
            // The argument list names the components to add and must end with nullptr.
            Vektu::GameObject& child = CreateGameObject(name, "Transform", "NetworkView", nullptr);
            // Left is attached before Right, so the views are numbered in the order root, Left,
            // Right. The expected ID lists in the tests rely on that order.
            child.GetComponentT<Transform>().SetParent(&root.GetComponentT<Transform>());
        }
        manager->AddPrefab(VektuGUID(1, 2, 3, 4), PPtr<Vektu::GameObject>(&root));
        return root;
    }

    // An instantiation record of the prefab at (1, 2, 3) with the identity rotation.
    static Bytes Record(const VektuGUID& guid, uint8_t component,
                        const std::vector<NetworkViewID>& viewIDs, uint32_t group = 0)
    {
        // The layout by offset is: group at 0, the four GUID words at 4, the component byte at 20,
        // seven floats at 21, the view ID count at 49 and the IDs from 53 on.
        Bytes bytes;
        Append32(bytes, group);
        for (uint32_t word : guid.data)
            Append32(bytes, word);
        // 255 stands for the game object itself; another value is the index of the component that
        // was passed to Instantiate.
        bytes.push_back(component);
        // Position comes first, then the rotation with w last. bit_cast keeps the float's exact
        // bits, so they can be appended as a plain word.
        for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
            Append32(bytes, std::bit_cast<uint32_t>(value));
        Append32(bytes, static_cast<uint32_t>(viewIDs.size()));
        // Joining separately written IDs gives the same bytes as one continuous stream only
        // because an ID fills whole bytes.
        for (const NetworkViewID& viewID : viewIDs)
            AppendBytes(bytes, ViewIDBytes(viewID));
        return bytes;
    }

    // Reads the root and its direct children, which is as deep as MakePrefab builds, and needs a
    // NetworkView on every one of them. A null clone gives an empty list, so a comparison fails
    // instead of crashing.
    static std::vector<NetworkViewID> ViewIDsOf(Object* clone)
    {
        std::vector<NetworkViewID> viewIDs;
        Vektu::GameObject* root = clone != nullptr ? GetGameObjectPtr(*clone) : nullptr;
        if (root == nullptr)
            return viewIDs;
        Transform& transform = root->GetComponentT<Transform>();
        viewIDs.push_back(root->GetComponentT<NetworkView>().GetViewID());
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            viewIDs.push_back(
                transform.GetChild(i)->GetGameObject()->GetComponentT<NetworkView>().GetViewID());
        return viewIDs;
    }

    // Walks the clone in the same order as ViewIDsOf, so entry i of both lists describes the same
    // view.
    static std::vector<unsigned> GroupsOf(Object* clone)
    {
        std::vector<unsigned> groups;
        Vektu::GameObject* root = clone != nullptr ? GetGameObjectPtr(*clone) : nullptr;
        if (root == nullptr)
            return groups;
        Transform& transform = root->GetComponentT<Transform>();
        groups.push_back(root->GetComponentT<NetworkView>().GetGroup());
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            groups.push_back(
                transform.GetChild(i)->GetGameObject()->GetComponentT<NetworkView>().GetGroup());
        return groups;
    }

    // Hands the record straight to the manager as if the raw client had sent it, without going
    // through the network or the ownership check on incoming calls. StartWithClient must have run,
    // as it sets clientAddress. On failure the result is null and nothing is added to objects.
    Object* InstantiateRecord(const Bytes& record)
    {
        NetKit::BitStream stream;
        stream.WriteBytes(record.data(), static_cast<uint32_t>(record.size()));
        Object* clone = manager->NetworkInstantiateImpl(stream, clientAddress, 0);
        if (clone != nullptr)
            objects.push_back(GetGameObjectPtr(*clone));
        return clone;
    }

    RawPeer client;
    uint16_t port = 0;
    // Declared after client, so it is destroyed before the peer it came from; keep that order.
    PacketPtr init{nullptr, PacketDeleter{nullptr}};
    // The server as the client's connection sees it, which is the target for everything the raw
    // client sends.
    NetKit::SystemAddress serverAddress;
    // The client as the manager sees it, which is the key for ownership and group checks.
    NetKit::SystemAddress clientAddress;
};

TEST_F(NetworkMessagesTest, TheClientInitIsTheTableByteForByte)
{
    StartWithClient();
    Bytes expected = {kClientInit};
    // The third word is the player ID, 1. Then come the batch size 50, the batch count 2 and the
    // batch indices 1 and 2. Batch b starts at ID b * 50, so this client owns IDs 50 to 149 and
    // the server keeps those below 50. The other tests pick their view IDs by this split.
    for (uint32_t word : {1U, 0U, 1U, 50U, 2U, 1U, 2U})
        Append32(expected, word);
    EXPECT_EQ(BytesOf(*init), expected);
    EXPECT_TRUE(Recorded("OnPlayerConnected 1"));

    // A second request from the same player adds nobody.
    LogCapture log;
    Bytes request = {kRequestConnect};
    Append32(request, 1);
    ASSERT_TRUE(client.Send(request, serverAddress));
    Settle();
    EXPECT_TRUE(log.Contains("it is already a player"));
    EXPECT_EQ(manager->GetConnectionCount(), 1);
}

TEST_F(NetworkMessagesTest, ANewPlayerGetsTheBufferInOrderBeforeTheScriptsHear)
{
    // The server starts without a client, because the calls below must already be in the buffer
    // when the player joins.
    StartServer();
    PerformRPC("First", kRPCAll | kRPCBuffered, 7);
    PerformRPC("Unbuffered", kRPCAll, 8);
    PerformRPC("Second", kRPCOthers | kRPCBuffered, 9, 3);
    // Only the two calls with kRPCBuffered are kept, and sender 0 is the server itself.
    ASSERT_EQ(manager->GetRPCBuffer().size(), 2U);
    EXPECT_EQ(manager->GetRPCBuffer().front().sender, 0);

    // Drops what starting the server recorded, so the exact comparison below sees only what the
    // join caused.
    RecordedNetworkMessages().clear();
    port = static_cast<uint16_t>(manager->GetPort());
    init = JoinRawClient(client, port);
    ASSERT_NE(init, nullptr);
    // The packets are read in arrival order, so "Unbuffered" would appear here if it had been kept
    // or if the order had changed.
    const ReceivedRPC first = NextRPC(client);
    const ReceivedRPC second = NextRPC(client);
    EXPECT_EQ(first.name, "First");
    EXPECT_TRUE(first.hasTimestamp);
    EXPECT_EQ(first.parameters, WordParameters(7));
    EXPECT_EQ(second.name, "Second");
    EXPECT_EQ(second.parameters, WordParameters(9));
    EXPECT_EQ(RecordedNetworkMessages(), (std::vector<std::string>{"OnPlayerConnected 1"}));

    // The buffered calls have been read by now, so the next RPC must be this live one.
    PerformRPC("Live", kRPCAll, 10);
    EXPECT_EQ(NextRPC(client).name, "Live");
}

TEST_F(NetworkMessagesTest, RelayedClientRPCsAreBufferedUnderTheClientAndRemovedByMask)
{
    StartWithClient();
    PerformRPC("ServerOwn", kRPCAll | kRPCBuffered, 1);
    NetKit::BitStream parameters;
    parameters.Write(uint32_t(5));
    // Called directly with the client's address as the sender, which is how a call from that
    // client is relayed and buffered under player 1.
    manager->PeformRPCRelayAll("ClientAll", kRPCAll | kRPCBuffered, Allocated(50), 3, 0,
                               clientAddress, parameters);
    // Target 0 is the server alone: neither passed on nor kept.
    manager->PeformRPCRelayAll("ServerOnly", kRPCServer | kRPCBuffered, Allocated(50), 0, 0,
                               clientAddress, parameters);
    ASSERT_EQ(manager->GetRPCBuffer().size(), 2U);
    EXPECT_EQ(manager->GetRPCBuffer().back().sender, 1);
    EXPECT_EQ(manager->GetRPCBuffer().back().viewID, Allocated(50));
    // The sender is not sent its own call.
    EXPECT_EQ(NextRPC(client).name, "ServerOwn");
    // The short wait is deliberate: silence is the expected result, and the default would hold the
    // test for three seconds.
    EXPECT_EQ(NextRPC(client, 300).name, "");

    // Player -1 and a default view ID match anything, so here only the mask decides. Neither entry
    // is in group 2, so both stay.
    manager->RemoveRPCs(-1, NetworkViewID(), 1U << 2);
    EXPECT_EQ(manager->GetRPCBuffer().size(), 2U);
    // The mask matches now, but no entry was buffered under view ID 49.
    manager->RemoveRPCs(-1, Allocated(49), kAllGroups);
    EXPECT_EQ(manager->GetRPCBuffer().size(), 2U);

    // A client's 130 removes only what it buffered, whatever player it names.
    Bytes remove = {kRemoveRPCs, 0xFF, 0xFF, 0xFF, 0xFF};
    // The message is the ID byte, the player as a 32-bit -1 (four 0xFF bytes), the view ID and the
    // group mask.
    AppendBytes(remove, ViewIDBytes(NetworkViewID()));
    Append32(remove, kAllGroups);
    ASSERT_TRUE(client.Send(remove, serverAddress));
    EXPECT_TRUE(PumpUntil({manager}, [&] { return manager->GetRPCBuffer().size() == 1; }));
    EXPECT_EQ(manager->GetRPCBuffer().front().name, "ServerOwn");

    // The same wildcards, used by the server itself, also remove the server's own entry. The reach
    // of a removal depends on who asks.
    manager->RemoveRPCs(-1, NetworkViewID(), kAllGroups);
    EXPECT_TRUE(manager->GetRPCBuffer().empty());
}

TEST_F(NetworkMessagesTest, GroupsGateSendsAndReceives)
{
    StartWithClient();
    LogCapture log;
    manager->SetDebugLevel(1);
    manager->SetSendingGroupEnabled(1, 3, false);
    EXPECT_TRUE(log.Contains("Disabling sending group 3 for player 1"));
    // Delivery is in order, so if either of the first two calls had been sent, it would arrive
    // before "Group0". Group 3 has just been disabled, and 32 lies beyond the last group, 31.
    PerformRPC("Group3", kRPCAll, 1, 3);
    PerformRPC("Group32", kRPCAll, 1, 32);
    PerformRPC("Group0", kRPCAll, 1, 0);
    EXPECT_EQ(NextRPC(client).name, "Group0");

    EXPECT_FALSE(manager->MaySendToPlayer(clientAddress, 3));
    EXPECT_TRUE(manager->MaySendToPlayer(clientAddress, 4));
    // Group 32 has no bit in a 32-bit mask, so it is refused although nobody disabled it.
    EXPECT_FALSE(manager->MaySendToPlayer(clientAddress, 32));
    EXPECT_TRUE(manager->MayReceiveFromPlayer(clientAddress, 31));
    EXPECT_FALSE(manager->MayReceiveFromPlayer(clientAddress, 32));
    manager->SetReceivingGroupEnabled(1, 31, false);
    EXPECT_FALSE(manager->MayReceiveFromPlayer(clientAddress, 31));
    // An address that belongs to no player may not send in any group, not even in group 0.
    EXPECT_FALSE(manager->MayReceiveFromPlayer(NetKit::SystemAddress(0x0100007FU, 1), 0));

    EXPECT_TRUE(manager->MaySend(31));
    // This overload takes no player and sets the manager's own sending mask, which is separate
    // from the per-player masks used above.
    manager->SetSendingGroupEnabled(31, false);
    EXPECT_FALSE(manager->MaySend(31));
    EXPECT_FALSE(manager->MaySend(32));

    // Player 9 does not exist, so both calls only log an error.
    manager->SetSendingGroupEnabled(9, 0, false);
    manager->SetReceivingGroupEnabled(9, 0, false);
    EXPECT_TRUE(log.Contains("SetSendingEnabled failed because the player is not connected."));
    EXPECT_TRUE(log.Contains("SetReceivingEnabled failed because the player is not connected."));
}

TEST_F(NetworkMessagesTest, StateUpdatesAreTakenOnlyFromTheViewsOwner)
{
    StartWithClient();
    NetworkView& serverView = MakeView("Server view", Scene(5));
    NetworkView& clientView = MakeView("Client view", Allocated(50));
    EXPECT_EQ(serverView.GetOwnerAddress(), manager->GetPlayerAddress());
    EXPECT_EQ(clientView.GetOwnerAddress(), clientAddress);

    // A null text marks the update that should be accepted. The other two name a view of the
    // server's and an ID for which no view exists.
    const struct
    {
        NetworkViewID viewID;
        const char* text;
    } cases[] = {
        {Scene(5), "which does not own it. Packet was ignored."},
        {Allocated(50), nullptr},
        {Allocated(77), "Received state update for view id' AllocatedID: 77' but the NetworkView "
                        "doesn't exist"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        // The timestamp byte is followed by eight bytes of time, here the value 1, and only then
        // by the real message ID.
        Bytes update = {NetKit::kMessageTimestamp, 0, 0, 0, 0, 0, 0, 0, 1, kStateUpdate};
        AppendBytes(update, ViewIDBytes(c.viewID));
        update.push_back(0);
        ASSERT_TRUE(client.Send(update, serverAddress));
        // An accepted update logs nothing to wait for, so the ping is what shows that it has been
        // handled.
        Settle();
        if (c.text != nullptr)
            EXPECT_TRUE(log.Contains(c.text)) << c.viewID.ToString();
        else
            EXPECT_FALSE(log.Contains("Packet was ignored")) << c.viewID.ToString();
    }
}

TEST_F(NetworkMessagesTest, HostileClientMessagesAreDroppedWithNothingChanged)
{
    StartWithClient();
    PerformRPC("Kept", kRPCAll | kRPCBuffered, 1);
    // Were this taken, the server would turn into a client with player ID 9.
    Bytes clientInit = {kClientInit};
    for (uint32_t word : {1U, 0U, 9U, 50U, 0U})
        Append32(clientInit, word);
    // A connect request wrapped as if a proxy had delivered it for another address. Unwrapping it
    // would add a second player.
    Bytes relayed = {kProxyDelivered};
    AppendAddress(relayed, NetKit::SystemAddress(0x0100007FU, 7));
    relayed.push_back(kRequestConnect);
    Append32(relayed, 1);
    Bytes registration = {kProxyRegistration};
    Append32(registration, 1);
    registration.push_back(0x12);
    registration.push_back(0x34);
    // The remove command is cut off inside its player ID, and the state update ends right after
    // its message byte.
    const struct
    {
        Bytes message;
        const char* text;
    } cases[] = {
        {clientInit, "it is not the server being connected to"},
        {{kRemoveRPCs, 0, 0}, "Remove RPCs command from"},
        {relayed, "it is not this server's proxy"},
        {registration, "it is not this server's proxy"},
        {{kStateUpdate}, "without a view ID ignored"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        ASSERT_TRUE(client.Send(c.message, serverAddress));
        Settle();
        EXPECT_TRUE(log.Contains(c.text)) << c.text;
        // After each message the state must be what StartWithClient and the buffered "Kept" call
        // left: a server, one player, one buffered call.
        EXPECT_TRUE(manager->IsServer());
        EXPECT_EQ(manager->GetConnectionCount(), 1);
        EXPECT_EQ(manager->GetRPCBuffer().size(), 1U);
    }

    // A batch a client sends is no batch of the server's.
    LogCapture log;
    SendRPC("__RPCReceiveViewIDBatch", WordParameters(9), serverAddress);
    Settle();
    EXPECT_TRUE(log.Contains("Failed receiving RPC batch index"));
    // An instantiation record whose count its bits cannot hold.
    Bytes record;
    // Follows the layout of Record by hand, because Record always writes a count that matches its
    // list: five words for group and GUID, the component byte, then seven words for the placement.
    for (int i = 0; i < 5; ++i)
        Append32(record, 0);
    record.push_back(255);
    for (int i = 0; i < 7; ++i)
        Append32(record, 0);
    // The data ends here, so not one of the 4294967295 announced IDs follows. The refusal is
    // worded like the one for IDs owned by somebody else.
    Append32(record, 0xFFFFFFFFU);
    SendRPC("__RPCNetworkInstantiate", record, serverAddress);
    Settle();
    EXPECT_TRUE(log.Contains("it carries view IDs the sender does not own"));
}

TEST_F(NetworkMessagesTest, AClientHoldsABoundedNumberOfViewIDBatches)
{
    StartWithClient();
    LogCapture log;
    // The client already holds two batches from its init. With a limit of 64, 62 of these 68
    // requests are granted and the last six are refused.
    for (int i = 0; i < NetworkManager::kMaxBatchesPerPlayer + 4; ++i)
        SendRPC("__RPCRequestViewIDBatch", {}, serverAddress);
    Settle();
    EXPECT_EQ(manager->GetViewIDAllocator().CountBatchesOwnedBy(1),
              NetworkManager::kMaxBatchesPerPlayer);
    EXPECT_TRUE(log.Contains("View ID batch refused to player 1, which already holds 64 batches."));
    int received = 0;
    // Reads until nothing has arrived for 300 ms. The comparison adds 1 only for a batch reply, so
    // other RPCs are read but not counted.
    while (PacketPtr packet = client.Next({manager}, NetKit::kMessageRPC, 300))
        received += ReadRPC(*packet).name == "__RPCReceiveViewIDBatch";
    // The two batches of the init came inside that message and not as RPCs, hence 64 - 2 = 62.
    EXPECT_EQ(received, NetworkManager::kMaxBatchesPerPlayer - 2);
}

TEST_F(NetworkMessagesTest, AClientRefusesAMalformedInitAndTakesAGoodOne)
{
    // The roles are swapped: the manager is the client and the raw peer plays its server.
    RawPeer server;
    ASSERT_EQ(manager->Connect("127.0.0.1", server.Port(), 0, ""), 0);
    PacketPtr request = server.Next({manager}, kRequestConnect);
    ASSERT_NE(request, nullptr);
    Bytes expected = {kRequestConnect};
    Append32(expected, 1);
    EXPECT_EQ(BytesOf(*request), expected);

    // The announced count and the number of indices actually written are separate arguments, so a
    // message can promise more than it carries. The indices run upwards from 3.
    const auto init = [](uint32_t batchSize, uint32_t count, uint32_t batches)
    {
        Bytes bytes = {kClientInit};
        for (uint32_t word : {1U, 0U, 4U, batchSize, count})
            Append32(bytes, word);
        for (uint32_t i = 0; i < batches; ++i)
            Append32(bytes, 3 + i);
        return bytes;
    };
    // In turn: a count far beyond the data, a batch size of zero, a batch size too large for a
    // signed 32-bit integer, and a message cut off in its first word. The good one must stay last,
    // because after it the manager is a client and IsClient no longer tells the cases apart.
    const struct
    {
        Bytes message;
        bool taken;
    } cases[] = {
        {init(50, 0xFFFFFFFFU, 1), false}, {init(0, 1, 1), false}, {init(0x80000000U, 1, 1), false},
        {{kClientInit, 0, 0, 0}, false},   {init(10, 2, 2), true},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        ASSERT_TRUE(server.Send(c.message, request->systemAddress));
        // Ends on either outcome, as a refused init leaves a log message and an accepted one makes
        // the manager a client.
        PumpUntil({manager}, [&] { return manager->IsClient() || !log.Messages().empty(); });
        EXPECT_EQ(manager->IsClient(), c.taken);
    }
    EXPECT_EQ(manager->GetPlayerID(), 4);
    // The first batch is 3 and the batch size 10, so the first ID handed out is 3 * 10 = 30.
    EXPECT_EQ(manager->AllocateViewID(), Allocated(30));
    EXPECT_TRUE(Recorded("OnConnectedToServer"));
}

TEST_F(NetworkMessagesTest, AProxyRegistersTheServerAndDeliversRelayedPlayers)
{
    RawPeer proxy;
    // The proxy must be set before StartServer, which sends the registration to it.
    manager->SetUseProxy(true);
    manager->SetProxyAddress(proxy.Address());
    StartServer();
    // With a proxy the scripts are not told yet; the message waits for the proxy's answer.
    EXPECT_FALSE(Recorded("OnServerInitialized 0"));
    PacketPtr registration = proxy.Next({manager}, kProxyRegistration);
    ASSERT_NE(registration, nullptr);
    Bytes expected = {kProxyRegistration};
    Append32(expected, 1);
    EXPECT_EQ(BytesOf(*registration), expected);
    const NetKit::SystemAddress server = registration->systemAddress;

    Bytes answer = {kProxyRegistration};
    Append32(answer, 1);
    // The relay port, high byte first: 0x3039 is 12345.
    answer.push_back(0x30);
    answer.push_back(0x39);
    ASSERT_TRUE(proxy.Send(answer, server));
    // -2 says that the server is reachable through a relay, and GetIPAddress and GetPort take the
    // same -2 to give the relay's address and port.
    EXPECT_TRUE(PumpUntil({manager}, [&] { return Recorded("OnServerInitialized -2"); }));
    EXPECT_EQ(manager->GetIPAddress(-2), "127.0.0.1");
    EXPECT_EQ(manager->GetPort(-2), 12345);

    // This client never connects to the manager. It exists only as the address inside the proxy's
    // envelopes.
    const NetKit::SystemAddress relayedClient(0x0A0B0C0DU, 4000);
    Bytes connect = {kProxyDelivered};
    AppendAddress(connect, relayedClient);
    connect.push_back(kRequestConnect);
    Append32(connect, 1);
    ASSERT_TRUE(proxy.Send(connect, server));
    // The answer returns to the proxy, wrapped with the client's address so that the proxy knows
    // where to pass it on. Inside is the same init a direct client gets.
    PacketPtr init = proxy.Next({manager}, kProxyToClientEnvelope);
    ASSERT_NE(init, nullptr);
    Bytes expectedInit = {kProxyToClientEnvelope};
    AppendAddress(expectedInit, relayedClient);
    expectedInit.push_back(kClientInit);
    for (uint32_t word : {1U, 0U, 1U, 50U, 2U, 1U, 2U})
        Append32(expectedInit, word);
    EXPECT_EQ(BytesOf(*init), expectedInit);
    ASSERT_EQ(manager->GetConnectionCount(), 1);
    EXPECT_TRUE(manager->GetPlayerAddresses()[0].relayed);
    EXPECT_EQ(manager->GetPlayerAddresses()[0].playerAddress, relayedClient);

    // RPCs to a relayed player go to the proxy inside envelope 134.
    PerformRPC("ToRelayed", kRPCAll, 3);
    PacketPtr relayedRPC = proxy.Next({manager}, kProxyToClientEnvelope);
    ASSERT_NE(relayedRPC, nullptr);
    Bytes envelope = {kProxyToClientEnvelope};
    AppendAddress(envelope, relayedClient);
    // Only the head is compared, the message byte and the address; the encoded RPC behind it is
    // left out.
    EXPECT_TRUE(std::equal(envelope.begin(), envelope.end(), relayedRPC->data));

    LogCapture log;
    // A lost connection reported inside an envelope is only logged and the player stays. It is the
    // disconnection notice further down that removes the player.
    Bytes lost = {kProxyDelivered};
    AppendAddress(lost, relayedClient);
    lost.push_back(NetKit::kMessageConnectionLost);
    ASSERT_TRUE(proxy.Send(lost, server));
    EXPECT_TRUE(PumpUntil({manager}, [&] { return log.Contains("Unhandled relayed message 20"); }));
    Bytes gone = {kProxyDelivered};
    AppendAddress(gone, relayedClient);
    gone.push_back(NetKit::kMessageDisconnectionNotice);
    ASSERT_TRUE(proxy.Send(gone, server));
    EXPECT_TRUE(PumpUntil({manager}, [&] { return manager->GetConnectionCount() == 0; }));
    EXPECT_TRUE(Recorded("OnPlayerDisconnected 1"));
}

TEST_F(NetworkMessagesTest, AProxyWithoutARelayPortGivesMinusOne)
{
    RawPeer proxy;
    manager->SetUseProxy(true);
    manager->SetProxyAddress(proxy.Address());
    StartServer();
    PacketPtr registration = proxy.Next({manager}, kProxyRegistration);
    ASSERT_NE(registration, nullptr);
    Bytes answer = {kProxyRegistration};
    Append32(answer, 1);
    // A relay port of zero means that the proxy has none to offer, and the scripts get -1 instead
    // of -2.
    answer.push_back(0);
    answer.push_back(0);
    ASSERT_TRUE(proxy.Send(answer, registration->systemAddress));
    EXPECT_TRUE(PumpUntil({manager}, [&] { return Recorded("OnServerInitialized -1"); }));
}

TEST_F(NetworkMessagesTest, AProxiedClientAsksTheProxyForItsServer)
{
    RawPeer proxy;
    manager->SetUseProxy(true);
    manager->SetProxyAddress(proxy.Address());
    const NetKit::SystemAddress server(0x0100007FU, 7777);
    ASSERT_EQ(manager->Connect("127.0.0.1", 7777, 0, "pw"), 0);
    PacketPtr request = proxy.Next({manager}, kProxyConnect);
    ASSERT_NE(request, nullptr);
    Bytes expected = {kProxyConnect};
    Append32(expected, 1);
    AppendAddress(expected, server);
    // A set bit, then the length and "pw" one bit on; the NAT bit clear, then 1.
    NetKit::BitStream tail;
    tail.Write(true);
    tail.Write(uint32_t(2));
    tail.WriteBytes("pw", 2);
    tail.Write(false);
    tail.Write(int32_t(1));
    AppendBytes(expected, BytesOf(tail));
    EXPECT_EQ(BytesOf(*request), expected);
    // Asking the proxy does not yet make the manager a client.
    EXPECT_EQ(manager->GetPeerType(), NetworkManager::kDisconnected);
}

TEST_F(NetworkMessagesTest, TheFacilitatorsFailuresReachTheScripts)
{
    RawPeer facilitator;
    manager->SetDebugLevel(1);
    manager->SetFacilitatorAddress(facilitator.Address());
    // Connecting by GUID goes to the facilitator first, so that is where the connection arrives.
    ASSERT_EQ(manager->Connect(NetKit::PeerGUID(1234), 0, ""), 0);
    PacketPtr incoming = facilitator.Next({manager}, NetKit::kMessageNewIncomingConnection);
    ASSERT_NE(incoming, nullptr);
    // The manager's address as the facilitator sees it; it hides the fixture's raw client of the
    // same name.
    const NetKit::SystemAddress client = incoming->systemAddress;
    const std::string clientGUID = manager->GetGUID();
    const std::string from = facilitator.Address().ToString();
    // The eight bytes after 69 and 71 are the target's GUID, high byte first: 0x04D2 is 1234. In
    // 73 the top bit of the second byte tells whether this side started the attempt. Only then do
    // the scripts hear of the failure, so a null script means a log line and nothing more.
    const struct
    {
        Bytes message;
        const char* script;
        std::string text;
    } cases[] = {
        {{69, 0, 0, 0, 0, 0, 0, 0x04, 0xD2},
         "OnFailedToConnect 69",
         "NAT target 1234 not connected to NAT facilitator " + from + "\n"},
        {{71, 0, 0, 0, 0, 0, 0, 0x04, 0xD2},
         "OnFailedToConnect 71",
         "Connection to target 1234 lost\n"},
        {{73, 0x80}, "OnFailedToConnect 73", "Initiating NAT punchthrough attempt to target"},
        {{73, 0x00}, nullptr, "Receiving NAT punchthrough attempt from target"},
        {{74, 0x00}, nullptr, "Successfully accepted NAT punchthrough connection from " + from},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so the comparison below also catches a message that should not
        // have been sent.
        RecordedNetworkMessages().clear();
        LogCapture log;
        ASSERT_TRUE(facilitator.Send(c.message, client));
        EXPECT_TRUE(PumpUntil({manager}, [&] { return log.Contains(c.text); })) << c.text;
        if (c.script != nullptr)
            EXPECT_EQ(RecordedNetworkMessages(), (std::vector<std::string>{c.script}));
        else
            EXPECT_TRUE(RecordedNetworkMessages().empty());
    }
    // The facilitator's leaving is not the loss of a server.
    RecordedNetworkMessages().clear();
    LogCapture log;
    facilitator.peer().CloseConnection(client, true);
    EXPECT_TRUE(PumpUntil({manager}, [&] { return log.Contains("which is not the server"); }));
    EXPECT_TRUE(RecordedNetworkMessages().empty());
}
// Stands in for the punch-through plug-in: the facilitator's word that the path to the target is
// open reaches the manager from the target's address, as the plug-in reports it.
class PunchedTargetPlugin : public NetKit::Plugin
{
public:
    explicit PunchedTargetPlugin(NetKit::SystemAddress target)
        : m_Target(target)
    {
    }
    bool OnReceive(NetKit::Peer&, NetKit::Packet& packet) override
    {
        // The length is checked first, as an empty packet has no byte to read. Message 74 is the
        // only one whose sender address is replaced.
        if (packet.length > 0 && packet.data[0] == 74)
            packet.systemAddress = m_Target;
        // The packet is altered but not consumed, so it still goes on to the manager.
        return false;
    }

private:
    NetKit::SystemAddress m_Target;
};

TEST_F(NetworkMessagesTest, ASucceededPunchthroughWeInitiatedConnectsToTheTarget)
{
    RawPeer facilitator;
    RawPeer target;
    manager->SetDebugLevel(1);
    manager->SetFacilitatorAddress(facilitator.Address());
    ASSERT_EQ(manager->Connect(NetKit::PeerGUID(1234), 0, ""), 0);
    PacketPtr incoming = facilitator.Next({manager}, NetKit::kMessageNewIncomingConnection);
    ASSERT_NE(incoming, nullptr);
    PunchedTargetPlugin plugin(target.Address());
    // The peer keeps a pointer to this local object, so the plug-in has to be detached again
    // before the test ends.
    manager->GetPeer()->AttachPlugin(&plugin);
    LogCapture log;
    // The second byte 0x01 says that this side started the punch-through. With 0x00, as in the
    // test above, the manager only logs that it accepted one.
    ASSERT_TRUE(facilitator.Send({74, 0x01}, incoming->systemAddress));
    // A connection arriving at the target shows that the manager went on to connect by itself,
    // without a second call to Connect.
    PacketPtr connection = target.Next({manager}, NetKit::kMessageNewIncomingConnection);
    manager->GetPeer()->DetachPlugin(&plugin);
    EXPECT_NE(connection, nullptr) << log.Console();
    EXPECT_TRUE(
        log.Contains("Successfully performed NAT punchthrough to " + target.Address().ToString()));
    // The server is now the target and no longer the facilitator, through which the attempt began.
    EXPECT_EQ(manager->GetServerAddress(), target.Address());
    EXPECT_FALSE(log.Contains("Failed to connect"));
}

TEST_F(NetworkMessagesTest, InstantiationSendsTheRecordAndBuffersItUnderItsFirstViewID)
{
    StartWithClient();
    Vektu::GameObject& prefab = MakePrefab();
    Object* clone = manager->Instantiate(prefab, Vector3f(1, 2, 3), Quaternionf::identity, 0);
    ASSERT_NE(clone, nullptr);
    objects.push_back(GetGameObjectPtr(*clone));
    // The server allocates from its own batch, where 1 is the first ID handed out, and numbers the
    // root before the children.
    const std::vector<NetworkViewID> viewIDs = {Allocated(1), Allocated(2), Allocated(3)};
    EXPECT_EQ(ViewIDsOf(clone), viewIDs);
    EXPECT_EQ(GetGameObjectPtr(*clone)->GetComponentT<NetworkView>().GetOwnerAddress(),
              manager->GetPlayerAddress());

    const ReceivedRPC rpc = NextRPC(client);
    EXPECT_EQ(rpc.name, "__RPCNetworkInstantiate");
    EXPECT_TRUE(rpc.hasTimestamp);
    EXPECT_EQ(rpc.parameters, Record(VektuGUID(1, 2, 3, 4), 255, viewIDs));
    ASSERT_EQ(manager->GetRPCBuffer().size(), 1U);
    EXPECT_EQ(manager->GetRPCBuffer().front().viewID, Allocated(1));

    // A component reference instantiates from its game object with its index.
    Vektu::Component& view = prefab.GetComponentT<NetworkView>();
    // The first clone used IDs 1 to 3, so this one takes 4 to 6 and its root is found under 4.
    ASSERT_NE(manager->Instantiate(view, Vector3f(1, 2, 3), Quaternionf::identity, 0), nullptr);
    objects.push_back(GetGameObjectPtr(*manager->ViewIDToNetworkView(Allocated(4))));
    // The component byte comes after the group (4 bytes) and the GUID (16 bytes), so it is at
    // offset 20. The view is the prefab's second component, hence index 1.
    EXPECT_EQ(NextRPC(client).parameters[20], 1);
}

// Every view of the clone, its children's too, is in the group it was made in: on the sending
// peer and on the one that receives the record.
TEST_F(NetworkMessagesTest, EveryViewOfACloneTakesItsRecordsGroup)
{
    StartWithClient();
    Vektu::GameObject& prefab = MakePrefab();
    // Group 5 is passed only to Instantiate, so children that show it must have been given it
    // along with the root.
    Object* made = manager->Instantiate(prefab, Vector3f(1, 2, 3), Quaternionf::identity, 5);
    ASSERT_NE(made, nullptr);
    objects.push_back(GetGameObjectPtr(*made));
    EXPECT_EQ(GroupsOf(made), (std::vector<unsigned>{5, 5, 5}));
    Object* received = InstantiateRecord(
        Record(VektuGUID(1, 2, 3, 4), 255, {Allocated(50), Allocated(51), Allocated(52)}, 31));
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(GroupsOf(received), (std::vector<unsigned>{31, 31, 31}));
}

TEST_F(NetworkMessagesTest, InstantiationErrorsCreateNothing)
{
    Vektu::GameObject& prefab = MakePrefab();
    Vektu::GameObject& plain = MakeObject("Plain");
    LogCapture log;
    // This has to run before StartWithClient, because being disconnected is the case under test.
    EXPECT_EQ(manager->Instantiate(prefab, Vector3f::zero, Quaternionf::identity, 0), nullptr);
    EXPECT_TRUE(log.Contains("Failed Network.Instantiate because we are not connected."));
    StartWithClient();
    EXPECT_EQ(manager->Instantiate(plain, Vector3f::zero, Quaternionf::identity, 0), nullptr);
    EXPECT_TRUE(log.Contains("The object Plain must be a prefab in the project view."));
    // The manager is an Object but neither a component nor a game object.
    EXPECT_EQ(manager->Instantiate(*manager, Vector3f::zero, Quaternionf::identity, 0), nullptr);
    EXPECT_TRUE(log.Contains("reference must be a component or game object."));

    // The first GUID was never registered. Component index 2 is one past the view at index 1. The
    // last record announces one view ID but lacks its final byte.
    const struct
    {
        Bytes record;
        const char* text;
    } cases[] = {
        {Record(VektuGUID(9, 9, 9, 9), 255, {}), "because the asset couldn't be found"},
        {Record(VektuGUID(1, 2, 3, 4), 2, {}), "Network.Instantiate component index is out of "
                                               "bounds."},
        {Truncated(Record(VektuGUID(1, 2, 3, 4), 255, {Allocated(50)})), "the record is malformed"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(InstantiateRecord(c.record), nullptr) << c.text;
        EXPECT_TRUE(log.Contains(c.text)) << c.text;
    }
    EXPECT_TRUE(manager->GetRPCBuffer().empty());
}

TEST_F(NetworkMessagesTest, TooFewViewIDsStillMakeTheObjectWithTheViewsThatGotThem)
{
    StartWithClient();
    MakePrefab();
    LogCapture log;
    // The prefab has three views but the record only two IDs. They go to the root and Left, and
    // Right keeps an unset ID.
    Object* clone =
        InstantiateRecord(Record(VektuGUID(1, 2, 3, 4), 255, {Allocated(50), Allocated(51)}));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(log.Contains("Network.Instantiate received non-matching number of view id's as "
                             "contained in prefab"));
    EXPECT_EQ(ViewIDsOf(clone),
              (std::vector<NetworkViewID>{Allocated(50), Allocated(51), NetworkViewID()}));
}

TEST_F(NetworkMessagesTest, AClientInstantiatesOnlyWithItsOwnViewIDs)
{
    StartWithClient();
    MakePrefab();
    LogCapture log;
    // IDs 1 to 3 lie in the server's batch, so the record is refused before an object is made or a
    // call buffered.
    SendRPC("__RPCNetworkInstantiate",
            Record(VektuGUID(1, 2, 3, 4), 255, {Allocated(1), Allocated(2), Allocated(3)}),
            serverAddress);
    Settle();
    EXPECT_TRUE(log.Contains("it carries view IDs the sender does not own"));
    EXPECT_TRUE(manager->GetRPCBuffer().empty());

    SendRPC("__RPCNetworkInstantiate",
            Record(VektuGUID(1, 2, 3, 4), 255, {Allocated(50), Allocated(51), Allocated(52)}),
            serverAddress);
    Settle();
    NetworkView* view = manager->ViewIDToNetworkView(Allocated(50));
    ASSERT_NE(view, nullptr);
    // The clone was made inside the manager by an incoming call, so the test has to add it to
    // objects itself.
    objects.push_back(view->GetGameObject());
    EXPECT_EQ(view->GetOwnerAddress(), clientAddress);
    ASSERT_EQ(manager->GetRPCBuffer().size(), 1U);
    EXPECT_EQ(manager->GetRPCBuffer().front().sender, 1);
    // A client's instantiation is buffered under an unset view ID, while the server's own is
    // buffered under the clone's first ID.
    EXPECT_EQ(manager->GetRPCBuffer().front().viewID, NetworkViewID());

    // The client may destroy its own object, not the server's.
    NetworkView& serverView = MakeView("Server's", Scene(8));
    SendRPC("__RPCNetworkDestroy", ViewIDBytes(Scene(8)), serverAddress);
    Settle();
    EXPECT_TRUE(log.Contains("ignored: it does not own it."));
    EXPECT_TRUE(serverView.GetEnabled());
    SendRPC("__RPCNetworkDestroy", ViewIDBytes(Allocated(50)), serverAddress);
    Settle();
    // Destroying disables the view at once, and the object is still there to be asked.
    EXPECT_FALSE(view->GetEnabled());
}

TEST_F(NetworkMessagesTest, DestroyingAViewTellsThePlayersAndTheServerOwnsSceneViews)
{
    StartWithClient();
    NetworkView& scene = MakeView("Scene view", Scene(3));
    NetworkView& own = MakeView("Own view", Allocated(7));
    NetworkView& clients = MakeView("Client's view", Allocated(60));
    manager->DestroyDelayed(Allocated(7));
    EXPECT_FALSE(own.GetEnabled());
    const ReceivedRPC rpc = NextRPC(client);
    EXPECT_EQ(rpc.name, "__RPCNetworkDestroy");
    // Unlike an instantiation, a destroy call carries no timestamp.
    EXPECT_FALSE(rpc.hasTimestamp);
    EXPECT_EQ(rpc.parameters, ViewIDBytes(Allocated(7)));

    // Player 0 is the server, and scene views count as its objects. The view with ID 60 is in the
    // client's first batch and is left alone.
    manager->DestroyPlayerObjects(0);
    EXPECT_FALSE(scene.GetEnabled());
    EXPECT_TRUE(clients.GetEnabled());
    LogCapture log;
    manager->DestroyPlayerObjects(5);
    EXPECT_TRUE(log.Contains("No objects for the given player ID were deleted 5"));
    // ID 99 is within the client's range, but no view has it, so the call only logs an error.
    manager->DestroyDelayed(Allocated(99));
    EXPECT_TRUE(log.Contains("Couldn't destroy object because the associate network view was not "
                             "found"));
}
} // namespace
