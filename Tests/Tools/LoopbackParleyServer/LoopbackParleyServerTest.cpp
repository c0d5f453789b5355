/*
 * Runs the server in the test process and talks to its master and game roles over UDP, TCP and
 * HTTP on the loopback. The master role lists rooms and hands out the game role's address; the
 * game role seats players as numbered actors and relays, caches and replays their events. Ordinary
 * tests go through Connected, Join, Raise and ValuesOf, and since waiting and draining take
 * messages off a client, the order of these calls decides what later ones see. Tests of the wire
 * itself build their own datagrams, frames and messages and look for the server's drop lines.
 */
#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"
#include "Tests/Tools/LoopbackParleyServer/ParleyTestClients.h"
#include "Tools/LoopbackParleyServer/ParleyCodes.h"
#include "Tools/LoopbackParleyServer/ParleyFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace
{
ParleyParameters Parameters(std::initializer_list<std::pair<uint8_t, ParleyValue>> entries)
{
    ParleyParameters parameters;
    for (const auto& entry : entries)
        parameters.Set(entry.first, entry.second);
    return parameters;
}

// Keys are whole ParleyValues and not parameter codes, so numbered and named properties fit in one
// table; the room properties use both.
ParleyValue Table(std::initializer_list<std::pair<ParleyValue, ParleyValue>> entries)
{
    ParleyValue table = ParleyValue::Hashtable();
    for (const auto& entry : entries)
        table.Set(entry.first, entry.second);
    return table;
}

// Looks through the lines the server holds and takes none away. A line left by an earlier case of
// the same test matches too, so the callers search for text that differs from case to case.
bool HasLine(const LoopbackParleyServer& server, const std::string& part)
{
    for (const std::string& line : server.GetDropLines())
    {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// Each test gets a new server, so peer ids, actor numbers, counters and drop lines start afresh;
// the tests rely on first numbers such as actor 1.
class LoopbackParleyServerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.IsRunning()); }

    // Checks with EXPECT because gtest's ASSERT can leave only a function that returns void. The
    // client is returned even when the connection failed.
    std::unique_ptr<ParleyUdpTestClient> Connected(ParleyRole role, int mtu = 1200)
    {
        auto client = std::make_unique<ParleyUdpTestClient>(server.GetPort(role), mtu);
        EXPECT_TRUE(client->Connect());
        return client;
    }

    // Joins (creating when missing) and returns the actor number, or 0.
    int Join(ParleyUdpTestClient& client, const std::string& room,
             ParleyValue properties = ParleyValue::Hashtable())
    {
        client.SendRequest(Request(ParleyOperation::Join,
                                   Parameters({{ParleyParameter::GameId, ParleyValue::String(room)},
                                               {ParleyParameter::GameProperties, properties}})));
        const auto response = client.WaitResponse(ParleyOperation::Join);
        // A refused join brings no join event, so it returns before waiting for one.
        if (!response || response->returnCode != 0)
            return 0;
        // The joiner gets its own join event. Taking it here means that a later wait for a join
        // finds another player's.
        const auto joined = client.WaitEvent(ParleyEventCode::Join);
        EXPECT_TRUE(joined.has_value());
        return response->parameters.FindInteger(ParleyParameter::ActorNr).value_or(0);
    }

    // Wraps the value in a table under Byte(0), where ValueOf looks for it. The options add
    // parameters such as the receiver group, the cache mode or the actor list. It does not wait,
    // since a raise that succeeds gets no answer.
    void Raise(ParleyUdpTestClient& client, uint8_t code, int32_t value,
               std::initializer_list<std::pair<uint8_t, ParleyValue>> options = {})
    {
        ParleyParameters parameters = Parameters(options);
        parameters.Set(ParleyParameter::Code, ParleyValue::Byte(code));
        parameters.Set(ParleyParameter::Data,
                       Table({{ParleyValue::Byte(0), ParleyValue::Integer(value)}}));
        client.SendRequest(Request(ParleyOperation::RaiseEvent, parameters));
    }

    // -1 marks an event without the table or the entry; the tests raise values of 0 and up, so it
    // cannot be mistaken for one.
    static int32_t ValueOf(const ParleyEvent& event)
    {
        const ParleyValue* content = event.parameters.FindTable(ParleyParameter::Data);
        const ParleyValue* value = content ? content->Find(ParleyValue::Byte(0)) : nullptr;
        return value ? static_cast<int32_t>(value->integer) : -1;
    }

    // The events of a code a client got within the time, by their content values; with a count,
    // only until that many came.
    static std::vector<int32_t> ValuesOf(ParleyUdpTestClient& client, uint8_t code,
                                         int milliseconds, size_t count = 0)
    {
        std::vector<int32_t> values;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // Without a count, one Drain spans the whole time. With a count, slices of 50 ms let the
        // loop end early; a slice is taken whole, so the result may hold more than count. Events
        // of other codes met on the way are thrown away.
        while (std::chrono::steady_clock::now() < deadline && (count == 0 || values.size() < count))
        {
            for (const ParleyReceived& received : client.Drain(count == 0 ? milliseconds : 50))
            {
                if (received.type == kParleyMessageEvent && received.event.code == code)
                    values.push_back(ValueOf(received.event));
            }
        }
        return values;
    }

    LoopbackParleyServer server;
};

TEST_F(LoopbackParleyServerTest, UdpHandshakeAssignsPeerIdsAndAcknowledges)
{
    // A bare socket, because the client class would hide the commands that are checked here.
    ParleyUdpSocket socket(server.GetPort(ParleyRole::Game));
    ParleyCommand connect;
    connect.type = kParleyCommandConnect;
    connect.channel = kParleyControlChannel;
    connect.flags = 1;
    connect.reliableSequence = 1;
    connect.payload.assign(32, 0);
    // Bytes 2 and 3 hold 0x04B0, which is 1200, high byte first: the MTU that Connected uses by
    // default.
    connect.payload[2] = 0x04;
    connect.payload[3] = 0xB0;
    connect.payload[11] = 2;
    ParleyDatagramHeader header;
    // Two recognisable values: the acknowledgement has to return the sent time, and the answer's
    // header the challenge.
    header.sentTime = 1000;
    header.challenge = 0x12345678;
    socket.Send(ParleyCommandCodec::BuildDatagram(header, {connect}));

    ParleyBytes datagram;
    ASSERT_TRUE(socket.Receive(&datagram, 3000));
    ParleyDatagramHeader answer;
    std::vector<ParleyCommand> commands;
    std::string error;
    ASSERT_TRUE(ParleyCommandCodec::ReadDatagram(datagram.data(), datagram.size(), &answer,
                                                 &commands, &error));
    EXPECT_EQ(answer.challenge, 0x12345678);
    EXPECT_EQ(answer.peerId, 1);
    // One datagram carries both: first the acknowledgement of sequence 1, then the verify command.
    // The new peer id stands in the datagram's header and again in the first two payload bytes.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].type, kParleyCommandAcknowledge);
    EXPECT_EQ(commands[0].acknowledgedSequence, 1);
    EXPECT_EQ(commands[0].acknowledgedSentTime, 1000);
    EXPECT_EQ(commands[1].type, kParleyCommandVerifyConnect);
    EXPECT_EQ(commands[1].WireSize(), 44u);
    EXPECT_EQ(ParleyReader(commands[1].payload.data(), 2).Int16(), 1);

    ParleyUdpTestClient second(server.GetPort(ParleyRole::Game));
    ASSERT_TRUE(second.Connect());
    EXPECT_EQ(second.PeerId(), 2);

    // Pings and server-time requests are acknowledged and nothing else.
    for (uint8_t type : {kParleyCommandPing, kParleyCommandServerTime})
    {
        ParleyCommand command;
        command.type = type;
        command.channel = kParleyControlChannel;
        command.flags = 1;
        second.SendCommand(command);
    }
    // Next yields messages and not acknowledgements, so silence for 300 ms means no message was
    // sent in reply.
    EXPECT_FALSE(second.Next(300).has_value());
}

TEST_F(LoopbackParleyServerTest, EchoAnswersWithTheRequestsParameters)
{
    auto client = Connected(ParleyRole::Game);
    const ParleyParameters parameters =
        Parameters({{7, ParleyValue::String("seven")}, {8, ParleyValue::IntegerArray({1, 2})}});
    client->SendRequest(Request(ParleyOperation::Echo, parameters));
    const auto response = client->WaitResponse(ParleyOperation::Echo);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->returnCode, 0);
    EXPECT_EQ(response->parameters.Entries(), parameters.Entries());
}

