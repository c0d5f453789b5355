/*
 * Measures hand-picked vertex kernels, for skinning and for plain transforms, against reference
 * loops that give the expected arithmetic. A layout value describes each case: it sizes the
 * buffers and tells the reference which channels to handle. The data comes from generators with
 * fixed seeds, so a kernel and its reference work on equal input. Each benchmark builds its data
 * before the loop, and Finish reports the vertex rate.
 */
#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Filters/Mesh/MeshSkinningVFP.h"
#include "Runtime/Filters/Mesh/TransformVertexVFP.h"
#include "Tests/Support/Core/KernelTestData.h"
#include "Tests/Support/Core/VertexKernelReference.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// Each family of vertex kernels beside the plain scalar loop with the same arithmetic, over the
// same 10,000 vertices in the same run. Items are vertices.

namespace
{
const size_t kVertices = 10000;
const int kBones = 32;

// The size is in bytes and the generator counts floats, hence the division: 600,000 bytes make
// 150,000 floats. Sizes passed in should be multiples of 4, or the last bytes stay zero.
std::vector<uint8_t> RandomFloats(KernelTestData& data, size_t bytes)
{
    std::vector<uint8_t> floats(bytes);
    data.Floats(floats.data(), static_cast<int>(bytes / 4));
    return floats;
}

// Builds one record per vertex, weights first and bone indices after them. For four bones the
// indices follow 16 bytes of weights; for one bone there are no weights and they start the record.
std::vector<uint8_t> RandomInfluences(KernelTestData& data, const SkinLayout& layout)
{
    std::vector<uint8_t> influences(layout.InfluenceSize() * kVertices);
    for (size_t v = 0; v < kVertices; ++v)
    {
        uint8_t* record = influences.data() + v * layout.InfluenceSize();
        const int weights = layout.bones == 1 ? 0 : layout.bones;
        data.Weights(record, weights);
        data.BoneIndices(record + 4 * weights, layout.bones, kBones);
    }
    return influences;
}

// Members are initialised in declaration order, and three of them draw from random in turn. Moving
// one would change the numbers the others receive, and random itself must stay first.
struct SkinData
{
    explicit SkinData(const SkinLayout& layout)
        : random(3)
        , bones(random.Matrices(kBones))
        , source(RandomFloats(random, layout.VertexSize() * kVertices))
        , influences(RandomInfluences(random, layout))
        , destination(source.size())
    {
    }

    KernelTestData random;
    std::vector<Matrix4x4f> bones;
    std::vector<uint8_t> source;
    std::vector<uint8_t> influences;
    std::vector<uint8_t> destination;
};

void Finish(benchmark::State& state, const std::vector<uint8_t>& destination)
{
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertices));
}

// The kernel is given the end of the source instead of a vertex count, so the source must hold
// exactly the vertices to be skinned, with no padding after them.
void SkinKernel(benchmark::State& state, SkinLayout layout, SkinVerticesKernel kernel)
{
    SkinData data(layout);
    for (auto _ : state)
    {
        kernel(data.bones.data(), data.source.data(), data.source.data() + data.source.size(),
               data.influences.data(), data.destination.data());
        benchmark::ClobberMemory();
    }
    Finish(state, data.destination);
}

void SkinReference(benchmark::State& state, SkinLayout layout)
{
    SkinData data(layout);
    for (auto _ : state)
    {
        VertexKernelReference::SkinVertices(layout, data.bones.data(), data.source.data(),
                                            kVertices, data.influences.data(),
                                            data.destination.data());
        benchmark::ClobberMemory();
    }
    Finish(state, data.destination);
}

// Interleaved source in channel order, 60 bytes: position, normal, colour, two texture
// coordinate sets, tangent. The kernels copy the first set (two words).
const uint32_t kStride = 60;
// Position (12), normal (12) and colour (4) come before it.
const size_t kTexCoordOffset = 28;
// The two texture coordinate sets take 8 bytes each from 28, so the tangent starts at 44 and its
// 16 bytes end the record at 60.
const size_t kTangentOffset = 44;

// The source has the full 60-byte vertex for every layout, so all cases step over memory with the
// same stride. Only the output size follows the layout.
struct TransformData
{
    explicit TransformData(const TransformLayout& layout)
        : random(4)
        , matrix(random.Matrices(1)[0])
        , source(RandomFloats(random, kStride * kVertices))
        , destination(layout.OutputSize() * kVertices)
    {
    }

    const uint8_t* Begin() const { return source.data(); }
    const uint8_t* End() const { return source.data() + source.size(); }

    KernelTestData random;
    Matrix4x4f matrix;
    std::vector<uint8_t> source;
    std::vector<uint8_t> destination;
};

