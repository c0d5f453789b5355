/*
 * Plays sixteen clients, one thread each, against one loopback server while datagrams are dropped,
 * and checks that no event is lost, doubled or out of order. Even indexes join one room and odd
 * indexes the other. A client connects, joins, waits until all have joined, raises numbered events
 * for the set time, and then settles until everyone has heard its room-mates. The threads share
 * the player vector and two counters, joined and settled, which act as barriers. The received
 * lists are compared only after every thread has been joined.
 */
#include "Tests/Tools/LoopbackParleyServer/ParleyTestClients.h"
#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"
#include "Tools/LoopbackParleyServer/ParleyCodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

namespace
{
const int kClients = 16;
const uint8_t kSoakEvent = 160;

// How long the soak raises events: 20 s, or what VEKTU_PARLEY_SOAK_SECONDS says (the soak
// label's run asks for ten minutes).
int SoakSeconds()
{
    const char* text = std::getenv("VEKTU_PARLEY_SOAK_SECONDS");
    // atoi gives 0 for text that is no number, so such text, zero and negative values all fall
    // back to 20.
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 20;
}

struct SoakPlayer
{
    // Room-mates' threads read this in HeardEveryone without a lock. That works because it is set
    // before the player counts itself in joined, and no one goes on until joined reaches kClients.
    int actor = 0;
    int sent = 0;
    bool failed = false;
    // Sender actor -> the numbers of its events, in the order they came.
    std::map<int, std::vector<int32_t>> received;
    // How many events it raised, once it raised its last; -1 before.
    std::atomic<int> raised{-1};
};

// Whether every event of the player's room-mates has come, once each of them raised its last.
bool HeardEveryone(const SoakPlayer& player, int index, const std::vector<SoakPlayer>& players)
{
    // Stepping by two from index % 2 visits one room: player 5 checks 1, 3, 7, 9, 11, 13 and 15.
    for (int j = index % 2; j < kClients; j += 2)
    {
        if (j == index)
            continue;
        const int raised = players[j].raised.load();
        if (raised < 0)
            return false;
        const auto heard = player.received.find(players[j].actor);
        // A sender with no entry is fine only if it raised nothing, as a player that could not
        // connect does.
        if (heard == player.received.end() ? raised > 0
                                           : heard->second.size() < static_cast<size_t>(raised))
            return false;
    }
    return true;
}

void Collect(ParleyUdpTestClient& client, SoakPlayer& player, int milliseconds)
{
    for (const ParleyReceived& received : client.Drain(milliseconds))
    {
        if (received.type != kParleyMessageEvent || received.event.code != kSoakEvent)
            continue;
        // The number travels under byte key 0 of the Data table, where Play puts it. An event
        // lacking it or its sender fails the player.
        const ParleyValue* content = received.event.parameters.FindTable(ParleyParameter::Data);
        const ParleyValue* number = content ? content->Find(ParleyValue::Byte(0)) : nullptr;
        const auto sender = received.event.parameters.FindInteger(ParleyParameter::ActorNr);
        if (number == nullptr || !sender)
            player.failed = true;
        else
            player.received[*sender].push_back(static_cast<int32_t>(number->integer));
    }
}

// Collects until every player has heard every event of its room, so that each keeps
// acknowledging the others' resends; a limit only a lost event reaches ends it otherwise. A
// starved machine's resends back off to seconds apart, longer than any fixed wait would allow.
void Settle(ParleyUdpTestClient& client, int index, std::vector<SoakPlayer>& players,
            std::atomic<int>& settled)
{
    SoakPlayer& player = players[index];
    // Published only after the last event is raised, so from here on the count is final for the
    // others.
    player.raised = player.sent;
    bool heard = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (settled.load() < kClients && std::chrono::steady_clock::now() < limit)
    {
        Collect(client, player, 50);
        // The heard flag lets each player add itself to settled once. It keeps collecting
        // afterwards, since others may still need its acknowledgements.
        if (!heard && HeardEveryone(player, index, players))
        {
            heard = true;
            ++settled;
        }
    }
}

void Play(int port, int index, int seconds, std::atomic<int>& joined, std::atomic<int>& settled,
          std::vector<SoakPlayer>& players)
{
    SoakPlayer& player = players[index];
    ParleyUdpTestClient client(port);
    client.SetIncomingLoss(0.05);
    client.SetOutgoingLoss(0.05);
    if (!client.Connect(10000))
    {
        // A player that never connects still counts itself in both barriers and reports 0 events.
        // Otherwise the others would wait for it forever in Play and until the limit in Settle.
        player.failed = true;
        player.raised = 0;
        ++joined;
        ++settled;
        return;
    }
    ParleyParameters join;
    join.Set(ParleyParameter::GameId, ParleyValue::String(index % 2 == 0 ? "Soak A" : "Soak B"));
    client.SendRequest(
        [&]
        {
            ParleyOperationRequest request;
            request.code = ParleyOperation::Join;
            request.parameters = join;
            return request;
        }());
    const auto response = client.WaitResponse(ParleyOperation::Join, 10000);
    player.actor =
        response ? response->parameters.FindInteger(ParleyParameter::ActorNr).value_or(0) : 0;
    // Actor 0 stands for no response or a response without an actor number.
    player.failed = player.actor == 0;
    ++joined;
    // Collecting rather than sleeping keeps acknowledgements and resends going while slower
    // clients join.
    while (joined.load() < kClients)
        Collect(client, player, 20);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end && !client.DisconnectReason())
    {
        ParleyOperationRequest raise;
        raise.code = ParleyOperation::RaiseEvent;
        ParleyValue content = ParleyValue::Hashtable();
        content.Set(ParleyValue::Byte(0), ParleyValue::Integer(player.sent++));
        raise.parameters.Set(ParleyParameter::Data, content);
        raise.parameters.Set(ParleyParameter::Code, ParleyValue::Byte(kSoakEvent));
        client.SendRequest(raise);
        // The 50 ms spent here also paces the loop to at most about 20 events a second.
        Collect(client, player, 50);
    }
    Settle(client, index, players, settled);
    if (client.DisconnectReason())
        player.failed = true;
}