TEST_F(LoopbackParleyServerTest, MasterAuthenticatesListsRoomsAndSendsClientsToTheGameRole)
{
    auto master = Connected(ParleyRole::Master);
    master->SendRequest(
        Request(ParleyOperation::Authenticate,
                Parameters({{ParleyParameter::ApplicationId, ParleyValue::String("app")},
                            {220, ParleyValue::String("1.0")}})));
    const auto authenticated = master->WaitResponse(ParleyOperation::Authenticate);
    ASSERT_TRUE(authenticated.has_value());
    EXPECT_EQ(authenticated->returnCode, 0);
    // No queue position was set, so the parameter is left out and not sent as 0.
    EXPECT_EQ(authenticated->parameters.Find(ParleyParameter::Position), nullptr);
    // Sent without a request once authentication is through. The master peer count of 1 is this
    // client, and there is no room yet.
    const auto stats = master->WaitEvent(ParleyEventCode::AppStats);
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->parameters.FindInteger(ParleyParameter::MasterPeerCount), 1);
    EXPECT_EQ(stats->parameters.FindInteger(ParleyParameter::GameCount), 0);

    auto player = Connected(ParleyRole::Game);
    ASSERT_EQ(Join(*player, "Arena", Table({{ParleyValue::Byte(255), ParleyValue::Byte(4)}})), 1);

    // The lobby is joined after the room exists, so the first list holds Arena; later changes come
    // as GameListUpdate.
    master->SendRequest(Request(ParleyOperation::JoinLobby));
    ASSERT_TRUE(master->WaitResponse(ParleyOperation::JoinLobby).has_value());
    const auto list = master->WaitEvent(ParleyEventCode::GameList);
    ASSERT_TRUE(list.has_value());
    const ParleyValue* rooms = list->parameters.FindTable(ParleyParameter::GameList);
    ASSERT_NE(rooms, nullptr);
    const ParleyValue* arena = rooms->Find(ParleyValue::String("Arena"));
    ASSERT_NE(arena, nullptr);
    // Key 252 is the number of players, which goes to 2 below; 255 is the limit given at the join;
    // 253 says whether the room is open. The creator set neither 253 nor 254, so true is their
    // default.
    EXPECT_EQ(*arena->Find(ParleyValue::Byte(252)), ParleyValue::Byte(1));
    EXPECT_EQ(*arena->Find(ParleyValue::Byte(255)), ParleyValue::Byte(4));
    EXPECT_EQ(*arena->Find(ParleyValue::Byte(253)), ParleyValue::Boolean(true));
    EXPECT_EQ(*arena->Find(ParleyValue::Byte(254)), ParleyValue::Boolean(true));

    auto second = Connected(ParleyRole::Game);
    ASSERT_EQ(Join(*second, "Arena"), 2);
    const auto grown = master->WaitEvent(ParleyEventCode::GameListUpdate);
    ASSERT_TRUE(grown.has_value());
    EXPECT_EQ(*grown->parameters.FindTable(ParleyParameter::GameList)
                   ->Find(ParleyValue::String("Arena"))
                   ->Find(ParleyValue::Byte(252)),
              ParleyValue::Byte(2));

    // Create names a room when asked for none; join and random join hand out the game address.
    master->SendRequest(Request(ParleyOperation::CreateGame));
    const auto created = master->WaitResponse(ParleyOperation::CreateGame);
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->returnCode, 0);
    ASSERT_NE(created->parameters.FindString(ParleyParameter::GameId), nullptr);
    EXPECT_FALSE(created->parameters.FindString(ParleyParameter::GameId)->empty());
    EXPECT_EQ(*created->parameters.FindString(ParleyParameter::Address),
              server.GetAddress(ParleyRole::Game));
    master->SendRequest(
        Request(ParleyOperation::JoinGame,
                Parameters({{ParleyParameter::GameId, ParleyValue::String("Arena")}})));
    const auto joined = master->WaitResponse(ParleyOperation::JoinGame);
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(joined->returnCode, 0);
    EXPECT_EQ(*joined->parameters.FindString(ParleyParameter::Address),
              server.GetAddress(ParleyRole::Game));
    // The table is a filter: Arena was made with 255 set to 4, so a search for 4 finds it and one
    // for 9 finds nothing.
    master->SendRequest(
        Request(ParleyOperation::JoinRandomGame,
                Parameters({{ParleyParameter::Properties,
                             Table({{ParleyValue::Byte(255), ParleyValue::Byte(4)}})}})));
    const auto random = master->WaitResponse(ParleyOperation::JoinRandomGame);
    ASSERT_TRUE(random.has_value());
    EXPECT_EQ(*random->parameters.FindString(ParleyParameter::GameId), "Arena");
    master->SendRequest(
        Request(ParleyOperation::JoinRandomGame,
                Parameters({{ParleyParameter::Properties,
                             Table({{ParleyValue::Byte(255), ParleyValue::Byte(9)}})}})));
    EXPECT_EQ(master->WaitResponse(ParleyOperation::JoinRandomGame)->returnCode,
              ParleyReturnCode::NoMatchFound);
    master->SendRequest(
        Request(ParleyOperation::JoinGame,
                Parameters({{ParleyParameter::GameId, ParleyValue::String("Nowhere")}})));
    // The literal number pins what goes over the wire; a named constant would change along with
    // the server.
    EXPECT_EQ(master->WaitResponse(ParleyOperation::JoinGame)->returnCode, 32758);

    // The room's end is listed as removed; after leaving the lobby nothing more comes.
    player->SendRequest(Request(ParleyOperation::Leave));
    second->SendRequest(Request(ParleyOperation::Leave));
    bool removed = false;
    // The first departure alters the player count and the second ends the room, which may come as
    // one update or two, with key 251 in the one that removes it. Three tries bound the wait.
    for (int i = 0; i < 3 && !removed; ++i)
    {
        const auto update = master->WaitEvent(ParleyEventCode::GameListUpdate);
        ASSERT_TRUE(update.has_value());
        const ParleyValue* entry = update->parameters.FindTable(ParleyParameter::GameList)
                                       ->Find(ParleyValue::String("Arena"));
        removed = entry != nullptr && entry->Find(ParleyValue::Byte(251)) != nullptr;
    }
    EXPECT_TRUE(removed);
    master->SendRequest(Request(ParleyOperation::LeaveLobby));
    ASSERT_TRUE(master->WaitResponse(ParleyOperation::LeaveLobby).has_value());
    auto third = Connected(ParleyRole::Game);
    // A new room would have caused an update while the client was in the lobby.
    ASSERT_EQ(Join(*third, "Later"), 1);
    EXPECT_FALSE(master->WaitEvent(ParleyEventCode::GameListUpdate, 300).has_value());
}

TEST_F(LoopbackParleyServerTest, QueuePositionsAndRefusedApplications)
{
    // Both settings bear on the answer to Authenticate, so they come before the request.
    server.SetQueuePosition(3);
    server.RefuseApplication("banned");
    auto master = Connected(ParleyRole::Master);
    master->SendRequest(
        Request(ParleyOperation::Authenticate,
                Parameters({{ParleyParameter::ApplicationId, ParleyValue::String("app")}})));
    const auto queued = master->WaitResponse(ParleyOperation::Authenticate);
    ASSERT_TRUE(queued.has_value());
    EXPECT_EQ(queued->parameters.FindInteger(ParleyParameter::Position), 3);
    // Pushes a new position to the waiting client as an event, with no request from it.
    server.SendQueueState(0);
    const auto state = master->WaitEvent(ParleyEventCode::QueueState);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->parameters.FindInteger(ParleyParameter::Position), 0);

    master->SendRequest(
        Request(ParleyOperation::Authenticate,
                Parameters({{ParleyParameter::ApplicationId, ParleyValue::String("banned")}})));
    EXPECT_EQ(master->WaitResponse(ParleyOperation::Authenticate)->returnCode,
              ParleyReturnCode::ApplicationRefused);
}

