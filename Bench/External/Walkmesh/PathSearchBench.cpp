/*
 * Times path searches over a polygon mesh, through wmNavMeshQuery's sliced search and through
 * PlainAStar. GetFixture builds the mesh, the query, the point pairs and the flat graph once, and
 * both benchmarks share them. Each benchmark first asks SidesAgreeOnce, which runs both searches
 * over the pairs and lets the timing go ahead only if the results match. PlainAStar therefore has
 * to follow the library's rules closely: a change in cost, portal position or tie-breaking can
 * make both cases skip with an error.
 */
#include "Bench/Support/BenchmarkMain.h"
#include "External/Walkmesh/NavMeshMath.h"
#include "External/Walkmesh/NavMeshQuery.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <unordered_map>
#include <vector>

// The sliced path search beside a plain A* written here over the same polygon graph, for 1,000
// fixed pairs of points on the 50 x 50 grid of unit squares with two walls and a band of a
// costlier area. The plain search takes the graph in flat arrays made before the timed loop and
// does the same work: node positions on the portals by the same rule, the same costs and 0.999
// heuristic, the same open-list order. Both count complete paths and path polygons in one pass;
// before either is timed, the two must agree on every pair's completeness and path length.

namespace
{
// Room for a node on each of the grid's 50 x 50 = 2,500 squares.
const int kNodes = 4096;
// Also caps the count PlainAStar returns, so that paths too long for the buffer still compare
// alike.
const int kPathCapacity = 256;
const float kBandCost = 3;

// Positions are the points snapped to the mesh, not the ones drawn at random, so each lies with
// its polygon.
struct Pair
{
    wmPolyRef start, end;
    float startPos[3], endPos[3];
};

// The plain search's graph: per polygon its neighbours in link order with their portals, its
// corners and its area cost.
struct PlainGraph
{
    // One entry more than there are polygons: the neighbours of polygon i run from entry i up to,
    // but not including, entry i + 1.
    std::vector<int> firstNeighbour;
    std::vector<int> neighbours;
    std::vector<float> portals; // left, right per neighbour entry
    // Ranges as in firstNeighbour, counted in corners and not floats: corner 4 starts at
    // verts[12].
    std::vector<int> firstVertex;
    std::vector<float> verts;
    std::vector<float> areaCost;
};

// Lives until the process ends. indexOf turns a polygon reference into its place in the flat
// arrays; plainStart and plainEnd hold those places for each pair, so no lookup falls into the
// timed loop.
struct Fixture
{
    wmNavMesh* mesh = nullptr;
    wmNavMeshQuery* query = nullptr;
    wmQueryFilter filter;
    std::vector<Pair> pairs;
    std::unordered_map<wmPolyRef, int> indexOf;
    std::vector<int> plainStart, plainEnd;
    PlainGraph graph;
};

// Needs the mesh, query and filter ready, area costs included, as it copies them. Polygons are
// numbered in a first pass because a link can lead to one that comes later; the second pass fills
// the arrays in the same order.
void BuildPlainGraph(Fixture* fixture)
{
    const wmNavMesh& mesh = *fixture->mesh;
    std::vector<wmPolyRef> refs;
    for (int t = 0; t < mesh.getMaxTiles(); ++t)
    {
        const wmMeshTile* tile = mesh.getTile(t);
        // Stops at offMeshBase, so polygons from that index on get no number. A link to one would
        // be entered by the lookup below as polygon 0.
        for (int i = 0; i < tile->header->offMeshBase; ++i)
        {
            fixture->indexOf[mesh.getPolyRefBase(tile) | wmPolyRef(i)] = int(refs.size());
            refs.push_back(mesh.getPolyRefBase(tile) | wmPolyRef(i));
        }
    }
    PlainGraph& graph = fixture->graph;
    for (wmPolyRef ref : refs)
    {
        const wmMeshTile* tile;
        const wmPoly* poly;
        mesh.getTileAndPolyByRef(ref, &tile, &poly);
        graph.firstNeighbour.push_back(int(graph.neighbours.size()));
        // Following the link list keeps the neighbour order of the mesh, which decides between
        // routes of equal cost.
        for (unsigned int l = poly->firstLink; l != kNavMeshNullLink; l = tile->links[l].next)
        {
            float left[3], right[3];
            fixture->query->getPortalPoints(ref, tile->links[l].ref, left, right, nullptr, nullptr);
            graph.neighbours.push_back(fixture->indexOf[tile->links[l].ref]);
            graph.portals.insert(graph.portals.end(), left, left + 3);
            graph.portals.insert(graph.portals.end(), right, right + 3);
        }
        graph.firstVertex.push_back(int(graph.verts.size() / 3));
        for (int k = 0; k < poly->vertCount; ++k)
            graph.verts.insert(graph.verts.end(), &tile->verts[poly->verts[k] * 3],
                               &tile->verts[poly->verts[k] * 3] + 3);
        graph.areaCost.push_back(fixture->filter.getAreaCost(poly->getArea()));
    }
    // Closing entries, so that the last polygon's ranges end like the others.
    graph.firstNeighbour.push_back(int(graph.neighbours.size()));
    graph.firstVertex.push_back(int(graph.verts.size() / 3));
}

// A set mesh pointer marks the fixture as built. It is set before the rest is ready, but a failure
// on the way aborts, so no later call meets a half-built fixture.
Fixture& GetFixture()
{
    static Fixture fixture;
    if (fixture.mesh != nullptr)
        return fixture;
    NavMeshWriterOutput written;
    std::string error;
    if (!WriteNavMesh(WalledGridFixture(), &written, &error))
    {
        std::fprintf(stderr, "the grid cannot be written: %s\n", error.c_str());
        std::abort();
    }
    fixture.mesh = wmAllocNavMesh();
    fixture.query = wmAllocNavMeshQuery();
    if (wmStatusFailed(fixture.mesh->init_tiles(written.set.data(), int(written.set.size()))) ||
        wmStatusFailed(fixture.query->init(fixture.mesh, kNodes)))
        std::abort();
    // Must come before BuildPlainGraph, which copies the area costs. A step of length 1 inside the
    // band then costs 3 in both searches.
    fixture.filter.setAreaCost(1, kBandCost);
    std::mt19937 random(128);
    std::uniform_real_distribution<float> coordinate(0.1F, 49.9F);
    const float extents[3] = {1, 1, 1};
    // Draws until 1,000 pairs have a polygon at both ends; a pair with a miss is dropped whole.
    // The fixed seed keeps the set the same from run to run.
    while (fixture.pairs.size() < 1000)
    {
        Pair pair;
        wmVset(pair.startPos, coordinate(random), 0, coordinate(random));
        wmVset(pair.endPos, coordinate(random), 0, coordinate(random));
        fixture.query->findNearestPoly(pair.startPos, extents, &fixture.filter, &pair.start,
                                       pair.startPos);
        fixture.query->findNearestPoly(pair.endPos, extents, &fixture.filter, &pair.end,
                                       pair.endPos);
        if (pair.start != 0 && pair.end != 0)
            fixture.pairs.push_back(pair);
    }
    BuildPlainGraph(&fixture);
    // Only now does indexOf know the polygons.
    for (const Pair& pair : fixture.pairs)
    {
        fixture.plainStart.push_back(fixture.indexOf[pair.start]);
        fixture.plainEnd.push_back(fixture.indexOf[pair.end]);
    }
    return fixture;
}

// One sliced search run to its end; returns the path's polygon count.
int WalkmeshSearch(Fixture& fixture, const Pair& pair, wmPolyRef* path, bool* complete)
{
    // The three calls must come in this order, on the query's own search state, so one search has
    // to finish before the next begins. The large iteration budget lets a single update run the
    // search through.
    fixture.query->initSlicedFindPath(pair.start, pair.end, pair.startPos, pair.endPos,
                                      &fixture.filter);
    fixture.query->updateSlicedFindPath(65535, nullptr);
    int count = 0;
    // A partial result is a path that stops short of the end polygon; its polygons are still
    // counted.
    const NavStatus status = fixture.query->finalizeSlicedFindPath(path, &count, kPathCapacity);
    *complete = (status & kStatusPartialResult) == 0;
    return count;
}

// The plain A*: the same rules on flat arrays.
class PlainAStar
{
public:
    // Keeps a reference to the graph, which must outlive the searcher. Arrays are sized once here
    // and reused; a node is in the heap at most once, so the reserve is enough and pushes do not
    // reallocate.
    explicit PlainAStar(const PlainGraph& graph)
        : m_graph(graph)
    {
        const size_t n = graph.areaCost.size();
        m_cost.resize(n);
        m_total.resize(n);
        m_pos.resize(n * 3);
        m_parent.resize(n, -1);
        m_state.resize(n, 0);
        m_touchedFlag.resize(n, 0);
        m_heap.reserve(n);
    }

