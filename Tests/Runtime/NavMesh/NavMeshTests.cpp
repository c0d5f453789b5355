/*
 * Builds small navigation meshes from fixture data and checks what path, corner, ray, edge and
 * sample queries report at coordinates worked out by hand. Most tests follow one path: a writer
 * input becomes set bytes, the inherited fixture loads and wakes a mesh from them, and queries
 * fill a path or hit record that the test inspects. Those records often start out holding marker
 * values, so a query that declines to answer can be told apart from one that writes a miss. The
 * remaining tests cover refused data and the stored form of the asset.
 */
#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshQueryFilter.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Runtime/NavMesh/NavigationTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Distance expected in the hit record of a sample that finds nothing.
const float kInf = std::numeric_limits<float>::infinity();

// All 32 include bits are set, so the outcome of a query depends on geometry and cost instead of
// on polygon flags.
wmQueryFilter AllPolygons()
{
    return wmQueryFilter::createFilterForIncludeFlags(0xffffffff);
}

// A path record whose every field holds a marker value, to see what a query leaves alone.
NavMeshPath MarkedPath()
{
    NavMeshPath path;
    path.meshChangeStamp = 77;
    path.pathStatus = 5;
    path.pathPolygonCount = 9;
    path.pathStart = Vector3f(-7, -7, -7);
    path.pathEnd = Vector3f(-8, -8, -8);
    return path;
}

// Compares the five fields that MarkedPath assigns; the polygon array is not looked at.
void ExpectMarked(const NavMeshPath& path)
{
    EXPECT_EQ(path.meshChangeStamp, 77);
    EXPECT_EQ(path.pathStatus, 5);
    EXPECT_EQ(path.pathPolygonCount, 9);
    EXPECT_EQ(path.pathStart, Vector3f(-7, -7, -7));
    EXPECT_EQ(path.pathEnd, Vector3f(-8, -8, -8));
}

// The hit value 7 is neither the 0 nor the 1 that the tests expect from a query, so even that one
// field shows whether a record was written.
NavMeshHit MarkedHit()
{
    return NavMeshHit{Vector3f(-1, -2, -3), Vector3f(4, 5, 6), 42, 99, 7};
}

// Returns a bool instead of asserting, which lets the caller attach the name of its case to the
// failure.
bool IsMarked(const NavMeshHit& hit)
{
    return hit.position == Vector3f(-1, -2, -3) && hit.normal == Vector3f(4, 5, 6) &&
           hit.distance == 42 && hit.mask == 99 && hit.hit == 7;
}

// One 10 x 10 tile of two halves and a detached square, walkable radius 0.4.
NavMeshTileWriterInput HalvesAndIsland()
{
    NavMeshTileWriterInput input;
    input.tileWidth = 20;
    input.tileHeight = 20;
    input.walkableRadius = 0.4F;
    input.walkableHeight = 2;
    // The halves share the edge x = 5 from z = 0 to z = 10, so a route or ray can cross between
    // them. The island starts at 14 on both axes, which leaves a gap of 4 that no polygon bridges.
    input.polygons = {NavMeshSquare(0, 0, 5, 10), NavMeshSquare(5, 0, 10, 10),
                      NavMeshSquare(14, 14, 18, 18)};
    return input;
}
} // namespace

// Gives these tests a suite name of their own; setup, teardown and the mesh helpers are inherited.
class NavMeshTest : public NavigationTest
{
};

TEST_F(NavMeshTest, EmptyDataWakesSilentlyAndAnswersNothing)
{
    // The capture has to exist before the mesh is made, because NewNavMesh already wakes it.
    LogCapture log;
    NavMesh* mesh = NewNavMesh(std::vector<uint8_t>());
    EXPECT_TRUE(log.Messages().empty()) << log.Console();
    EXPECT_EQ(mesh->GetInternalNavMesh(), nullptr);
    EXPECT_EQ(mesh->GetInternalNavMeshQuery(), nullptr);

    NavMeshPath path = MarkedPath();
    EXPECT_EQ(
        mesh->CalculatePolygonPath(Vector3f(1, 0, 1), Vector3f(2, 0, 2), AllPolygons(), &path), 0);
    ExpectMarked(path);
    // The marked path claims nine polygons and the corner buffer is null with a stated room of 4,
    // so the call has to give up before it writes a corner.
    EXPECT_EQ(mesh->CalculatePathCorners(path, nullptr, 4), 0);
    NavMeshHit hit = MarkedHit();
    EXPECT_FALSE(mesh->Raycast(Vector3f(1, 0, 1), Vector3f(2, 0, 2), &hit, AllPolygons()));
    EXPECT_FALSE(mesh->DistanceToEdge(Vector3f(1, 0, 1), &hit, AllPolygons()));
    EXPECT_FALSE(mesh->SamplePosition(Vector3f(1, 0, 1), &hit, AllPolygons(), 1));
    // One record went through all three hit queries, so a write by any of them would show here.
    EXPECT_TRUE(IsMarked(hit));
}