TEST_F(LoopbackParleyServerTest, RoomOfThreeRelaysToEachReceiverGroup)
{
    std::vector<std::unique_ptr<ParleyUdpTestClient>> players;
    // They join one after the other in index order, so players[i] becomes actor i + 1.
    for (int i = 0; i < 3; ++i)
        players.push_back(Connected(ParleyRole::Game));
    players[0]->SendRequest(
        Request(ParleyOperation::CreateGame,
                Parameters({{ParleyParameter::GameId, ParleyValue::String("Three")},
                            {ParleyParameter::ActorProperties,
                             Table({{ParleyValue::Byte(255), ParleyValue::String("ann")}})}})));
    const auto created = players[0]->WaitResponse(ParleyOperation::CreateGame);
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->parameters.FindInteger(ParleyParameter::ActorNr), 1);
    for (int i = 1; i < 3; ++i)
    {
        players[i]->SendRequest(
            Request(ParleyOperation::JoinGame,
                    Parameters({{ParleyParameter::GameId, ParleyValue::String("Three")}})));
        const auto joined = players[i]->WaitResponse(ParleyOperation::JoinGame);
        ASSERT_TRUE(joined.has_value());
        EXPECT_EQ(joined->parameters.FindInteger(ParleyParameter::ActorNr), i + 1);
        // The answer lists the joiner as well: the second player sees two entries and the third
        // sees three.
        const ParleyValue* actors = joined->parameters.FindTable(ParleyParameter::ActorProperties);
        ASSERT_NE(actors, nullptr);
        EXPECT_EQ(actors->EntryCount(), static_cast<size_t>(i + 1));
        EXPECT_EQ(*actors->Find(ParleyValue::Integer(1))->Find(ParleyValue::Byte(255)),
                  ParleyValue::String("ann"));
    }
    // Every player saw the join of each player after it, its own included.
    for (int i = 0; i < 3; ++i)
    {
        // Starts at the player's own number: player 2 sees joins 2 and 3 but not 1. These waits
        // also clear the join events away; with code 255 they would pass the filter of code 100
        // and up below.
        for (int joiner = i + 1; joiner <= 3; ++joiner)
        {
            const auto joined = players[i]->WaitEvent(ParleyEventCode::Join);
            ASSERT_TRUE(joined.has_value());
            EXPECT_EQ(joined->parameters.FindInteger(ParleyParameter::ActorNr), joiner);
        }
    }

    // Worked out for actors 1 to 3: value 1 has no group and goes to the others, 1 and 3; value 2
    // goes to all three, its sender 2 included; value 3 goes to the master client, actor 1; value
    // 4 goes to the listed actor 3. That gives the expected lists below.
    Raise(*players[1], 100, 1);
    Raise(*players[1], 101, 2,
          {{ParleyParameter::ReceiverGroup, ParleyValue::Byte(kParleyReceiversAll)}});
    Raise(*players[2], 102, 3,
          {{ParleyParameter::ReceiverGroup, ParleyValue::Byte(kParleyReceiversMasterClient)}});
    Raise(*players[0], 103, 4, {{ParleyParameter::ActorList, ParleyValue::IntegerArray({3})}});
    const struct
    {
        int player;
        std::vector<int32_t> values;
    } expected[] = {{0, {1, 2, 3}}, {1, {2}}, {2, {1, 2, 4}}};
    for (const auto& e : expected)
    {
        std::vector<int32_t> values;
        for (const ParleyReceived& received : players[e.player]->Drain(400))
        {
            if (received.type == kParleyMessageEvent && received.event.code >= 100)
            {
                values.push_back(ValueOf(received.event));
                EXPECT_NE(received.event.parameters.FindInteger(ParleyParameter::ActorNr),
                          std::nullopt);
            }
            EXPECT_NE(received.type, kParleyMessageOperationResponse) << "a raise is not answered";
        }
        // The raises come from different clients, so their order of arrival is open.
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, e.values) << "player " << e.player + 1;
    }
    // Counts raises and not deliveries, of which there were seven.
    EXPECT_EQ(server.GetCounters().eventsRaised, 4);
}

TEST_F(LoopbackParleyServerTest, CachedEventsReplayToLaterJoinersInOrder)
{
    auto first = Connected(ParleyRole::Game);
    auto second = Connected(ParleyRole::Game);
    ASSERT_EQ(Join(*first, "Cache"), 1);
    ASSERT_EQ(Join(*second, "Cache"), 2);
    const ParleyValue add = ParleyValue::Byte(kParleyCacheAdd);
    Raise(*first, 202, 10, {{ParleyParameter::Cache, add}});
    Raise(*second, 202, 20, {{ParleyParameter::Cache, add}});
    Raise(*first, 200, 30, {{ParleyParameter::Cache, add}});
    Raise(*first, 201, 40);
    // The second player gets 10 but not its own 20. The wait of 300 ms also lets the server take
    // in the raises before the late player joins.
    EXPECT_EQ(ValuesOf(*second, 202, 300), (std::vector<int32_t>{10}));

    auto late = Connected(ParleyRole::Game);
    // Sent by hand and not through Join, so that the join event and the replay are read in one
    // sequence.
    late->SendRequest(Request(ParleyOperation::Join, Parameters({{ParleyParameter::GameId,
                                                                  ParleyValue::String("Cache")}})));
    std::vector<std::pair<uint8_t, int32_t>> seen;
    for (const ParleyReceived& received : late->Drain(400))
    {
        if (received.type == kParleyMessageEvent)
            seen.emplace_back(received.event.code,
                              received.event.code == 255 ? 0 : ValueOf(received.event));
    }
    // The join event comes first, then the cached events in the order raised, across codes and
    // senders. Value 40 was raised without the cache mode and is not replayed.
    EXPECT_EQ(seen, (std::vector<std::pair<uint8_t, int32_t>>{
                        {255, 0}, {202, 10}, {202, 20}, {200, 30}}));

    // Removing by code from one actor, then by content: later joiners get what is left.
    ParleyParameters remove;
    // Code 202 with actor 2 in the list takes out value 20 and leaves the 10 that actor 1 raised
    // under the same code.
    remove.Set(ParleyParameter::Code, ParleyValue::Byte(202));
    remove.Set(ParleyParameter::Cache, ParleyValue::Byte(kParleyCacheRemove));
    remove.Set(ParleyParameter::ActorList, ParleyValue::IntegerArray({2}));
    first->SendRequest(Request(ParleyOperation::RaiseEvent, remove));
    ParleyParameters byContent;
    // The event with value 30 was raised under code 200; code 0 here leaves the choice to the
    // content.
    byContent.Set(ParleyParameter::Code, ParleyValue::Byte(0));
    byContent.Set(ParleyParameter::Cache, ParleyValue::Byte(kParleyCacheRemove));
    byContent.Set(ParleyParameter::Data, Table({{ParleyValue::Byte(0), ParleyValue::Integer(30)}}));
    first->SendRequest(Request(ParleyOperation::RaiseEvent, byContent));
    EXPECT_TRUE(ValuesOf(*second, 202, 300).empty()) << "a removal is not relayed";
    auto later = Connected(ParleyRole::Game);
    later->SendRequest(
        Request(ParleyOperation::Join,
                Parameters({{ParleyParameter::GameId, ParleyValue::String("Cache")}})));
    EXPECT_EQ(ValuesOf(*later, 202, 400), (std::vector<int32_t>{10}));
}

TEST_F(LoopbackParleyServerTest, MasterClientMovesToTheLowestActorOnLeave)
{
    std::vector<std::unique_ptr<ParleyUdpTestClient>> players;
    for (int i = 0; i < 3; ++i)
    {
        players.push_back(Connected(ParleyRole::Game));
        ASSERT_EQ(Join(*players.back(), "Masters"), i + 1);
    }
    // Clears the join events, so that the waits below begin with the departure.
    players[0]->Drain(200);
    players[1]->Drain(200);
    players[2]->Drain(200);
    players[0]->SendRequest(Request(ParleyOperation::Leave));
    const auto left = players[0]->WaitResponse(ParleyOperation::Leave);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->returnCode, 0);
    for (int i = 1; i < 3; ++i)
    {
        const auto leave = players[i]->WaitEvent(ParleyEventCode::Leave);
        ASSERT_TRUE(leave.has_value());
        EXPECT_EQ(leave->parameters.FindInteger(ParleyParameter::ActorNr), 1);
    }
    // Sent by actor 3. Actor 1 is gone, so the master client should be 2, the lowest number left;
    // had the part passed to 3, the event would have come back to its sender.
    Raise(*players[2], 150, 7,
          {{ParleyParameter::ReceiverGroup, ParleyValue::Byte(kParleyReceiversMasterClient)}});
    EXPECT_EQ(ValuesOf(*players[1], 150, 300), (std::vector<int32_t>{7}));
    EXPECT_TRUE(ValuesOf(*players[2], 150, 100).empty());

    // A client that goes away without a word leaves as well.
    server.Disconnect(server.FindConnection(ParleyRole::Game, players[1]->LocalPort())->id, 4);
    const auto gone = players[2]->WaitEvent(ParleyEventCode::Leave);
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->parameters.FindInteger(ParleyParameter::ActorNr), 2);
}