    // Returns the path's polygon count; *complete when it reached the end polygon.
    int Search(int start, int end, const float* startPos, const float* endPos, bool* complete)
    {
        // Resets only the nodes the last search reached. Costs, totals, parents and positions stay
        // stale, which is harmless because state 0 makes the search write them before reading
        // them.
        for (int node : m_touched)
            m_state[size_t(node)] = m_touchedFlag[size_t(node)] = 0;
        m_touched.clear();
        m_heap.clear();
        if (start == end)
        {
            *complete = true;
            return 1;
        }
        Touch(start);
        wmVcopy(&m_pos[size_t(start) * 3], startPos);
        m_cost[size_t(start)] = 0;
        float bestHeuristic = Heuristic(start, endPos);
        m_total[size_t(start)] = bestHeuristic;
        m_parent[size_t(start)] = -1;
        int best = start;
        Push(start);
        while (!m_heap.empty())
        {
            const int current = Pop();
            m_state[size_t(current)] = kNodeClosed;
            // The end counts as reached when it leaves the heap, not when first seen, since a
            // cheaper way in may still turn up while it waits.
            if (current == end)
            {
                best = current;
                break;
            }
            const int parent = m_parent[size_t(current)];
            for (int e = m_graph.firstNeighbour[size_t(current)];
                 e < m_graph.firstNeighbour[size_t(current) + 1]; ++e)
            {
                const int next = m_graph.neighbours[size_t(e)];
                if (next == parent)
                    continue;
                // A node's position is fixed by the portal through which it is first seen, and
                // stays there even if a better parent is found later.
                if (m_state[size_t(next)] == 0)
                {
                    Touch(next);
                    PortalPosition(&m_graph.portals[size_t(e) * 6], &m_pos[size_t(current) * 3],
                                   &m_pos[size_t(next) * 3]);
                }
                const float* nextPos = &m_pos[size_t(next) * 3];
                // The step is charged at the area cost of the polygon being left, which it
                // crosses: 2 units through a polygon of cost 3 add 6.
                float cost =
                    m_cost[size_t(current)] + wmVdist(&m_pos[size_t(current) * 3], nextPos) *
                                                  m_graph.areaCost[size_t(current)];
                float heuristic = 0;
                // For the end, the last leg to the target point is added at the end polygon's own
                // cost, so the total is the whole path's and nothing remains to be estimated.
                if (next == end)
                    cost += wmVdist(nextPos, endPos) * m_graph.areaCost[size_t(next)];
                else
                    heuristic = Heuristic(next, endPos);
                // Remembers the node nearest to the target, from which the partial path is traced
                // if the end is never reached. A tie keeps the earlier node.
                if (heuristic < bestHeuristic)
                {
                    bestHeuristic = heuristic;
                    best = next;
                }
                const float total = cost + heuristic;
                const int nodeState = m_state[size_t(next)];
                // A known node is touched again only for a lower total. That includes closed ones,
                // which then go back into the heap.
                if (nodeState != 0 && total >= m_total[size_t(next)])
                    continue;
                m_parent[size_t(next)] = current;
                m_cost[size_t(next)] = cost;
                m_total[size_t(next)] = total;
                // The new total is stored by now, which the heap needs, as it orders nodes by
                // m_total.
                if (nodeState == kNodeOpen)
                    Modify(next);
                else
                {
                    m_state[size_t(next)] = kNodeOpen;
                    Push(next);
                }
            }
        }
        *complete = best == end;
        // Parents lead back to the start, whose parent is -1. Only the length is needed, so no
        // path is written out.
        int count = 0;
        for (int node = best; node != -1; node = m_parent[size_t(node)])
            ++count;
        return count < kPathCapacity ? count : kPathCapacity;
    }

private:
    // Nodes to return to new before the next search.
    void Touch(int node)
    {
        // The flag keeps a node from entering the list twice.
        if (m_touchedFlag[size_t(node)] != 0)
            return;
        m_touchedFlag[size_t(node)] = 1;
        m_touched.push_back(node);
    }

