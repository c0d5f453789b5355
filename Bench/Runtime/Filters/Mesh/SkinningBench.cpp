/*
 * Times three ways of skinning the same job, so that their rates can be compared for each bone
 * count. Every benchmark builds its own SkinBenchData from a fixed seed, which gives the three
 * paths of one bone count identical vertices, influences and matrices. The two engine paths read
 * the job through SkinMeshInfo, while the plain loop takes the layout and the buffers directly.
 * Finish then turns iterations into a vertex rate.
 */
#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Tests/Support/Core/KernelTestData.h"
#include "Tests/Support/Core/VertexKernelReference.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// Skinning a mesh of 10,000 vertices (position, normal, one texture coordinate set: 32 bytes)
// with one, two and four bones per vertex: DeformSkinnedMesh on its fast path, the generic path
// (SkinMesh) on the same job, and beside them the plain scalar loop with the same blend
// arithmetic, in the same run. Items are vertices.

namespace
{
const int kVertices = 10000;
const int kBones = 32;

struct SkinBenchData
{
    // The initialisers run in the order the members are declared: the sizes need layout, and pose
    // draws from random. Reordering the members would break this or change the generated data.
    explicit SkinBenchData(int bones)
        : layout{bones, true, false, 2}
        , random(7)
        , pose(random.Matrices(kBones))
        , source(layout.VertexSize() * kVertices)
        , influences(layout.InfluenceSize() * kVertices)
        , destination(source.size())
    {
        random.Floats(source.data(), static_cast<int>(source.size() / 4));
        for (int v = 0; v < kVertices; ++v)
        {
            uint8_t* record = influences.data() + v * layout.InfluenceSize();
            // A single bone needs no weight, so its record holds the index alone. Otherwise the
            // float weights come first: with two bones the indices start at byte 8, with four at
            // byte 16.
            const int weights = bones == 1 ? 0 : bones;
            random.Weights(record, weights);
            random.BoneIndices(record + 4 * weights, bones, kBones);
        }
        info.bonesPerVertex = bones;
        info.compactSkin = influences.data();
        info.boneCount = kBones;
        info.inVertices = source.data();
        info.outVertices = destination.data();
        info.inStride = info.outStride = static_cast<int>(layout.VertexSize());
        // In the 32-byte vertex the position takes bytes 0 to 11, the normal 12 to 23 and the
        // texture coordinate 24 to 31. The layout has no tangent, and 32 is simply the end of the
        // record.
        info.copyDataOffset = 24;
        info.copyDataSize = 8;
        info.normalOffset = 12;
        info.tangentOffset = 32;
        info.skinNormals = true;
        info.vertexCount = kVertices;
        // The pose has to be allocated before the copy fills it, and the destructor releases it.
        // The plain loop reads the same matrices from pose.
        info.AllocatePose(kBones);
        std::memcpy(info.cachedPose, pose.data(), sizeof(Matrix4x4f) * kBones);
    }
    ~SkinBenchData() { info.ReleasePose(); }

    SkinLayout layout;
    KernelTestData random;
    std::vector<Matrix4x4f> pose;
    std::vector<uint8_t> source;
    std::vector<uint8_t> influences;
    std::vector<uint8_t> destination;
    SkinMeshInfo info;
};

void Finish(benchmark::State& state, const std::vector<uint8_t>& destination)
{
    benchmark::DoNotOptimize(destination.data());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertices);
}

void Fast(benchmark::State& state, int bones)
{
    SkinBenchData data(bones);
    // A skipped state runs no iterations, so the slower path can't be reported under the fast
    // name.
    if (FindSkinningKernel(data.info) == nullptr)
        state.SkipWithError("the job does not take the fast path");
    for (auto _ : state)
    {
        DeformSkinnedMesh(data.info);
        benchmark::ClobberMemory();
    }
    Finish(state, data.destination);
}

void Generic(benchmark::State& state, int bones)
{
    SkinBenchData data(bones);
    for (auto _ : state)
    {
        SkinMesh(data.info);
        benchmark::ClobberMemory();
    }
    Finish(state, data.destination);
}

void PlainLoop(benchmark::State& state, int bones)
{
    SkinBenchData data(bones);
    for (auto _ : state)
    {
        VertexKernelReference::SkinVertices(data.layout, data.pose.data(), data.source.data(),
                                            kVertices, data.influences.data(),
                                            data.destination.data());
        benchmark::ClobberMemory();
    }
    Finish(state, data.destination);
}
} // namespace

BENCHMARK_CAPTURE(Fast, 1Bone, 1)->Name("BM_DeformSkinnedMesh1Bone_Fast");
BENCHMARK_CAPTURE(Generic, 1Bone, 1)->Name("BM_DeformSkinnedMesh1Bone_Generic");
BENCHMARK_CAPTURE(PlainLoop, 1Bone, 1)->Name("BM_DeformSkinnedMesh1Bone_PlainLoop");
BENCHMARK_CAPTURE(Fast, 2Bones, 2)->Name("BM_DeformSkinnedMesh2Bones_Fast");
BENCHMARK_CAPTURE(Generic, 2Bones, 2)->Name("BM_DeformSkinnedMesh2Bones_Generic");
BENCHMARK_CAPTURE(PlainLoop, 2Bones, 2)->Name("BM_DeformSkinnedMesh2Bones_PlainLoop");
BENCHMARK_CAPTURE(Fast, 4Bones, 4)->Name("BM_DeformSkinnedMesh4Bones_Fast");
BENCHMARK_CAPTURE(Generic, 4Bones, 4)->Name("BM_DeformSkinnedMesh4Bones_Generic");
BENCHMARK_CAPTURE(PlainLoop, 4Bones, 4)->Name("BM_DeformSkinnedMesh4Bones_PlainLoop");

VEKTU_BENCHMARK_MAIN()