TEST_F(LoopbackParleyServerTest, PropertiesAreSetBroadcastAndFetched)
{
    auto first = Connected(ParleyRole::Game);
    auto second = Connected(ParleyRole::Game);
    ASSERT_EQ(
        Join(*first, "Props", Table({{ParleyValue::String("map"), ParleyValue::String("dust")}})),
        1);
    ASSERT_EQ(Join(*second, "Props"), 2);
    first->Drain(200);

    // A null value deletes its key: map is gone from the table fetched below, while score is
    // added.
    first->SendRequest(
        Request(ParleyOperation::SetProperties,
                Parameters({{ParleyParameter::Properties,
                             Table({{ParleyValue::String("score"), ParleyValue::Integer(5)},
                                    {ParleyValue::String("map"), ParleyValue::Null()}})},
                            {ParleyParameter::Broadcast, ParleyValue::Boolean(true)}})));
    EXPECT_EQ(first->WaitResponse(ParleyOperation::SetProperties)->returnCode, 0);
    const auto changed = second->WaitEvent(ParleyEventCode::PropertiesChanged);
    ASSERT_TRUE(changed.has_value());
    // Target 0 stands for the room and not for a player. The sender itself gets the answer but no
    // event.
    EXPECT_EQ(changed->parameters.FindInteger(ParleyParameter::TargetActorNr), 0);
    EXPECT_FALSE(first->WaitEvent(ParleyEventCode::PropertiesChanged, 200).has_value());

    // With ActorNr the table goes to that player's properties. Broadcast is left out here, so the
    // other player is not told.
    second->SendRequest(
        Request(ParleyOperation::SetProperties,
                Parameters({{ParleyParameter::Properties,
                             Table({{ParleyValue::Byte(255), ParleyValue::String("bo")}})},
                            {ParleyParameter::ActorNr, ParleyValue::Integer(2)}})));
    EXPECT_EQ(second->WaitResponse(ParleyOperation::SetProperties)->returnCode, 0);
    EXPECT_FALSE(first->WaitEvent(ParleyEventCode::PropertiesChanged, 200).has_value())
        << "not broadcast";

    // Without parameters the answer holds the room's table and the players' table, the latter
    // keyed by actor number.
    first->SendRequest(Request(ParleyOperation::GetProperties));
    const auto all = first->WaitResponse(ParleyOperation::GetProperties);
    ASSERT_TRUE(all.has_value());
    const ParleyValue* room = all->parameters.FindTable(ParleyParameter::GameProperties);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(*room->Find(ParleyValue::String("score")), ParleyValue::Integer(5));
    EXPECT_EQ(room->Find(ParleyValue::String("map")), nullptr);
    EXPECT_EQ(*all->parameters.FindTable(ParleyParameter::ActorProperties)
                   ->Find(ParleyValue::Integer(2))
                   ->Find(ParleyValue::Byte(255)),
              ParleyValue::String("bo"));

    ParleyValue keys = ParleyValue::StringArray({"score"});
    // The value 2 asks for players' properties alone, so the room's table is absent, and the actor
    // list cuts the answer to one of the two players.
    first->SendRequest(
        Request(ParleyOperation::GetProperties,
                Parameters({{ParleyParameter::Properties, ParleyValue::Byte(2)},
                            {ParleyParameter::ActorList, ParleyValue::IntegerArray({1})}})));
    const auto actors = first->WaitResponse(ParleyOperation::GetProperties);
    ASSERT_TRUE(actors.has_value());
    EXPECT_EQ(actors->parameters.Find(ParleyParameter::GameProperties), nullptr);
    EXPECT_EQ(actors->parameters.FindTable(ParleyParameter::ActorProperties)->EntryCount(), 1u);
}

TEST_F(LoopbackParleyServerTest, ClosedAndFullRoomsRefuseJoins)
{
    auto owner = Connected(ParleyRole::Game);
    ASSERT_EQ(Join(*owner, "Small", Table({{ParleyValue::Byte(255), ParleyValue::Byte(2)}})), 1);
    auto second = Connected(ParleyRole::Game);
    ASSERT_EQ(Join(*second, "Small"), 2);
    auto third = Connected(ParleyRole::Game);
    // The room takes two, so the third gets a refusal, which Join turns into 0 and has already
    // taken off the client; the next line makes sure no second answer follows.
    EXPECT_EQ(Join(*third, "Small"), 0);
    EXPECT_EQ(third->WaitResponse(ParleyOperation::Join, 100), std::nullopt);

    // Closes the room and lifts the limit in one step. With the limit still at 2 it would be
    // unclear whether the refusals below come from the closed room or the full one.
    owner->SendRequest(
        Request(ParleyOperation::SetProperties,
                Parameters({{ParleyParameter::Properties,
                             Table({{ParleyValue::Byte(253), ParleyValue::Boolean(false)},
                                    {ParleyValue::Byte(255), ParleyValue::Byte(0)}})}})));
    ASSERT_TRUE(owner->WaitResponse(ParleyOperation::SetProperties).has_value());
    // The third client sits in no room, which is why raising and leaving are refused as not
    // allowed now. Creating Small fails because the name exists, open or not.
    const struct
    {
        uint8_t operation;
        const char* room;
        int16_t returnCode;
    } cases[] = {
        {ParleyOperation::JoinGame, "Small", ParleyReturnCode::GameClosed},
        {ParleyOperation::Join, "Small", ParleyReturnCode::GameClosed},
        {ParleyOperation::JoinGame, "Missing", ParleyReturnCode::GameDoesNotExist},
        {ParleyOperation::CreateGame, "Small", ParleyReturnCode::GameIdAlreadyExists},
        {ParleyOperation::RaiseEvent, "", ParleyReturnCode::NotAllowedNow},
        {ParleyOperation::Leave, "", ParleyReturnCode::NotAllowedNow},
        {77, "", ParleyReturnCode::UnknownOperation},
    };
    for (const auto& c : cases)
    {
        ParleyParameters parameters;
        if (*c.room != 0)
            parameters.Set(ParleyParameter::GameId, ParleyValue::String(c.room));
        // Goes along with each request; the raise is the one that takes it, and the other
        // operations are refused for their own reasons.
        parameters.Set(ParleyParameter::Code, ParleyValue::Byte(1));
        third->SendRequest(Request(c.operation, parameters));
        const auto response = third->WaitResponse(c.operation);
        ASSERT_TRUE(response.has_value()) << int(c.operation);
        EXPECT_EQ(response->returnCode, c.returnCode) << int(c.operation) << " " << c.room;
    }
    // Closed rooms are still listed, and full ones are full to the master as well.
    auto master = Connected(ParleyRole::Master);
    master->SendRequest(
        Request(ParleyOperation::JoinGame,
                Parameters({{ParleyParameter::GameId, ParleyValue::String("Small")}})));
    EXPECT_EQ(master->WaitResponse(ParleyOperation::JoinGame)->returnCode,
              ParleyReturnCode::GameClosed);
}

