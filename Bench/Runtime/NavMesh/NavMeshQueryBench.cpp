/*
 * Measures what the navigation mesh asset adds to a polygon path search over direct calls to the
 * library. The shared fixture is built on first use: it loads the same written bytes into an asset
 * and into a library mesh with its own query, then draws the point pairs. Each benchmark iteration
 * walks all the pairs and sums the path lengths. The sum is reported as a counter, so a difference
 * between the two sides shows that they did not find the same paths.
 */
#include "Bench/Support/BenchmarkMain.h"
#include "External/Walkmesh/NavMeshQuery.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// The navigation mesh asset's polygon path beside the same work made on the library directly:
// 1,000 fixed pairs of points on the writer's 50 x 50 grid, each the nearest polygons of goal and
// start within the first tile's extents and one search of up to 65,535 iterations into 256
// polygons. The library side prepares its filter with the global layer costs once; the asset
// copies it per path. Both count the path polygons of one pass.

namespace
{
const int kNodes = 2048;
const int kIterations = 65535;

struct Fixture
{
    // Doubles as the mark that the fixture is built: GetFixture returns early once it is set.
    NavMesh* asset = nullptr;
    wmNavMesh* mesh = nullptr;
    // Initialised on the mesh above, so that mesh has to stay alive as long as the query is used.
    wmNavMeshQuery* query = nullptr;
    float extents[3] = {};
    wmQueryFilter filter = wmQueryFilter::createFilterForIncludeFlags(0xffffffff);
    std::vector<Vector3f> starts, goals;
};

// Both benchmarks call this before their timed loop. The static object keeps the setup, including
// the object model initialisation, to a single run per process.
Fixture& GetFixture()
{
    static Fixture fixture;
    if (fixture.asset != nullptr)
        return fixture;
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();
    NavMeshWriterOutput written;
    std::string error;
    if (!WriteNavMesh(GridFixture(), &written, &error))
    {
        std::fprintf(stderr, "the grid cannot be written: %s\n", error.c_str());
        std::abort();
    }
    fixture.asset = static_cast<NavMesh*>(
        Object::Produce(ClassID(NavMesh), 0, kMemBaseObject, kCreateOnMainThread));
    fixture.asset->SetMeshData(written.set.data(), written.set.size());
    fixture.asset->AwakeFromLoad(kDidLoadFromDisk);

    fixture.mesh = wmAllocNavMesh();
    fixture.query = wmAllocNavMeshQuery();
    // The order of the conditions matters: the query is initialised only after the mesh has taken
    // its tiles. A failure ends the process, since neither side would have anything to measure.
    if (fixture.asset->GetInternalNavMeshQuery() == nullptr ||
        wmStatusFailed(fixture.mesh->init_tiles(written.set.data(), int(written.set.size()))) ||
        wmStatusFailed(fixture.query->init(fixture.mesh, kNodes)))
        std::abort();
    const wmTileHeader& header = *fixture.mesh->getTile(0)->header;
    // The search box takes the walkable radius on the horizontal axes x and z, and the walkable
    // height on the vertical axis y.
    fixture.extents[0] = fixture.extents[2] = header.walkableRadius;
    fixture.extents[1] = header.walkableHeight;
    for (int layer = 0; layer < kNavMeshAreaCount; ++layer)
        fixture.filter.setAreaCost(layer, GetGlobalLayerCost(layer));

    std::mt19937 random(131);
    // Keeps the points 0.1 away from the borders of the 50 x 50 grid.
    std::uniform_real_distribution<float> coordinate(0.1F, 49.9F);
    for (int i = 0; i < 1000; ++i)
    {
        // Starts and goals are parallel arrays: index i in both makes up one pair.
        fixture.starts.emplace_back(coordinate(random), 0.0F, coordinate(random));
        fixture.goals.emplace_back(coordinate(random), 0.0F, coordinate(random));
    }
    return fixture;
}

void BM_CalculatePolygonPath_NavMesh(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    NavMeshPath path;
    int64_t polygons = 0;
    for (auto _ : state)
    {
        // Reset on each pass, so the counter holds the sum of the last pass and does not grow with
        // the number of iterations.
        polygons = 0;
        for (size_t i = 0; i < fixture.starts.size(); ++i)
            polygons += fixture.asset->CalculatePolygonPath(fixture.starts[i], fixture.goals[i],
                                                            fixture.filter, &path);
        benchmark::DoNotOptimize(path);
    }
    state.counters["polygons"] = double(polygons);
}

void BM_CalculatePolygonPath_Walkmesh(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    wmPolyRef path[NavMeshPath::kMaxPathPolygons];
    int64_t polygons = 0;
    for (auto _ : state)
    {
        polygons = 0;
        for (size_t i = 0; i < fixture.starts.size(); ++i)
        {
            wmPolyRef startRef = 0, goalRef = 0;
            float startPoint[3], goalPoint[3];
            fixture.query->findNearestPoly(fixture.goals[i].GetPtr(), fixture.extents,
                                           &fixture.filter, &goalRef, goalPoint);
            fixture.query->findNearestPoly(fixture.starts[i].GetPtr(), fixture.extents,
                                           &fixture.filter, &startRef, startPoint);
            // A reference of zero means that no polygon was found near the point. Such a pair adds
            // nothing to the sum.
            if (goalRef == 0 || startRef == 0)
                continue;
            // The search runs between the nearest points found on the polygons, not between the
            // raw random points.
            fixture.query->initSlicedFindPath(startRef, goalRef, startPoint, goalPoint,
                                              &fixture.filter);
            // The whole iteration budget goes into one call, so the sliced search is not spread
            // over several updates.
            fixture.query->updateSlicedFindPath(kIterations, nullptr);
            int count = 0;
            // The limit equals the size of the path array, and count starts at zero so that a call
            // that writes no count adds nothing.
            fixture.query->finalizeSlicedFindPath(path, &count, NavMeshPath::kMaxPathPolygons);
            polygons += count;
        }
        benchmark::DoNotOptimize(path);
    }
    state.counters["polygons"] = double(polygons);
}

BENCHMARK(BM_CalculatePolygonPath_NavMesh);
BENCHMARK(BM_CalculatePolygonPath_Walkmesh);
} // namespace

VEKTU_BENCHMARK_MAIN()
