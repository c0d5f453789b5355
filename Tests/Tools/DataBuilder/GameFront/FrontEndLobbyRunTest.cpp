// Two players meeting through the lobby's menus, in runs of the player on the game's data with
// the game's web service and the back end's loopback servers on 127.0.0.1: the realtime server,
// or the engine networking's master server and facilitator. The match runner reports each
// match the menu opened and ends it (VEKTU_MATCH_ROLE=menu).
#include "Tests/Tools/DataBuilder/GameFront/FrontEndRuns.h"

#include "Tests/Support/Core/ServiceListening.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
bool Logged(const std::string& output, const std::string& line)
{
    return output.find(line) != std::string::npos;
}

// The taps that bring a player of the name from the main menu into the lobby of the server
// page's button.
std::string IntoTheLobby(const std::string& name, const std::string& serverButton)
{
    return "Boot 1 wait \"Account: site loaded from\" 30\n"
           "Boot +1 tap \"Servers\"\n"
           "Boot +1 wait \"Menu: page Servers\"\n"
           "Boot +1 tap after \"Name\"\n"
           "Boot +2 backspace 20\n"
           "Boot +1 type \"" +
           name +
           "\"\n"
           "Boot +1 return\n"
           "Boot +2 tap \"" +
           serverButton +
           "\"\n"
           "Boot +1 wait \"Menu: page Rooms\" 20\n";
}

const char kCreateYard[] = "Boot +2 tap \"Create game\"\n"
                           "Boot +1 wait \"Menu: page Maps\"\n"
                           "Boot +2 tap \"Yard\"\n";
// The host's room shows in the list a touch player opens the lobby with.
const char kQuickJoin[] = "Boot +1 wait \"Lobby: 1 rooms, 1 shown\" 30\n"
                          "Boot +1 tap \"Quick join\"\n";

struct Player
{
    std::string name;
    int team;
    std::string script;
};

// The variables of one player's run in its own user folder, its script written there.
std::vector<std::string> PlayerVariables(const TemporaryFolder& folder, const Player& player,
                                         const std::string& seconds,
                                         const std::vector<std::string>& services)
{
    const std::string script = folder / "player.touches";
    std::ofstream(script) << player.script;
    std::vector<std::string> variables = {
        "XDG_DATA_HOME=" + folder.Path(), "XDG_CONFIG_HOME=" + folder.Path() + "/config",
        "VEKTU_TOUCH_SCRIPT=" + script,   "VEKTU_MATCH_ROLE=menu",
        "VEKTU_MATCH_SECONDS=" + seconds, "VEKTU_MATCH_TEAM=" + std::to_string(player.team)};
    variables.insert(variables.end(), services.begin(), services.end());
    return variables;
}

struct Meeting
{
    std::string host;
    int hostStatus = -1;
    PlayerRun joiner;
};

// The host's run until its match stands, then the joiner's whole run beside it; the host, which
// would play on, is then ended as a closed window ends it.
Meeting Meet(const Player& host, const Player& joiner, const std::vector<std::string>& services)
{
    TemporaryFolder hostFolder;
    TemporaryFolder joinerFolder;
    Meeting meeting;
    std::unique_ptr<ToolProcess> hostRun = StartPlayerForTests(
        GameFolderOfTheBuild(), PlayerVariables(hostFolder, host, "90", services));
    if (!AwaitPlayerLine(*hostRun, "Match: map Yard", meeting.host))
        return meeting;
    // The host's output is read while the joiner runs, so that its pipe never fills.
    std::thread hostReader(
        [&] { meeting.hostStatus = ReadPlayerToEnd(*hostRun, meeting.host, 90000); });
    const std::vector<PlayerRun> runs = RunPlayersForTests(
        GameFolderOfTheBuild(), {PlayerVariables(joinerFolder, joiner, "8", services)});
    hostRun->Signal(SIGTERM);
    hostReader.join();
    if (!runs.empty())
        meeting.joiner = runs.front();
    return meeting;
}

// The host makes its own record and sees the joiner come, and the joiner ends with both records
// on their teams: they are in the same match.
void ExpectTheSameMatch(const Meeting& meeting, const std::string& backend)
{
    EXPECT_EQ(meeting.hostStatus, 0) << meeting.host;
    EXPECT_EQ(meeting.joiner.exitStatus, 0) << meeting.joiner.output;
    for (const std::string* output : {&meeting.host, &meeting.joiner.output})
    {
        EXPECT_TRUE(Logged(*output, "Match: map Yard, backend " + backend + ", menu")) << *output;
        EXPECT_FALSE(Logged(*output, "Exception: ")) << *output;
    }
    EXPECT_TRUE(PrintedInOrder(meeting.host, {"ada joined the match", "bob joined the match"}));
    for (const char* line : {"Match: record \"ada\" team 1 ", "Match: record \"bob\" team 2 "})
        EXPECT_TRUE(Logged(meeting.joiner.output, line)) << meeting.joiner.output;
}

