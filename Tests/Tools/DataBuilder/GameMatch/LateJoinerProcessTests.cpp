// Two players of the game's map in processes of their own, over each back end: a host that
// changed the match's settings before anyone came, and a joiner that arrives later and must see
// the match as the host left it; a hostile joiner's forbidden calls must change nothing on the
// host, which drops each of them; a joiner that comes during a later round numbers, times and
// counts it as the host does and takes part in the next.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Tools/DataBuilder/GameMatch/MatchBackEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>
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
// before the host, which outlasts it and whose output is read all the while so that it never
// waits on its pipe.
LateJoin PlayLateJoin(const BackEnd& backEnd, bool hostile)
{
    LateJoin run;
    std::vector<std::string> host = backEnd.Player("host", "Hosta", "20", "1");
    host.push_back("VEKTU_MATCH_SETTINGS=SetPlayerHealth=150,SetTScore=3,SetCTScore=2,"
                   "EnableShootThroughWalls=true");
    host.push_back("VEKTU_MATCH_AWAIT_RECORDS=2");
    host.push_back("VEKTU_MATCH_OUTLAST=1");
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

const char kRoundSettings[] =
    "Match: settings playerHealth 100, tScore 3, ctScore 2, shootThroughWalls False";
const int kRoundSeconds = 16;

struct RoundsJoin
{
    std::string host;
    int hostStatus = -1;
    PlayerRun joiner;
};

// Starts of players from two threads take turns: each start sets the variables of its process.
std::mutex gStarting;

std::unique_ptr<ToolProcess> StartInTurn(const std::vector<std::string>& environment)
{
    const std::lock_guard<std::mutex> turn(gStarting);
    return StartPlayerForTests(GameFolder(), environment);
}

// The host watches two bots that stand still, so that every 16 s round ends in a draw; the joiner
// starts once the second round has begun and chooses team 2: its first late spawn of the run
// comes at once, and every round start brings its character again. The host's seconds count
// from the joiner's arrival, and it ends only once the joiner has left; the joiner's count once
// it holds the host's records, so that a start slow on a starved machine, which may bring it into
// the third round instead, still leaves it the two round ends that follow.
void PlayRoundsJoin(const BackEnd& backEnd, RoundsJoin& run)
{
    std::vector<std::string> host = backEnd.Player("host", "Hosta", "40", "0");
    for (const char* variable :
         {"VEKTU_MATCH_BOTS=1:1", "VEKTU_MATCH_BOT_BRAIN=0", "VEKTU_MATCH_ROUND_SECONDS=16",
          "VEKTU_MATCH_SETTINGS=SetTScore=3,SetCTScore=2", "VEKTU_MATCH_AWAIT_RECORDS=4",
          "VEKTU_MATCH_OUTLAST=1"})
        host.push_back(variable);
    std::unique_ptr<ToolProcess> hostPlayer = StartInTurn(host);
    if (!AwaitPlayerLine(*hostPlayer, "Round: 1 draw", run.host) ||
        !AwaitPlayerLine(*hostPlayer, "Game: a round starts.", run.host))
        return;
    std::vector<std::string> joining = backEnd.Player("join", "Joiner", "40", "2");
    joining.push_back("VEKTU_MATCH_AWAIT_RECORDS=4");
    std::unique_ptr<ToolProcess> joiner = StartInTurn(joining);
    std::thread reading(
        [&run, &joiner]
        { run.joiner.exitStatus = ReadPlayerToEnd(*joiner, run.joiner.output, 150000); });
    run.hostStatus = ReadPlayerToEnd(*hostPlayer, run.host, 150000);
    reading.join();
}

// How far the player's game time fell behind the real one over its match.
double ClockLag(const std::string& output)
{
    std::smatch line;
    if (!std::regex_search(output, line,
                           std::regex(R"re(Match: game time ([\d.]+) s behind real time\n)re")))
        return -1;
    return std::stod(line[1]);
}

// The seconds of each round result line, by its number and result.
std::map<std::string, int> RoundResults(const std::string& output)
{
    std::map<std::string, int> results;
    const std::regex line(R"re(Round: (\d+ [a-z0-9 ]+) after (\d+) s\n)re");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
        results[(*it)[1]] = std::stoi((*it)[2]);
    return results;
}

std::string Draw(int round)
{
    return "Round: " + std::to_string(round) + " draw";
}

// At its sync the joiner knows the running later round, its time left and age (adding up to
// the host's round length, which the joiner was not given), the bots' characters and the team
// scores; its result lines carry the host's numbers and times, and the next round's start
// brings its own character on team 2 again. Each player times a round by its game clock, which
// a starved frame puts behind the real one: the times may differ by as much as both fell behind.
TEST(LateJoinerProcessTests, AJoinerInALaterRoundKeepsItAsTheHostAndPlaysTheNext)
{
    const BackEnd engine("engine");
    const BackEnd parley("parley");
    ASSERT_TRUE(engine.Ready());
    ASSERT_TRUE(parley.Ready());
    RoundsJoin runs[2];
    std::thread onEngine([&] { PlayRoundsJoin(engine, runs[0]); });
    PlayRoundsJoin(parley, runs[1]);
    onEngine.join();
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(kBackEnds[i]);
        const RoundsJoin& run = runs[i];
        EXPECT_EQ(run.hostStatus, 0) << run.host;
        EXPECT_EQ(run.joiner.exitStatus, 0) << run.joiner.output;
        const std::string& joiner = run.joiner.output;
        EXPECT_TRUE(
            PrintedInOrder(joiner, {"Match: joined; 37 setting calls from the master, 4 records",
                                    kRoundSettings, "Match: round running True, wave 0, results "}))
            << joiner;
        std::smatch clock;
        ASSERT_TRUE(std::regex_search(
            joiner, clock,
            std::regex(
                R"re(Match: round running True, wave 0, results (\d+), (-?[\d.]+) s left, )re"
                R"re(([\d.]+) s in, characters 1 [12]\n)re")))
            << joiner;
        // The round that runs at the sync: the second, or on a starved machine the third.
        const int joinedIn = std::stoi(clock[1]) + 1;
        EXPECT_TRUE(joinedIn == 2 || joinedIn == 3) << clock[0];
        const double left = std::stod(clock[2]);
        const double age = std::stod(clock[3]);
        EXPECT_GT(left, 0) << clock[0];
        // The frame that brings the sync counts its own time once more on the clock.
        EXPECT_NEAR(left + age, kRoundSeconds, 1.0) << clock[0];
        const std::map<std::string, int> hosted = RoundResults(run.host);
        const std::map<std::string, int> seen = RoundResults(joiner);
        ASSERT_TRUE(seen.count(std::to_string(joinedIn) + " draw")) << joiner;
        for (int before = 1; before < joinedIn; ++before)
            EXPECT_FALSE(seen.count(std::to_string(before) + " draw"))
                << "the joiner came after it";
        const double hostLag = ClockLag(run.host);
        const double joinerLag = ClockLag(joiner);
        ASSERT_GE(hostLag, 0) << run.host;
        ASSERT_GE(joinerLag, 0) << joiner;
        for (const auto& [round, seconds] : seen)
        {
            ASSERT_TRUE(hosted.count(round)) << round << "\n" << run.host;
            EXPECT_LE(std::abs(hosted.at(round) - seconds), 1 + hostLag + joinerLag)
                << round << ", the clocks behind by " << hostLag << " and " << joinerLag << " s";
        }
        EXPECT_TRUE(PrintedInOrder(joiner, {"Match: round running True", Draw(joinedIn),
                                            "Game: a round starts.", "Spawn: \"joiner\" team 2",
                                            Draw(joinedIn + 1), "Match: ended after",
                                            kRoundSettings, "characters 1 2\n"}))
            << joiner;
        EXPECT_TRUE(PrintedInOrder(run.host, {Draw(joinedIn + 1), "Match: ended after",
                                              kRoundSettings, "Match: dropped 0 remote calls"}));
    }
}
} // namespace
