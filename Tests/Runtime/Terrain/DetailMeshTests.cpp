/*
 * Builds detail meshes from a small synthetic terrain and compares them with values worked out in
 * the tests themselves. A test first writes object counts into a layer, then builds the mesh of
 * one patch in one render mode, so the order is fill, build, inspect. Expected positions come from
 * a second copy of the generator's seeding and jitter, and a change to the order or number of its
 * random draws must be mirrored there. Built meshes are collected by the fixture and destroyed
 * after each test, before the terrain.
 */
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/PerlinNoise.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Used for the heightmap, for every build and for the expected roots; the three must agree or the
// computed positions no longer match the mesh.
const Vector3f kTerrainSize(64.0F, 8.0F, 64.0F);

// A sloping 64 x 8 x 64 m terrain with 4 x 4 detail patches of 16 x 16 cells and three quad
// layers: 0 grass mesh, 1 billboard, 2 vertex-lit mesh.
class DetailMeshTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        m_Terrain = NewTerrainData();
        m_Terrain->GetHeightmap().SetResolution(33);
        m_Terrain->GetHeightmap().SetSize(kTerrainSize);
        // The samples climb to 0.5 along x and 0.25 along y, which at 8 m full height is 4 m and 2
        // m over 64 m. Slopes of 1/16 and 1/32 give a normal with y of about 0.9976, far enough
        // from 1 to tell a terrain normal from plain up.
        const std::vector<float> heights =
            HeightsOf(33, [](int x, int y) { return float(x) / 64.0F + float(y) / 128.0F; });
        m_Terrain->GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), false);
        // 64 cells a side in patches of 16 gives the 4 x 4 grid that the seeds and patch offsets
        // in Place rely on.
        details().SetDetailResolution(64, 16);
        std::vector<DetailPrototype> layers(3);
        // The position in this array is the layer number the tests pass to Fill, so reordering it
        // changes which mode each test exercises.
        const int modes[3] = {kDetailMeshGrass, kDetailBillboard, kDetailMeshLit};
        for (int i = 0; i < 3; ++i)
        {
            layers[size_t(i)].prototypeTexture = &Make(4, 4, kTextureFormatARGB32);
            layers[size_t(i)].renderMode = modes[i];
            // Minimum and maximum differ for both width and height, so the noise weight shows in
            // the size of each object; equal values would hide a wrong weight.
            layers[size_t(i)].minWidth = 0.5F;
            layers[size_t(i)].maxWidth = 1.5F;
            layers[size_t(i)].minHeight = 1.0F;
            layers[size_t(i)].maxHeight = 3.0F;
            // Must equal the default noiseSpread of Place, which samples the same noise again.
            layers[size_t(i)].noiseSpread = 0.1F;
            layers[size_t(i)].dryColor = ColorRGBAf(1.0F, 0.5F, 0.0F, 1.0F);
            layers[size_t(i)].healthyColor = ColorRGBAf(0.0F, 1.0F, 0.5F, 1.0F);
        }
        details().SetDetailPrototypes(layers);
    }
    void TearDown() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroySingleObject(mesh);
        DestroySingleObject(m_Terrain);
        ShaderAssetTest::TearDown();
    }
    DetailDatabase& details() { return m_Terrain->GetDetailDatabase(); }
    // Takes cells of the whole terrain, not of a patch: cell (3, 5) of patch (1, 2) is (16 + 3, 32
    // + 5) = (19, 37). Every cell of the rectangle gets the same count.
    void Fill(int x, int y, int width, int height, int layer, int value)
    {
        const std::vector<int> counts(size_t(width) * height, value);
        details().SetLayer(x, y, width, height, layer, counts.data());
    }
    // Returns null when the patch yields no mesh for the mode. Any other mesh is recorded for
    // TearDown, so a test must not destroy it.
    Mesh* Build(int px, int py, DetailRenderMode mode, float density = 1.0F)
    {
        Mesh* mesh = details().BuildMesh(px, py, kTerrainSize, -1, mode, density);
        if (mesh != nullptr)
            m_Meshes.push_back(mesh);
        return mesh;
    }
    static std::vector<Vector3f> Positions(const Mesh& mesh)
    {
        return std::vector<Vector3f>(mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex),
                                     mesh.GetChannelEnd<Vector3f>(kShaderChannelVertex));
    }

    // Where the single object of a cell stands, and its noise, as the generator draws them.
    struct Placement
    {
        // u and v are fractions of the whole terrain, not of the patch; t is the noise that blends
        // minimum to maximum size and dry to healthy colour.
        float u, v, t;
        Vector3f root;
        // The third draw of the cell's sequence, which grass turns into its rotation.
        uint32_t nextRandom;
    };
    // layerSlot is not the prototype index: the billboard test passes 0 for layer 1, the only
    // layer it fills.
    Placement Place(int px, int py, int x, int y, int layerSlot, float noiseSpread = 0.1F)
    {
        // Each cell has its own seed. Patch (1, 2), cell (3, 5), slot 0 gives 6 * 1013 + 5 * 16 +
        // 3 = 6161. With slots 0 to 2 the cell part is at most 767, below 1013, so two patches
        // never share a seed.
        Rand random((4U * uint32_t(px) + uint32_t(py)) * 1013U +
                    uint32_t(layerSlot * 256 + y * 16 + x));
        const float cell = 1.0F / 64.0F;
        Placement p;
        // The low 23 bits scaled by about 1 / 2^23 give a jitter from 0 to 1 within the cell. Cell
        // 3 of patch 1 starts at 0.25 + 3/64 = 0.296875, so the object stands between 19 and 20 m.
        // This draw must come before the one for v.
        p.u = float(px) / 4.0F + float(x) * cell +
              cell * float(random.Get() & 0x7FFFFF) * 1.19209304e-7F;
        p.v = float(py) / 4.0F + float(y) * cell +
              cell * float(random.Get() & 0x7FFFFF) * 1.19209304e-7F;
        p.root = Vector3f(kTerrainSize.x * p.u,
                          m_Terrain->GetHeightmap().GetInterpolatedHeight(p.u, p.v),
                          kTerrainSize.z * p.v);
        // The noise is sampled at the root in metres, after the jitter, so it varies between
        // objects and not just between cells.
        p.t = PerlinNoise::NoiseNormalized(noiseSpread * p.root.x, noiseSpread * p.root.z);
        p.nextRandom = random.Get();
        return p;
    }

    TerrainData* m_Terrain = nullptr;
    std::vector<Mesh*> m_Meshes;
};

