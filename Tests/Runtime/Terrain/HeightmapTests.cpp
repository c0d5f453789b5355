/*
 * Checks the height grid of a terrain: how heights are stored as integers, grouped into a
 * hierarchy of patches, interpolated, given normals and turned into meshes. Most tests build their
 * grid with Grid, which feeds an integer rule through SetHeights, then compare the getters with
 * numbers worked out by hand. The seam and mesh tests wrap the same terrain data in renderers and
 * link them with SetNeighbors before reading across an edge. They find that data in m_Objects by
 * position, so the order of the Grid calls matters.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Heightmap.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
class HeightmapTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, since the terrain data and meshes made below
    // are engine objects that need the object model.
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override
    {
        // The renderers are locals of the test bodies, so they are gone before the terrain data
        // they were given is destroyed here.
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }

    // A grid of the side whose world height equals the sample value (scale y 32766), one unit
    // between samples, with the rule's samples.
    Heightmap& Grid(int side, const std::function<int(int x, int y)>& rule)
    {
        // The grid lives inside its TerrainData, so the returned reference stays good until
        // TearDown. Later Grid calls only grow a vector of pointers and move no grid.
        TerrainData* data = NewTerrainData();
        m_Objects.push_back(data);
        Heightmap& heightmap = data->GetHeightmap();
        // The resolution comes first because the scale follows from the size and the number of
        // gaps, and an empty grid takes no size at all. A side of 33 samples has 32 gaps, hence
        // side - 1 for a spacing of one unit.
        heightmap.SetResolution(side);
        heightmap.SetSize(Vector3f(float(side - 1), 32766.0F, float(side - 1)));
        // SetHeights takes heights from 0 to 1, so the rule's integers are divided by 32766.
        // Quantizing multiplies back: a rule value of 1000 is stored as 1000.
        const std::vector<float> heights =
            HeightsOf(side, [&rule](int x, int y) { return float(rule(x, y)) / 32766.0F; });
        // The final false has the patch errors and height ranges worked out at once. With true
        // they wait for RecomputeInvalidPatches.
        heightmap.SetHeights(0, 0, side, side, heights.data(), false);
        return heightmap;
    }

    // Kept in creation order: index 0 is the terrain data of a test's first Grid call, index 1
    // that of its second.
    std::vector<Object*> m_Objects;
};

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(HeightmapTest, AGridMadeByCodeIsEmptyAndAnswersZero)
{
    // Without an owner or a resolution there is no sample to index, so coordinates inside and
    // outside a grid alike answer zero.
    Heightmap heightmap(nullptr);
    EXPECT_TRUE(heightmap.IsEmpty());
    EXPECT_EQ(heightmap.GetPatchCount(), 0);
    EXPECT_EQ(heightmap.GetHeight(0, 0), 0.0F);
    EXPECT_EQ(heightmap.GetHeight(-3, 7), 0.0F);
    EXPECT_EQ(heightmap.GetInterpolatedHeight(0.5F, 0.5F), 0.0F);
    // With no samples there are no gaps to spread the size over, so the scale stays at one.
    heightmap.SetSize(Vector3f(100.0F, 20.0F, 100.0F));
    EXPECT_EQ(heightmap.GetScale(), Vector3f(1.0F, 1.0F, 1.0F));
    // The list starts with an entry to show that the call clears it rather than appending to it.
    std::vector<int> changed = {3};
    heightmap.RecomputeInvalidPatches(changed);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(heightmap.Validate(), "");
}

TEST_F(HeightmapTest, ResolutionsRoundToThePatchGrid)
{
    struct Case
    {
        int size;
        int side;
        int levels;
        int patches;
    };
    // Sides are a power of two plus one. A 513 grid has 32 x 32 patches of 16 quads at level 0,
    // and halving down to one patch gives 1024 + 256 + 64 + 16 + 4 + 1 = 1365. The level count is
    // the index of that last level, here 5. A request of 50 falls to 33 rather than rising to 65,
    // and zero or negative requests are lifted to 33.
    const Case cases[] = {{513, 513, 5, 1365}, {257, 257, 4, 341},    {65, 65, 2, 21},
                          {50, 33, 1, 5},      {33, 33, 1, 5},        {0, 33, 1, 5},
                          {-40, 33, 1, 5},     {4097, 4097, 8, 87381}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        Heightmap heightmap(nullptr);
        EXPECT_EQ(heightmap.GetAdjustedSize(c.size), c.side);
        heightmap.SetResolution(c.size);
        EXPECT_EQ(heightmap.GetWidth(), c.side);
        EXPECT_EQ(heightmap.GetHeight(), c.side);
        EXPECT_EQ(heightmap.GetLevels(), c.levels);
        EXPECT_EQ(heightmap.GetPatchCount(), c.patches);
        EXPECT_EQ(heightmap.GetRawHeights().size(), size_t(c.side) * c.side);
        // Each patch of each level has one error and a pair of floats, its minimum and its maximum
        // height.
        EXPECT_EQ(heightmap.GetPrecomputedErrors().size(), size_t(c.patches));
        EXPECT_EQ(heightmap.GetMinMaxPatchHeights().size(), 2 * size_t(c.patches));
        EXPECT_EQ(heightmap.Validate(), "");
    }
    Heightmap huge(nullptr);
    LogCapture log;
    // Requests above the largest side are cut to 4097 and logged, not refused.
    huge.SetResolution(100000);
    EXPECT_EQ(huge.GetWidth(), 4097);
    EXPECT_TRUE(log.Contains("clamped")) << log.Console();
}

TEST_F(HeightmapTest, PatchIndicesRunLevelByLevelRowByRow)
{
    Heightmap heightmap(nullptr);
    heightmap.SetResolution(513);
    // Level 0 of a 513 grid has 32 patches to a row, so (0, 1) is index 32 and level 1 starts at
    // 32 * 32 = 1024. Rows then halve to 16, which puts (1, 1) of level 1 at 1024 + 16 + 1.
    EXPECT_EQ(heightmap.GetPatchIndex(0, 0, 0), 0);
    EXPECT_EQ(heightmap.GetPatchIndex(5, 0, 0), 5);
    EXPECT_EQ(heightmap.GetPatchIndex(0, 1, 0), 32);
    EXPECT_EQ(heightmap.GetPatchIndex(31, 31, 0), 1023);
    EXPECT_EQ(heightmap.GetPatchIndex(0, 0, 1), 1024);
    EXPECT_EQ(heightmap.GetPatchIndex(1, 1, 1), 1024 + 17);
    EXPECT_EQ(heightmap.GetPatchIndex(0, 0, 4), 1360);
    EXPECT_EQ(heightmap.GetPatchIndex(0, 0, 5), 1364);
}

TEST_F(HeightmapTest, HeightsAreQuantizedClampedAndReadBackNormalized)
{
    Heightmap& heightmap = Grid(33, [](int, int) { return 0; });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One value below the range, its two ends and middle, one above it, and a NaN, which is stored
    // as zero.
    const float written[6] = {-0.5F, 0.0F, 0.5F, 1.0F, 2.0F, nan};
    heightmap.SetHeights(2, 3, 3, 2, written, false);
    const int expected[6] = {0, 0, 16383, 32766, 32766, 0};
    // The caller's buffer runs row by row with x fastest, while the raw samples are stored column
    // by column with y fastest. Sample (x, y) is therefore at x * 33 + y, and mixing the two
    // orders would transpose the block.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(heightmap.GetRawHeights()[(2 + i) * 33 + 3 + j], expected[j * 3 + i])
                << i << ", " << j;
    float read[6];
    heightmap.GetHeights(2, 3, 3, 2, read);
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(read[k], float(expected[k]) / 32766.0F);
    // World heights, clamped into the grid.
    EXPECT_EQ(heightmap.GetHeight(2, 4), 32766.0F);
    // Sample (4, 3) is the third value of the first row written: 0.5 * 32766 = 16383.
    EXPECT_EQ(heightmap.GetHeight(4, 3), 16383.0F);
    EXPECT_EQ(heightmap.GetHeight(-5, -5), heightmap.GetHeight(0, 0));
}

TEST_F(HeightmapTest, InterpolationFollowsTheCellsDiagonalSplit)
{
    // Cell (3, 4) rises from 0 at x = 3 to 1 at x = 4.
    Heightmap& heightmap = Grid(33, [](int x, int y) { return x == 4 && (y == 4 || y == 5); });
    // The coordinates run from 0 to 1 over 32 gaps, so these land at fractions (0.75, 0.25) and
    // (0.25, 0.75) of the cell, on opposite sides of its x = y diagonal. The height depends on x
    // alone here, so both triangles must return the x fraction.
    EXPECT_FLOAT_EQ(heightmap.GetInterpolatedHeight(3.75F / 32.0F, 4.25F / 32.0F), 0.75F);
    EXPECT_FLOAT_EQ(heightmap.GetInterpolatedHeight(3.25F / 32.0F, 4.75F / 32.0F), 0.25F);

    Heightmap& corner = Grid(33, [](int x, int y) { return x == 32 && y == 32 ? 500 : 0; });
    // At 1.0 the position is sample 32, which has no cell beyond it, so the lookup must stay
    // within the last cell.
    EXPECT_FLOAT_EQ(corner.GetInterpolatedHeight(1.0F, 1.0F), 500.0F);
    EXPECT_FLOAT_EQ(corner.GetInterpolatedHeight(7.0F, 3.0F), 500.0F);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // NaN and the infinities are expected at sample 0 of their axis, while a huge finite
    // coordinate clamps to the last sample. Converting 1e30 to an int before clamping would be
    // undefined.
    EXPECT_EQ(corner.GetInterpolatedHeight(nan, 1.0F), corner.GetHeight(0, 32));
    EXPECT_EQ(corner.GetInterpolatedHeight(infinity, -infinity), corner.GetHeight(0, 0));
    EXPECT_EQ(corner.GetInterpolatedHeight(1e30F, 1e30F), 500.0F);
}

TEST_F(HeightmapTest, SobelNormalsKeepTheirVerticalFive)
{
    // One unit up per unit along x: a true 45 degree slope comes out steeper, from (-8, 5, 0).
    Heightmap& slope = Grid(33, [](int x, int) { return x; });
    // The Sobel weights 1, 2, 1 add up to 4 and the heights on either side of a sample differ by
    // 2, giving 4 * 2 = 8 along x. With the fixed 5 upwards the steepness is atan(8 / 5), about 58
    // degrees instead of 45.
    const Vector3f expected = Normalize(Vector3f(-8.0F, 5.0F, 0.0F));
    ExpectNear(slope.CalculateNormalSobel(10, 10), expected, 2e-3F);
    ExpectNear(slope.GetInterpolatedNormal(0.4F, 0.6F), expected, 2e-3F);
    EXPECT_NEAR(slope.GetSteepness(0.4F, 0.6F), std::atan(8.0F / 5.0F) * 180.0F / 3.14159265F,
                0.2F);

    Heightmap& flat = Grid(33, [](int, int) { return 100; });
    for (float u : {0.0F, 0.3F, 1.0F, -2.0F})
    {
        // At the edges and at the out-of-range -2 the missing samples must not read as zero, or a
        // flat grid would seem to slope there.
        ExpectNear(flat.GetInterpolatedNormal(u, 0.5F), Vector3f(0.0F, 1.0F, 0.0F), 1e-3F);
        // The wide tolerance is needed because angles near the vertical are sensitive: a normal
        // whose y is 0.9994 already leans by 2 degrees.
        EXPECT_NEAR(flat.GetSteepness(u, 0.5F), 0.0F, 2.0F);
    }
    // Coarser levels skip samples, but on a flat grid the skipped ones lie exactly on the coarse
    // surface.
    for (float error : flat.GetPrecomputedErrors())
        EXPECT_EQ(error, 0.0F);
}

TEST_F(HeightmapTest, SeamsReadTheNeighboursSharedEdges)
{
    // Every sample of each terrain names its terrain and place.
    auto tag = [](int terrain)
    { return [terrain](int x, int y) { return terrain * 2000 + x * 40 + y; }; };
    // The tags don't collide: x * 40 + y is at most 1312, below the step of 2000 between terrains,
    // and y stays below 40. The largest, 13312, fits the range up to 32766, so quantizing keeps
    // them apart.
    Heightmap& centre = Grid(33, tag(1));
    Heightmap& left = Grid(33, tag(2));
    Heightmap& right = Grid(33, tag(3));
    Heightmap& bottom = Grid(33, tag(4));
    Heightmap& top = Grid(33, tag(5));
    Heightmap& leftBottom = Grid(33, tag(6));
    // Indices follow the Grid calls above: 0 is the centre, then left, right, bottom, top and left
    // bottom.
    auto dataOf = [this](size_t i) { return static_cast<TerrainData*>(m_Objects[i]); };
    TerrainRenderer centreRenderer(0, dataOf(0), Vector3f(0.0F, 0.0F, 0.0F), -1);
    TerrainRenderer leftRenderer(0, dataOf(1), Vector3f(0.0F, 0.0F, 0.0F), -1);
    TerrainRenderer rightRenderer(0, dataOf(2), Vector3f(0.0F, 0.0F, 0.0F), -1);
    TerrainRenderer bottomRenderer(0, dataOf(3), Vector3f(0.0F, 0.0F, 0.0F), -1);
    TerrainRenderer topRenderer(0, dataOf(4), Vector3f(0.0F, 0.0F, 0.0F), -1);
    TerrainRenderer leftBottomRenderer(0, dataOf(5), Vector3f(0.0F, 0.0F, 0.0F), -1);
    // The order is left, top, right, bottom. The left bottom terrain is linked only to the left
    // one, so the centre reaches it in two steps.
    centreRenderer.SetNeighbors(&leftRenderer, &topRenderer, &rightRenderer, &bottomRenderer);
    leftRenderer.SetNeighbors(nullptr, nullptr, &centreRenderer, &leftBottomRenderer);

    struct Case
    {
        int x;
        int y;
        float expected;
    };
    // Neighbours share their edge samples, so crossing shifts by 32, not 33: x = -1 is sample 31
    // of the left terrain and x = 33 is sample 1 of the right one. The right terrain has no bottom
    // neighbour, so (33, -1) clamps y to 0 there.
    const Case cases[] = {
        {5, 7, centre.GetHeight(5, 7)},         {-1, 7, left.GetHeight(31, 7)},
        {-3, 0, left.GetHeight(29, 0)},         {33, 7, right.GetHeight(1, 7)},
        {5, -1, bottom.GetHeight(5, 31)},       {5, 34, top.GetHeight(5, 2)},
        {-1, -1, leftBottom.GetHeight(31, 31)}, {33, -1, right.GetHeight(1, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(centre.GetHeightRespectingNeighbors(c.x, c.y, &centreRenderer), c.expected);
    }
    EXPECT_EQ(centre.GetHeightRespectingNeighbors(-1, 7, nullptr), centre.GetHeight(0, 7));
    // A second renderer over the centre's data but without links: 40 clamps to the last sample,
    // 32.
    TerrainRenderer alone(0, dataOf(0), Vector3f(0.0F, 0.0F, 0.0F), -1);
    EXPECT_EQ(centre.GetHeightRespectingNeighbors(40, 7, &alone), centre.GetHeight(32, 7));
    // A neighbour without terrain data is no neighbour.
    TerrainRenderer empty(0, PPtr<TerrainData>(), Vector3f(0.0F, 0.0F, 0.0F), -1);
    alone.SetNeighbors(&empty, nullptr, nullptr, nullptr);
    EXPECT_EQ(centre.GetHeightRespectingNeighbors(-1, 7, &alone), centre.GetHeight(0, 7));

    // The sample left of the edge now comes from the left terrain, 2 * 2000 + 31 * 40 + 7 = 5247,
    // far above the centre's own 2007 at the edge, which changes the slope along x.
    const Vector3f seam = centre.CalculateNormalSobelRespectingNeighbors(0, 7, &centreRenderer);
    const Vector3f plain = centre.CalculateNormalSobel(0, 7);
    EXPECT_GT(std::fabs(seam.x - plain.x), 1e-3F);
    EXPECT_EQ(centre.CalculateNormalSobelRespectingNeighbors(5, 7, nullptr),
              centre.CalculateNormalSobel(5, 7));
}

TEST_F(HeightmapTest, ErrorsMeasureWhatTheCoarseLevelsMiss)
{
    // A spike on an odd sample: level 1 steps over it.
    Heightmap& spike = Grid(33, [](int x, int y) { return x == 1 && y == 1 ? 1000 : 0; });
    // Patches 0 to 3 are the finest level, which draws each sample and so misses nothing. Patch 4
    // is the root.
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(spike.GetPrecomputedErrors()[p], 0.0F);
    // Level 1 uses every second sample, so (1, 1) is drawn amid samples of height 0 and the whole
    // 1000 is lost.
    EXPECT_FLOAT_EQ(spike.GetMaximumHeightError(0, 0, 1), 1000.0F);
    EXPECT_FLOAT_EQ(spike.GetMinMaxPatchHeights()[1], 1000.0F / 32766.0F);
    EXPECT_EQ(spike.GetMinMaxPatchHeights()[3], 0.0F);
    // The root's range holds only the samples it uses.
    EXPECT_EQ(spike.GetMinMaxPatchHeights()[2 * 4 + 1], 0.0F);
    EXPECT_EQ(spike.ComputeMaximumHeightError(1, 1, 0), 0.0F);
}

TEST_F(HeightmapTest, DelayedWritesLeaveTheirPatchesForTheRecomputation)
{
    struct Case
    {
        const char* name;
        int x;
        int y;
        std::vector<int> patches;
    };
    // A 65 grid numbers its patches 0 to 15, 16 to 19 and 20. Sample (40, 40) lies in patch (2,
    // 2), index 2 * 4 + 2 = 10, and in (1, 1) of level 1, index 19. Sample (16, 16) is a corner
    // shared by four fine patches, and all four must be redone or their edges would keep old
    // heights.
    const Case cases[] = {
        {"inside one patch per level", 40, 40, {10, 19, 20}},
        {"on a patch corner", 16, 16, {0, 1, 4, 5, 16, 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Heightmap& heightmap = Grid(65, [](int x, int y) { return (x * 7 + y * 13) % 50; });
        const float value = 0.5F;
        heightmap.SetHeights(c.x, c.y, 1, 1, &value, true);
        std::vector<int> deferred;
        // An infinite error marks a patch that still waits for recomputation.
        for (int p = 0; p < heightmap.GetPatchCount(); ++p)
            if (std::isinf(heightmap.GetPrecomputedErrors()[p]))
                deferred.push_back(p);
        EXPECT_EQ(deferred, c.patches);
        std::vector<int> changed;
        heightmap.RecomputeInvalidPatches(changed);
        EXPECT_EQ(changed, c.patches);
        // The marks are gone after the first pass, so a second one finds no work and empties the
        // list.
        heightmap.RecomputeInvalidPatches(changed);
        EXPECT_TRUE(changed.empty());
        EXPECT_NE(heightmap.GetMinMaxPatchHeights()[2 * 20 + 1], 0.0F);

        // The same write without the delay is the reference: both routes must end with identical
        // errors.
        Heightmap& direct = Grid(65, [](int x, int y) { return (x * 7 + y * 13) % 50; });
        direct.SetHeights(c.x, c.y, 1, 1, &value, false);
        for (int p = 0; p < heightmap.GetPatchCount(); ++p)
            EXPECT_EQ(heightmap.GetPrecomputedErrors()[p], direct.GetPrecomputedErrors()[p]);
    }
}

TEST_F(HeightmapTest, BoundsSpanThePatchAndItsHeights)
{
    Heightmap& heightmap = Grid(65, [](int x, int y) { return x + y; });
    heightmap.SetSize(Vector3f(128.0F, 10.0F, 192.0F));
    // 64 gaps over 128 and 192 units are 2 and 3 units each. Patch (1, 2) covers samples 16 to 32
    // and 32 to 48, so x runs from 32 to 64, z from 96 to 144, and the raw heights from 16 + 32 =
    // 48 to 32 + 48 = 80.
    const AABB box = heightmap.GetBounds(1, 2, 0);
    ExpectNear(box.GetMin(), Vector3f(32.0F, 10.0F * 48.0F / 32766.0F, 96.0F), 1e-4F);
    ExpectNear(box.GetMax(), Vector3f(64.0F, 10.0F * 80.0F / 32766.0F, 144.0F), 1e-4F);
    // A level 1 patch spans 32 gaps, so the second along x covers samples 32 to 64.
    const AABB coarse = heightmap.GetBounds(1, 0, 1);
    EXPECT_FLOAT_EQ(coarse.GetMin().x, 64.0F);
    EXPECT_FLOAT_EQ(coarse.GetMax().x, 128.0F);
    EXPECT_EQ(heightmap.GetSize(), Vector3f(128.0F, 10.0F, 192.0F));
}

TEST_F(HeightmapTest, PatchMeshesCarryPositionsUVsNormalsAndStrips)
{
    Heightmap& heightmap = Grid(33, [](int x, int y) { return x * 3 + y; });
    heightmap.SetSize(Vector3f(64.0F, 32766.0F, 96.0F));
    Heightmap& left = Grid(33, [](int, int) { return 900; });
    TerrainRenderer renderer(0, static_cast<TerrainData*>(m_Objects[0]), Vector3f(0.0F, 0.0F, 0.0F),
                             -1);
    TerrainRenderer leftRenderer(0, static_cast<TerrainData*>(m_Objects[1]),
                                 Vector3f(0.0F, 0.0F, 0.0F), -1);
    renderer.SetNeighbors(&leftRenderer, nullptr, nullptr, nullptr);
    Mesh* mesh = NewMesh();
    m_Objects.push_back(mesh);

    heightmap.UpdatePatchMesh(*mesh, 1, 0, 0, 0, &renderer);
    // A patch mesh has 17 x 17 vertices at both levels tried here; a coarser level takes wider
    // steps between them.
    ASSERT_EQ(mesh->GetVertexCount(), 289u);
    std::vector<Vector3f> positions(289);
    std::vector<Vector3f> normals(289);
    std::vector<Vector2f> uvs(289);
    mesh->ExtractVertexArray(positions.data());
    mesh->ExtractNormalArray(normals.data());
    mesh->ExtractUvArray(0, uvs.data());
    // Vertex v 17 + i is sample (16 + v, i).
    EXPECT_EQ(positions[3 * 17 + 5], Vector3f(19 * 2.0F, heightmap.GetHeight(19, 5), 5 * 3.0F));
    // The coordinates span the whole terrain, not the patch, so sample 19 of 32 gives 19 / 32.
    EXPECT_FLOAT_EQ(uvs[3 * 17 + 5].x, 19.0F / 32.0F);
    EXPECT_FLOAT_EQ(uvs[3 * 17 + 5].y, 5.0F / 32.0F);
    EXPECT_EQ(normals[3 * 17 + 5], heightmap.CalculateNormalSobel(19, 5));
    EXPECT_EQ(mesh->GetBounds().GetCenter(), heightmap.GetBounds(1, 0, 0).GetCenter());

    // The root takes every second sample: vertex 288 is the far corner (32, 32), and vertex 4 is
    // sample (0, 8) on the left edge.
    heightmap.UpdatePatchMesh(*mesh, 0, 0, 1, 0, &renderer);
    mesh->ExtractVertexArray(positions.data());
    mesh->ExtractNormalArray(normals.data());
    mesh->ExtractUvArray(0, uvs.data());
    EXPECT_EQ(positions[288], Vector3f(64.0F, heightmap.GetHeight(32, 32), 96.0F));
    EXPECT_FLOAT_EQ(uvs[288].x, 1.0F);
    EXPECT_FLOAT_EQ(uvs[288].y, 1.0F);
    // The left edge's normals look into the neighbour.
    EXPECT_EQ(normals[4], heightmap.CalculateNormalSobelRespectingNeighbors(0, 8, &renderer));
    EXPECT_NE(normals[4], heightmap.CalculateNormalSobel(0, 8));
    EXPECT_GT(left.GetHeight(31, 8), heightmap.GetHeight(0, 8));

    // A full patch has 16 * 16 * 2 = 512 triangles. Each clear bit of the mask costs 8, as many as
    // go when every second vertex of a 16-quad edge is dropped: 512 - 4 * 8 = 480 and 512 - 2 * 8
    // = 496.
    for (const auto& [mask, triangles] : {std::pair{15, 512}, std::pair{0, 480}, std::pair{5, 496}})
    {
        SCOPED_TRACE(mask);
        heightmap.UpdatePatchIndices(*mesh, 0, 0, 1, mask);
        ASSERT_EQ(mesh->GetSubMeshCount(), 1);
        EXPECT_EQ(mesh->GetTriangleCount(), triangles);
        EXPECT_NE(mesh->GetSubMesh(0).isTriStrip, 0);
    }
}
} // namespace