void TransformKernel(benchmark::State& state, TransformLayout layout)
{
    TransformData data(layout);
    const uint8_t* copy = data.Begin() + kTexCoordOffset;
    for (auto _ : state)
    {
        // Tangents are tested first because the layout with tangents sets normals too, and would
        // otherwise take the normals branch. The index 2 picks the variant that copies two words,
        // matching the layouts' last field.
        if (layout.tangents)
            TransformVFP::TransformXYZNT[2](data.Begin(), data.End(), copy, &data.matrix,
                                            data.destination.data(), kStride,
                                            data.Begin() + kTangentOffset);
        else if (layout.normals)
            TransformVFP::TransformXYZN[2](data.Begin(), data.End(), copy, &data.matrix,
                                           data.destination.data(), kStride);
        else
            TransformVFP::TransformXYZ[2](data.Begin(), data.End(), copy, &data.matrix,
                                          data.destination.data(), kStride);
        benchmark::ClobberMemory();
    }
    Finish(state, data.destination);
}

// Passes the tangent pointer for every layout, as the source always has that channel, and leaves
// it to the layout to say what is used.
void TransformReference(benchmark::State& state, TransformLayout layout)
{
    TransformData data(layout);
    for (auto _ : state)
    {
        VertexKernelReference::TransformVertices(
            layout, data.Begin(), data.Begin() + kTexCoordOffset, data.Begin() + kTangentOffset,
            data.matrix, data.destination.data(), kStride, kVertices);
        benchmark::ClobberMemory();
    }
    Finish(state, data.destination);
}

// The fields are bones per vertex, normals, tangents and the number of words copied unchanged.
const SkinLayout kOneBone = {1, true, false, 2};
const SkinLayout kTwoBones = {2, true, false, 2};
const SkinLayout kFourBones = {4, true, false, 2};
const SkinLayout kFourBonesTangents = {4, true, true, 2};
const TransformLayout kXYZ = {false, false, 2};
const TransformLayout kXYZN = {true, false, 2};
const TransformLayout kXYZNT = {true, true, 2};
} // namespace

// A skinning kernel receives bare pointers and no layout, so each one must be registered with the
// layout it was written for. With a wrong pair, the buffers would be sized for other records than
// the kernel steps through.
BENCHMARK_CAPTURE(SkinKernel, 1Bone, kOneBone, s_SkinVertices_VFP)
    ->Name("BM_SkinVertices1Bone_Kernel");
BENCHMARK_CAPTURE(SkinReference, 1Bone, kOneBone)->Name("BM_SkinVertices1Bone_Reference");
BENCHMARK_CAPTURE(SkinKernel, 2Bones, kTwoBones, s_SkinVertices2Bones_VFP)
    ->Name("BM_SkinVertices2Bones_Kernel");
BENCHMARK_CAPTURE(SkinReference, 2Bones, kTwoBones)->Name("BM_SkinVertices2Bones_Reference");
BENCHMARK_CAPTURE(SkinKernel, 4Bones, kFourBones, s_SkinVertices4Bones_VFP)
    ->Name("BM_SkinVertices4Bones_Kernel");
BENCHMARK_CAPTURE(SkinReference, 4Bones, kFourBones)->Name("BM_SkinVertices4Bones_Reference");
BENCHMARK_CAPTURE(SkinKernel, 4BonesTangents, kFourBonesTangents, s_SkinVertices4Bones_Tangents_VFP)
    ->Name("BM_SkinVertices4BonesTangents_Kernel");
BENCHMARK_CAPTURE(SkinReference, 4BonesTangents, kFourBonesTangents)
    ->Name("BM_SkinVertices4BonesTangents_Reference");
// No function is named here, since TransformKernel chooses it from the layout's flags.
BENCHMARK_CAPTURE(TransformKernel, XYZ, kXYZ)->Name("BM_TransformVerticesXYZ_Kernel");
BENCHMARK_CAPTURE(TransformReference, XYZ, kXYZ)->Name("BM_TransformVerticesXYZ_Reference");
BENCHMARK_CAPTURE(TransformKernel, XYZN, kXYZN)->Name("BM_TransformVerticesXYZN_Kernel");
BENCHMARK_CAPTURE(TransformReference, XYZN, kXYZN)->Name("BM_TransformVerticesXYZN_Reference");
BENCHMARK_CAPTURE(TransformKernel, XYZNT, kXYZNT)->Name("BM_TransformVerticesXYZNT_Kernel");
BENCHMARK_CAPTURE(TransformReference, XYZNT, kXYZNT)->Name("BM_TransformVerticesXYZNT_Reference");

VEKTU_BENCHMARK_MAIN()
