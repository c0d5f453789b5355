// Two players of the game's map in processes of their own, over each back end: a host that
// changed the match's settings before anyone came, and a joiner that arrives later and must see
// the match as the host left it; a hostile joiner's forbidden calls must change nothing on the
// host, which drops each of them.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Tools/DataBuilder/GameMatch/MatchBackEnd.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char kSettings[] =
    "Match: settings playerHealth 150, tScore 3, ctScore 2, shootThroughWalls True";

struct LateJoin
{
    std::string host;
    int hostStatus = -1;
    PlayerRun joiner;
};

// The host sets its four settings once its record stands; the joiner starts after that and ends
// well before the host, whose output is read all the while so that it never waits on its pipe.
LateJoin PlayLateJoin(const BackEnd& backEnd, bool hostile)
{
    LateJoin run;
    std::vector<std::string> host = backEnd.Player("host", "Hosta", "20", "1");
    host.push_back("VEKTU_MATCH_SETTINGS=SetPlayerHealth=150,SetTScore=3,SetCTScore=2,"
                   "EnableShootThroughWalls=true");
    host.push_back("VEKTU_MATCH_AWAIT_RECORDS=2");
    std::unique_ptr<ToolProcess> hostPlayer = StartPlayerForTests(GameFolder(), host);
    if (!AwaitPlayerLine(*hostPlayer, "Match: host sent 4 setting calls", run.host))
        return run;
    std::vector<std::string> joiner = backEnd.Player("join", "Joiner", "8", "2");
    joiner.push_back(std::string("VEKTU_MATCH_HOSTILE=") + (hostile ? "1" : "0"));
    std::thread joining([&run, joiner]
                        { run.joiner = RunPlayersForTests(GameFolder(), {joiner}).front(); });
    run.hostStatus = ReadPlayerToEnd(*hostPlayer, run.host, 150000);
    joining.join();
    return run;
}

// The joiner logs what the master's sync brought: the 37 calls of the bomb game, both records,
// the seven props with their views (the realtime client's scene numbers, or seven of the
// engine master's pool), then the settings the host chose; at the end both agree on the settings,
// the joiner lists both records with their teams, and neither dropped a call.
TEST(LateJoinerProcessTests, AJoinerReceivesEverySettingTheHostChangedBeforeIt)
{
    for (const char* name : kBackEnds)
    {
        SCOPED_TRACE(name);
        const BackEnd backEnd(name);
        ASSERT_TRUE(backEnd.Ready());
        const LateJoin run = PlayLateJoin(backEnd, false);
        EXPECT_EQ(run.hostStatus, 0) << run.host;
        EXPECT_EQ(run.joiner.exitStatus, 0) << run.joiner.output;
        std::smatch joined;
        const std::regex joinedLine("Match: joined; 37 setting calls from the master, 2 records, "
                                    "props 7 with views (\\d+)-(\\d+)\n");
        ASSERT_TRUE(std::regex_search(run.joiner.output, joined, joinedLine)) << run.joiner.output;
        const int first = std::stoi(joined[1]);
        const int last = std::stoi(joined[2]);
        if (backEnd.Name() == "parley")
            EXPECT_EQ(joined[1].str() + "-" + joined[2].str(), "51-57");
        else
            EXPECT_TRUE(first > 0 && last - first == 6) << joined[0];
        EXPECT_TRUE(
            PrintedInOrder(run.joiner.output, {"Match: joined", kSettings, "Match: ended after",
                                               kSettings, "Match: dropped 0 remote calls"}));
        // One record, made once the connection stands.
        EXPECT_EQ(run.joiner.output.find("the record prefab makes no PlayerView"),
                  std::string::npos);
        for (const char* record :
             {"Match: record \"hosta\" team 1 score 0", "Match: record \"joiner\" team 2 score 0"})
            EXPECT_TRUE(PrintedInOrder(run.joiner.output, {"Match: ended after", record}));
        // The joiner has left by then, and its record with it.
        EXPECT_TRUE(PrintedInOrder(run.host, {"Match: ended after", kSettings,
                                              "Match: record \"hosta\" team 1 score 0",
                                              "Match: dropped 0 remote calls"}));
    }
}

// Every forbidden call the joiner sends reaches the host and is dropped there: the host keeps
// its settings, its record and its room, and counts exactly the calls the joiner sent.
TEST(LateJoinerProcessTests, AHostileJoinersCallsAreDroppedAndChangeNothing)
{
    for (const char* name : kBackEnds)
    {
        SCOPED_TRACE(name);
        const BackEnd backEnd(name);
        ASSERT_TRUE(backEnd.Ready());
        const LateJoin run = PlayLateJoin(backEnd, true);
        EXPECT_EQ(run.hostStatus, 0) << run.host;
        EXPECT_EQ(run.joiner.exitStatus, 0) << run.joiner.output;
        std::smatch sent;
        ASSERT_TRUE(std::regex_search(run.joiner.output, sent,
                                      std::regex("Match: sent (\\d+) forbidden calls\n")))
            << run.joiner.output;
        EXPECT_GE(std::stoi(sent[1]), 25);
        EXPECT_TRUE(PrintedInOrder(run.host, {"Match: ended after", kSettings,
                                              "Match: record \"hosta\" team 1 score 0",
                                              "Match: dropped " + sent[1].str() + " remote calls"}))
            << run.host;
        EXPECT_EQ(run.host.find("Match: disconnected"), std::string::npos);
        EXPECT_TRUE(PrintedInOrder(run.joiner.output, {"Match: ended after", kSettings,
                                                       "Match: record \"hosta\" team 1 score 0"}));
    }
}
} // namespace
