// The demo's networking through our loopback services as player processes: a host behind NAT
// found through the master server and joined by its GUID through the facilitator, and a host
// relayed by the proxy with a client that joins through it.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ServiceListening.h"
#include "Tests/Support/Core/ToolProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
// The list is taken by value, so the variables shared by both players stay unchanged and can be
// used again for the other role.
std::vector<std::string> WithRole(std::vector<std::string> common, const char* role)
{
    common.push_back(std::string("VEKTU_DEMO_NET_ROLE=") + role);
    return common;
}

TEST(NetworkNatEndToEndTest, AHostBehindNATIsFoundAndJoinedByItsGUIDThroughTheFacilitator)
{
    // The services get 0 in place of a fixed port, and the address each one really listens at is
    // read back from its output.
    ToolProcess services("vektu-net-services",
                         {"--master-server", "0", "--facilitator", "0", "--lifetime", "120"});
    const std::string master = ServiceListeningAt(services, "master server");
    const std::string facilitator = ServiceListeningAt(services, "NAT facilitator");
    // An empty address means a service did not come up; the test stops here rather than start
    // players that have nothing to talk to.
    ASSERT_FALSE(master.empty() || facilitator.empty());
    const int port = FreeUdpPortForTests();
    ASSERT_NE(port, 0);
    const std::vector<std::string> common = {
        "VEKTU_DEMO_NET_PORT=" + std::to_string(port), "VEKTU_DEMO_NET_MASTER=" + master,
        "VEKTU_DEMO_NET_FACILITATOR=" + facilitator, "VEKTU_NET_ADDRESSES=127.0.0.1"};
    // The runs come back in the order of the environments, so index 0 is the server and index 1
    // the client.
    const std::vector<PlayerRun> runs = RunPlayersForTests(
        PlayerFolderForTests(), {WithRole(common, "server"), WithRole(common, "client")});
    EXPECT_EQ(runs[0].exitStatus, 0) << runs[0].output;
    EXPECT_EQ(runs[1].exitStatus, 0) << runs[1].output;
    // The walker's line is matched only up to "x=", because the number after it depends on the
    // frame in which the server looks.
    EXPECT_TRUE(PrintedInOrder(
        runs[0].output,
        {"NetDemo server: registered \"Demo Net Game\" with the master server\n",
         "NetDemo server: player 1 walker at x=", "NetDemo server: player 1 left, quitting\n"}));
    // The line about the GUID has to stand between finding the host and being connected; without
    // it the client could have joined the advertised address directly and still have connected.
    EXPECT_TRUE(PrintedInOrder(
        runs[1].output,
        {"NetDemo client: found \"Demo Net Game\" at 127.0.0.1:" + std::to_string(port),
         "NetDemo client: joining \"Demo Net Game\" by its GUID through the facilitator\n",
         "NetDemo client: connected as player 1\n", "NetDemo client: server saw walker at x="}));
}

TEST(NetworkNatEndToEndTest, AHostAtAnotherFacilitatorFailsTheClientWith69)
{
    // The host keeps to the first facilitator, the client asks the second, which does not know
    // the host's GUID.
    ToolProcess first("vektu-net-services",
                      {"--master-server", "0", "--facilitator", "0", "--lifetime", "120"});
    const std::string master = ServiceListeningAt(first, "master server");
    const std::string hostsFacilitator = ServiceListeningAt(first, "NAT facilitator");
    // This process runs a facilitator alone. The master server stays common to both players, so
    // the client still finds the host and fails only at the later step of joining it.
    ToolProcess second("vektu-net-services", {"--facilitator", "0", "--lifetime", "120"});
    const std::string clientsFacilitator = ServiceListeningAt(second, "NAT facilitator");
    ASSERT_FALSE(master.empty() || hostsFacilitator.empty() || clientsFacilitator.empty());
    // The facilitator is left out here because it is the one setting in which the two players
    // differ, apart from their roles.
    const std::vector<std::string> common = {
        "VEKTU_DEMO_NET_PORT=" + std::to_string(FreeUdpPortForTests()),
        "VEKTU_DEMO_NET_MASTER=" + master, "VEKTU_NET_ADDRESSES=127.0.0.1"};
    std::vector<std::string> server = WithRole(common, "server");
    server.push_back("VEKTU_DEMO_NET_FACILITATOR=" + hostsFacilitator);
    std::vector<std::string> client = WithRole(common, "client");
    client.push_back("VEKTU_DEMO_NET_FACILITATOR=" + clientsFacilitator);
    std::unique_ptr<ToolProcess> host = StartPlayerForTests(PlayerFolderForTests(), server);
    std::string transcript;
    // The client must not start before the host is registered, or it could ask the master server
    // for a game that is not listed yet.
    ASSERT_TRUE(AwaitPlayerLine(*host, "NetDemo server: registered", transcript));
    // A copy, not a reference: the vector the run is taken from is gone at the end of this
    // statement.
    const PlayerRun run = RunPlayersForTests(PlayerFolderForTests(), {client})[0];
    // The failed connection is an outcome the demo reports and then ends normally, so the exit
    // status is 0 and the printed error is what tells the failure. Nothing is asked of the host's
    // exit, as no player ever reaches it.
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(PrintedInOrder(
        run.output,
        {"NetDemo client: joining \"Demo Net Game\" by its GUID through the facilitator\n",
         "NetDemo client: could not connect (NATTargetNotConnected)\n"}));
    EXPECT_EQ(run.output.find("NetDemo client: connected as player"), std::string::npos);
}