    void PortalPosition(const float* portal, const float* from, float* pos) const
    {
        float edge[3], offset[3];
        wmVsub(edge, portal + 3, portal);
        const float lengthSqr = wmVlenSqr(edge);
        // A portal shorter than about 0.01 has no usable direction, and its left end is taken. The
        // negated test catches a NaN too.
        if (!(lengthSqr > 1e-4F))
        {
            wmVcopy(pos, portal);
            return;
        }
        wmVsub(offset, from, portal);
        // Projects the previous position onto the portal but stays 5% clear of its ends. On a
        // portal from x = 0 to x = 1, coming from x = 0.3 gives 0.3 and coming from x = 3 gives
        // 0.95.
        wmVmad(pos, portal, edge, wmClamp(wmVdot(offset, edge) / lengthSqr, 0.05F, 0.95F));
    }

    // 0.999 times the distance from the end to the polygon's closest point (a flat grid).
    float Heuristic(int node, const float* endPos) const
    {
        const int first = m_graph.firstVertex[size_t(node)];
        const int count = m_graph.firstVertex[size_t(node) + 1] - first;
        const float* verts = &m_graph.verts[size_t(first) * 3];
        // Room for polygons of up to six corners.
        float edgeDist[6], edgeT[6];
        float closest[3];
        // With the target over the polygon the closest point is the target itself; otherwise it
        // lies on the nearest edge, at the fraction edgeT holds for it.
        if (wmDistancePtPolyEdgesSqr(endPos, verts, count, edgeDist, edgeT))
            wmVcopy(closest, endPos);
        else
        {
            int nearest = 0;
            for (int i = 1; i < count; ++i)
                if (edgeDist[i] < edgeDist[nearest])
                    nearest = i;
            // The remainder joins the last corner back to the first.
            wmVlerp(closest, &verts[nearest * 3], &verts[((nearest + 1) % count) * 3],
                    edgeT[nearest]);
        }
        closest[1] = verts[1];
        return wmVdist(endPos, closest) * 0.999F;
    }

