// The demo's walkers across the network as players on loopback: their destruction just before
// the client leaves, their groups and their unreliable state.
#include "Tests/Support/Core/PlayerRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace
{
struct Pair
{
    std::vector<std::string> server;
    std::vector<std::string> client;
};

// A server and its client on a free port, each with the variables given.
Pair MakePair(const std::vector<std::string>& server, const std::vector<std::string>& client)
{
    const std::string port = "VEKTU_DEMO_NET_PORT=" + std::to_string(FreeUdpPortForTests());
    Pair pair{{"VEKTU_DEMO_NET_ROLE=server", port}, {"VEKTU_DEMO_NET_ROLE=client", port}};
    pair.server.insert(pair.server.end(), server.begin(), server.end());
    pair.client.insert(pair.client.end(), client.begin(), client.end());
    return pair;
}

// Every pair's server and client at once; their runs in the order server, client, server, ...
std::vector<PlayerRun> RunPairs(const std::vector<Pair>& pairs)
{
    std::vector<std::vector<std::string>> environments;
    for (const Pair& pair : pairs)
    {
        environments.push_back(pair.server);
        environments.push_back(pair.client);
    }
    return RunPlayersForTests(PlayerFolderForTests(), environments);
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(NetworkEndToEndTest, AWalkerDestroyedJustBeforeTheClientLeavesGoesOnTheServerFirst)
{
    // The destruction once went missing when the disconnection overtook it: several pairs at
    // once give the race its chances.
    const std::vector<PlayerRun> runs =
        RunPairs({MakePair({}, {}), MakePair({}, {}), MakePair({}, {})});
    for (size_t i = 0; i < runs.size(); i += 2)
    {
        const PlayerRun& server = runs[i];
        const PlayerRun& client = runs[i + 1];
        EXPECT_EQ(server.exitStatus, 0) << server.output;
        EXPECT_EQ(client.exitStatus, 0) << client.output;
        // The walker goes at the end of the frame that heard of it, the one that also hears
        // that its player left.
        EXPECT_TRUE(PrintedInOrder(server.output,
                                   {"NetDemo server: player 1 walker at x=",
                                    "NetDemo server: a walker of player 1 was destroyed\n"}));
        EXPECT_TRUE(PrintedInOrder(server.output, {"NetDemo server: player 1 walker at x=",
                                                   "NetDemo server: player 1 left, quitting\n"}));
        EXPECT_EQ(CountOf(server.output, "was destroyed"), 1U) << server.output;
        EXPECT_TRUE(
            PrintedInOrder(client.output, {"NetDemo client: server saw walker at x=",
                                           "NetDemo client: disconnected (Disconnected)\n"}));
    }
}

TEST(NetworkEndToEndTest, TheServerReceivesNothingOfAGroupItIgnores)
{
    struct Case
    {
        const char* name;
        std::string ignoredGroup;
        std::string extraGroup;
        bool secondArrives;
    };
    const Case cases[] = {
        {"the second walker's group ignored", "2", "2", false},
        {"another group ignored", "3", "2", true},
    };
    std::vector<Pair> pairs;
    for (const Case& c : cases)
        pairs.push_back(MakePair({"VEKTU_DEMO_NET_IGNORED_GROUP=" + c.ignoredGroup},
                                 {"VEKTU_DEMO_NET_EXTRA_GROUP=" + c.extraGroup}));
    const std::vector<PlayerRun> runs = RunPairs(pairs);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const PlayerRun& server = runs[2 * i];
        const PlayerRun& client = runs[2 * i + 1];
        EXPECT_EQ(server.exitStatus, 0) << c.name << "\n" << server.output;
        EXPECT_EQ(client.exitStatus, 0) << c.name << "\n" << client.output;
        EXPECT_TRUE(PrintedInOrder(
            server.output,
            {"NetDemo server: receiving nothing of group " + c.ignoredGroup + " from player 1\n",
             "NetDemo server: player 1 walker arrived at z=0 (ReliableDelta)\n",
             "NetDemo server: player 1 left, quitting\n"}))
            << c.name;
        EXPECT_EQ(server.output.find("walker arrived at z=" + c.extraGroup) != std::string::npos,
                  c.secondArrives)
            << c.name << "\n"
            << server.output;
        EXPECT_TRUE(PrintedInOrder(client.output,
                                   {"NetDemo client: instantiated a second walker in group " +
                                        c.extraGroup + " at z=" + c.extraGroup + "\n",
                                    "NetDemo client: server saw walker at x="}))
            << c.name;
    }
}

TEST(NetworkEndToEndTest, AnUnreliableWalkerReachesTheServerToo)
{
    const std::vector<PlayerRun> runs =
        RunPairs({MakePair({}, {"VEKTU_DEMO_NET_SYNC=unreliable"})});
    const PlayerRun& server = runs[0];
    const PlayerRun& client = runs[1];
    EXPECT_EQ(server.exitStatus, 0) << server.output;
    EXPECT_EQ(client.exitStatus, 0) << client.output;
    EXPECT_TRUE(PrintedInOrder(server.output,
                               {"NetDemo server: player 1 walker arrived at z=0 (UnreliableFull)\n",
                                "NetDemo server: player 1 walker at x="}));
    // Each unreliable update carries the whole transform: the server sees the walker at 1 m
    // within a few frames, as in delta mode.
    std::smatch seen;
    ASSERT_TRUE(
        std::regex_search(server.output, seen, std::regex("walker at x=([0-9]+\\.[0-9][0-9])\n")));
    const double x = std::stod(seen[1]);
    EXPECT_GE(x, 1.0);
    EXPECT_LT(x, 2.0);
    EXPECT_NE(client.output.find("server saw walker at x=" + seen[1].str() + "\n"),
              std::string::npos)
        << client.output;
}
} // namespace