TEST_F(NavMeshTest, RefusedDataLogsItsReasonThenTheFailureOncePerWakeUp)
{
    NavMeshWriterOutput written;
    std::string error;
    // The set is written once and copied for each case, which keeps the damage of one case out of
    // the next.
    ASSERT_TRUE(WriteNavMesh(FlatTileFixture(), &written, &error)) << error;
    struct Case
    {
        const char* name;
        size_t offset; // of the byte spoilt
        const char* reason;
    };
    const Case cases[] = {
        {"set magic", 0, "magic"},
        {"set version", 4, "version"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = written.set;
        // XOR with a nonzero value changes the byte whatever it held, so the case does not depend
        // on the fixture's contents.
        bytes[c.offset] ^= 0x5a;
        // A new capture per case starts the message count at zero.
        LogCapture log;
        NavMesh* mesh = NewNavMesh(bytes);
        EXPECT_EQ(mesh->GetInternalNavMesh(), nullptr) << c.name;
        // Fatal on a wrong count, because the next checks index both messages: the reason comes
        // first, the general failure second.
        ASSERT_EQ(log.Messages().size(), 2U) << c.name << log.Console();
        EXPECT_NE(log.Messages()[0].text.find(c.reason), std::string::npos)
            << c.name << ": " << log.Messages()[0].text;
        EXPECT_EQ(log.Messages()[1].text, "Creating NavMesh failed") << c.name;
        EXPECT_NE(log.Console().find("NavMesh"), std::string::npos);
        // Waking the same bad bytes again reports again: two messages from the first wake and two
        // from this one make 4.
        mesh->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_EQ(log.Messages().size(), 4U) << c.name;

        NavMeshHit hit = MarkedHit();
        // A mesh that failed to load behaves like an empty one: the sample returns false and
        // leaves the record alone, instead of writing a miss.
        EXPECT_FALSE(mesh->SamplePosition(Vector3f(1, 0, 1), &hit, AllPolygons(), 1));
        EXPECT_TRUE(IsMarked(hit)) << c.name;
    }

    // A truncated set never reaches past its bytes.
    std::vector<uint8_t> truncated(written.set.begin(), written.set.begin() + 50);
    LogCapture log;
    EXPECT_EQ(NewNavMesh(truncated)->GetInternalNavMesh(), nullptr);
    EXPECT_TRUE(log.Contains("Creating NavMesh failed"));
}

TEST_F(NavMeshTest, QueryExtentsComeFromTheFirstTile)
{
    NavMesh* mesh = NewNavMesh(HalvesAndIsland());
    ASSERT_NE(mesh->GetInternalNavMeshQuery(), nullptr);
    // Radius 0.4 gives the half widths in x and z, and height 2 gives the vertical reach.
    EXPECT_EQ(mesh->GetQueryExtents(), Vector3f(0.4F, 2, 0.4F));

    // A set of no tiles has no header to read.
    NavMeshWriterOutput written;
    std::string error;
    ASSERT_TRUE(WriteNavMesh(FlatTileFixture(), &written, &error)) << error;
    // Valid set parameters with an empty tile list still produce a query, unlike the zero bytes of
    // the first test, and the extents fall back to 1 in each direction.
    NavMesh* empty = NewNavMesh(AssembleNavMeshSet(written.params, {}));
    ASSERT_NE(empty->GetInternalNavMeshQuery(), nullptr);
    EXPECT_EQ(empty->GetQueryExtents(), Vector3f(1, 1, 1));
}

TEST_F(NavMeshTest, PolygonPathsCompletePartialAndMissing)
{
    NavMesh* mesh = NewNavMesh(HalvesAndIsland());
    const wmQueryFilter filter = AllPolygons();

    NavMeshPath path = MarkedPath();
    // The goal at z = 50 is far outside the 0.4 search extent of any polygon. The second call
    // swaps the ends, since a missing start must leave the record alone just as a missing goal
    // does.
    EXPECT_EQ(mesh->CalculatePolygonPath(Vector3f(1, 0, 1), Vector3f(1, 0, 50), filter, &path), 0);
    ExpectMarked(path);
    EXPECT_EQ(mesh->CalculatePolygonPath(Vector3f(1, 0, 50), Vector3f(1, 0, 1), filter, &path), 0);
    ExpectMarked(path);

    path = MarkedPath();
    // The start floats 0.3 above the surface, inside the vertical extent of 2, so it is found and
    // stored projected to y = 0.
    EXPECT_EQ(mesh->CalculatePolygonPath(Vector3f(1, 0.3F, 1), Vector3f(2, 0, 2), filter, &path),
              1);
    EXPECT_EQ(path.pathStatus, kPathComplete);
    EXPECT_EQ(path.pathPolygonCount, 1);
    EXPECT_EQ(path.pathStart, Vector3f(1, 0, 1));
    EXPECT_EQ(path.pathEnd, Vector3f(2, 0, 2));
    // The stamp records which state of the mesh the path was computed on; it has to replace the
    // marker 77.
    EXPECT_EQ(path.meshChangeStamp, int(mesh->GetInternalNavMesh()->getChangeStamp()));

    // From x = 1 to x = 9 the route crosses the shared edge at x = 5, hence two polygons.
    EXPECT_EQ(mesh->CalculatePolygonPath(Vector3f(1, 0, 1), Vector3f(9, 0, 9), filter, &path), 2);
    EXPECT_EQ(path.pathStatus, kPathComplete);

    // The island is not reachable: the search ends on the nearest polygon it reached.
    EXPECT_EQ(mesh->CalculatePolygonPath(Vector3f(1, 0, 1), Vector3f(16, 0, 16), filter, &path), 2);
    EXPECT_EQ(path.pathStatus, kPathPartial);
    // Even for a partial path the stored end is the requested goal on the island, not the place
    // where the search stopped, so callers must look at the status.
    EXPECT_EQ(path.pathEnd, Vector3f(16, 0, 16));
}

TEST_F(NavMeshTest, PathsGoByTheGlobalLayerCostsNotTheCallers)
{
    NavMesh* mesh = NewNavMesh(WalledGridFixture());
    const Vector3f start(22, 0, 20.5F), goal(22, 0, 30.5F);
    // Gives all areas the same caller cost and returns the polygons of the route. A failed query
    // has count 0 and yields an empty vector.
    auto pathWith = [&](float callerCost)
    {
        wmQueryFilter filter = AllPolygons();
        for (int area = 0; area < kNavMeshAreaCount; ++area)
            filter.setAreaCost(area, callerCost);
        NavMeshPath path;
        const int count = mesh->CalculatePolygonPath(start, goal, filter, &path);
        return std::vector<wmPolyRef>(path.pathPolygons, path.pathPolygons + count);
    };
    const std::vector<wmPolyRef> plain = pathWith(1);
    // Two empty routes would compare equal, so the comparison below means something only once this
    // one is known to exist.
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(pathWith(5), plain);

    // The band of area 1 across the way: a dear layer sends the path around it.
    m_Layers->SetLayerCost(1, 1000);
    // The caller still passes cost 1 for area 1, so the changed route can come only from the layer
    // table. The detour shows up as a longer list of polygons.
    EXPECT_NE(pathWith(1), plain);
    EXPECT_GT(pathWith(1).size(), plain.size());
}

TEST_F(NavMeshTest, CornersOnlyWhenEveryCornerFits)
{
    NavMesh* mesh = NewNavMesh(WalledGridFixture());
    NavMeshPath path;
    // Round the end of the wall at x 20-21, which stops at z = 40.
    const Vector3f start(19.5F, 0, 20.5F), goal(22.5F, 0, 20.5F);
    // Start and goal lie on opposite sides of the wall at the same z, so the route has to run up
    // to z = 40 and back.
    ASSERT_GT(mesh->CalculatePolygonPath(start, goal, AllPolygons(), &path), 0);
    ASSERT_EQ(path.pathStatus, kPathComplete);
    Vector3f corners[8];
    const int count = mesh->CalculatePathCorners(path, corners, 8);
    // Four corners are the least possible here: start, the two wall ends and goal. Extra ones are
    // tolerated, which is why the goal is looked up at count - 1.
    ASSERT_GE(count, 4);
    EXPECT_EQ(corners[0], start);
    EXPECT_EQ(corners[count - 1], goal);
    EXPECT_EQ(corners[1], Vector3f(20, 0, 40));
    EXPECT_EQ(corners[2], Vector3f(21, 0, 40));
    // With room for one corner too few the result is 0, not a shortened list, so a caller never
    // takes a cut path for a whole one.
    EXPECT_EQ(mesh->CalculatePathCorners(path, corners, count - 1), 0);
}

TEST_F(NavMeshTest, SamplePositionWithinTheDistanceOrTheMissRecord)
{
    NavMesh* mesh = NewNavMesh(HalvesAndIsland());
    struct Case
    {
        const char* name;
        Vector3f position;
        float maxDistance;
        bool found;
        Vector3f nearest;
        float distance;
    };
    // The limit is inclusive: a point 0.5 above the surface is found with a reach of 0.5 and
    // missed with 0.4. Sideways, x = 11 lies 1 from the border at x = 10 and is found with a reach
    // of 2, while x = 12 lies 2 away and is missed with a reach of 1.
    const Case cases[] = {
        {"on the surface, distance 0", Vector3f(2, 0, 2), 0, true, Vector3f(2, 0, 2), 0},
        {"half a metre above", Vector3f(2, 0.5F, 2), 0.5F, true, Vector3f(2, 0, 2), 0.5F},
        {"above, out of reach", Vector3f(2, 0.5F, 2), 0.4F, false, Vector3f::infinityVec, kInf},
        {"beside the mesh", Vector3f(11, 0, 2), 2, true, Vector3f(10, 0, 2), 1},
        {"nothing in range", Vector3f(12, 0, 2), 1, false, Vector3f::infinityVec, kInf},
    };
    for (const Case& c : cases)
    {
        NavMeshHit hit = MarkedHit();
        EXPECT_EQ(mesh->SamplePosition(c.position, &hit, AllPolygons(), c.maxDistance), c.found)
            << c.name;
        // On a loaded mesh a miss overwrites the markers, so the record can be checked in both
        // outcomes.
        EXPECT_EQ(hit.hit, c.found ? 1 : 0) << c.name;
        EXPECT_EQ(hit.position, c.nearest) << c.name;
        // A miss needs an exact comparison, because infinity minus infinity is NaN, which is
        // within no tolerance.
        if (c.found)
            EXPECT_NEAR(hit.distance, c.distance, 1e-5F) << c.name;
        else
            EXPECT_EQ(hit.distance, kInf) << c.name;
        EXPECT_EQ(hit.normal, Vector3f::zero) << c.name;
        EXPECT_EQ(hit.mask, c.found ? 1 : 0) << c.name;
    }
}

TEST_F(NavMeshTest, RaysAlongTheSurface)
{
    NavMesh* mesh = NewNavMesh(HalvesAndIsland());
    NavMeshHit hit = MarkedHit();
    // False means that the ray reached its end. It crosses the inner edge at x = 5 without
    // stopping and reports the full length, 9 - 1 = 8.
    EXPECT_FALSE(mesh->Raycast(Vector3f(1, 0, 5), Vector3f(9, 0, 5), &hit, AllPolygons()));
    EXPECT_EQ(hit.hit, 0);
    EXPECT_EQ(hit.mask, 0);
    EXPECT_EQ(hit.position, Vector3f(9, 0, 5));
    EXPECT_EQ(hit.normal, Vector3f::zero);
    EXPECT_FLOAT_EQ(hit.distance, 8);

    // Through the border at x = 10.
    hit = MarkedHit();
    // The ray leaves the mesh after 10 - 6 = 4. The normal points back along it, towards the
    // inside of the mesh.
    EXPECT_TRUE(mesh->Raycast(Vector3f(6, 0, 5), Vector3f(14, 0, 5), &hit, AllPolygons()));
    EXPECT_EQ(hit.hit, 1);
    EXPECT_NEAR(hit.position.x, 10, 1e-4F);
    EXPECT_NEAR(hit.position.z, 5, 1e-4F);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4F);
    EXPECT_NEAR(hit.distance, 4, 1e-4F);

    // Off the mesh at the start: nothing is written.
    hit = MarkedHit();
    // False covers both a clear ray and a start off the mesh; the untouched record tells them
    // apart.
    EXPECT_FALSE(mesh->Raycast(Vector3f(30, 0, 5), Vector3f(1, 0, 5), &hit, AllPolygons()));
    EXPECT_TRUE(IsMarked(hit));
}