TEST_F(DetailMeshTest, TheDitherThinsCountsByTheDensity)
{
    const struct
    {
        int count;
        float density;
        int objects; // over 8 x 8 cells
    } cases[] = {
        {1, 1.0F, 64}, {1, 0.0F, 0}, {1, 0.5F, 32}, {2, 0.5F, 64}, {3, 0.25F, 48}, {4, 1.0F, 256},
    };
    // Each pass overwrites the counts of the same 64 cells, so the cases do not add up. The
    // expected total is 64 * count * density: 3 at 0.25 gives 48 objects and so 192 vertices.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " at " + std::to_string(c.density));
        Fill(0, 0, 8, 8, 0, c.count);
        Mesh* mesh = Build(0, 0, kDetailMeshGrass, c.density);
        // With nothing left to place there is no mesh at all, rather than an empty one.
        if (c.objects == 0)
        {
            EXPECT_EQ(mesh, nullptr);
            continue;
        }
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVertexCount(), uint32_t(4 * c.objects));
        EXPECT_EQ(mesh->GetSubMeshBuffer16(0) != nullptr, true);
        EXPECT_EQ(mesh->GetHideFlags(), 13);
    }
}

TEST_F(DetailMeshTest, AGrassObjectStandsAtItsCellsSeededPointTurnedAndScaledByNoise)
{
    Fill(16 + 3, 32 + 5, 1, 1, 0, 1);
    Mesh* mesh = Build(1, 2, kDetailMeshGrass);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetVertexCount(), 4U);
    const Placement p = Place(1, 2, 3, 5, 0);
    // Maps the third draw to an angle between 0 and a full turn about the vertical axis.
    const Quaternionf rotation = AxisAngleToQuaternion(
        Vector3f(0, 1, 0), float(p.nextRandom & 0x7FFFFF) * 1.19209304e-7F * 6.283185F);
    // A linear blend by the noise: t = 0.25 gives a width of 0.75 and a height of 1.5.
    const float scaleXZ = (1.0F - p.t) * 0.5F + p.t * 1.5F;
    const float scaleY = (1.0F - p.t) * 1.0F + p.t * 3.0F;
    Matrix4x4f placement;
    placement.SetTRS(p.root, rotation, Vector3f(scaleXZ, scaleY, scaleXZ));
    const std::vector<Vector3f> positions = Positions(*mesh);
    // A unit quad with its bottom edge centred on the root, so the scale is directly the width and
    // height in metres. The corner order is the mesh's vertex order, since both are compared by
    // index.
    const Vector3f quad[4] = {Vector3f(-0.5F, 0, 0), Vector3f(-0.5F, 1, 0), Vector3f(0.5F, 1, 0),
                              Vector3f(0.5F, 0, 0)};
    const Vector3f normal = m_Terrain->GetHeightmap().GetInterpolatedNormal(p.u, p.v);
    // Blended as floats and only then rounded to bytes; at t = 0.25 it is (0.75, 0.625, 0.125).
    // Rounding earlier could miss the exact colour comparison below.
    const ColorRGBA32 tint(
        ColorRGBAf(1.0F, 0.5F, 0.0F, 1.0F) +
        (ColorRGBAf(0.0F, 1.0F, 0.5F, 1.0F) - ColorRGBAf(1.0F, 0.5F, 0.0F, 1.0F)) * p.t);
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(j);
        const Vector3f expected = placement.MultiplyPoint3(quad[j]);
        EXPECT_NEAR(positions[size_t(j)].x, expected.x, 1e-4F);
        EXPECT_NEAR(positions[size_t(j)].y, expected.y, 1e-4F);
        EXPECT_NEAR(positions[size_t(j)].z, expected.z, 1e-4F);
        EXPECT_EQ(mesh->GetChannelBegin<Vector3f>(kShaderChannelNormal)[j], normal);
        // All four vertices carry the root's terrain fraction, not their own.
        EXPECT_EQ(mesh->GetChannelBegin<Vector2f>(kShaderChannelTexCoord1)[j], Vector2f(p.u, p.v));
        EXPECT_EQ(mesh->GetChannelBegin<ColorRGBA32>(kShaderChannelColor)[j],
                  details().GetDetailPrototypes()[0].colors[size_t(j)] * tint);
    }
    // The terrain slopes, so its normal is not up: mode 2 gives every vertex that normal.
    EXPECT_LT(normal.y, 0.999F);
}