TEST_F(LoopbackParleyServerTest, FragmentsTravelBothWays)
{
    auto client = Connected(ParleyRole::Game);
    ParleyBytes large(5000);
    // The pattern repeats after 256 bytes, while a piece is 1156 long, and 1156 is not a multiple
    // of 256. Two pieces put together in the wrong order would thus change the bytes.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<uint8_t>(i * 7);
    client->SendRequest(
        Request(ParleyOperation::Echo, Parameters({{1, ParleyValue::ByteArray(large)}})));
    const auto echoed = client->WaitResponse(ParleyOperation::Echo);
    ASSERT_TRUE(echoed.has_value());
    EXPECT_EQ(echoed->parameters.Find(1)->bytes, large);
    // 5000 bytes and the message around them in pieces of 1200 - 44.
    EXPECT_EQ(client->fragmentsReceived, 5);

    // Ten pieces of 100 hold up to 1000 bytes: the 950 and the message around them. The client's
    // counter is set back because it still holds the pieces of the first echo.
    server.SetFragmentSizeLimit(100);
    client->fragmentsReceived = 0;
    client->SendRequest(Request(ParleyOperation::Echo,
                                Parameters({{1, ParleyValue::ByteArray(ParleyBytes(950, 1))}})));
    ASSERT_TRUE(client->WaitResponse(ParleyOperation::Echo).has_value());
    EXPECT_EQ(client->fragmentsReceived, 10);

    // A client of a small MTU gets pieces that fit it.
    auto small = Connected(ParleyRole::Game, 300);
    // Limit 0 leaves the size to the client's MTU: 300 - 44 is 256, so four pieces hold up to 1024
    // bytes, enough for the 1000 and what surrounds them.
    server.SetFragmentSizeLimit(0);
    small->SendRequest(Request(ParleyOperation::Echo,
                               Parameters({{1, ParleyValue::ByteArray(ParleyBytes(1000, 2))}})));
    ASSERT_TRUE(small->WaitResponse(ParleyOperation::Echo).has_value());
    EXPECT_EQ(small->fragmentsReceived, 4);
}

TEST_F(LoopbackParleyServerTest, LossDuplicationAndReorderingLoseNothingAndRepeatNothing)
{
    ParleyLinkFaults faults;
    faults.loss = 0.2;
    faults.duplication = 0.3;
    faults.reordering = 0.3;
    faults.delayMilliseconds = 20;
    // Set before the clients connect, so the handshakes and joins have to get through the faults
    // as well. The clients' own loss is added once they are connected.
    server.SetFaults(ParleyRole::Game, faults);
    auto sender = Connected(ParleyRole::Game);
    auto receiver = Connected(ParleyRole::Game);
    sender->SetIncomingLoss(0.2);
    receiver->SetIncomingLoss(0.2);
    ASSERT_EQ(Join(*sender, "Lossy"), 1);
    ASSERT_EQ(Join(*receiver, "Lossy"), 2);
    for (int i = 0; i < 40; ++i)
        Raise(*sender, 120, i);
    // Stops at 40 values; the 20 s are for an unlucky run of losses.
    std::vector<int32_t> values = ValuesOf(*receiver, 120, 20000, 40);
    // Late copies of what came would show here.
    const std::vector<int32_t> more = ValuesOf(*receiver, 120, 500);
    values.insert(values.end(), more.begin(), more.end());
    std::vector<int32_t> expected(40);
    for (int i = 0; i < 40; ++i)
        expected[i] = i;
    // Compared without sorting: reliable events must come in the order raised, with none missing
    // or double.
    EXPECT_EQ(values, expected);
    EXPECT_EQ(server.GetCounters().eventsRaised, 40);
    // Shows that the faults did take place; without a duplicate the comparison above would prove
    // little.
    EXPECT_GT(receiver->duplicatesReceived, 0);
}

TEST_F(LoopbackParleyServerTest, ResentAndDuplicatedCommandsCountOnce)
{
    auto sender = Connected(ParleyRole::Game);
    auto receiver = Connected(ParleyRole::Game);
    ASSERT_EQ(Join(*sender, "Twice"), 1);
    ASSERT_EQ(Join(*receiver, "Twice"), 2);
    ParleyParameters parameters;
    parameters.Set(ParleyParameter::Code, ParleyValue::Byte(9));
    // After the init and the join, the sender's next reliable number on channel 0 is 3: sent twice
    // in one datagram and once more on its own, as a client's resend of a lost acknowledgement.
    ParleyCommand command;
    command.type = kParleyCommandReliable;
    command.channel = 0;
    command.flags = kParleyReliableFlag;
    command.reliableSequence = 3;
    command.payload =
        BuildRequestMessage(Request(ParleyOperation::RaiseEvent, parameters), nullptr);
    sender->Socket().Send(ParleyCommandCodec::BuildDatagram(sender->Header(), {command, command}));
    sender->Socket().Send(ParleyCommandCodec::BuildDatagram(sender->Header(), {command}));
    size_t acknowledgements = 0;
    // The server may put acknowledgements together or send them one by one, so up to three
    // datagrams are read. The comparison adds 1 for an acknowledgement of sequence 3 and 0 for
    // other commands.
    for (int i = 0; i < 3; ++i)
    {
        ParleyBytes datagram;
        ASSERT_TRUE(sender->Socket().Receive(&datagram, 2000));
        ParleyDatagramHeader header;
        std::vector<ParleyCommand> commands;
        std::string error;
        ASSERT_TRUE(ParleyCommandCodec::ReadDatagram(datagram.data(), datagram.size(), &header,
                                                     &commands, &error));
        for (const ParleyCommand& c : commands)
            acknowledgements += c.type == kParleyCommandAcknowledge && c.acknowledgedSequence == 3;
        if (acknowledgements == 3)
            break;
    }
    EXPECT_EQ(acknowledgements, 3u) << "every copy is acknowledged";
    EXPECT_EQ(ValuesOf(*receiver, 9, 300).size(), 1u);
    // Each copy must be acknowledged, or a client whose acknowledgement was lost would go on
    // resending; the raise itself runs once.
    EXPECT_EQ(server.GetCounters().eventsRaised, 1);
}

TEST_F(LoopbackParleyServerTest, KeyExchangeEncryptsAnswersToEncryptedRequests)
{
    auto client = Connected(ParleyRole::Game);
    client->keys = std::make_unique<ParleyKeyExchange>();
    // Goes out in the clear as an internal operation, since no shared key exists yet.
    client->SendMessage(BuildRequestMessage(
        Request(ParleyOperation::KeyExchange,
                Parameters({{ParleyParameter::ClientKey,
                             ParleyValue::ByteArray(client->keys->PublicKey())}})),
        nullptr, kParleyMessageInternalOperation));
    const auto answer = client->WaitResponse(ParleyOperation::KeyExchange);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->returnCode, 0);
    const ParleyValue* serverKey = answer->parameters.Find(ParleyParameter::ClientKey);
    ASSERT_NE(serverKey, nullptr);
    std::string error;
    // Both sides have to hold the same secret before the next request: the client gets its copy
    // from the server's public key and its own private one.
    ASSERT_TRUE(client->keys->DeriveSharedKey(serverKey->bytes, &error)) << error;

    client->SendRequest(
        Request(ParleyOperation::Echo, Parameters({{3, ParleyValue::String("secret")}})), true, 0,
        true);
    const auto received = client->Next();
    ASSERT_TRUE(received.has_value());
    EXPECT_TRUE(received->encrypted);
    EXPECT_EQ(*received->response.parameters.FindString(3), "secret");
    // The answer follows the request: a plain request gets a plain answer even after the keys are
    // agreed.
    client->SendRequest(Request(ParleyOperation::Echo), true, 0, false);
    const auto plain = client->Next();
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->encrypted);

    // A degenerate key is refused with a return code as well as the line.
    auto other = Connected(ParleyRole::Game);
    // A public key of 1 gives 1 for whatever private exponent, so the shared key would not depend
    // on the exchange; the range from 2 to p - 2 leaves it out.
    other->SendMessage(BuildRequestMessage(
        Request(ParleyOperation::KeyExchange,
                Parameters({{ParleyParameter::ClientKey, ParleyValue::ByteArray({1})}})),
        nullptr, kParleyMessageInternalOperation));
    const auto refused = other->WaitResponse(ParleyOperation::KeyExchange);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->returnCode, ParleyReturnCode::InvalidClientKey);
    EXPECT_EQ(refused->parameters.Find(ParleyParameter::ClientKey), nullptr);
    EXPECT_TRUE(HasLine(server, "client key outside [2, p - 2]"));
    // Sent before the encrypted message: its answer shows that the refused key left the connection
    // usable.
    other->SendRequest(Request(ParleyOperation::Echo), true, 0, false);
    other->keys = std::make_unique<ParleyKeyExchange>();
    // Sixteen bytes marked as encrypted on a connection that has no shared key. The message is
    // dropped with a line and no answer.
    other->SendMessage(
        ParleyMessageCodec::Build(kParleyMessageOperation, true, ParleyBytes(16, 0)));
    EXPECT_TRUE(other->WaitResponse(ParleyOperation::Echo).has_value());
    EXPECT_FALSE(other->Next(200).has_value());
    EXPECT_TRUE(HasLine(server, "encrypted before the key exchange"));
}