TEST_F(NavMeshTest, AFilterWithAnOverSizeSweepsACircle)
{
    NavMesh* mesh = NewNavMesh(HalvesAndIsland());
    // Parallel to the border at x = 10, 0.3 from it.
    const Vector3f start(9.7F, 0, 1), end(9.7F, 0, 9);
    NavMeshHit hit = MarkedHit();
    // The control: without an over-size the same ray passes the border unhindered.
    EXPECT_FALSE(mesh->Raycast(start, end, &hit, AllPolygons()));
    wmQueryFilter wide = AllPolygons();
    wide.setOverSize(0.5F);
    hit = MarkedHit();
    // A radius of 0.5 is more than the 0.3 to the border, so the circle touches it at the start
    // and the hit comes at distance 0, at z = 1.
    EXPECT_TRUE(mesh->Raycast(start, end, &hit, wide));
    EXPECT_EQ(hit.hit, 1);
    EXPECT_NEAR(hit.position.z, 1, 1e-4F);
    EXPECT_NEAR(hit.distance, 0, 1e-4F);
}

TEST_F(NavMeshTest, DistanceToTheNearestBoundaryEdge)
{
    NavMesh* mesh = NewNavMesh(HalvesAndIsland());
    NavMeshHit hit = MarkedHit();
    // The inner border between the halves is no edge; the nearest wall is z = 0.
    EXPECT_TRUE(mesh->DistanceToEdge(Vector3f(5, 0, 1.5F), &hit, AllPolygons()));
    // The sides at x = 0 and x = 10 are 5 away, so z = 0 wins with 1.5 and its normal points
    // inwards, along +z.
    EXPECT_EQ(hit.hit, 1);
    EXPECT_NEAR(hit.position.z, 0, 1e-4F);
    EXPECT_NEAR(hit.position.x, 5, 1e-4F);
    EXPECT_NEAR(hit.distance, 1.5F, 1e-4F);
    EXPECT_NEAR(hit.normal.z, 1, 1e-4F);

    // The distance is measured from the given point, not the nearest one on the mesh.
    EXPECT_TRUE(mesh->DistanceToEdge(Vector3f(5, 0.3F, 1.5F), &hit, AllPolygons()));
    // The height counts as well: the root of 2.25 + 0.09 is about 1.53, against 1.5 for the point
    // on the surface.
    EXPECT_NEAR(hit.distance, std::sqrt(1.5F * 1.5F + 0.3F * 0.3F), 1e-4F);

    hit = MarkedHit();
    EXPECT_FALSE(mesh->DistanceToEdge(Vector3f(30, 0, 1), &hit, AllPolygons()));
    EXPECT_TRUE(IsMarked(hit));
}