TEST(LoopbackParleySoakTest, SixteenClientsAtFivePercentLossLoseNothing)
{
    LoopbackParleyServer server;
    ASSERT_TRUE(server.IsRunning());
    // The server's game role drops datagrams as well, on top of the loss each client applies to
    // itself.
    ParleyLinkFaults faults;
    faults.loss = 0.05;
    server.SetFaults(ParleyRole::Game, faults);
    const int seconds = SoakSeconds();
    // Built at full size because the atomic member makes SoakPlayer impossible to move, and the
    // threads hold references into the vector.
    std::vector<SoakPlayer> players(kClients);
    std::atomic<int> joined{0};
    std::atomic<int> settled{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back(Play, server.GetPort(ParleyRole::Game), i, seconds, std::ref(joined),
                             std::ref(settled), std::ref(players));
    for (std::thread& thread : threads)
        thread.join();

    int64_t expectedRaised = 0;
    for (int i = 0; i < kClients; ++i)
    {
        ASSERT_FALSE(players[i].failed) << "player " << i;
        expectedRaised += players[i].sent;
        for (int j = i % 2; j < kClients; j += 2)
        {
            if (j == i)
                continue;
            // The expected list is 0, 1, 2 and so on up to sent - 1, so one comparison catches a
            // gap, a repeat and a swap alike.
            std::vector<int32_t> expected(players[j].sent);
            for (int n = 0; n < players[j].sent; ++n)
                expected[n] = n;
            EXPECT_EQ(players[i].received[players[j].actor], expected)
                << "player " << i << " from player " << j;
        }
    }
    // Guards against a run that passes because little was sent: at 20 s the total must exceed 16 *
    // 20 * 5 = 1600.
    EXPECT_GT(expectedRaised, kClients * seconds * 5);
    // Equality also shows that a resent request was not raised a second time.
    EXPECT_EQ(server.GetCounters().eventsRaised, expectedRaised);
}
} // namespace
