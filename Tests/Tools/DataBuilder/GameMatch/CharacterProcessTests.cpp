// Two players of the game's map in processes of their own: a host on team 1 that adds two bots
// and a joiner on team 2. Every device spawns its own characters and sees the others'; at the
// end each lists every character it holds, and both place each one alike.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Tools/DataBuilder/GameMatch/MatchBackEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Placed
{
    int team = 0;
    int life = 0;
    float x = 0;
    float y = 0;
    float z = 0;
};

// The characters a run listed at its end, by name.
std::map<std::string, Placed> Characters(const std::string& output)
{
    std::map<std::string, Placed> listed;
    const std::regex line(
        R"re(Character: "([^"]+)" team (\d) life (-?\d+) at (\S+) (\S+) (\S+)\n)re");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
        listed[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3]), std::stof((*it)[4]),
                            std::stof((*it)[5]), std::stof((*it)[6])};
    return listed;
}

struct Match
{
    std::string host;
    int hostStatus = -1;
    PlayerRun joiner;
};

// The joiner comes once the host's bots stand and ends well before the host, whose output is
// read all the while.
Match PlayWithBots(const BackEnd& backEnd, bool hostile)
{
    Match run;
    std::vector<std::string> host = backEnd.Player("host", "Hosta", "16", "1");
    host.push_back("VEKTU_MATCH_BOTS=2");
    // Standing bots leave every character alive and in the yard.
    host.push_back("VEKTU_MATCH_BOT_BRAIN=0");
    host.push_back("VEKTU_MATCH_AWAIT_RECORDS=4");
    std::unique_ptr<ToolProcess> hostPlayer = StartPlayerForTests(GameFolder(), host);
    if (!AwaitPlayerLine(*hostPlayer, "Match: spawns", run.host))
        return run;
    std::vector<std::string> joiner = backEnd.Player("join", "Joiner", "8", "2");
    joiner.push_back(std::string("VEKTU_MATCH_HOSTILE=") + (hostile ? "1" : "0"));
    std::thread joining([&run, joiner]
                        { run.joiner = RunPlayersForTests(GameFolder(), {joiner}).front(); });
    run.hostStatus = ReadPlayerToEnd(*hostPlayer, run.host, 150000);
    joining.join();
    return run;
}

TEST(CharacterProcessTests, BothDevicesHoldEveryCharacterInOnePlace)
{
    for (const char* name : kBackEnds)
    {
        SCOPED_TRACE(name);
        const BackEnd backEnd(name);
        ASSERT_TRUE(backEnd.Ready());
        const Match run = PlayWithBots(backEnd, false);
        EXPECT_EQ(run.hostStatus, 0) << run.host;
        EXPECT_EQ(run.joiner.exitStatus, 0) << run.joiner.output;
        EXPECT_TRUE(PrintedInOrder(run.joiner.output, {"Spawn: \"joiner\" team 2 at "}));
        const std::map<std::string, Placed> seenByJoiner = Characters(run.joiner.output);
        ASSERT_EQ(seenByJoiner.size(), 4u) << run.joiner.output;
        const std::map<std::string, Placed> seenByHost = Characters(run.host);
        ASSERT_GE(seenByHost.size(), 3u) << run.host;
        int bots = 0;
        for (const auto& [name, placed] : seenByHost)
        {
            SCOPED_TRACE(name);
            bots += name.find(" bot ") != std::string::npos ? 1 : 0;
            const auto joiners = seenByJoiner.find(name);
            ASSERT_NE(joiners, seenByJoiner.end()) << run.joiner.output;
            EXPECT_EQ(joiners->second.team, placed.team);
            EXPECT_EQ(joiners->second.life, 100);
            // The players end seconds apart and their bots walk meanwhile: those must only be in
            // the yard; the humans, left standing, in one place.
            if (name.find(" bot ") != std::string::npos)
            {
                EXPECT_LT(std::fabs(joiners->second.x), 31.0F);
                EXPECT_LT(std::fabs(joiners->second.z), 31.0F);
                continue;
            }
            const float apart =
                std::hypot(joiners->second.x - placed.x, joiners->second.y - placed.y,
                           joiners->second.z - placed.z);
            EXPECT_LT(apart, 0.1F);
        }
        EXPECT_EQ(bots, 2);
        EXPECT_EQ(seenByJoiner.at("joiner").team, 2);
    }
}
// The hostile joiner's damage in the host's name, its death call, its own health beyond bounds
// and its 500-unit jump change nothing on the host: the host's character lives on with full
// health and the joiner's copy stays where its last honest packet put it.
TEST(CharacterProcessTests, AHostileJoinerNeitherKillsTheHostNorJumps)
{
    for (const char* name : kBackEnds)
    {
        SCOPED_TRACE(name);
        const BackEnd backEnd(name);
        ASSERT_TRUE(backEnd.Ready());
        const Match run = PlayWithBots(backEnd, true);
        EXPECT_EQ(run.hostStatus, 0) << run.host;
        EXPECT_EQ(run.joiner.exitStatus, 0) << run.joiner.output;
        const std::map<std::string, Placed> seenByHost = Characters(run.host);
        ASSERT_EQ(seenByHost.count("hosta"), 1u) << run.host;
        EXPECT_EQ(seenByHost.at("hosta").life, 100);
        EXPECT_EQ(run.host.find("Death: \"hosta\""), std::string::npos) << run.host;
        EXPECT_NE(run.host.find("was refused"), std::string::npos) << "the jump's packet:\n"
                                                                   << run.host;
        if (seenByHost.count("joiner") != 0)
        {
            EXPECT_LT(seenByHost.at("joiner").y, 10.0F) << "the copy stays on the ground";
            EXPECT_EQ(seenByHost.at("joiner").life, 100);
        }
    }
}
} // namespace