TEST_F(LoopbackParleyServerTest, TcpFramesCarryTheHandshakePingsProxyAndOperations)
{
    ParleyTcpTestClient client(server.GetPort(ParleyRole::Game));
    ASSERT_TRUE(client.IsConnected());
    client.SendBytes({kParleyFrameProxy, 5});
    EXPECT_EQ(client.NextFrame(), (ParleyBytes{kParleyFrameProxy, 0}));
    client.SendMessage(ParleyMessageCodec::BuildInit("vektu-test"));
    // The frame is nine bytes long and its length field says 9: it counts the header along with
    // the two-byte message at the end.
    EXPECT_EQ(client.NextFrame(), (ParleyBytes{0xFB, 0, 0, 0, 9, 0, 1, 0xF3, 0x01}));
    client.SendBytes({kParleyFramePing, 0, 0, 0, 100});
    const ParleyBytes pong = client.NextFrame();
    ASSERT_EQ(pong.size(), 9u);
    EXPECT_EQ(pong[0], kParleyFramePing);
    // The client's own time comes back in the last four bytes, from which a client can work out
    // the round trip.
    EXPECT_EQ(ParleyReader(pong.data() + 5, 4).Int32(), 100);

    client.SendMessage(BuildRequestMessage(
        Request(ParleyOperation::Echo, Parameters({{2, ParleyValue::Integer(9)}})), nullptr));
    const auto echoed = client.WaitResponse(ParleyOperation::Echo);
    ASSERT_TRUE(echoed.has_value());
    EXPECT_EQ(echoed->parameters.FindInteger(2), 9);

    // A TCP player and a UDP player share a room.
    auto udp = Connected(ParleyRole::Game);
    client.SendMessage(BuildRequestMessage(
        Request(ParleyOperation::Join,
                Parameters({{ParleyParameter::GameId, ParleyValue::String("Mixed")}})),
        nullptr));
    ASSERT_EQ(client.WaitResponse(ParleyOperation::Join)->returnCode, 0);
    // Number 2, because the TCP player was first in the room.
    ASSERT_EQ(Join(*udp, "Mixed"), 2);
    Raise(*udp, 130, 5);
    bool relayed = false;
    // The join events of both players can come ahead of the relayed event, so up to four messages
    // are read.
    for (int i = 0; i < 4 && !relayed; ++i)
    {
        const auto received = client.Next();
        ASSERT_TRUE(received.has_value());
        relayed = received->type == kParleyMessageEvent && received->event.code == 130;
    }
    EXPECT_TRUE(relayed);
}

TEST_F(LoopbackParleyServerTest, TcpFramesOutsideTheirBoundsCloseTheConnection)
{
    // Length 8 is one under the minimum, and 0x7FFFFFFF is the largest positive 32-bit value. The
    // second row sends that length and nothing more, so it must be refused without waiting for a
    // body.
    const struct
    {
        const char* name;
        ParleyBytes bytes;
        const char* reason;
    } cases[] = {
        {"length below 9", {0xFB, 0, 0, 0, 8, 0, 1, 0xF3, 2}, "frame length 8 outside [9, 1 MiB]"},
        {"length over 1 MiB",
         {0xFB, 0x7F, 0xFF, 0xFF, 0xFF},
         "frame length 2147483647 outside [9, 1 MiB]"},
        {"unknown kind", {0x17, 0, 0, 0, 9}, "unknown frame kind 0x17"},
    };
    for (const auto& c : cases)
    {
        // A stream gives no way to find the next frame after a wrong length, so the server closes
        // the connection and each case needs its own.
        ParleyTcpTestClient client(server.GetPort(ParleyRole::Master));
        client.SendBytes(c.bytes);
        EXPECT_TRUE(client.WaitClosed()) << c.name;
        EXPECT_TRUE(HasLine(server, std::string("dropped frame from 127.0.0.1:")) &&
                    HasLine(server, c.reason))
            << c.name;
    }
    // A message the parser refuses drops only itself.
    ParleyTcpTestClient client(server.GetPort(ParleyRole::Master));
    // The prefix byte is 0xF4 in place of 0xF3, but the frame around it is sound, so the server
    // knows where the next message begins and can answer the echo.
    client.SendMessage({0xF4, 0x02, 0x01, 0x00, 0x00});
    client.SendMessage(BuildRequestMessage(Request(ParleyOperation::Echo), nullptr));
    EXPECT_TRUE(client.WaitResponse(ParleyOperation::Echo).has_value());
    EXPECT_TRUE(HasLine(server, "dropped message from 127.0.0.1:"));
}

TEST_F(LoopbackParleyServerTest, HttpHandshakeAndExchanges)
{
    const int port = server.GetHttpPort();
    EXPECT_EQ(server.GetHttpURL(), "http://127.0.0.1:" + std::to_string(port) + "/parley");
    const ParleyHttpAnswer handshake = ParleyHttpExchange(port, "GET", "/parley?init", "");
    ASSERT_EQ(handshake.status, 200);
    // The pid has the 36 characters of a UUID's text form, whose first dash is at index 8. Later
    // requests name their connection by it.
    ASSERT_EQ(handshake.body.size(), 36u);
    EXPECT_EQ(handshake.body[8], '-');
    const std::string target = "/parley?pid=" + handshake.body;

    auto post = [&](const ParleyOperationRequest& request)
    {
        // The body is the bare message, without the header that TCP frames have. Building the
        // string from iterators keeps zero bytes.
        const ParleyBytes message = BuildRequestMessage(request, nullptr);
        return ParleyHttpExchange(port, "POST", target,
                                  std::string(message.begin(), message.end()));
    };
    auto parse = [](const ParleyHttpAnswer& answer)
    {
        ParleyReceived received;
        EXPECT_TRUE(ParseServerMessage(ParleyBytes(answer.body.begin(), answer.body.end()), nullptr,
                                       &received));
        return received;
    };
    const ParleyReceived echoed =
        parse(post(Request(ParleyOperation::Echo, Parameters({{4, ParleyValue::Boolean(true)}}))));
    EXPECT_EQ(echoed.type, kParleyMessageOperationResponse);
    EXPECT_EQ(echoed.response.parameters.FindBoolean(4), true);

    // The join answers the POST; the join event waits for the next one.
    const ParleyReceived joined =
        parse(post(Request(ParleyOperation::Join,
                           Parameters({{ParleyParameter::GameId, ParleyValue::String("Web")}}))));
    EXPECT_EQ(joined.response.code, ParleyOperation::Join);
    auto udp = Connected(ParleyRole::Game);
    ASSERT_EQ(Join(*udp, "Web"), 2);
    Raise(*udp, 140, 1);
    udp->Drain(100);
    std::vector<uint8_t> events;
    // Three events have queued up for this client, and an empty POST fetches one at a time: its
    // own join, the UDP player's join, then event 140.
    for (int i = 0; i < 3; ++i)
    {
        const ParleyHttpAnswer answer = ParleyHttpExchange(port, "POST", target, "");
        ASSERT_EQ(answer.status, 200);
        events.push_back(parse(answer).event.code);
    }
    EXPECT_EQ(events, (std::vector<uint8_t>{ParleyEventCode::Join, ParleyEventCode::Join, 140}));
    EXPECT_TRUE(ParleyHttpExchange(port, "POST", target, "").body.empty());

    const ParleyHttpAnswer master = ParleyHttpExchange(port, "GET", "/parley/master?init", "");
    ASSERT_EQ(master.status, 200);
    EXPECT_EQ(server.GetConnections(ParleyRole::Master).size(), 1u);

    // The last row declares 1048577 bytes, one over 1 MiB, and sends none, so the declared length
    // has to decide.
    const struct
    {
        const char* target;
        std::string body;
        std::string declared;
        int status;
        const char* reason;
    } refusals[] = {
        {"/parley?pid=00000000-0000-0000-0000-000000000000", "x", "", 404, "unknown pid"},
        {"/parley?other", "", "", 400, "no handshake and no pid"},
        {"/parley?init", "", "1048577", 413, "body over 1 MiB"},
    };
    for (const auto& r : refusals)
    {
        EXPECT_EQ(ParleyHttpExchange(port, "POST", r.target, r.body, r.declared).status, r.status)
            << r.target;
        EXPECT_TRUE(HasLine(server, std::string("dropped request from 127.0.0.1:")) &&
                    HasLine(server, r.reason))
            << r.reason;
    }
}

