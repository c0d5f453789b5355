/*
 * Checks the heights that HeightMeshQuery finds from a mesh's detail triangles, from off-mesh
 * connections and from terrains. Load writes a fixture to bytes, builds a mesh from them and opens
 * a navigation query on it. A test then adds its terrains and calls Init on the height query
 * before asking for heights. Terrain samples come from a double installed in SetUp, except in the
 * last test, which reads a real TerrainData. Many expected values depend on the probe offset given
 * to Init: 0.5 in most tests, and 0 where equal distances are wanted.
 */
#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshQuery.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainHeightmapSeam.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct MeshDeleter
{
    // The mesh comes from wmAllocNavMesh, so it has to go back through the matching free function
    // and not through delete.
    void operator()(wmNavMesh* mesh) const { wmFreeNavMesh(mesh); }
};

// A heightmap double: per terrain data object a grid of normalized samples, x fastest, with its
// spacing and height scale, interpolated over the two triangles of a cell split from (x, z) to
// (x + 1, z + 1).
class HeightmapDouble : public TerrainHeightmapSource
{
public:
    struct Grid
    {
        int width, length;
        float spacingX, spacingZ, heightScale;
        std::vector<float> samples;
    };

    Vector3f GetSize(const Object& terrainData) const override
    {
        // The size counts the gaps between samples: 3 samples at a spacing of 4 give 8, and a
        // single sample gives 0. A terrain without a grid makes at() throw.
        const Grid& g = m_Grids.at(terrainData.GetInstanceID());
        return Vector3f(float(g.width - 1) * g.spacingX, g.heightScale,
                        float(g.length - 1) * g.spacingZ);
    }
    float GetInterpolatedHeight(const Object& terrainData, float u, float v) const override
    {
        const Grid& g = m_Grids.at(terrainData.GetInstanceID());
        const float fx = u * float(g.width - 1), fz = v * float(g.length - 1);
        // Limits the cell to the last one, so the far edge still has a neighbour to read. With
        // width 3 and u = 1, fx is 2, x becomes 1 and tx is 1, which lands on the last sample.
        // This needs at least two samples each way.
        const int x = std::min(int(fx), g.width - 2), z = std::min(int(fz), g.length - 2);
        const float tx = fx - float(x), tz = fz - float(z);
        auto at = [&g](int i, int j) { return g.samples[size_t(j * g.width + i)]; };
        const float h00 = at(x, z), h10 = at(x + 1, z), h01 = at(x, z + 1), h11 = at(x + 1, z + 1);
        // The diagonal from h00 to h11 splits the cell. At tx = 0.75 and tz = 0.25 the first
        // branch applies: along x from h00 to h10, then along z to h11. On the diagonal itself
        // both forms give the same height.
        const float h = tx > tz ? h00 + (h10 - h00) * tx + (h11 - h10) * tz
                                : h00 + (h11 - h01) * tx + (h01 - h00) * tz;
        return h * g.heightScale;
    }

    std::map<int, Grid> m_Grids;
};

class HeightMeshQueryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override { SetTerrainHeightmapSource(&m_Double); }
    void TearDown() override
    {
        // The source is a bare pointer to a member of this fixture, so it is cleared before the
        // fixture goes away. The objects that NewObject made are destroyed here too.
        SetTerrainHeightmapSource(nullptr);
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }

    void Load(const NavMeshTileWriterInput& input)
    {
        std::string error;
        ASSERT_TRUE(WriteNavMesh(input, &m_Written, &error)) << error;
        m_Mesh.reset(wmAllocNavMesh());
        ASSERT_EQ(kStatusSuccess,
                  m_Mesh->init_tiles(m_Written.set.data(), int(m_Written.set.size())));
        ASSERT_EQ(kStatusSuccess, m_NavQuery.init(m_Mesh.get(), 64));
    }
    wmPolyRef Poly(int index) const
    {
        // The tile's base reference combined with a polygon index. It reaches polygons of tile 0
        // alone.
        return m_Mesh->getPolyRefBase(m_Mesh->getTile(0)) | wmPolyRef(index);
    }
    wmPolyRef PolyAt(const float* pos)
    {
        // Narrow sideways and tall upwards: the polygon must lie almost exactly under or over the
        // position, but may be up to 2 away in height. The reference starts at 0, for no polygon.
        const float extents[3] = {0.1F, 2, 0.1F};
        wmQueryFilter filter;
        wmPolyRef ref = 0;
        float nearest[3];
        m_NavQuery.findNearestPoly(pos, extents, &filter, &ref, nearest);
        return ref;
    }
    Object* NewObject(int classID)
    {
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateOnMainThread);
        m_Objects.push_back(object);
        return object;
    }
    // A flat terrain of 3 x 3 samples at the height, its origin at (x, y, z), 4 m between samples.
    void AddTerrain(float x, float y, float z, float height)
    {
        Object* data = NewObject(ClassID(TerrainData));
        // Samples are stored normalized: a height of 0.3 becomes 0.03 and is multiplied by the
        // scale of 10 when read. The terrain covers 8 x 8 from its origin, and the origin's y is
        // added to its heights.
        m_Double.m_Grids[data->GetInstanceID()] = {3, 3,  4,
                                                   4, 10, std::vector<float>(9, height / 10)};
        m_Heightmaps.push_back({Vector3f(x, y, z), PPtr<Object>(data)});
    }

    HeightmapDouble m_Double;
    std::vector<Object*> m_Objects;
    // Members are destroyed in reverse order, so the navigation query goes before the mesh it was
    // opened on, and the mesh before the bytes it was loaded from.
    NavMeshWriterOutput m_Written;
    std::unique_ptr<wmNavMesh, MeshDeleter> m_Mesh;
    wmNavMeshQuery m_NavQuery;
    dynamic_array<HeightmapData> m_Heightmaps;
    HeightMeshQuery m_Query;
};

// The ground square of 10 x 10 whose detail mesh also holds a deck at y = 2 over x 2-8, z 4-6.
NavMeshTileWriterInput GroundUnderBridge()
{
    NavMeshTileWriterInput input;
    NavMeshPolygonInput ground = NavMeshSquare(0, 0, 10, 10);
    // Detail triangles number the polygon's four corners first, as 0 to 3, and these extra
    // vertices after them, as 4 to 7. The first two triangles are therefore the ground and the
    // last two the deck.
    ground.detailVerts = {{2, 2, 4}, {2, 2, 6}, {8, 2, 6}, {8, 2, 4}};
    ground.detailTris = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}};
    input.polygons = {ground};
    return input;
}

TEST_F(HeightMeshQueryTest, TheLevelNearestToTheProbeUnderABridge)
{
    Load(GroundUnderBridge());
    m_Query.Init(&m_NavQuery, nullptr, 0.5F);
    // The probe sits 0.5 above the position, and the nearest level wins. From y = 0.45 it is at
    // 0.95, which is 0.95 from the ground and 1.05 from the deck, so the ground is chosen. From
    // 1.2 it is at 1.7, just 0.3 below the deck.
    const struct
    {
        const char* name;
        float pos[3];
        float expected;
    } cases[] = {
        {"on the ground under the deck", {5, 0, 5}, 0},
        {"a climb above the ground", {5, 0.45F, 5}, 0},
        {"on the deck", {5, 2, 5}, 2},
        {"just below the deck, the probe nearer to it", {5, 1.2F, 5}, 2},
        {"beside the bridge", {1, 2, 1}, 0},
    };
    for (const auto& c : cases)
    {
        float height = -1;
        EXPECT_EQ(kStatusSuccess, m_Query.getHeight(Poly(0), c.pos, &height)) << c.name;
        EXPECT_NEAR(c.expected, height, 1e-5) << c.name;
    }

    float height = -1;
    const float outside[3] = {20, 3, 20};
    EXPECT_EQ(kStatusFailure, m_Query.getHeight(Poly(0), outside, &height))
        << "no accepted triangle and no terrain";
    // Even a failed query writes a height: the position's own y, without the 0.5 offset.
    EXPECT_FLOAT_EQ(3, height);
    EXPECT_EQ(kStatusFailure, m_Query.getHeight(0x7fffffff, outside, &height));
    // Never initialized, so it has no mesh to ask, and it still has to fail cleanly with the
    // probe's height.
    HeightMeshQuery empty;
    EXPECT_FALSE(empty.GetGeometryHeight(Poly(0), outside, &height));
    EXPECT_FLOAT_EQ(3, height) << "the probe's own height";
}

