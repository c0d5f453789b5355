#include "Bench/Support/BenchmarkMain.h"
#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshMath.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

// The tile query's tree walk beside a plain loop over the same leaves' quantised boxes, with the
// query box quantised the same way, for 1,000 boxes of 2 x 2 m on the 50 x 50 grid of unit
// squares in 4 x 4 tiles. Each box is asked of every tile it overlaps; both sides count the
// polygons found in one pass (the counter "found"), which must agree.

namespace
{
struct TileQuery
{
    const wmMeshTile* tile;
    float low[3];
    float high[3];
};

struct Grid
{
    wmNavMesh* mesh = nullptr;
    std::vector<TileQuery> queries;
};

const Grid& GetGrid()
{
    static Grid grid;
    if (grid.mesh != nullptr)
        return grid;
    NavMeshWriterOutput written;
    std::string error;
    if (!WriteNavMesh(GridFixture(), &written, &error))
    {
        std::fprintf(stderr, "the grid cannot be written: %s\n", error.c_str());
        std::abort();
    }
    grid.mesh = wmAllocNavMesh();
    if (wmStatusFailed(grid.mesh->init_tiles(written.set.data(), int(written.set.size()))))
        std::abort();
    std::mt19937 random(127);
    std::uniform_real_distribution<float> corner(0, 48);
    for (int i = 0; i < 1000; ++i)
    {
        TileQuery query;
        wmVset(query.low, corner(random), -1, corner(random));
        wmVset(query.high, query.low[0] + 2, 1, query.low[2] + 2);
        int x0, y0, x1, y1;
        grid.mesh->calcTileLoc(query.low, &x0, &y0);
        grid.mesh->calcTileLoc(query.high, &x1, &y1);
        for (int y = y0; y <= y1; ++y)
        {
            for (int x = x0; x <= x1; ++x)
            {
                query.tile = grid.mesh->getTileAt(x, y, 0);
                if (query.tile != nullptr)
                    grid.queries.push_back(query);
            }
        }
    }
    return grid;
}

// The query box quantised as the tile query does: clamped to the tile's bounds, relative to its
// minimum, the minimum's lowest bit cleared and the maximum's set.
void QuantiseBox(const wmMeshTile* tile, const float* low, const float* high, unsigned short* qmin,
                 unsigned short* qmax)
{
    const wmTileHeader* header = tile->header;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float from = wmClamp(low[axis], header->bmin[axis], header->bmax[axis]);
        const float to = wmClamp(high[axis], header->bmin[axis], header->bmax[axis]);
        qmin[axis] =
            static_cast<unsigned short>(header->bvQuantFactor * (from - header->bmin[axis])) &
            0xfffe;
        qmax[axis] =
            static_cast<unsigned short>(header->bvQuantFactor * (to - header->bmin[axis]) + 1) | 1;
    }
}

int PlainScan(const wmNavMesh& mesh, const TileQuery& query, wmPolyRef* polys, int maxPolys)
{
    unsigned short qmin[3], qmax[3];
    QuantiseBox(query.tile, query.low, query.high, qmin, qmax);
    const wmPolyRef base = mesh.getPolyRefBase(query.tile);
    int count = 0;
    const wmBVTreeNode* nodes = query.tile->bvTree;
    for (int i = 0; i < query.tile->header->bvNodeCount; ++i)
    {
        if (nodes[i].i < 0 || !wmOverlapQuantBounds(qmin, qmax, nodes[i].bmin, nodes[i].bmax))
            continue;
        if (count < maxPolys)
            polys[count++] = base | wmPolyRef(nodes[i].i);
    }
    return count;
}

int TreeWalk(const wmNavMesh& mesh, const TileQuery& query, wmPolyRef* polys, int maxPolys)
{
    return mesh.queryPolygonsInTile(query.tile, query.low, query.high, polys, maxPolys);
}

template <int (*Query)(const wmNavMesh&, const TileQuery&, wmPolyRef*, int)>
void QueryAllBoxes(benchmark::State& state)
{
    const Grid& grid = GetGrid();
    wmPolyRef polys[128];
    int64_t found = 0;
    for (auto _ : state)
    {
        found = 0;
        for (const TileQuery& query : grid.queries)
            found += Query(*grid.mesh, query, polys, 128);
        benchmark::DoNotOptimize(polys);
    }
    state.counters["found"] = double(found);
}

void BM_QueryPolygons_Tree(benchmark::State& state)
{
    QueryAllBoxes<TreeWalk>(state);
}

void BM_QueryPolygons_PlainScan(benchmark::State& state)
{
    QueryAllBoxes<PlainScan>(state);
}
} // namespace

BENCHMARK(BM_QueryPolygons_Tree);
BENCHMARK(BM_QueryPolygons_PlainScan);

VEKTU_BENCHMARK_MAIN()