TEST_F(LoopbackParleyServerTest, HostileDatagramsAndMessagesAreDroppedWithALine)
{
    auto client = Connected(ParleyRole::Game);
    ParleyUdpSocket& socket = client->Socket();
    const ParleyDatagramHeader header = client->Header();
    // Wraps a message in one reliable command under the client's valid header, so a test case can
    // spoil a single byte and leave the rest right.
    auto reliable = [&](int32_t sequence, const ParleyBytes& message)
    {
        ParleyCommand command;
        command.type = kParleyCommandReliable;
        command.flags = kParleyReliableFlag;
        command.reliableSequence = sequence;
        command.payload = message;
        return ParleyCommandCodec::BuildDatagram(header, {command});
    };
    ParleyBytes cut = reliable(9, {0xF3, 0x02, 0x01, 0x00, 0x00});
    // The command now declares one byte more than the datagram holds.
    cut.pop_back();
    ParleyBytes unknownType = reliable(9, {0xF3, 0x02, 0x01, 0x00, 0x00});
    // The datagram header takes 12 bytes, so index 12 is the type of the first command, and index
    // 19 below is the low byte of its length.
    unknownType[12] = 42;
    ParleyBytes shortLength = reliable(9, {0xF3, 0x02, 0x01, 0x00, 0x00});
    shortLength[19] = 4;
    ParleyDatagramHeader otherChallenge = header;
    otherChallenge.challenge ^= 1;
    ParleyCommand ping;
    ping.type = kParleyCommandPing;
    ping.flags = 1;
    ping.channel = 255;
    ParleyCommand badFragment;
    badFragment.type = kParleyCommandFragment;
    badFragment.flags = 1;
    badFragment.reliableSequence = 5;
    badFragment.startSequence = 5;
    // A fragment that claims to be one of zero pieces of a 4-byte message.
    badFragment.fragmentCount = 0;
    badFragment.totalLength = 4;
    badFragment.payload = {1};
    ParleyCommand strangeChannel = ping;
    strangeChannel.channel = 7;
    const struct
    {
        const char* name;
        ParleyBytes datagram;
        const char* reason;
    } datagrams[] = {
        {"under 12 bytes", ParleyBytes(5, 0), "datagram under 12 bytes"},
        {"cut off", cut, "commands past the end"},
        {"unknown command", unknownType, "unknown command type 42"},
        {"length below header", shortLength, "command length 4 below its header"},
        {"wrong challenge", ParleyCommandCodec::BuildDatagram(otherChallenge, {ping}),
         "wrong challenge"},
        {"bad fragment", ParleyCommandCodec::BuildDatagram(header, {badFragment}),
         "fragment count 0"},
        {"unknown channel", ParleyCommandCodec::BuildDatagram(header, {strangeChannel}),
         "command on unknown channel 7"},
    };
    for (const auto& d : datagrams)
    {
        socket.Send(d.datagram);
        // Gives the server 50 ms to read the datagram and write its line. The port in the expected
        // text ties the line to this client.
        client->Drain(50);
        EXPECT_TRUE(HasLine(server, "dropped datagram from 127.0.0.1:" +
                                        std::to_string(client->LocalPort()) + ": " + d.reason))
            << d.name;
    }

    // The loop opens 33 levels one inside the other, one more than the 32 allowed, around a single
    // innermost byte.
    ParleyBytes nested = {0xF3, 0x02, 0x01, 0x00, 0x01, 0x05};
    for (int i = 0; i < 33; ++i)
        nested.insert(nested.end(), {0x7A, 0x00, 0x01});
    nested.push_back(0x2A);
    // The count 0x80 0x00 is negative as a signed 16-bit number. The dictionary announces two
    // entries and gives key 1 twice, with 7 and with 8.
    const struct
    {
        const char* name;
        ParleyBytes message;
        const char* reason;
    } messages[] = {
        {"prefix", {0xF4, 0x02, 0x01, 0x00, 0x00}, "message prefix 0xF4"},
        {"unknown type", {0xF3, 0x05, 0x01, 0x00, 0x00}, "message type 5"},
        {"a server's type", {0xF3, 0x04, 0x01, 0x00, 0x00}, "message type 4 is the server's"},
        {"value past the end", {0xF3, 0x02, 0x01, 0x00, 0x01, 0x05, 0x69, 0x00}, "past the end"},
        {"negative count", {0xF3, 0x02, 0x01, 0x80, 0x00}, "negative count"},
        {"nesting", nested, "nesting over 32"},
        {"duplicate key",
         {0xF3, 0x02, 0x01, 0x00, 0x01, 0x05, 0x44, 0x62, 0x62, 0x00, 0x02, 1, 7, 1, 8},
         "duplicate dictionary key"},
        {"init of another size", {0xF3, 0x00, 0x01}, "init message not 45 bytes"},
    };
    for (const auto& m : messages)
    {
        // These travel in sound reliable commands, so the message is dropped and the connection
        // keeps its sequence; the echo at the end relies on that.
        client->SendMessage(m.message);
        client->Drain(50);
        EXPECT_TRUE(HasLine(server, std::string("dropped message from 127.0.0.1:") +
                                        std::to_string(client->LocalPort()) + ": " + m.reason))
            << m.name;
    }
    // The connection is otherwise untouched.
    client->SendRequest(Request(ParleyOperation::Echo));
    EXPECT_TRUE(client->WaitResponse(ParleyOperation::Echo).has_value());
    EXPECT_EQ(server.GetConnections(ParleyRole::Game).size(), 1u);
}

TEST_F(LoopbackParleyServerTest, DisconnectsCarryTheirReasons)
{
    // The cast gives the literal the type of the constants; a braced list in a range-for needs one
    // type.
    for (uint8_t reason : {kParleyDisconnectByLogic, kParleyDisconnectUserLimit, uint8_t(4)})
    {
        auto client = Connected(ParleyRole::Game);
        const auto connection = server.FindConnection(ParleyRole::Game, client->LocalPort());
        ASSERT_TRUE(connection.has_value());
        ASSERT_TRUE(server.Disconnect(connection->id, reason));
        // The client learns the reason while it drains, so this comes before the check.
        client->Drain(200);
        EXPECT_EQ(client->DisconnectReason(), reason);
        EXPECT_FALSE(server.FindConnection(ParleyRole::Game, client->LocalPort()).has_value());
    }
    // A client's disconnect is acknowledged and ends its connection.
    auto leaving = Connected(ParleyRole::Game);
    ParleyCommand disconnect;
    disconnect.type = kParleyCommandDisconnect;
    disconnect.channel = kParleyControlChannel;
    disconnect.flags = kParleyReliableFlag;
    leaving->SendCommand(disconnect);
    leaving->Drain(200);
    EXPECT_FALSE(server.FindConnection(ParleyRole::Game, leaving->LocalPort()).has_value());

    // A silenced connection sends nothing more.
    auto quiet = Connected(ParleyRole::Game);
    ASSERT_TRUE(server.Silence(server.FindConnection(ParleyRole::Game, quiet->LocalPort())->id));
    quiet->SendRequest(Request(ParleyOperation::Echo));
    EXPECT_FALSE(quiet->Next(400).has_value());
}