TEST_F(DetailMeshTest, BillboardsKeepTheirRootAndCarryTheirCornersInTangents)
{
    Fill(2, 2, 1, 1, 1, 1);
    Mesh* mesh = Build(0, 0, kDetailBillboard);
    ASSERT_NE(mesh, nullptr);
    const Placement p = Place(0, 0, 2, 2, 0);
    const float height = 1.0F + 2.0F * p.t;
    // Half of the blended width: at t = 0.5 the width is 1, so the corners lie 0.5 to either side
    // and the height is 2.
    const float halfWidth = 0.25F + 0.5F * p.t;
    const Vector4f corners[4] = {Vector4f(-halfWidth, 0, 0, 0), Vector4f(-halfWidth, height, 0, 0),
                                 Vector4f(halfWidth, height, 0, 0), Vector4f(halfWidth, 0, 0, 0)};
    for (int j = 0; j < 4; ++j)
    {
        // The four vertices coincide at the root, so the quad has no area until the tangent
        // offsets are applied.
        EXPECT_EQ(mesh->GetChannelBegin<Vector3f>(kShaderChannelVertex)[j], p.root) << j;
        const Vector4f tangent = mesh->GetChannelBegin<Vector4f>(kShaderChannelTangent)[j];
        EXPECT_NEAR(tangent.x, corners[j].x, 1e-5F) << j;
        EXPECT_NEAR(tangent.y, corners[j].y, 1e-5F) << j;
    }
    // The flat bounds of the root grow by the object's size.
    const AABB& bounds = mesh->GetBounds();
    // Sideways the box grows by the larger of half width and height, here the height since 1 + 2t
    // exceeds 0.25 + 0.5t. Vertically it spans only root to top: at t = 0.5 the extents are 2 in x
    // and 1 in y.
    const float widest = std::max(halfWidth, height);
    EXPECT_NEAR(bounds.GetCenter().y, p.root.y + height * 0.5F, 1e-4F);
    EXPECT_NEAR(bounds.GetExtent().x, widest, 1e-4F);
    EXPECT_NEAR(bounds.GetExtent().y, height * 0.5F, 1e-4F);
}

