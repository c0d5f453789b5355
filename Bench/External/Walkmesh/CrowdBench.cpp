#include "Bench/Support/BenchmarkMain.h"
#include "External/Walkmesh/Crowd.h"
#include "External/Walkmesh/NavMeshMath.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

// One crowd update of 100, 200 and 400 agents beside the same number of agents split into crowds
// of 100 updated one after the other: a crowd whose cost grows linearly with its agents keeps the
// two equal, and the ratio at 400 is the 400-agent update over four 100-agent ones. The mesh holds
// four disjoint copies of the 50 x 50 grid with walls and every 100 agents walk in a copy of their
// own on both sides, so that an agent meets as many neighbours and obstacles in the large crowd
// as in a small one; four times the agents on one grid would time the crowding instead. The agents
// have radius 0.4 and speed 3.5, avoid at level 4 as the navigation manager sets it, separate and
// optimise their paths; each walks to a target across the mesh and gets a new one when it arrives.
// Both sides warm their crowds up alike and count the active agents and their mean achieved speed
// over the timed updates. The path searches get 20 iterations an agent each update.

namespace
{
const int kCrowdOf = 100;
const float kDt = 1.0F / 30.0F;
// Past the first burst of path searches.
const int kWarmUpdates = 150;
// The engine's budget of 100 plans a path across the grid in about ten updates, one at a time;
// the agents' share keeps a crowd of 400 walking and both sides planning alike.
const int kSearchIterationsPerAgent = 20;

struct CrowdDeleter
{
    void operator()(wmCrowd* crowd) const { wmFreeCrowd(crowd); }
};
typedef std::unique_ptr<wmCrowd, CrowdDeleter> CrowdPtr;

// A copy of the grid for every 100 agents of the largest crowd, in a 2 x 2 block.
const int kGridCopies = 4;
const float kGridSize = 50;
// Five tiles of 12.5 m apart: the copies are cut into tiles alike and no path joins two of them.
const float kGridSpacing = 62.5F;

float GridCopyOffset(int copy, int axis)
{
    return kGridSpacing * float(axis == 0 ? copy % 2 : copy / 2);
}

NavMeshTileWriterInput WalledGridCopies()
{
    const NavMeshTileWriterInput grid = WalledGridFixture();
    NavMeshTileWriterInput copies = grid;
    copies.polygons.clear();
    for (int copy = 0; copy < kGridCopies; ++copy)
    {
        for (NavMeshPolygonInput polygon : grid.polygons)
        {
            for (NavMeshPoint& corner : polygon.corners)
            {
                corner[0] += GridCopyOffset(copy, 0);
                corner[2] += GridCopyOffset(copy, 1);
            }
            copies.polygons.push_back(polygon);
        }
    }
    return copies;
}

wmNavMesh* WalledGridMesh()
{
    static wmNavMesh* mesh = []
    {
        NavMeshWriterOutput written;
        std::string error;
        if (!WriteNavMesh(WalledGridCopies(), &written, &error))
        {
            std::fprintf(stderr, "the grid cannot be written: %s\n", error.c_str());
            std::abort();
        }
        wmNavMesh* loaded = wmAllocNavMesh();
        if (wmStatusFailed(loaded->init_tiles(written.set.data(), int(written.set.size()))))
            std::abort();
        return loaded;
    }();
    return mesh;
}

// A crowd of agents on random squares, each sent to a random square and on to the next, every
// agent in the grid copy (counted from firstCopy) of its hundred.
class WalkingCrowd
{
public:
    WalkingCrowd(int agents, unsigned seed, int firstCopy)
        : m_crowd(wmAllocCrowd())
        , m_random(seed)
        , m_firstCopy(firstCopy)
    {
        wmNavMesh* mesh = WalledGridMesh();
        if (!m_crowd->init(agents, 10 * mesh->getTile(0)->header->walkableRadius, mesh,
                           kSearchIterationsPerAgent * agents))
            std::abort();
        wmObstacleAvoidanceParams levelFour = *m_crowd->getObstacleAvoidanceParams(0);
        levelFour.adaptiveDivs = 7;
        levelFour.adaptiveRings = 3;
        levelFour.adaptiveDepth = 3;
        m_crowd->setObstacleAvoidanceParams(4, &levelFour);

        wmCrowdAgentParams params = {};
        params.radius = 0.4F;
        params.height = 2;
        params.maxAcceleration = 8;
        params.maxSpeed = 3.5F;
        params.updateFlags = kUpdateObstacleAvoidance | kUpdateSeparation |
                             kUpdateOptimizeVisibility | kUpdateOptimizeTopology;
        params.obstacleAvoidanceType = 4;
        params.includeFlags = 0xffff;
        while (int(m_targets.size()) < agents)
        {
            float pos[3];
            randomSquare(int(m_targets.size()), pos);
            const int idx = m_crowd->addAgent(pos, &params);
            if (idx < 0)
                continue;
            m_targets.resize(size_t(idx) + 1);
            sendOn(idx);
        }
        for (int i = 0; i < kWarmUpdates; ++i)
            update();
    }

