/*
 * Bakes navigation meshes from small flat faces and obstacles, loads the written bytes into a real
 * mesh and asks it where an agent can stand and walk. An input goes through BakeOrFail, its output
 * into Loaded, and there PolygonAt answers for single points and Corners for whole routes. Edges
 * are tested with probes a little to either side of where they should lie, so the tests bound the
 * agent's radius and climb rather than name them. The last test covers inputs that leave nothing
 * to walk on and faces that are refused.
 */
#include "Tools/DataBuilder/NavMeshBake.h"

#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshQuery.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The x-z rectangle from (x0, z0) to (x1, z1) at height y.
std::vector<Vector3f> Rectangle(float x0, float z0, float x1, float z1, float y = 0)
{
    return {Vector3f(x0, y, z0), Vector3f(x1, y, z0), Vector3f(x1, y, z1), Vector3f(x0, y, z1)};
}

// A 12 x 12 floor at y = 0 and a 1 x 2 x 5 wall standing on it at (0, 1, -0.5).
NavMeshBakeInput FloorAndWall()
{
    NavMeshBakeInput input;
    input.ground.push_back({Rectangle(-6, -6, 6, 6), 0});
    // The two numbers are the heights of the wall's foot and top. In z the wall runs from -3 to 2,
    // off the floor's centre, so that its two ends need different probes.
    input.obstacles.push_back({Rectangle(-0.5F, -3, 0.5F, 2), 0, 2});
    // The floor is 12 wide, so a tile size of 8 cuts it at x = 2 and z = 2, and a route from x =
    // -4 to x = 4 has to cross between tiles.
    input.tileSize = 8;
    return input;
}

// Memory from wmAllocNavMesh goes back through wmFreeNavMesh, not through delete.
struct MeshDeleter
{
    void operator()(wmNavMesh* mesh) const { wmFreeNavMesh(mesh); }
};

struct Loaded
{
    // Declared before the query, which keeps working on this mesh through a plain pointer: members
    // are destroyed in reverse order, so the query goes first.
    std::unique_ptr<wmNavMesh, MeshDeleter> mesh{wmAllocNavMesh()};
    wmNavMeshQuery query;
    // A polygon's flags are one bit chosen by its area, as 1 << 5 for area 5, so a mask of all 32
    // bits keeps areas from being filtered out.
    wmQueryFilter filter = wmQueryFilter::createFilterForIncludeFlags(0xffffffff);

    explicit Loaded(const NavMeshWriterOutput& written)
    {
        EXPECT_EQ(mesh->init_tiles(written.set.data(), int(written.set.size())), kStatusSuccess)
            << mesh->getRefusal();
        EXPECT_EQ(query.init(mesh.get(), 2048), kStatusSuccess);
    }

    // The polygon under the point within 0.1, or 0.
    wmPolyRef PolygonAt(float x, float y, float z) const
    {
        // The box is only 0.01 wide to each side, so a polygon that ends just short of the point
        // is not taken for one under it. The ref stays 0 when nothing is found.
        const float center[3] = {x, y, z}, extents[3] = {0.01F, 0.1F, 0.01F};
        wmPolyRef ref = 0;
        float nearest[3];
        query.findNearestPoly(center, extents, &filter, &ref, nearest);
        return ref;
    }

    std::vector<Vector3f> Corners(const Vector3f& start, const Vector3f& goal)
    {
        // Much wider than in PolygonAt: the ends of a route may snap to the nearest polygon, up to
        // 0.5 sideways and 1 up or down.
        const float extents[3] = {0.5F, 1, 0.5F};
        wmPolyRef startRef = 0, goalRef = 0;
        float startPoint[3], goalPoint[3];
        query.findNearestPoly(start.GetPtr(), extents, &filter, &startRef, startPoint);
        query.findNearestPoly(goal.GetPtr(), extents, &filter, &goalRef, goalPoint);
        wmPolyRef path[256];
        int count = 0;
        query.initSlicedFindPath(startRef, goalRef, startPoint, goalPoint, &filter);
        // The search is made for slices over many frames; one slice with a large iteration limit
        // runs it in a single call here.
        query.updateSlicedFindPath(65535, nullptr);
        query.finalizeSlicedFindPath(path, &count, 256);
        // A search that cannot reach the goal can still end with a path to some other polygon, so
        // only a path whose last polygon is the goal's counts. The test for 0 comes first because
        // it guards the index count - 1.
        if (count == 0 || path[count - 1] != goalRef)
            return {};
        float corners[3 * 16];
        int cornerCount = 0;
        query.findStraightPath(startPoint, goalPoint, path, count, corners, nullptr, nullptr,
                               &cornerCount, 16);
        std::vector<Vector3f> points;
        for (int i = 0; i < cornerCount; ++i)
            points.emplace_back(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
        return points;
    }
};

NavMeshWriterOutput BakeOrFail(const NavMeshBakeInput& input)
{
    NavMeshWriterOutput written;
    bool hasGround = false;
    std::string error;
    EXPECT_TRUE(NavMeshBake::Bake(input, &written, &hasGround, &error)) << error;
    EXPECT_TRUE(hasGround);
    return written;
}
} // namespace

