// Two players of the game's map in processes of their own, over each back end: a host whose
// soldier leads both hostages out to its spawn, and a joiner that arrives meanwhile. The master's
// copies move by their own agents; the joiner's by the master's state stream, and each stands
// where the host's stood when the rescue reaches it.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Tools/DataBuilder/GameMatch/MatchBackEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct SavedCopy
{
    float x = 0;
    float y = 0;
    float z = 0;
    int streamedMoves = 0;
};

// The rescues a run logged, by the hostage's number.
std::map<int, SavedCopy> SavedCopies(const std::string& output)
{
    std::map<int, SavedCopy> rescues;
    const std::regex line(
        R"re(Match: hostage (\d+) saved at (\S+) (\S+) (\S+) after (\d+) streamed moves\n)re");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
        rescues[std::stoi((*it)[1])] = {std::stof((*it)[2]), std::stof((*it)[3]),
                                        std::stof((*it)[4]), std::stoi((*it)[5])};
    return rescues;
}

struct RescueRun
{
    std::string host;
    int hostStatus = -1;
    PlayerRun joiner;
};

// The joiner comes as soon as the host's map stands, the host's rescue waits for its record, and
// the joiner ends after the second rescue; the host's output is read all the while.
RescueRun PlayRescue(const BackEnd& backEnd)
{
    RescueRun run;
    std::vector<std::string> host = backEnd.Player("host", "Rescuer", "35", "2");
    host.push_back("VEKTU_MATCH_DRIVE=hostage");
    host.push_back("VEKTU_MATCH_ROUND_SECONDS=120");
    host.push_back("VEKTU_MATCH_AWAIT_RECORDS=2");
    std::unique_ptr<ToolProcess> hostPlayer = StartPlayerForTests(GameFolder(), host);
    if (!AwaitPlayerLine(*hostPlayer, "Match: spawns", run.host))
        return run;
    std::vector<std::string> joiner = backEnd.Player("join", "Joiner", "28", "1");
    std::thread joining([&run, joiner]
                        { run.joiner = RunPlayersForTests(GameFolder(), {joiner}).front(); });
    run.hostStatus = ReadPlayerToEnd(*hostPlayer, run.host, 150000);
    joining.join();
    return run;
}

TEST(HostageProcessTests, AJoinersHostagesFollowTheHostsByTheirStream)
{
    for (const char* name : kBackEnds)
    {
        SCOPED_TRACE(name);
        const BackEnd backEnd(name);
        ASSERT_TRUE(backEnd.Ready());
        const RescueRun run = PlayRescue(backEnd);
        EXPECT_EQ(run.hostStatus, 0) << run.host;
        EXPECT_EQ(run.joiner.exitStatus, 0) << run.joiner.output;
        EXPECT_EQ(run.host.find("Hostage drive: stopped"), std::string::npos) << run.host;
        EXPECT_TRUE(PrintedInOrder(run.host, {"Round: 1 team 2 won after"})) << run.host;
        EXPECT_EQ(run.joiner.output.find("a state packet was dropped"), std::string::npos)
            << run.joiner.output;
        const std::map<int, SavedCopy> byHost = SavedCopies(run.host);
        const std::map<int, SavedCopy> byJoiner = SavedCopies(run.joiner.output);
        ASSERT_EQ(byHost.size(), 2u) << run.host;
        ASSERT_EQ(byJoiner.size(), 2u) << run.joiner.output;
        // A rescue before the joiner came finds its copy where it was made; the others, where
        // the stream brought it.
        int followed = 0;
        for (const auto& [number, hosts] : byHost)
        {
            SCOPED_TRACE(number);
            EXPECT_EQ(hosts.streamedMoves, 0) << "the master's copy moves by its own agent";
            const SavedCopy& joiners = byJoiner.at(number);
            if (joiners.streamedMoves == 0)
                continue;
            ++followed;
            EXPECT_LT(std::hypot(joiners.x - hosts.x, joiners.z - hosts.z), 1.5F)
                << joiners.x << " " << joiners.z << " against " << hosts.x << " " << hosts.z;
        }
        EXPECT_GE(followed, 1) << run.joiner.output;
    }
}
} // namespace