TEST_F(DetailMeshTest, LitQuadsFaceUpAndOtherModesAddNothing)
{
    Fill(0, 0, 4, 4, 2, 1);
    Mesh* lit = Build(0, 0, kDetailMeshLit);
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->GetVertexCount(), 64U);
    for (int j = 0; j < 64; ++j)
    {
        // Straight up despite the slope, unlike grass, which takes the terrain's normal.
        const Vector3f normal = lit->GetChannelBegin<Vector3f>(kShaderChannelNormal)[j];
        EXPECT_NEAR(normal.y, 1.0F, 1e-5F) << j;
    }
    // A patch of only the lit layer has no grass or billboard mesh.
    EXPECT_EQ(Build(0, 0, kDetailMeshGrass), nullptr);
    EXPECT_EQ(Build(0, 0, kDetailBillboard), nullptr);
    // The lit counts stay in the patch, so 16 vertices, 4 cells of one quad, shows that they add
    // nothing to the grass mesh.
    Fill(0, 0, 2, 2, 0, 1);
    Mesh* grass = Build(0, 0, kDetailMeshGrass);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->GetVertexCount(), 16U);
    // Patch (1, 1) exists but is empty; the next two lie past either end of the 0 to 3 range. All
    // three give null.
    EXPECT_EQ(Build(1, 1, kDetailMeshGrass), nullptr);
    EXPECT_EQ(Build(4, 0, kDetailMeshGrass), nullptr);
    EXPECT_EQ(Build(-1, 0, kDetailMeshGrass), nullptr);
}

// Culling reads both boxes: the mesh's and its submesh's must hold every vertex placed.
TEST_F(DetailMeshTest, TheMeshAndItsSubmeshAreBoundedByTheirVertices)
{
    Fill(0, 0, 16, 16, 0, 3);
    Fill(0, 0, 16, 16, 2, 2);
    for (DetailRenderMode mode : {kDetailMeshGrass, kDetailMeshLit})
    {
        SCOPED_TRACE(int(mode));
        Mesh* mesh = Build(0, 0, mode);
        ASSERT_NE(mesh, nullptr);
        const std::vector<Vector3f> positions = Positions(*mesh);
        // Started from a real vertex, because starting from zero would pull the origin into the
        // expected box.
        Vector3f low = positions.front();
        Vector3f high = positions.front();
        for (const Vector3f& p : positions)
            for (int axis = 0; axis < 3; ++axis)
            {
                low[axis] = std::min(low[axis], p[axis]);
                high[axis] = std::max(high[axis], p[axis]);
            }
        const SubMesh& run = mesh->GetSubMesh(0);
        for (const AABB& box : {mesh->GetBounds(), run.localAABB})
            for (int axis = 0; axis < 3; ++axis)
            {
                // A box kept as centre and extent gives its corners back a rounding apart.
                EXPECT_NEAR(box.GetMin()[axis], low[axis], 1e-5F) << axis;
                EXPECT_NEAR(box.GetMax()[axis], high[axis], 1e-5F) << axis;
            }
        EXPECT_EQ(run.firstVertex, 0U);
        EXPECT_EQ(run.vertexCount, uint32_t(positions.size()));
    }
}

