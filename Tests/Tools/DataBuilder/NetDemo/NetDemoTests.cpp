// The demo's engine networking as two players on loopback: a server, and a client whose walker
// the server watches until it has come to x = 1.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ToolProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
TEST(NetworkEndToEndTest, TheServerSeesTheClientsWalkerAndBothQuit)
{
    const int port = FreeUdpPortForTests();
    ASSERT_NE(port, 0);
    const std::string folder = PlayerFolderForTests();
    const std::string portVariable = "VEKTU_DEMO_NET_PORT=" + std::to_string(port);
    const std::vector<PlayerRun> runs = RunPlayersForTests(
        folder, {{"VEKTU_DEMO_NET_ROLE=server", portVariable, "VEKTU_DEMO_NET_PASSWORD=it's me"},
                 {"VEKTU_DEMO_NET_ROLE=client", portVariable, "VEKTU_DEMO_NET_PASSWORD=it's me"}});
    const PlayerRun& server = runs[0];
    const PlayerRun& client = runs[1];
    EXPECT_EQ(server.exitStatus, 0) << server.output;
    EXPECT_EQ(client.exitStatus, 0) << client.output;
    EXPECT_TRUE(PrintedInOrder(
        server.output,
        {"NetDemo: server listening on port " + std::to_string(port) + "\n",
         "NetDemo server: player 1 walker at x=", "NetDemo server: player 1 left, quitting\n"}));
    EXPECT_TRUE(PrintedInOrder(client.output, {"NetDemo client: connected as player 1\n",
                                               "NetDemo client: server welcomed my walker\n",
                                               "NetDemo client: server saw walker at x=",
                                               "NetDemo client: disconnected (Disconnected)\n"}));
    // The server reports the walker once it has come to 1 m, within a few frames of walking at
    // 1 m/s, and the client hears the same two decimals.
    std::smatch seen;
    ASSERT_TRUE(
        std::regex_search(server.output, seen, std::regex("walker at x=([0-9]+\\.[0-9][0-9])\n")));
    const double x = std::stod(seen[1]);
    EXPECT_GE(x, 1.0);
    EXPECT_LT(x, 2.0);
    EXPECT_NE(client.output.find("server saw walker at x=" + seen[1].str() + "\n"),
              std::string::npos);
    // The first level went straight to the network level, where the realtime demo stood aside.
    for (const PlayerRun* run : {&server, &client})
    {
        EXPECT_EQ(run->output.find("Mover: loading the next level"), std::string::npos);
        EXPECT_EQ(run->output.find("Parley demo:"), std::string::npos);
    }
}
TEST(NetworkEndToEndTest, AHostFoundThroughTheMasterServerIsJoined)
{
    ToolProcess master("vektu-net-services", {"--master-server", "0", "--lifetime", "120"});
    const std::string line = master.ReadLine(5000);
    std::smatch listening;
    ASSERT_TRUE(std::regex_match(line, listening,
                                 std::regex("master server listening on (127\\.0\\.0\\.1:[0-9]+)")))
        << line;
    const int port = FreeUdpPortForTests();
    ASSERT_NE(port, 0);
    const std::string folder = PlayerFolderForTests();
    // The host advertises its loopback address, which the client then joins.
    const std::vector<std::string> common = {"VEKTU_DEMO_NET_PORT=" + std::to_string(port),
                                             "VEKTU_DEMO_NET_MASTER=" + listening[1].str(),
                                             "VEKTU_NET_ADDRESSES=127.0.0.1"};
    std::vector<std::string> server = common;
    server.push_back("VEKTU_DEMO_NET_ROLE=server");
    std::vector<std::string> client = common;
    client.push_back("VEKTU_DEMO_NET_ROLE=client");
    const std::vector<PlayerRun> runs = RunPlayersForTests(folder, {server, client});
    EXPECT_EQ(runs[0].exitStatus, 0) << runs[0].output;
    EXPECT_EQ(runs[1].exitStatus, 0) << runs[1].output;
    EXPECT_TRUE(PrintedInOrder(
        runs[0].output,
        {"NetDemo server: registered \"Demo Net Game\" with the master server\n",
         "NetDemo server: player 1 walker at x=", "NetDemo server: player 1 left, quitting\n"}));
    EXPECT_TRUE(PrintedInOrder(
        runs[1].output,
        {"NetDemo client: found \"Demo Net Game\" at 127.0.0.1:" + std::to_string(port) +
             " with 1 of 5 players\n",
         "NetDemo client: connected as player 1\n", "NetDemo client: server saw walker at x="}));
}
TEST(NetworkEndToEndTest, AKilledClientIsLostAndTheServerQuits)
{
    const int port = FreeUdpPortForTests();
    ASSERT_NE(port, 0);
    const std::string portVariable = "VEKTU_DEMO_NET_PORT=" + std::to_string(port);
    std::unique_ptr<ToolProcess> client =
        StartPlayerForTests(PlayerFolderForTests(), {"VEKTU_DEMO_NET_ROLE=client", portVariable});
    std::vector<PlayerRun> runs;
    std::thread server(
        [&]
        {
            runs = RunPlayersForTests(PlayerFolderForTests(),
                                      {{"VEKTU_DEMO_NET_ROLE=server", portVariable}});
        });
    std::string transcript;
    const bool connected =
        AwaitPlayerLine(*client, "NetDemo client: connected as player 1", transcript);
    // Killed at once, the client says no goodbye: the server learns of it only when the connection
    // times out, and its walker never came to x = 1.
    client->Signal(SIGKILL);
    client->Wait(5000);
    server.join();
    ASSERT_TRUE(connected);
    EXPECT_EQ(runs[0].exitStatus, 0) << runs[0].output;
    EXPECT_TRUE(PrintedInOrder(runs[0].output,
                               {"NetDemo: server listening on port " + std::to_string(port) + "\n",
                                "NetDemo server: player 1 left, quitting\n"}));
    EXPECT_EQ(runs[0].output.find("walker at x="), std::string::npos) << runs[0].output;
}

