// The mesh of one detail patch of 16 x 16 cells holding 0 to 8 quads a cell (about 1,000 objects)
// of a grass layer, in the same run:
// - BM_DetailPatchMesh_Database: the detail database's counting pass and the generation of the
//   patch's mesh into a mesh object.
// - BM_DetailPatchMesh_Plain: a plain loop placing the same objects into plain arrays: the same
//   seeds and draws, height, normal and noise calls, turned and scaled corners, colours and
//   indices.
// Before timing, both must place the same positions.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Terrain/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// The detail grid is 4 x 4 patches of 16 x 16 cells, 64 cells a side; over a terrain 64 units
// wide, a cell is one unit.
const int kPatches = 4;
const int kCells = 16;
const Vector3f kTerrainSize(64.0F, 8.0F, 64.0F);

// Builds the terrain, its one grass layer and the output mesh that both sides share. The class
// setup comes first because the objects created after it depend on it.
struct Fixture
{
    Fixture()
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        terrain = CreateObjectFromCode<TerrainData>();
        Heightmap& heightmap = terrain->GetHeightmap();
        heightmap.SetResolution(33);
        heightmap.SetSize(kTerrainSize);
        // Smooth noise hills, so that heights and normals differ from object to object.
        std::vector<float> heights(33 * 33);
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                heights[size_t(y) * 33 + x] =
                    PerlinNoise::NoiseNormalized(float(x) / 9.0F + 0.3F, float(y) / 9.0F + 0.7F);
        heightmap.SetHeights(0, 0, 33, 33, heights.data(), false);
        DetailDatabase& details = terrain->GetDetailDatabase();
        details.SetDetailResolution(kPatches * kCells, kCells);
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        texture->InitTexture(8, 8, kTextureFormatARGB32, kTextureInitNoMipMap, 1);
        std::vector<DetailPrototype> layers(1);
        layers[0].prototypeTexture = texture;
        layers[0].renderMode = kDetailMeshGrass;
        layers[0].noiseSpread = 0.2F;
        details.SetDetailPrototypes(layers);
        std::vector<int> counts(kCells * kCells);
        // Steps through 0, 7, 5, 3, 1, 8, 6, 4, 2 and repeats. Over 256 cells that is 28 rounds of
        // 36 plus 0 + 7 + 5 + 3, or 1,023 objects, with some cells empty.
        for (size_t i = 0; i < counts.size(); ++i)
            counts[i] = int((i * 7) % 9);
        // Starts at cell (16, 16) and covers 16 x 16 cells, which is exactly patch (1, 1), the one
        // both sides build.
        details.SetLayer(kCells, kCells, kCells, kCells, 0, counts.data());
        mesh = CreateObjectFromCode<Mesh>();
    }

    TerrainData* terrain = nullptr;
    Mesh* mesh = nullptr;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// The placed objects as plain arrays.
struct PlainMesh
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uvs;
    std::vector<Vector2f> terrainUVs;
    std::vector<uint16_t> indices;

    void Clear()
    {
        positions.clear();
        normals.clear();
        colors.clear();
        uvs.clear();
        terrainUVs.clear();
        indices.clear();
    }
};

const float kDither[64] = {
    1,  49, 13, 61, 4,  52, 16, 64, 33, 17, 45, 29, 36, 20, 48, 32, 9,  57, 5,  53, 12, 60,
    8,  56, 41, 25, 37, 21, 44, 28, 40, 24, 3,  51, 15, 63, 2,  50, 14, 62, 35, 19, 47, 31,
    34, 18, 46, 30, 11, 59, 7,  55, 10, 58, 6,  54, 43, 27, 39, 23, 42, 26, 38, 22,
};