TEST_F(DetailMeshTest, TwoBuildsAreIdenticalAndAMeshStopsAtFiftyThousandVertices)
{
    // 256 cells of 255 quads would need 261120 vertices. The limit of 50000 leaves 12500 whole
    // quads, which at 6 indices each makes 75000.
    Fill(16, 16, 16, 16, 0, 255);
    Mesh* first = Build(1, 1, kDetailMeshGrass);
    Mesh* second = Build(1, 1, kDetailMeshGrass);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetVertexCount(), 50000U);
    EXPECT_EQ(first->GetSubMesh(0).indexCount, 75000U);
    EXPECT_EQ(Positions(*first), Positions(*second));
    int vertices = 0;
    int indices = 0;
    // Patch (1, 1) is entry 1 * 4 + 1 = 5. The count must apply the same limit as the build.
    details().ComputeVertexAndTriangleCount(details().GetPatches()[5], kDetailMeshGrass, 1.0F,
                                            &vertices, &indices);
    EXPECT_EQ(vertices, 50000);
    EXPECT_EQ(indices, 75000);
}

// Billboards read four corner offsets: a mesh of five vertices set to billboard has no offsets
// for its fifth and makes nothing, while as a lit mesh it is placed whole.
TEST_F(DetailMeshTest, AMeshOfMoreThanFourVerticesMakesNoBillboards)
{
    Vektu::Material& material = MakeMaterial(MakeShader(ColorTexture("Test/Rock")));
    Mesh& rock = Track(CreateObjectFromCode<Mesh>());
    const Vector3f vertices[5] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0),
                                  Vector3f(1, 1, 0), Vector3f(0.5F, 2, 0)};
    const Vector2f uvs[5] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 0), Vector2f(1, 1),
                             Vector2f(0.5F, 1)};
    const uint16_t triangles[9] = {0, 1, 2, 2, 1, 3, 1, 4, 3};
    rock.SetVertices(vertices, 5);
    rock.SetUv(0, uvs, 5);
    rock.SetTriangles(triangles, 9, 0, false);
    Vektu::GameObject& object = CreateGameObject("rock", "MeshFilter", "MeshRenderer", nullptr);
    object.GetComponentT<MeshFilter>().SetSharedMesh(&rock);
    Renderer& renderer = *object.QueryComponentT<Renderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(&material, 0);
    // Replaces the three layers of SetUp, so in this test layer 0 is the billboard and layer 1 the
    // lit mesh.
    std::vector<DetailPrototype> layers(2);
    for (DetailPrototype& layer : layers)
    {
        layer.usePrototypeMesh = 1;
        layer.prototype = &object;
    }
    layers[0].renderMode = kDetailBillboard;
    layers[1].renderMode = kDetailMeshLit;
    details().SetDetailPrototypes(layers);
    Fill(0, 0, 2, 2, 0, 1);
    EXPECT_EQ(Build(0, 0, kDetailBillboard), nullptr);
    Fill(0, 0, 2, 2, 1, 1);
    Mesh* lit = Build(0, 0, kDetailMeshLit);
    ASSERT_NE(lit, nullptr);
    // Four cells of one five-vertex mesh make 20 vertices, and its 9 indices make 36.
    EXPECT_EQ(lit->GetVertexCount(), 20U);
    EXPECT_EQ(lit->GetSubMesh(0).indexCount, 36U);
    DestroyObjectHighLevel(&object);
}
} // namespace