// The room name the host's menu logged hosting.
std::string HostedRoom(const std::string& output)
{
    std::smatch hosting;
    return std::regex_search(output, hosting, std::regex("Menu: hosting \"([^\"]*)\""))
               ? hosting[1].str()
               : std::string();
}

std::vector<std::string> WebService(const GameWebService& service)
{
    return {"VEKTU_GAME_WEB_SERVICE=" + service.GetBaseURL()};
}

// The engine networking's services and the variables that point the menu at them, the game's
// port a free one.
struct EngineServices
{
    ToolProcess services{"vektu-net-services",
                         {"--master-server", "0", "--facilitator", "0", "--lifetime", "120"}};
    std::vector<std::string> variables;

    explicit EngineServices(const GameWebService& web)
    {
        const std::string master = ServiceListeningAt(services, "master server");
        const std::string facilitator = ServiceListeningAt(services, "NAT facilitator");
        variables = WebService(web);
        variables.insert(variables.end(),
                         {"VEKTU_MASTER_SERVER=" + master, "VEKTU_NAT_FACILITATOR=" + facilitator,
                          "VEKTU_NET_ADDRESSES=127.0.0.1",
                          "VEKTU_MATCH_PORT=" + std::to_string(FreeUdpPortForTests())});
    }
};
} // namespace

// The host creates a Yard game in the realtime lobby; the joiner finds it in the list and takes
// it by quick join. The host enters its own room too, though the room-entered message came
// while its menu was up.
TEST(FrontEndRoadsRunTest, TwoPlayersMeetThroughTheRealtimeLobby)
{
    LoopbackParleyServer parley;
    ASSERT_TRUE(parley.IsRunning());
    GameWebServiceOptions options = LoopbackServiceOptions();
    options.values["server"] =
        "Loopback|127.0.0.1:" + std::to_string(parley.GetPort(ParleyRole::Master));
    GameWebService service(std::move(options));
    ASSERT_TRUE(service.IsRunning());

    const Meeting meeting =
        Meet({"ada", 1, IntoTheLobby("ada", "Loopback") + kCreateYard},
             {"bob", 2, IntoTheLobby("bob", "Loopback") + kQuickJoin}, WebService(service));
    ExpectTheSameMatch(meeting, "parley");
    const std::string room = HostedRoom(meeting.host);
    ASSERT_FALSE(room.empty()) << meeting.host;
    EXPECT_TRUE(Logged(meeting.host, "\" on realtime")) << meeting.host;
    EXPECT_TRUE(Logged(meeting.joiner.output, "Menu: joining \"" + room + "\""))
        << meeting.joiner.output;
}

// The same on the engine's networking: the host's server registers with the master server, the
// joiner's lobby lists it from the host list and quick join connects to its host record.
TEST(FrontEndRoadsRunTest, TwoPlayersMeetThroughTheEngineNetworkingLobby)
{
    GameWebService service(LoopbackServiceOptions());
    ASSERT_TRUE(service.IsRunning());
    EngineServices engine(service);

    const Meeting meeting =
        Meet({"ada", 1, IntoTheLobby("ada", "Local network") + kCreateYard},
             {"bob", 2, IntoTheLobby("bob", "Local network") + kQuickJoin}, engine.variables);
    ExpectTheSameMatch(meeting, "engine");
    const std::string room = HostedRoom(meeting.host);
    ASSERT_FALSE(room.empty()) << meeting.host;
    EXPECT_TRUE(Logged(meeting.host, "\" on engine")) << meeting.host;
    EXPECT_TRUE(Logged(meeting.joiner.output, "Menu: joining \"" + room + "\""))
        << meeting.joiner.output;
}

// The direct address: the joiner types the host's address into the lobby's filter, presses
// Connect to address and the map, and its menu connects to the address on the game port at
// once, without the host list.
TEST(FrontEndRoadsRunTest, AJoinerConnectsToATypedAddressOnTheEngineNetworking)
{
    GameWebService service(LoopbackServiceOptions());
    ASSERT_TRUE(service.IsRunning());
    EngineServices engine(service);
    const std::string byAddress = IntoTheLobby("bob", "Local network") +
                                  "Boot +1 tap after \"Search\"\n"
                                  "Boot +2 backspace 20\n"
                                  "Boot +1 type \"127.0.0.1\"\n"
                                  "Boot +1 return\n"
                                  "Boot +2 tap \"Connect to address\"\n"
                                  "Boot +1 wait \"Menu: page Maps\"\n"
                                  "Boot +2 tap \"Yard\"\n";

    const Meeting meeting = Meet({"ada", 1, IntoTheLobby("ada", "Local network") + kCreateYard},
                                 {"bob", 2, byAddress}, engine.variables);
    ExpectTheSameMatch(meeting, "engine");
    EXPECT_FALSE(Logged(meeting.joiner.output, "Menu: joining")) << meeting.joiner.output;
    EXPECT_TRUE(Logged(meeting.joiner.output, "Menu: loading \"Yard\"")) << meeting.joiner.output;
}