TEST(NetworkProxyEndToEndTest, AProxiedClientPlaysWithARelayedHostBothWays)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> options;
        const char* initialized;
    };
    // The host prints a different player number for each setup: -2 when the proxy has a relay port
    // and -1 when it is run without one.
    const Case cases[] = {
        {"relay port", {"--proxy", "0", "--lifetime", "120"}, "-2"},
        {"no relay port", {"--proxy", "0", "--no-relay-port", "--lifetime", "120"}, "-1"},
    };
    for (const Case& c : cases)
    {
        // Each case has its own proxy. It is declared before the server, so it is destroyed after
        // it and the relayed host does not lose its proxy first.
        ToolProcess proxy("vektu-net-services", c.options);
        const std::string proxyAt = ServiceListeningAt(proxy, "proxy");
        ASSERT_FALSE(proxyAt.empty()) << c.name;
        const std::vector<std::string> common = {"VEKTU_DEMO_NET_PORT=" +
                                                     std::to_string(FreeUdpPortForTests()),
                                                 "VEKTU_DEMO_NET_PROXY=" + proxyAt};
        // The client joins a host the proxy already relays.
        std::unique_ptr<ToolProcess> server =
            StartPlayerForTests(PlayerFolderForTests(), WithRole(common, "server"));
        // One transcript is handed to all the waits on this server, so that they follow a single
        // stream of output.
        std::string transcript;
        ASSERT_TRUE(AwaitPlayerLine(
            *server, std::string("NetDemo server: initialized as player ") + c.initialized,
            transcript))
            << c.name;
        // This returns once the client has ended. What the host printed about it meanwhile is read
        // only by the waits below.
        const PlayerRun client =
            RunPlayersForTests(PlayerFolderForTests(), {WithRole(common, "client")})[0];
        EXPECT_EQ(client.exitStatus, 0) << c.name << "\n" << client.output;
        // The walker's instantiation, state and destruction reach the host through the proxy,
        // the host's calls reach the client, and the client's leaving ends its player.
        EXPECT_TRUE(
            AwaitPlayerLine(*server, "NetDemo server: player 1 walker arrived at z=0", transcript));
        EXPECT_TRUE(AwaitPlayerLine(*server, "NetDemo server: player 1 walker at x=", transcript));
        // The client may destroy its walker before it leaves or leave it to the host.
        EXPECT_TRUE(AwaitPlayerLines(
            *server,
            {"NetDemo server: player 1 left", "NetDemo server: a walker of player 1 was destroyed"},
            transcript));
        // No signal is sent: the host has to end by itself after its player has left.
        EXPECT_EQ(server->Wait(10000), 0) << c.name;
        EXPECT_TRUE(PrintedInOrder(client.output, {"NetDemo client: connected as player 1\n",
                                                   "NetDemo client: server welcomed my walker\n",
                                                   "NetDemo client: server saw walker at x="}))
            << c.name;
    }
}
} // namespace