TEST(NavMeshBakeTest, TheFloorShrinksAtItsEndsAndAroundTheWall)
{
    const NavMeshWriterOutput written = BakeOrFail(FloorAndWall());
    // Tiles of 8 from the floor's corner: two by two.
    EXPECT_EQ(written.tiles.size(), 4U);
    Loaded loaded(written);
    struct Probe
    {
        const char* name;
        float x, z;
        bool walkable;
    };
    // Together these bound the radius between 0.4 and 0.6. The floor ends at x = -6, and -5.4 is
    // walkable while -5.6 is not; the wall's side is at 0.5, and 1.1 is walkable while 0.9 is not.
    const Probe probes[] = {
        {"inside the radius of the floor's end", -5.4F, 0, true},
        {"within the radius of the floor's end", -5.6F, 0, false},
        {"far corner", 5.4F, 5.4F, true},
        {"beside the grown wall", 1.1F, 0, true},
        {"inside the grown wall", 0.9F, 0, false},
        {"on the wall", 0, 0, false},
        {"past the wall's end", 0, 2.6F, true},
        {"before the wall's other end", 0, -3.4F, false},
        {"past the wall's other end", 0, -3.6F, true},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(loaded.PolygonAt(p.x, 0, p.z) != 0, p.walkable) << p.name;

    // From one side of the wall to the other, round one of its ends.
    const std::vector<Vector3f> corners = loaded.Corners(Vector3f(-4, 0, 0), Vector3f(4, 0, 0));
    // Start and goal alone make two corners, which would be a straight line through the wall; a
    // detour adds at least one.
    ASSERT_GE(corners.size(), 3U);
    bool passesAnEnd = false;
    // The wall's ends at z = 2 and z = -3 are grown by at least 0.4, so a turn lies at 2.4 or
    // beyond, or at -3.4 or beyond.
    for (const Vector3f& corner : corners)
        passesAnEnd |= corner.z >= 2.4F || corner.z <= -3.4F;
    EXPECT_TRUE(passesAnEnd);
}

TEST(NavMeshBakeTest, LayersHeightsAndObstaclesOutOfReach)
{
    NavMeshBakeInput input;
    input.ground.push_back({Rectangle(0, 0, 4, 4), 0});
    // The second value is the face's area. It comes back below as the polygon's area and as the
    // flag bit 1 << 5.
    input.ground.push_back({Rectangle(4, 0, 8, 4, 0.3F), 5});
    // Over the first face, higher than the walkable height: agents walk under it.
    input.obstacles.push_back({Rectangle(1, 1, 2, 2), 2.5F, 3});
    const NavMeshWriterOutput written = BakeOrFail(input);
    Loaded loaded(written);
    const wmPolyRef under = loaded.PolygonAt(1.5F, 0, 1.5F);
    ASSERT_NE(under, 0U);
    const wmPolyRef raised = loaded.PolygonAt(6, 0.3F, 2);
    ASSERT_NE(raised, 0U);
    const wmMeshTile* tile;
    const wmPoly* poly;
    ASSERT_EQ(loaded.mesh->getTileAndPolyByRef(raised, &tile, &poly), kStatusSuccess);
    EXPECT_EQ(poly->getArea(), 5);
    EXPECT_EQ(poly->flags, 1U << 5);
    // The step of 0.3 is within the climb: neither face shrinks at it, and paths climb it.
    EXPECT_NE(loaded.PolygonAt(3.9F, 0, 2), 0U);
    EXPECT_NE(loaded.PolygonAt(4.1F, 0.3F, 2), 0U);
    EXPECT_FALSE(loaded.Corners(Vector3f(1, 0, 3), Vector3f(7, 0.3F, 2)).empty());

    // Faces of different layers at one height meet corner to corner.
    input.ground[1].corners = Rectangle(4, 0, 8, 4);
    Loaded level(BakeOrFail(input));
    EXPECT_FALSE(level.Corners(Vector3f(1, 0, 2), Vector3f(7, 0, 2)).empty());

    // A step higher than the climb is a ground's end on both sides.
    input.ground[1].corners = Rectangle(4, 0, 8, 4, 1);
    // Now 3.9 and 4.1 are 0.1 from an end and fall within the radius, while 4.6 is 0.6 away and
    // stays walkable.
    Loaded apart(BakeOrFail(input));
    EXPECT_EQ(apart.PolygonAt(3.9F, 0, 2), 0U);
    EXPECT_EQ(apart.PolygonAt(4.1F, 1, 2), 0U);
    EXPECT_NE(apart.PolygonAt(4.6F, 1, 2), 0U);
}

TEST(NavMeshBakeTest, StepsWithinTheClimbAreLinkedOnEverySide)
{
    // A platform 0.3 up in the middle of a floor, and one 0.6 up beside it.
    NavMeshBakeInput input;
    input.ground.push_back({Rectangle(0, 0, 12, 8), 0});
    input.ground.push_back({Rectangle(3, 3, 5, 5, 0.3F), 0});
    input.ground.push_back({Rectangle(8, 3, 10, 5, 0.6F), 0});
    Loaded loaded(BakeOrFail(input));
    struct Walk
    {
        const char* name;
        Vector3f from, to;
        bool found;
    };
    // The last goal snaps to the raised platform itself, which the floor does not link to, so the
    // empty result means no route rather than no goal.
    const Walk walks[] = {
        {"up from the left", Vector3f(1, 0, 4), Vector3f(4, 0.3F, 4), true},
        {"up from below", Vector3f(4, 0, 1), Vector3f(4, 0.3F, 4), true},
        {"down to the right", Vector3f(4, 0.3F, 4), Vector3f(6.5F, 0, 4), true},
        {"down at a corner", Vector3f(4.9F, 0.3F, 4.9F), Vector3f(6, 0, 7), true},
        {"onto the platform beyond the climb", Vector3f(7, 0, 4), Vector3f(9, 0.6F, 4), false},
    };
    for (const Walk& walk : walks)
        EXPECT_EQ(!loaded.Corners(walk.from, walk.to).empty(), walk.found) << walk.name;
    // The floor keeps its height away from the step.
    float height = -1;
    const wmPolyRef floor = loaded.PolygonAt(2, 0, 4);
    ASSERT_NE(floor, 0U);
    const float at[3] = {2, 0, 4};
    ASSERT_EQ(loaded.query.getPolyHeight(floor, at, &height), kStatusSuccess);
    EXPECT_NEAR(height, 0, 1e-4F);
}

TEST(NavMeshBakeTest, NothingWalkableAndRefusedFaces)
{
    NavMeshWriterOutput written;
    // Starts true so that the first bake has to clear it. Input without ground is a success with
    // no mesh, not an error.
    bool hasGround = true;
    std::string error;
    NavMeshBakeInput none;
    EXPECT_TRUE(NavMeshBake::Bake(none, &written, &hasGround, &error));
    EXPECT_FALSE(hasGround);
    // Ground narrower than two radii is all end.
    NavMeshBakeInput narrow;
    narrow.ground.push_back({Rectangle(0, 0, 0.75F, 5), 0});
    EXPECT_TRUE(NavMeshBake::Bake(narrow, &written, &hasGround, &error)) << error;
    EXPECT_FALSE(hasGround);

    struct Case
    {
        const char* name;
        std::vector<Vector3f> corners;
        const char* problem;
    };
    // The third face bends inward at (1, 1), which lies inside the line from (4, 0) to (0, 4). The
    // fourth has z = 0 at each corner, so its area seen from above is zero.
    const Case cases[] = {
        {"two corners", {Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, "3 to 6 corners"},
        {"seven corners", std::vector<Vector3f>(7, Vector3f(0, 0, 0)), "3 to 6 corners"},
        {"not convex",
         {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 4)},
         "not convex"},
        {"vertical", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0)}, "no extent"},
    };
    for (const Case& c : cases)
    {
        // CheckFace returns the problem as text, empty for a usable face, and Bake has to refuse
        // the same corners.
        EXPECT_NE(NavMeshBake::CheckFace(c.corners).find(c.problem), std::string::npos)
            << c.name << ": " << NavMeshBake::CheckFace(c.corners);
        NavMeshBakeInput input;
        input.ground.push_back({c.corners, 0});
        EXPECT_FALSE(NavMeshBake::Bake(input, &written, &hasGround, &error)) << c.name;
    }
    EXPECT_EQ(NavMeshBake::CheckFace(Rectangle(0, 0, 1, 1)), "");
    // Either winding.
    std::vector<Vector3f> reversed = Rectangle(0, 0, 1, 1);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(NavMeshBake::CheckFace(reversed), "");
}