TEST_F(NavMeshTest, StoredRecordAndTypeTree)
{
    NavMeshWriterOutput written;
    NavMesh* mesh = NewNavMesh(FlatTileFixture(), &written);
    mesh->SetName("stored");
    // One entry is needed so that the copy below has a heightmap to compare.
    mesh->GetHeightmaps().push_back(HeightmapData{Vector3f(1, 2, 3), PPtr<Object>()});

    const TypeTree tree = DescribeValue(*mesh);
    EXPECT_EQ(tree.m_TypeName, "NavMesh");
    EXPECT_EQ(FieldLines(tree),
              (std::vector<std::string>{"m_Name string", "m_MeshData vector align",
                                        "m_Heightmaps vector"}));
    // Child 2 is m_Heightmaps; the two further steps lead through its array to the element type.
    const TypeTree& element = Child(Child(Child(tree, 2), 0), 1);
    EXPECT_EQ(element.m_TypeName, "HeightmapData");
    EXPECT_EQ(FieldLines(element),
              (std::vector<std::string>{"position Vector3f", "terrainData PPtr<Object>"}));

    NavMesh* copy = NewNavMesh(std::vector<uint8_t>());
    ReadObject(*copy, WriteObject(*mesh));
    // The copy was first woken without data and so had no query. Waking it after the read makes it
    // build one from the bytes just read.
    copy->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_STREQ(copy->GetName(), "stored");
    EXPECT_EQ(ToVector(copy->GetMeshData()), written.set);
    ASSERT_EQ(copy->GetHeightmaps().size(), 1U);
    EXPECT_EQ(copy->GetHeightmaps()[0].position, Vector3f(1, 2, 3));
    EXPECT_NE(copy->GetInternalNavMeshQuery(), nullptr);
}