// Patch (1, 1)'s objects of its single layer at full density.
void PlainPlace(TerrainData& terrain, PlainMesh& out)
{
    const DetailDatabase& details = terrain.GetDetailDatabase();
    const Heightmap& heightmap = terrain.GetHeightmap();
    const DetailPrototype& quad = details.GetDetailPrototypes()[0];
    // Patches are stored row by row: row 1 of 4 patches plus column 1 is index 5.
    const DetailPatch& patch = details.GetPatches()[kPatches + 1];
    // The size of a cell in the terrain's 0 to 1 coordinates, here 1/64.
    const float cell = 1.0F / float(kPatches * kCells);
    Rand random;
    out.Clear();
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x)
        {
            const int count = patch.numberOfObjects[size_t(y * kCells + x)];
            if (count == 0)
                continue;
            // Each filled cell is seeded afresh from its patch and its place in it: cell 3 gets 5
            // * 1013 + 3 = 5068. A cell's objects therefore don't depend on how many draws earlier
            // cells made.
            random.SetSeed((kPatches * 1U + 1U) * 1013U + uint32_t(y * kCells + x));
            // The dither adds a fraction below 1: entry 1 adds about 0.008 and entry 64 about
            // 0.992. At full density the truncation thus gives back the cell's count.
            const int objects =
                int((kDither[(x & 7) * 8 + (y & 7)] - 0.5F) * 0.015625F + float(count));
            for (int o = 0; o < objects; ++o)
            {
                // 0.25 is where patch 1 of 4 starts. The low 23 bits of a draw, scaled by about 1
                // / 8,388,607, give a fraction from 0 to 1 of the cell. The draws must stay in the
                // order u, v, rotation, or the positions part from the database's.
                const float u = 0.25F + float(x) * cell +
                                cell * float(random.Get() & 0x7FFFFF) * 1.19209304e-7F;
                const float v = 0.25F + float(y) * cell +
                                cell * float(random.Get() & 0x7FFFFF) * 1.19209304e-7F;
                const Vector3f root(kTerrainSize.x * u, heightmap.GetInterpolatedHeight(u, v),
                                    kTerrainSize.z * v);
                // One noise value at the root sets both colour and size: 0 gives the dry colour
                // and the minimum size, 1 the healthy colour and the maximum size.
                const float t = PerlinNoise::NoiseNormalized(quad.noiseSpread * root.x,
                                                             quad.noiseSpread * root.z);
                const ColorRGBA32 color(quad.dryColor + (quad.healthyColor - quad.dryColor) * t);
                // The third draw of the object turns it about the vertical axis by up to a full
                // circle.
                const Quaternionf rotation = AxisAngleToQuaternion(
                    Vector3f(0, 1, 0), float(random.Get() & 0x7FFFFF) * 1.19209304e-7F * 6.283185F);
                const float scaleXZ = (1.0F - t) * quad.minWidth + t * quad.maxWidth;
                const float scaleY = (1.0F - t) * quad.minHeight + t * quad.maxHeight;
                Matrix4x4f placement;
                placement.SetTRS(root, rotation, Vector3f(scaleXZ, scaleY, scaleXZ));
                // The corners share the terrain's normal at the root rather than the quad's own.
                const Vector3f normal = heightmap.GetInterpolatedNormal(u, v);
                // Taken before the corners are added, to shift the prototype's indices to this
                // object. About 4,092 vertices fit easily in 16 bits.
                const uint16_t base = uint16_t(out.positions.size());
                for (size_t j = 0; j < quad.vertices.size(); ++j)
                {
                    out.positions.push_back(placement.MultiplyPoint3(quad.vertices[j]));
                    out.normals.push_back(normal);
                    out.colors.push_back(quad.colors[j] * color);
                    out.uvs.push_back(quad.uvs[j]);
                    // The terrain coordinate is that of the root for each corner, unlike the
                    // quad's own texture coordinate above.
                    out.terrainUVs.push_back(Vector2f(u, v));
                }
                for (uint16_t index : quad.triangles)
                    out.indices.push_back(uint16_t(base + index));
            }
        }
}

// The counting pass comes first because GenerateMesh is given its vertex and index totals. Both
// calls must name the same patch, render mode and density.
void DatabaseBuild(Fixture& f)
{
    DetailDatabase& details = f.terrain->GetDetailDatabase();
    int vertices = 0;
    int indices = 0;
    details.ComputeVertexAndTriangleCount(details.GetPatches()[kPatches + 1], kDetailMeshGrass,
                                          1.0F, &vertices, &indices);
    details.GenerateMesh(*f.mesh, 1, 1, kTerrainSize, -1, kDetailMeshGrass, 1.0F, vertices,
                         indices);
}

// Compares the two sides once per run. Both benchmarks call it, so the check also happens when a
// filter selects just one of them.
void CheckAgree()
{
    static const bool agreed = []
    {
        Fixture& f = GetFixture();
        DatabaseBuild(f);
        PlainMesh plain;
        PlainPlace(*f.terrain, plain);
        const std::vector<Vector3f> positions(
            f.mesh->GetChannelBegin<Vector3f>(kShaderChannelVertex),
            f.mesh->GetChannelEnd<Vector3f>(kShaderChannelVertex));
        std::fprintf(stderr, "DetailMeshBench: %zu objects\n", plain.positions.size() / 4);
        // The floats must match exactly, in the same order. The lower bound keeps two empty or
        // nearly empty meshes from passing as agreement; 1,023 quads of 4 corners give 4,092
        // positions.
        return positions == plain.positions && plain.positions.size() > 3000;
    }();
    if (agreed)
        return;
    std::fprintf(stderr, "DetailMeshBench: the two sides place different objects\n");
    // Stops the run, since timings of two different workloads would not be comparable.
    std::abort();
}

void BM_DetailPatchMesh_Database(benchmark::State& state)
{
    CheckAgree();
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        DatabaseBuild(f);
        benchmark::DoNotOptimize(f.mesh->GetVertexCount());
    }
}

void BM_DetailPatchMesh_Plain(benchmark::State& state)
{
    CheckAgree();
    Fixture& f = GetFixture();
    // Kept across iterations: clearing a vector leaves its capacity, so after the first pass the
    // arrays need no further allocation.
    PlainMesh plain;
    for (auto _ : state)
    {
        PlainPlace(*f.terrain, plain);
        benchmark::DoNotOptimize(plain.positions.data());
    }
}
} // namespace

BENCHMARK(BM_DetailPatchMesh_Database)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetailPatchMesh_Plain)->Unit(benchmark::kMicrosecond);

VEKTU_BENCHMARK_MAIN()