TEST_F(HeightMeshQueryTest, OffMeshPolygonsInterpolateByDistance)
{
    Load(TwoLayersFixture());
    m_Query.Init(&m_NavQuery, nullptr, 0.5F);
    const wmPolyRef ladder = m_Written.offMeshRefs[0];
    // From (14, 0, 2) to (14, 3, 6): a probe at a quarter of the way is a quarter up.
    const float probe[3] = {14, 0.75F, 3};
    float height;
    ASSERT_TRUE(m_Query.GetGeometryHeight(ladder, probe, &height));
    EXPECT_NEAR(0.75F, height, 1e-4);

    // Ends that coincide at the probe leave no distance to divide by: their own height.
    wmMeshTile tile = {};
    float verts[6] = {1, 2, 3, 1, 2, 3};
    tile.verts = verts;
    wmPoly poly = {};
    // The zeroed polygon already has 0 as its first vertex. With 1 as its second, it joins the
    // tile's two vertices, which are the same point.
    poly.verts[1] = 1;
    const float atTheEnds[3] = {1, 2, 3};
    EXPECT_FLOAT_EQ(2, wmGetOffMeshConnectionHeight(&tile, &poly, atTheEnds));
}

TEST_F(HeightMeshQueryTest, TerrainsAndGeometry)
{
    Load(FlatTileFixture());
    // Two overlapping terrains at 0.3 and 0.4, and one at 0.9 above any probe of the ground.
    AddTerrain(0, 0, 0, 0.3F);
    AddTerrain(1, 0, 1, 0.4F);
    AddTerrain(0, 0.5F, 0, 0.4F);
    m_Query.Init(&m_NavQuery, &m_Heightmaps, 0.5F);

    // The first terrain covers 0 to 8 in x and z, the second 1 to 9. At (4, 4) the probe is at
    // 0.5, so 0.3 and 0.4 lie below it and 0.4 wins, while 0.9 is too high. At 0.5 the second
    // terrain has not begun, and at 9.5 both have ended.
    const struct
    {
        const char* name;
        float pos[3];
        float expected;
    } cases[] = {
        {"the highest terrain below the probe", {4, 0, 4}, 0.4F},
        {"only the first terrain", {0.5F, 0, 0.5F}, 0.3F},
        {"beyond the terrains, the ground", {9.5F, 0, 9.5F}, 0},
    };
    for (const auto& c : cases)
    {
        float height = -1;
        EXPECT_EQ(kStatusSuccess, m_Query.getHeight(PolyAt(c.pos), c.pos, &height)) << c.name;
        EXPECT_NEAR(c.expected, height, 1e-5) << c.name;
    }

    // With no probe offset a terrain below and the ground above at equal distance: terrain.
    m_Heightmaps.clear();
    // The terrain lies at -1 and the ground at 0, so a probe at -0.5 is 0.5 from each.
    AddTerrain(0, -1, 0, 0);
    m_Query.Init(&m_NavQuery, &m_Heightmaps, 0);
    float height = 0;
    const float between[3] = {4, -0.5F, 4};
    ASSERT_EQ(kStatusSuccess, m_Query.getHeight(PolyAt(between), between, &height));
    EXPECT_FLOAT_EQ(-1, height);

    // The query's closest points and surface moves take their heights from it.
    m_Heightmaps.clear();
    AddTerrain(0, 0, 0, 0.3F);
    m_Query.Init(&m_NavQuery, &m_Heightmaps, 0.5F);
    // Opened again, this time with the height query as the source of heights. The polygon itself
    // is flat at 0, so a result of 0.3 can come only from the terrain.
    ASSERT_EQ(kStatusSuccess, m_NavQuery.init(m_Mesh.get(), 64, &m_Query));
    const float pos[3] = {4, 0, 4};
    float closest[3];
    ASSERT_EQ(kStatusSuccess, m_NavQuery.closestPointOnPoly(PolyAt(pos), pos, closest));
    EXPECT_NEAR(0.3F, closest[1], 1e-5);
    ASSERT_EQ(kStatusSuccess, m_NavQuery.getPolyHeight(PolyAt(pos), pos, &height));
    EXPECT_NEAR(0.3F, height, 1e-5);
}