    void Push(int node)
    {
        m_heap.push_back(node);
        BubbleUp(int(m_heap.size()) - 1, node);
    }
    // The heap must not be empty. The last entry fills the gap at the root, unless the root was
    // the only one.
    int Pop()
    {
        const int result = m_heap[0];
        const int last = m_heap.back();
        m_heap.pop_back();
        if (!m_heap.empty())
            TrickleDown(0, last);
        return result;
    }
    // Finds the node by a linear scan and only moves it up, which is enough because its total has
    // just fallen.
    void Modify(int node)
    {
        for (size_t i = 0; i < m_heap.size(); ++i)
        {
            if (m_heap[i] == node)
            {
                BubbleUp(int(i), node);
                return;
            }
        }
    }
    // Shifts dearer parents down and writes the node once at the end. From slot 4 the parents are
    // slots 1 and 0. Equal totals do not swap, so the order of ties depends on this strict
    // comparison.
    void BubbleUp(int i, int node)
    {
        int parent = (i - 1) / 2;
        while (i > 0 && m_total[size_t(m_heap[size_t(parent)])] > m_total[size_t(node)])
        {
            m_heap[size_t(i)] = m_heap[size_t(parent)];
            i = parent;
            parent = (i - 1) / 2;
        }
        m_heap[size_t(i)] = node;
    }
    // Moves the gap down to a leaf along the cheaper children without looking at the node's total,
    // then lets BubbleUp lift the node to its place. Equal children go left.
    void TrickleDown(int i, int node)
    {
        const int size = int(m_heap.size());
        int child = i * 2 + 1;
        while (child < size)
        {
            if (child + 1 < size &&
                m_total[size_t(m_heap[size_t(child)])] > m_total[size_t(m_heap[size_t(child + 1)])])
                ++child;
            m_heap[size_t(i)] = m_heap[size_t(child)];
            i = child;
            child = i * 2 + 1;
        }
        BubbleUp(i, node);
    }