    void update()
    {
        m_crowd->update(kDt, nullptr, nullptr);
        for (int i = 0; i < int(m_targets.size()); ++i)
        {
            const wmCrowdAgent* agent = m_crowd->getAgent(i);
            if (wmVdist2DSqr(agent->npos, m_targets[size_t(i)].pos) < 0.25F ||
                agent->state == kAgentStateNone)
                sendOn(i);
        }
    }

    int activeAgents() const
    {
        int active = 0;
        for (int i = 0; i < m_crowd->getAgentCount(); ++i)
            active += m_crowd->getAgent(i)->active;
        return active;
    }

    double speedSum() const
    {
        double sum = 0;
        for (int i = 0; i < int(m_targets.size()); ++i)
            sum += wmVlen(m_crowd->getAgent(i)->avel);
        return sum;
    }

private:
    struct Target
    {
        float pos[3];
    };

    void randomSquare(int idx, float* pos)
    {
        const int copy = m_firstCopy + idx / kCrowdOf;
        std::uniform_int_distribution<int> square(0, int(kGridSize) - 1);
        const float x = float(square(m_random)) + 0.5F;
        const float z = float(square(m_random)) + 0.5F;
        wmVset(pos, x + GridCopyOffset(copy, 0), 0, z + GridCopyOffset(copy, 1));
    }

    void sendOn(int idx)
    {
        const float extents[3] = {0.5F, 1, 0.5F};
        const wmQueryFilter* filter = m_crowd->getFilterForAgent(m_crowd->getAgent(idx));
        for (;;)
        {
            float pos[3];
            randomSquare(idx, pos);
            wmPolyRef ref = 0;
            float nearest[3];
            m_crowd->getNavMeshQuery()->findNearestPoly(pos, extents, filter, &ref, nearest);
            if (ref != 0 && m_crowd->requestMoveTarget(idx, ref, nearest))
            {
                wmVcopy(m_targets[size_t(idx)].pos, nearest);
                return;
            }
        }
    }

    CrowdPtr m_crowd;
    std::mt19937 m_random;
    int m_firstCopy;
    std::vector<Target> m_targets;
};

typedef std::vector<std::unique_ptr<WalkingCrowd>> Crowds;

// The crowds live across the benchmark library's runs of a case, so that every run goes on
// walking from where the last stopped instead of timing another warm-up.
Crowds& CrowdsOf(int agents, int crowdSize)
{
    static std::map<std::pair<int, int>, Crowds> all;
    Crowds& crowds = all[{agents, crowdSize}];
    // Each crowd of 100 in the copy its hundred of the large crowd walks in, on a seed of its own.
    while (int(crowds.size()) < agents / crowdSize)
    {
        const int index = int(crowds.size());
        const int firstCopy = index * crowdSize / kCrowdOf;
        crowds.push_back(
            std::make_unique<WalkingCrowd>(crowdSize, 130 + unsigned(index), firstCopy));
    }
    return crowds;
}

void RunCrowds(benchmark::State& state, Crowds& crowds)
{
    double speed = 0;
    int64_t samples = 0;
    for (auto _ : state)
    {
        for (std::unique_ptr<WalkingCrowd>& crowd : crowds)
        {
            crowd->update();
            speed += crowd->speedSum();
            samples += crowd->activeAgents();
        }
    }
    int active = 0;
    for (std::unique_ptr<WalkingCrowd>& crowd : crowds)
        active += crowd->activeAgents();
    state.counters["agents"] = double(active);
    state.counters["speed"] = samples > 0 ? speed / double(samples) : 0;
}

void BM_CrowdUpdate_Walkmesh(benchmark::State& state)
{
    const int agents = int(state.range(0));
    RunCrowds(state, CrowdsOf(agents, agents));
}

void BM_CrowdUpdate_Crowds100(benchmark::State& state)
{
    RunCrowds(state, CrowdsOf(int(state.range(0)), kCrowdOf));
}
} // namespace

BENCHMARK(BM_CrowdUpdate_Walkmesh)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdUpdate_Crowds100)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

VEKTU_BENCHMARK_MAIN()
