// Team deathmatches of ten bots on the game's map in processes of their own, over each back
// end: a host alone, and a host joined 10 s later by a second player. The bots fight and
// respawn; each device's kill, death and score lines agree with one another.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Tools/DataBuilder/GameMatch/MatchBackEnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char kSeconds[] = "30";

// What a run's lines say of its match: the kills and deaths it saw while the match played and
// the score board it listed at the end.
struct Tally
{
    int kills = 0;
    int killsAcrossTeams = 0;
    int deaths = 0;
    int teamScores = 0;
    int scoredKills = 0;
    int scoredDeaths = 0;
    std::map<std::string, int> killsBy;
    std::vector<std::string> scored;
};

Tally Count(const std::string& output)
{
    Tally tally;
    const std::string played = output.substr(0, output.find("Match: ended after"));
    const std::regex kill(R"re(Kill: "([^"]+)" team (\d) -> "[^"]+" team (\d)\n)re");
    for (std::sregex_iterator it(played.begin(), played.end(), kill), end; it != end; ++it)
    {
        ++tally.kills;
        tally.killsAcrossTeams += (*it)[2] != (*it)[3] ? 1 : 0;
        ++tally.killsBy[(*it)[1]];
    }
    const std::regex death(R"re(Death: "[^"]+" team \d\n)re");
    tally.deaths = int(std::distance(std::sregex_iterator(played.begin(), played.end(), death),
                                     std::sregex_iterator()));
    std::smatch board;
    const std::regex teams(R"re(Score board: team 1 (\d+) team 2 (\d+))re");
    if (std::regex_search(output, board, teams))
        tally.teamScores = std::stoi(board[1]) + std::stoi(board[2]);
    const std::regex score(R"re(Score: "([^"]+)" team \d kills (\d+) deaths (\d+) points)re");
    for (std::sregex_iterator it(output.begin(), output.end(), score), end; it != end; ++it)
    {
        tally.scored.push_back((*it)[1]);
        tally.scoredKills += std::stoi((*it)[2]);
        tally.scoredDeaths += std::stoi((*it)[3]);
    }
    return tally;
}

std::vector<std::string> HostOfTenBots(const BackEnd& backEnd, const std::string& role)
{
    std::vector<std::string> host = backEnd.Player(role, "Hosta", kSeconds, "0");
    host.push_back("VEKTU_MATCH_BOTS=10");
    host.push_back("VEKTU_MATCH_MODE=deathmatch");
    return host;
}

// The host's kills add up on its score board: the kills of its rows are the kills across teams,
// their deaths every kill and death, and the two teams' scores every kill.
void ExpectTheLinesAgree(const std::string& output, size_t records)
{
    const Tally tally = Count(output);
    EXPECT_GT(tally.kills, 0) << "the bots fight";
    EXPECT_EQ(tally.scoredKills, tally.killsAcrossTeams);
    EXPECT_EQ(tally.scoredDeaths, tally.kills + tally.deaths);
    EXPECT_EQ(tally.teamScores, tally.kills);
    EXPECT_EQ(tally.scored.size(), records);
    EXPECT_TRUE(PrintedInOrder(output, {"Match: ended after", "Match: frames "}));
    const std::regex frames(
        R"re(Match: frames (\d+), CPU \d+\.\d\d ms per frame \(p95 \d+\.\d\d ms\))re");
    std::smatch line;
    ASSERT_TRUE(std::regex_search(output, line, frames))
        << output.substr(output.find("Match: ended"));
    EXPECT_GT(std::stoi(line[1]), 100);
}

TEST(MatchProcessTests, TenBotsFightAloneOnBothBackEndsAndTheirLinesAgree)
{
    const BackEnd engine("engine");
    ASSERT_TRUE(engine.Ready());
    const BackEnd parley("parley");
    const std::vector<PlayerRun> runs = RunPlayersForTests(
        GameFolder(), {HostOfTenBots(engine, "host"), HostOfTenBots(parley, "offline")});
    ASSERT_EQ(runs.size(), 2u);
    for (const PlayerRun& run : runs)
    {
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        const std::regex spawn(R"re(Spawn: "hosta bot \d+" team (\d))re");
        int spawns[3] = {};
        for (std::sregex_iterator it(run.output.begin(), run.output.end(), spawn), end; it != end;
             ++it)
            ++spawns[std::stoi((*it)[1])];
        EXPECT_GT(spawns[1], 5) << "five a team, and those that respawned";
        EXPECT_GT(spawns[2], 5);
        EXPECT_EQ(run.output.find("the object has no audio source"), std::string::npos)
            << "a soldier's shots are silent";
        ExpectTheLinesAgree(run.output, 11);
    }
}

// Zombies and soldiers on each back end, in two matches, each outnumbering the other side four
// to one: the zombies bite a soldier to death in one, the soldiers shoot a zombie down in the
// other. Even sides make either count a matter of luck on a slow machine.
TEST(MatchProcessTests, ZombiesAndSoldiersKillEachOtherOnBothBackEnds)
{
    const struct
    {
        const char* backEnd;
        const char* role;
        const char* bots;
        const char* killers;
    } kMatches[] = {{"engine", "host", "4:1", "zombies"},
                    {"engine", "host", "1:4", "soldiers"},
                    {"parley", "offline", "4:1", "zombies"},
                    {"parley", "offline", "1:4", "soldiers"}};
    std::vector<std::unique_ptr<BackEnd>> backEnds;
    std::vector<std::vector<std::string>> players;
    for (const auto& match : kMatches)
    {
        backEnds.push_back(std::make_unique<BackEnd>(match.backEnd));
        ASSERT_TRUE(backEnds.back()->Ready()) << match.backEnd;
        players.push_back(backEnds.back()->Player(match.role, "Hosta", "45", "0"));
        players.back().push_back(std::string("VEKTU_MATCH_BOTS=") + match.bots);
        players.back().push_back("VEKTU_MATCH_MODE=zombie");
    }
    const std::vector<PlayerRun> runs = RunPlayersForTests(GameFolder(), players);
    ASSERT_EQ(runs.size(), std::size(kMatches));
    const std::regex kill(R"re(Kill: "[^"]+" team (\d) -> "[^"]+" team (\d)\n)re");
    for (size_t i = 0; i < runs.size(); ++i)
    {
        const PlayerRun& run = runs[i];
        SCOPED_TRACE(std::string(kMatches[i].backEnd) + " " + kMatches[i].bots);
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        // Team 1's bots are the zombies.
        const std::string killerTeam = std::string(kMatches[i].killers) == "zombies" ? "1" : "2";
        int kills = 0;
        for (std::sregex_iterator it(run.output.begin(), run.output.end(), kill), end; it != end;
             ++it)
            kills += (*it)[1] == killerTeam && (*it)[2] != killerTeam ? 1 : 0;
        EXPECT_GT(kills, 0) << kMatches[i].killers << " killed nobody\n" << run.output;
        EXPECT_EQ(run.output.find("makes no character"), std::string::npos) << run.output;
    }
}

struct HostAndJoiner
{
    std::string host;
    int hostStatus = -1;
    PlayerRun joiner;
};

// The host awaits and outlasts a joiner: its seconds count once the joiner's record came, and it
// ends only after the joiner has left. The joiner comes once the host's map stands; its own
// seconds count once it holds the host's records, so that a sync slow on a starved machine
// leaves it its whole time to watch. The host's output is read all the while. Players start one
// at a time: each start sets the variables of its process.
std::unique_ptr<ToolProcess> StartOutlastingHost(std::vector<std::string> host, int records)
{
    host.push_back("VEKTU_MATCH_AWAIT_RECORDS=" + std::to_string(records));
    host.push_back("VEKTU_MATCH_OUTLAST=1");
    return StartPlayerForTests(GameFolder(), host);
}

void PlayWithJoiner(const BackEnd& backEnd, ToolProcess& host, int records, HostAndJoiner& run,
                    const char* joinerSeconds = "15")
{
    if (!AwaitPlayerLine(host, "Match: spawns", run.host))
        return;
    std::vector<std::string> joiner = backEnd.Player("join", "Joiner", joinerSeconds, "0");
    joiner.push_back("VEKTU_MATCH_AWAIT_RECORDS=" + std::to_string(records));
    std::thread joining([&run, joiner]
                        { run.joiner = RunPlayersForTests(GameFolder(), {joiner}).front(); });
    run.hostStatus = ReadPlayerToEnd(host, run.host, 150000);
    joining.join();
}

// The joiner learns every record, sees the host's bots kill and lists each of them.
TEST(MatchProcessTests, AJoinerSeesTheHostsBotsFightOnBothBackEnds)
{
    const BackEnd engine("engine");
    const BackEnd parley("parley");
    ASSERT_TRUE(engine.Ready());
    ASSERT_TRUE(parley.Ready());
    HostAndJoiner runs[2];
    std::unique_ptr<ToolProcess> hosts[2];
    const BackEnd* backEnds[2] = {&engine, &parley};
    for (int i = 0; i < 2; ++i)
        hosts[i] = StartOutlastingHost(HostOfTenBots(*backEnds[i], "host"), 12);
    std::thread onEngine([&] { PlayWithJoiner(engine, *hosts[0], 12, runs[0]); });
    PlayWithJoiner(parley, *hosts[1], 12, runs[1]);
    onEngine.join();
    for (const HostAndJoiner& run : runs)
    {
        EXPECT_EQ(run.hostStatus, 0) << run.host;
        EXPECT_EQ(run.joiner.exitStatus, 0) << run.joiner.output;
        const std::string& joiner = run.joiner.output;
        EXPECT_NE(joiner.find("Match: joined; "), std::string::npos) << joiner;
        EXPECT_NE(joiner.find(" setting calls from the master, 12 records, "), std::string::npos)
            << joiner;
        const Tally seen = Count(joiner);
        int botKills = 0;
        for (const auto& [killer, count] : seen.killsBy)
            botKills += killer.find("hosta bot ") == 0 ? count : 0;
        EXPECT_GT(botKills, 0) << joiner;
        const Tally hosted = Count(run.host);
        int bots = 0;
        for (const std::string& name : hosted.scored)
        {
            if (name.find("hosta bot ") != 0)
                continue;
            ++bots;
            EXPECT_NE(joiner.find("Score: \"" + name + "\" team "), std::string::npos) << name;
        }
        EXPECT_EQ(bots, 10) << run.host;
        // The joiner has left when the host lists its records.
        ExpectTheLinesAgree(run.host, 11);
    }
}

// A joiner of a zombie match learns every record, the zombies' too, and sees the host's zombies
// fight: the host plays on well after the joiner has left.
TEST(MatchProcessTests, AJoinerOfAZombieMatchSeesTheHostsZombiesFightOnBothBackEnds)
{
    const BackEnd engine("engine");
    const BackEnd parley("parley");
    ASSERT_TRUE(engine.Ready());
    ASSERT_TRUE(parley.Ready());
    std::unique_ptr<ToolProcess> hosts[2];
    const BackEnd* backEnds[2] = {&engine, &parley};
    for (int i = 0; i < 2; ++i)
    {
        std::vector<std::string> host = backEnds[i]->Player("host", "Hosta", "45", "0");
        host.push_back("VEKTU_MATCH_BOTS=2:2");
        host.push_back("VEKTU_MATCH_MODE=zombie");
        hosts[i] = StartOutlastingHost(host, 6);
    }
    HostAndJoiner runs[2];
    // Zombies must walk up to the bots before they fight, which took more than 15 s once on a
    // loaded machine.
    std::thread onEngine([&] { PlayWithJoiner(engine, *hosts[0], 6, runs[0], "25"); });
    PlayWithJoiner(parley, *hosts[1], 6, runs[1], "25");
    onEngine.join();
    const std::regex zombieFight(
        R"re(Kill: "[^"]+" team (1 -> "[^"]+" team 2|2 -> "[^"]+" team 1)\n)re");
    for (const HostAndJoiner& run : runs)
    {
        EXPECT_EQ(run.hostStatus, 0) << run.host;
        EXPECT_EQ(run.joiner.exitStatus, 0) << run.joiner.output;
        const std::string& joiner = run.joiner.output;
        EXPECT_NE(joiner.find(" setting calls from the master, 6 records, "), std::string::npos)
            << joiner;
        EXPECT_TRUE(std::regex_search(joiner, zombieFight)) << joiner;
        EXPECT_EQ(joiner.find("makes no character"), std::string::npos) << joiner;
        const size_t ended = joiner.find("Match: ended after");
        ASSERT_NE(ended, std::string::npos) << joiner;
        int bots = 0;
        for (size_t at = joiner.find("Match: record \"hosta bot ", ended); at != std::string::npos;
             at = joiner.find("Match: record \"hosta bot ", at + 1))
            ++bots;
        EXPECT_EQ(bots, 4) << joiner;
    }
}
} // namespace

// The driven soldier presses the view key: the standard rules keep its own view in first person,
// survival's custom rules let it go to third person.
TEST(MatchProcessTests, TheOwnViewSwitchesOnlyWhereTheMatchAllowsIt)
{
    const char* const kModes[][2] = {{"bomb", "first person"}, {"survival", "third person"}};
    std::vector<std::vector<std::string>> players;
    for (const auto& mode : kModes)
        players.push_back({"VEKTU_MATCH_BACKEND=parley", "VEKTU_MATCH_ROLE=offline",
                           "VEKTU_MATCH_TEAM=2", "VEKTU_MATCH_SECONDS=12", "VEKTU_MATCH_DRIVE=1",
                           std::string("VEKTU_MATCH_MODE=") + mode[0]});
    const std::vector<PlayerRun> runs = RunPlayersForTests(GameFolder(), players);
    ASSERT_EQ(runs.size(), 2u);
    for (size_t i = 0; i < runs.size(); ++i)
    {
        SCOPED_TRACE(kModes[i][0]);
        EXPECT_EQ(runs[i].exitStatus, 0) << runs[i].output;
        const std::regex drive(
            R"re(Drive: "[^"]*" speed .* camera follows "[^"]*" in ([a-z ]+))re");
        std::smatch line;
        ASSERT_TRUE(std::regex_search(runs[i].output, line, drive)) << runs[i].output;
        EXPECT_EQ(line[1].str(), kModes[i][1]);
    }
}
