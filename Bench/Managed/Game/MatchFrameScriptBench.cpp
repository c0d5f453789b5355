// The player loop of a match on the game's data as the match runner starts it: the engine
// networking's server alone on a loopback port, the map "Yard", team deathmatch, 15 s of play
// of which the last 10 are measured. Each iteration is one run of the real player, timed by the
// process's CPU time per frame that its closing line reports:
// - BM_MatchFrame_TenBots: ten armed bots fighting, five a team.
// - BM_MatchFrame_NoCharacters: the same scene, managers and scripts without a character.
// The goal: at most 8.25 ms of CPU per frame with the bots, a quarter of a 33 ms frame.

#include "Bench/Support/BenchmarkMain.h"
#include "Tests/Support/Core/PlayerRun.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <regex>
#include <string>

namespace
{
const char kPlaySeconds[] = "15";
const double kGoalMs = 8.25;

// The CPU milliseconds per measured frame of one run, or a negative number when the run did not
// report them.
double RunMatch(int bots, int64_t* frames)
{
    const int port = FreeUdpPortForTests();
    if (port == 0)
        return -1;
    const std::string game = std::filesystem::absolute(GetBuildFolderForTests() + "/game");
    const std::vector<PlayerRun> runs = RunPlayersForTests(
        game, {{"VEKTU_MATCH_BACKEND=engine", "VEKTU_MATCH_ROLE=host",
                "VEKTU_MATCH_PORT=" + std::to_string(port), "VEKTU_MATCH_MODE=deathmatch",
                std::string("VEKTU_MATCH_SECONDS=") + kPlaySeconds,
                "VEKTU_MATCH_BOTS=" + std::to_string(bots), "VEKTU_MATCH_SEED=1"}});
    if (runs.size() != 1 || runs[0].exitStatus != 0)
        return -1;
    const std::regex line(R"re(Match: frames (\d+), CPU (\d+\.\d+) ms per frame)re");
    std::smatch found;
    if (!std::regex_search(runs[0].output, found, line))
        return -1;
    *frames = std::stoll(found[1]);
    return std::stod(found[2]);
}

void RunMatches(benchmark::State& state, int bots)
{
    int64_t frames = 0;
    for (auto _ : state)
    {
        const double ms = RunMatch(bots, &frames);
        if (ms < 0)
        {
            state.SkipWithError("the match did not report its frames");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
    state.counters["frames"] = double(frames);
    state.counters["goal_ms"] = kGoalMs;
}

void BM_MatchFrame_TenBots(benchmark::State& state)
{
    RunMatches(state, 10);
}

void BM_MatchFrame_NoCharacters(benchmark::State& state)
{
    RunMatches(state, 0);
}

BENCHMARK(BM_MatchFrame_TenBots)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchFrame_NoCharacters)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