TEST_F(HeightMeshQueryTest, UnusableTerrainsAreSkipped)
{
    Load(FlatTileFixture());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The usable samples give 0.01 * 10 = 0.1, which is above the ground and below the probe. A
    // terrain accepted by mistake would therefore change the final height instead of going
    // unnoticed.
    const HeightmapDouble::Grid bad[] = {
        {1, 3, 4, 4, 10, std::vector<float>(3, 0.01F)},   // one sample wide: size x 0
        {3, 1, 4, 4, 10, std::vector<float>(3, 0.01F)},   // one sample long: size z 0
        {3, 3, nan, 4, 10, std::vector<float>(9, 0.01F)}, // size x NaN
        {3, 3, 4, inf, 10, std::vector<float>(9, 0.01F)}, // size z infinite
        {3, 3, 4, 4, 10, std::vector<float>(9, nan)},     // heights NaN
        {3, 3, 4, 4, inf, std::vector<float>(9, 0.01F)},  // heights infinite
    };
    for (const HeightmapDouble::Grid& grid : bad)
    {
        Object* data = NewObject(ClassID(TerrainData));
        m_Double.m_Grids[data->GetInstanceID()] = grid;
        m_Heightmaps.push_back({Vector3f(0, 0, 0), PPtr<Object>(data)});
    }
    // Not terrain data, and a reference to nothing.
    Object* other = NewObject(ClassID(GameObject));
    // The grid is a good one, so the object's class is the one thing that can rule it out.
    m_Double.m_Grids[other->GetInstanceID()] = {3, 3, 4, 4, 10, std::vector<float>(9, 0.01F)};
    m_Heightmaps.push_back({Vector3f(0, 0, 0), PPtr<Object>(other)});
    m_Heightmaps.push_back({Vector3f(0, 0, 0), PPtr<Object>()});
    m_Query.Init(&m_NavQuery, &m_Heightmaps, 0.5F);
    float height = -1;
    const float probe[3] = {1, 0.5F, 1};
    // GetTerrainHeight takes the probe as it is and adds no offset. With no usable terrain it
    // returns false and gives back the probe's own y.
    EXPECT_FALSE(m_Query.GetTerrainHeight(probe, &height));
    EXPECT_FLOAT_EQ(0.5F, height);
    const float pos[3] = {1, 0, 1};
    ASSERT_EQ(kStatusSuccess, m_Query.getHeight(PolyAt(pos), pos, &height));
    EXPECT_FLOAT_EQ(0, height) << "the ground alone";
}

TEST_F(HeightMeshQueryTest, TheDefaultSourceReadsTheTerrainDatasHeightmap)
{
    // Takes out the double that SetUp installed. With null, heights are read from the TerrainData
    // object itself.
    SetTerrainHeightmapSource(nullptr);
    Load(FlatTileFixture());
    TerrainData* data = static_cast<TerrainData*>(NewObject(ClassID(TerrainData)));
    data->Reset();
    data->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Heightmap& heightmap = data->GetHeightmap();
    // 17 samples a side leave 16 gaps, so a size of 16 puts them 1 apart, and a height scale of 1
    // keeps the sample 0.25 as the height 0.25. From its origin at -3 the terrain reaches to 13,
    // which puts the probe at (5, 5) right in the middle.
    heightmap.SetResolution(17);
    heightmap.SetSize(Vector3f(16, 1, 16));
    const std::vector<float> heights(17 * 17, 0.25F);
    heightmap.SetHeights(0, 0, 17, 17, heights.data(), false);
    m_Heightmaps.push_back({Vector3f(-3, 0, -3), PPtr<Object>(data)});
    m_Query.Init(&m_NavQuery, &m_Heightmaps, 0.5F);
    float height = -1;
    const float probe[3] = {5, 0.5F, 5};
    ASSERT_TRUE(m_Query.GetTerrainHeight(probe, &height));
    EXPECT_NEAR(0.25F, height, 1e-3);
}
} // namespace