    const PlainGraph& m_graph;
    // Indexed by polygon: cost from the start, cost plus heuristic, and three floats of position.
    std::vector<float> m_cost, m_total, m_pos;
    std::vector<int> m_parent, m_heap, m_touched;
    // State 0 is a node not yet seen in this search; otherwise it is kNodeOpen or kNodeClosed.
    std::vector<unsigned char> m_state, m_touchedFlag;
};

// Both searches over every pair before either is timed: the same completeness and path length.
bool SidesAgree(Fixture& fixture)
{
    PlainAStar plain(fixture.graph);
    wmPolyRef path[kPathCapacity];
    for (size_t i = 0; i < fixture.pairs.size(); ++i)
    {
        bool complete = false;
        const int count = WalkmeshSearch(fixture, fixture.pairs[i], path, &complete);
        bool reached = false;
        const int plainCount =
            plain.Search(fixture.plainStart[i], fixture.plainEnd[i], fixture.pairs[i].startPos,
                         fixture.pairs[i].endPos, &reached);
        // Compares lengths and completeness, not the polygons themselves, and stops at the first
        // difference.
        if (count != plainCount || complete != reached)
            return false;
    }
    return true;
}

// The static runs the comparison once for the process, whichever benchmark asks first, and builds
// the fixture on the way.
bool SidesAgreeOnce()
{
    static const bool agree = SidesAgree(GetFixture());
    return agree;
}

void BM_PathSearch50x50_Walkmesh(benchmark::State& state)
{
    if (!SidesAgreeOnce())
    {
        state.SkipWithError("the two searches find different paths");
        return;
    }
    Fixture& fixture = GetFixture();
    wmPolyRef path[kPathCapacity];
    int64_t complete = 0, polygons = 0;
    for (auto _ : state)
    {
        // Restarted on each pass, so the counters show one pass over the pairs.
        complete = polygons = 0;
        for (const Pair& pair : fixture.pairs)
        {
            bool reached = false;
            polygons += WalkmeshSearch(fixture, pair, path, &reached);
            complete += reached;
        }
        benchmark::DoNotOptimize(path);
    }
    state.counters["complete"] = double(complete);
    state.counters["polygons"] = double(polygons);
}

void BM_PathSearch50x50_PlainAStar(benchmark::State& state)
{
    if (!SidesAgreeOnce())
    {
        state.SkipWithError("the two searches find different paths");
        return;
    }
    Fixture& fixture = GetFixture();
    // Made outside the timed loop, so its allocations are not measured, and kept across passes.
    PlainAStar search(fixture.graph);
    int64_t complete = 0, polygons = 0;
    for (auto _ : state)
    {
        complete = polygons = 0;
        for (size_t i = 0; i < fixture.pairs.size(); ++i)
        {
            bool reached = false;
            polygons += search.Search(fixture.plainStart[i], fixture.plainEnd[i],
                                      fixture.pairs[i].startPos, fixture.pairs[i].endPos, &reached);
            complete += reached;
        }
    }
    state.counters["complete"] = double(complete);
    state.counters["polygons"] = double(polygons);
}
} // namespace

BENCHMARK(BM_PathSearch50x50_Walkmesh);
BENCHMARK(BM_PathSearch50x50_PlainAStar);

VEKTU_BENCHMARK_MAIN()