TEST(NetworkEndToEndTest, AClientLosesAKilledServerAtTheTimeOut)
{
    const int port = FreeUdpPortForTests();
    ASSERT_NE(port, 0);
    const std::string portVariable = "VEKTU_DEMO_NET_PORT=" + std::to_string(port);
    std::unique_ptr<ToolProcess> server =
        StartPlayerForTests(PlayerFolderForTests(), {"VEKTU_DEMO_NET_ROLE=server", portVariable});
    std::unique_ptr<ToolProcess> client =
        StartPlayerForTests(PlayerFolderForTests(), {"VEKTU_DEMO_NET_ROLE=client", portVariable});
    std::string serverTranscript;
    ASSERT_TRUE(
        AwaitPlayerLine(*server, "NetDemo server: player 1 walker arrived", serverTranscript));
    server->Signal(SIGKILL);
    std::string clientTranscript;
    ASSERT_TRUE(AwaitPlayerLine(*client, "NetDemo client: disconnected (", clientTranscript));
    EXPECT_NE(clientTranscript.find("NetDemo client: disconnected (ConnectionLost)\n"),
              std::string::npos)
        << clientTranscript;
    EXPECT_EQ(clientTranscript.find("server saw walker"), std::string::npos) << clientTranscript;
}

TEST(NetworkEndToEndTest, ALateJoinerGetsTheBufferedWalkerOfAnEarlierClient)
{
    const int port = FreeUdpPortForTests();
    ASSERT_NE(port, 0);
    const std::string portVariable = "VEKTU_DEMO_NET_PORT=" + std::to_string(port);
    const std::vector<std::string> client = {"VEKTU_DEMO_NET_ROLE=client", portVariable};
    std::unique_ptr<ToolProcess> server =
        StartPlayerForTests(PlayerFolderForTests(), {"VEKTU_DEMO_NET_ROLE=server", portVariable});
    std::unique_ptr<ToolProcess> first = StartPlayerForTests(PlayerFolderForTests(), client);
    std::string serverTranscript;
    ASSERT_TRUE(
        AwaitPlayerLine(*server, "NetDemo server: player 1 walker arrived", serverTranscript));
    // The first client is held still, its walker short of x = 1, so that it neither leaves nor
    // is seen at 1 while the late joiner plays; the server keeps it until the connection times out.
    first->Signal(SIGSTOP);
    const auto started = std::chrono::steady_clock::now();
    const PlayerRun late = RunPlayersForTests(PlayerFolderForTests(), {client})[0];
    const double lateSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(late.exitStatus, 0) << late.output;
    // The instantiation the first client made before the late joiner came is buffered and reaches
    // it after it has connected.
    EXPECT_TRUE(PrintedInOrder(late.output, {"NetDemo client: connected as player 2\n",
                                             "NetDemo client: another player's walker arrived\n",
                                             "NetDemo client: server saw walker at x="}))
        << "the late joiner played for " << lateSeconds << " s";
    // So is the server's welcome of that walker, a call it made before the late joiner connected:
    // it comes with the buffered instantiation, ahead of the welcome of the late joiner's own
    // walker, which the server only sees afterwards.
    EXPECT_TRUE(
        PrintedInOrder(late.output, {"NetDemo client: connected as player 2\n",
                                     "NetDemo client: server welcomed another player's walker\n",
                                     "NetDemo client: server welcomed my walker\n",
                                     "NetDemo client: server saw walker at x="}))
        << late.output;
    EXPECT_TRUE(
        AwaitPlayerLine(*server, "NetDemo server: player 2 walker arrived", serverTranscript));
    EXPECT_TRUE(
        AwaitPlayerLine(*server, "NetDemo server: player 2 walker at x=", serverTranscript));
    EXPECT_TRUE(
        AwaitPlayerLine(*server, "NetDemo server: player 2 left, quitting", serverTranscript));
    EXPECT_EQ(serverTranscript.find("player 1 walker at x="), std::string::npos)
        << serverTranscript;
    EXPECT_EQ(server->Wait(10000), 0);
}
} // namespace