TEST_F(LoopbackParleyServerTest, ConnectionsAndRoomsAreBounded)
{
    std::vector<std::unique_ptr<ParleyUdpTestClient>> clients;
    for (int i = 0; i < kParleyMaxConnectionsPerRole; ++i)
        clients.push_back(Connected(ParleyRole::Master));
    // Built directly, because Connected would count the refused connection as a failure. The
    // refusal arrives as a disconnect with its reason.
    ParleyUdpTestClient refused(server.GetPort(ParleyRole::Master));
    EXPECT_FALSE(refused.Connect(500));
    EXPECT_EQ(refused.DisconnectReason(), kParleyDisconnectUserLimit);
    EXPECT_TRUE(HasLine(server, "the role serves 64 connections"));

    // One client for each room, which needs kParleyMaxRooms to be no larger than
    // kParleyMaxConnectionsPerRole; otherwise clients[i] would run past the end. The rooms count
    // from their creation on the master, with no player in them.
    for (int i = 0; i < kParleyMaxRooms; ++i)
    {
        clients[i]->SendRequest(Request(ParleyOperation::CreateGame));
        EXPECT_EQ(clients[i]->WaitResponse(ParleyOperation::CreateGame)->returnCode, 0) << i;
    }
    // Client 0 has made a room already; what refuses the second is the number of rooms, as the
    // return code shows.
    clients[0]->SendRequest(Request(ParleyOperation::CreateGame));
    EXPECT_EQ(clients[0]->WaitResponse(ParleyOperation::CreateGame)->returnCode,
              ParleyReturnCode::TooManyRooms);
}

TEST_F(LoopbackParleyServerTest, StoppingOneRoleLeavesTheOther)
{
    auto game = Connected(ParleyRole::Game);
    auto master = Connected(ParleyRole::Master);
    server.StopRole(ParleyRole::Game);
    game->SendRequest(Request(ParleyOperation::Echo));
    // 400 ms without an answer counts as stopped; the master role, asked in the same way, must
    // still reply.
    EXPECT_FALSE(game->WaitResponse(ParleyOperation::Echo, 400).has_value());
    master->SendRequest(Request(ParleyOperation::Echo));
    EXPECT_TRUE(master->WaitResponse(ParleyOperation::Echo).has_value());
    EXPECT_TRUE(server.GetConnections(ParleyRole::Game).empty());
}

TEST_F(LoopbackParleyServerTest, SilentClientsAreEndedAfterTenSeconds)
{
    auto client = Connected(ParleyRole::Game);
    ASSERT_EQ(Join(*client, "Quiet"), 1);
    client->SetSilent(true);
    const auto start = std::chrono::steady_clock::now();
    // Looks every 100 ms and gives up after 15 s, well past the ten expected.
    while (!server.GetConnections(ParleyRole::Game).empty() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(15))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(server.GetConnections(ParleyRole::Game).empty());
    // 9 and not 10 s, because the last sign of life the server had can be a little before start.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
    // The room goes with its last player.
    EXPECT_TRUE(server.GetRoomNames().empty());
}

TEST_F(LoopbackParleyServerTest, UnreliableCommandsWaitForTheReliableOneTheyFollow)
{
    auto client = Connected(ParleyRole::Game);
    // After the init, channel 0 has delivered reliable 1; an unreliable command that follows
    // reliable 2 waits for it, and an older unreliable number than the last delivered is dropped.
    auto command = [&](uint8_t type, int32_t reliable, int32_t unreliable, int32_t marker)
    {
        ParleyCommand c;
        c.type = type;
        c.channel = 0;
        // An unreliable command carries the reliable number it follows next to its own, and goes
        // without the reliable flag.
        c.flags = type == kParleyCommandReliable ? kParleyReliableFlag : 0;
        c.reliableSequence = reliable;
        c.unreliableSequence = unreliable;
        c.payload = BuildRequestMessage(
            Request(ParleyOperation::Echo, Parameters({{1, ParleyValue::Integer(marker)}})),
            nullptr);
        return c;
    };
    ParleyUdpSocket& socket = client->Socket();
    // Separate datagrams fix the order of arrival. Marker 20 follows reliable 2, which is missing,
    // and waits. Marker 10 follows reliable 1 and is delivered at once. Reliable 2 then comes with
    // marker 2 and lets 20 go. Marker 11 has unreliable number 1, below the 2 just delivered, and
    // is dropped. The result is 10, 2, 20.
    socket.Send(ParleyCommandCodec::BuildDatagram(client->Header(),
                                                  {command(kParleyCommandUnreliable, 2, 2, 20)}));
    socket.Send(ParleyCommandCodec::BuildDatagram(client->Header(),
                                                  {command(kParleyCommandUnreliable, 1, 1, 10)}));
    socket.Send(ParleyCommandCodec::BuildDatagram(client->Header(),
                                                  {command(kParleyCommandReliable, 2, 0, 2)}));
    socket.Send(ParleyCommandCodec::BuildDatagram(client->Header(),
                                                  {command(kParleyCommandUnreliable, 2, 1, 11)}));
    std::vector<int32_t> order;
    for (const ParleyReceived& received : client->Drain(400))
    {
        if (received.type == kParleyMessageOperationResponse)
            order.push_back(received.response.parameters.FindInteger(1).value_or(-1));
    }
    EXPECT_EQ(order, (std::vector<int32_t>{10, 2, 20}));
}

TEST_F(LoopbackParleyServerTest, WaitingCommandsAndCachedEventsAreBounded)
{
    auto client = Connected(ParleyRole::Game);
    // Reliable commands behind a gap wait, up to 4096 on a channel; the next is neither kept nor
    // acknowledged, so the client sends it again later.
    ParleyCommand waiting;
    waiting.type = kParleyCommandReliable;
    waiting.channel = 1;
    waiting.flags = kParleyReliableFlag;
    waiting.payload = BuildRequestMessage(Request(ParleyOperation::Echo), nullptr);
    // Sequence 1 is left out on purpose to make the gap. The loop runs from 2 to 4098, which is
    // 4097 commands, one more than the channel keeps.
    int32_t sequence = 2;
    while (sequence <= 2 + kParleyMaxWaitingCommands)
    {
        std::vector<ParleyCommand> batch;
        for (int i = 0; i < 60 && sequence <= 2 + kParleyMaxWaitingCommands; ++i)
        {
            waiting.reliableSequence = sequence++;
            batch.push_back(waiting);
        }
        client->Socket().Send(ParleyCommandCodec::BuildDatagram(client->Header(), batch));
        // True at 602, 1202 and so on, which is once in ten batches of 60: it reads the
        // acknowledgements before they can fill the client's socket buffer.
        if (sequence % 600 < 60)
            client->Drain(5);
    }
    client->Drain(300);
    EXPECT_TRUE(HasLine(server, "more than 4096 waiting commands on channel 1"));
    // The gap is on channel 1; the echo goes out on channel 0, which has to work on.
    client->SendRequest(Request(ParleyOperation::Echo));
    EXPECT_TRUE(client->WaitResponse(ParleyOperation::Echo).has_value());

    // A room caches 10000 events; one more is refused with its return code and not relayed.
    ParleyTcpTestClient sender(server.GetPort(ParleyRole::Game));
    // TCP keeps the 10001 raises in order without an acknowledgement for each.
    sender.SendMessage(ParleyMessageCodec::BuildInit("vektu-test"));
    sender.SendMessage(BuildRequestMessage(
        Request(ParleyOperation::Join,
                Parameters({{ParleyParameter::GameId, ParleyValue::String("Full cache")}})),
        nullptr));
    ASSERT_EQ(sender.WaitResponse(ParleyOperation::Join)->returnCode, 0);
    ParleyParameters cached;
    cached.Set(ParleyParameter::Code, ParleyValue::Byte(5));
    cached.Set(ParleyParameter::Cache, ParleyValue::Byte(kParleyCacheAdd));
    const ParleyBytes frame = ParleyFrameCodec::BuildData(
        BuildRequestMessage(Request(ParleyOperation::RaiseEvent, cached), nullptr), 0, true);
    ParleyBytes frames;
    // The <= sends one more than the cache holds: 10001 copies of one frame, handed over in a
    // single call.
    for (int i = 0; i <= kParleyMaxCachedEvents; ++i)
        frames.insert(frames.end(), frame.begin(), frame.end());
    sender.SendBytes(frames);
    // Raises that succeed are not answered, so the first answer is the refusal of the last one.
    const auto refused = sender.WaitResponse(ParleyOperation::RaiseEvent, 10000);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->returnCode, ParleyReturnCode::EventCacheFull);
    // The refused raise is not counted.
    EXPECT_EQ(server.GetCounters().eventsRaised, kParleyMaxCachedEvents);
}
} // namespace
