// A terrain data asset's heights from scripts beside the heightmap calls the bindings make, on a
// 513 x 513 grid of noise with 100 trees:
// - BM_GetHeights_Script / BM_GetHeights_Native: the whole grid through TerrainData.GetHeights
//   invoked as a managed call (checked, a new [row, column] array filled) beside
//   Heightmap::GetHeights into a new native buffer, zeroed as the managed array is.
// - BM_SetHeights_Script / BM_SetHeights_Native: a 64 x 64 block written 64 times over the grid
//   through TerrainData.SetHeights (the managed check, the binding's checks, the write and the
//   trees stood anew) beside Heightmap::SetHeights and RecalculateTreePositions on the same
//   values.

#include "Bench/Support/ScriptBenchStart.h"
#include "Bench/Support/StaticScriptCalls.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Terrain/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
const int kSide = 513;
const int kBlock = 64;
// Eight blocks of 64 cover samples 0 to 511 of the 513 a side: the last block starts at 7 * 64 =
// 448. No block crosses the edge, and the last row and column keep their noise.
const int kBlocksPerSide = 8;

// One terrain, its script object, a block of heights to write and the two managed methods, shared
// by all four benchmarks so that each pair works on the same data.
struct Fixture
{
    Fixture()
    {
        terrain = CreateObjectFromCode<TerrainData>();
        Heightmap& heightmap = terrain->GetHeightmap();
        // The resolution is set before the heights, which are written as one 513 x 513 block.
        heightmap.SetResolution(kSide);
        heightmap.SetSize(Vector3f(1000.0F, 50.0F, 1000.0F));
        std::vector<float> heights(size_t(kSide) * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                heights[size_t(y) * kSide + x] =
                    PerlinNoise::NoiseNormalized(float(x) / 37.0F, float(y) / 37.0F);
        heightmap.SetHeights(0, 0, kSide, kSide, heights.data(), false);
        for (int i = 0; i < 100; ++i)
        {
            // Trees stand in a 10 x 10 grid of fractions of the terrain, x from 0.05 to 0.95 and z
            // from 0 to 0.9; tree 37 is at x 0.75, z 0.3.
            TreeInstance tree;
            tree.position = Vector3f(float(i % 10) / 10.0F + 0.05F, 0.0F, float(i / 10) / 10.0F);
            terrain->GetTreeDatabase().GetInstances().push_back(tree);
        }
        script = ObjectToScriptingObjectImpl(terrain);
        // A pinned handle keeps the object from being collected or moved, so the raw pointer in
        // the fixture stays good across garbage collections. The block below is pinned for the
        // same reason, and its elements are read natively too.
        handles.push_back(mono_gchandle_new(script, true));
        block = mono_array_new_2d(kBlock, kBlock, mono_get_single_class());
        handles.push_back(mono_gchandle_new(reinterpret_cast<MonoObject*>(block), true));
        float* values = ScriptingArrayElements<float>(block);
        // The two-dimensional array is filled as one run of 4096 floats, row after row. As 64 is
        // no multiple of 97 the rows differ: row 1 starts at 64/97 and row 2 at 31/97. The values
        // stay below 1.
        for (int i = 0; i < kBlock * kBlock; ++i)
            values[i] = float(i % 97) / 97.0F;
        MonoClass* klass = mono_object_get_class(script);
        // The last argument is the parameter count, which tells overloads of the same name apart.
        getHeights = mono_class_get_method_from_name(klass, "GetHeights", 4);
        setHeights = mono_class_get_method_from_name(klass, "SetHeights", 3);
        if (getHeights == nullptr || setHeights == nullptr)
            std::abort();
    }

    TerrainData* terrain = nullptr;
    MonoObject* script = nullptr;
    MonoArray* block = nullptr;
    MonoMethod* getHeights = nullptr;
    MonoMethod* setHeights = nullptr;
    std::vector<uint32_t> handles;
};

// Built on the first call, when the scripting runtime is already up; a namespace-scope object
// would be built before main. The benchmarks fetch it ahead of their timed loops.
Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_GetHeights_Script(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    int x = 0, y = 0, width = kSide, height = kSide;
    // Mono takes value-type arguments as pointers to the values, so the same four ints serve every
    // call.
    void* arguments[4] = {&x, &y, &width, &height};
    // Each call makes a new managed array of 263169 floats, about 1 MB, so the garbage collections
    // this brings on are part of the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(InvokeOrAbort(fixture.getHeights, fixture.script, arguments));
}

void BM_GetHeights_Native(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        // Made inside the loop so that allocating, zeroing and freeing are timed too, as the
        // script side also pays for a new array on each call.
        std::vector<float> heights(size_t(kSide) * kSide);
        fixture.terrain->GetHeightmap().GetHeights(0, 0, kSide, kSide, heights.data());
        benchmark::DoNotOptimize(heights.data());
    }
}

void BM_SetHeights_Script(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    // One iteration is 64 calls writing 262144 samples in all, and the 100 trees are placed again
    // after every one of the calls.
    for (auto _ : state)
        for (int by = 0; by < kBlocksPerSide; ++by)
            for (int bx = 0; bx < kBlocksPerSide; ++bx)
            {
                int x = bx * kBlock, y = by * kBlock;
                // The array is a reference type, so the object itself is passed, while the ints go
                // by address.
                void* arguments[3] = {&x, &y, fixture.block};
                InvokeOrAbort(fixture.setHeights, fixture.script, arguments);
            }
}

void BM_SetHeights_Native(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    // Taken once for the whole run, which holds only because the block is pinned.
    const float* values = ScriptingArrayElements<float>(fixture.block);
    for (auto _ : state)
        for (int by = 0; by < kBlocksPerSide; ++by)
            for (int bx = 0; bx < kBlocksPerSide; ++bx)
            {
                fixture.terrain->GetHeightmap().SetHeights(bx * kBlock, by * kBlock, kBlock, kBlock,
                                                           values, false);
                // Done after every block, not once a pass, because the script's SetHeights does so
                // on each call.
                fixture.terrain->GetTreeDatabase().RecalculateTreePositions();
            }
}

BENCHMARK(BM_GetHeights_Script)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetHeights_Native)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetHeights_Script)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetHeights_Native)->Unit(benchmark::kMicrosecond);
} // namespace

VEKTU_SCRIPT_BENCHMARK_MAIN()
