/*
 * Runs eighteen mesh skinning kernels on generated vertices and checks their output byte for byte
 * against a reference routine. A table pairs each kernel with its vertex layout, and a job sized
 * from that layout owns the source, influence and destination buffers. A test fills the job, runs
 * the kernel, then compares the destination with a reference computed from the same buffers, so
 * filling has to come first. Three further tests need no reference: an identity bone, two
 * influences on one matrix, and values that expose fused arithmetic.
 */
#include "Runtime/Filters/Mesh/MeshSkinningVFP.h"
#include "Tests/Runtime/Filters/Mesh/GuardedBuffer.h"
#include "Tests/Support/Core/KernelTestData.h"
#include "Tests/Support/Core/VertexKernelReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
struct SkinKernel
{
    const char* name;
    SkinVerticesKernel kernel;
    SkinLayout layout;
    size_t vertexSize;
};

// Layout initialisers are bones, normals, tangents and copied words. The last column is worked out
// by hand to check VertexSize(): position 12, normal 12, tangent 16 and 4 per copied word, so {2,
// true, true, 4} needs 12 + 12 + 16 + 16 = 56.
const SkinKernel kSkinKernels[] = {
    {"NoNormals", s_SkinVertices_NoNormals_VFP, {1, false, false, 2}, 20},
    {"NoNormals_Copy4Ints", s_SkinVertices_NoNormals_Copy4Ints_VFP, {1, false, false, 4}, 28},
    {"Normals", s_SkinVertices_VFP, {1, true, false, 2}, 32},
    {"Copy4Ints", s_SkinVertices_Copy4Ints_VFP, {1, true, false, 4}, 40},
    {"Tangents", s_SkinVertices_Tangents_VFP, {1, true, true, 2}, 48},
    {"Tangents_Copy4Ints", s_SkinVertices_Tangents_Copy4Ints_VFP, {1, true, true, 4}, 56},
    {"2Bones_NoNormals", s_SkinVertices2Bones_NoNormals_VFP, {2, false, false, 2}, 20},
    {"2Bones_NoNormals_Copy4Ints",
     s_SkinVertices2Bones_NoNormals_Copy4Ints_VFP,
     {2, false, false, 4},
     28},
    {"2Bones", s_SkinVertices2Bones_VFP, {2, true, false, 2}, 32},
    {"2Bones_Copy4Ints", s_SkinVertices2Bones_Copy4Ints_VFP, {2, true, false, 4}, 40},
    {"2Bones_Tangents", s_SkinVertices2Bones_Tangents_VFP, {2, true, true, 2}, 48},
    {"2Bones_Tangents_Copy4Ints",
     s_SkinVertices2Bones_Tangents_Copy4Ints_VFP,
     {2, true, true, 4},
     56},
    {"4Bones_NoNormals", s_SkinVertices4Bones_NoNormals_VFP, {4, false, false, 2}, 20},
    {"4Bones_NoNormals_Copy4Ints",
     s_SkinVertices4Bones_NoNormals_Copy4Ints_VFP,
     {4, false, false, 4},
     28},
    {"4Bones", s_SkinVertices4Bones_VFP, {4, true, false, 2}, 32},
    {"4Bones_Copy4Ints", s_SkinVertices4Bones_Copy4Ints_VFP, {4, true, false, 4}, 40},
    {"4Bones_Tangents", s_SkinVertices4Bones_Tangents_VFP, {4, true, true, 2}, 48},
    {"4Bones_Tangents_Copy4Ints",
     s_SkinVertices4Bones_Tangents_Copy4Ints_VFP,
     {4, true, true, 4},
     56},
};

// One skinning job in guarded buffers: reading past the source or the influences, or writing
// past the destination, faults.
struct SkinJob
{
    SkinJob(const SkinLayout& layout, size_t count)
        : layout(layout)
        , count(count)
        , source(layout.VertexSize() * count)
        , influences(layout.InfluenceSize() * count)
        , destination(layout.VertexSize() * count)
    {
    }

    // The kernel receives no vertex count; the end of the source is what stops it, so the source
    // must hold whole vertices.
    void Run(SkinVerticesKernel kernel, const std::vector<Matrix4x4f>& bones)
    {
        // The reference vector starts as zeros, so a destination byte the kernel skips keeps 0xCD
        // and fails the comparison unless the reference happens to hold 0xCD there.
        std::memset(destination.data(), 0xCD, destination.size());
        kernel(bones.data(), source.data(), source.end(), influences.data(), destination.data());
    }

    std::vector<uint8_t> Reference(const std::vector<Matrix4x4f>& bones) const
    {
        std::vector<uint8_t> out(destination.size());
        VertexKernelReference::SkinVertices(layout, bones.data(), source.data(), count,
                                            influences.data(), out.data());
        return out;
    }

    std::vector<uint8_t> Output() const
    {
        return std::vector<uint8_t>(destination.data(), destination.end());
    }

    SkinLayout layout;
    size_t count;
    GuardedBuffer source;
    GuardedBuffer influences;
    GuardedBuffer destination;
};

void FillRandomSkin(SkinJob& job, int boneCount, KernelTestData& data)
{
    const SkinLayout& layout = job.layout;
    for (size_t v = 0; v < job.count; ++v)
    {
        uint8_t* vertex = job.source.data() + v * layout.VertexSize();
        data.Floats(vertex, 3);
        if (layout.normals)
            data.Floats(vertex + 12, 3);
        data.Words(vertex + layout.CopyOffset(), layout.copyWords);
        if (layout.tangents)
        {
            data.Floats(vertex + layout.TangentOffset(), 3);
            data.Words(vertex + layout.TangentOffset() + 12, 1);
        }
        uint8_t* influence = job.influences.data() + v * layout.InfluenceSize();
        // With one bone the record is a bare index without a weight. Otherwise all weights come
        // first and the indices follow: with four bones the weights fill bytes 0 to 15 and the
        // indices start at byte 16.
        if (layout.bones == 1)
            data.BoneIndices(influence, 1, boneCount);
        else
        {
            data.Weights(influence, layout.bones);
            data.BoneIndices(influence + 4 * layout.bones, layout.bones, boneCount);
        }
    }
}

TEST(SkinningKernelTest, EveryKernelMatchesTheReferenceBitForBit)
{
    KernelTestData data(17);
    const std::vector<Matrix4x4f> bones = data.Matrices(7);
    for (const SkinKernel& k : kSkinKernels)
    {
        EXPECT_EQ(k.layout.VertexSize(), k.vertexSize) << k.name;
        // One and two vertices leave little or nothing between the start and end of a loop; 37
        // leaves a remainder for a loop that works in twos or fours.
        for (size_t count : {1, 2, 37})
        {
            SkinJob job(k.layout, count);
            FillRandomSkin(job, static_cast<int>(bones.size()), data);
            job.Run(k.kernel, bones);
            ASSERT_EQ(job.Output(), job.Reference(bones)) << k.name << ", " << count;

            // The words and the tangent's w are not floats to the kernel, whatever they hold.
            for (size_t v = 0; v < count; ++v)
            {
                const size_t base = v * k.vertexSize;
                // These checks compare with the source instead of the reference, so a mistake
                // shared by kernel and reference would still show.
                const size_t words = k.layout.CopyOffset();
                EXPECT_EQ(std::memcmp(job.destination.data() + base + words,
                                      job.source.data() + base + words, 4 * k.layout.copyWords),
                          0)
                    << k.name << ", vertex " << v;
                if (k.layout.tangents)
                {
                    const size_t w = k.layout.TangentOffset() + 12;
                    EXPECT_EQ(std::memcmp(job.destination.data() + base + w,
                                          job.source.data() + base + w, 4),
                              0)
                        << k.name << ", vertex " << v;
                }
            }
        }
    }
}

TEST(SkinningKernelTest, AnIdentityBoneReproducesFiniteInput)
{
    KernelTestData data(3);
    std::vector<Matrix4x4f> bones(1);
    // x becomes x·1 + y·0 + z·0 + 0, which is exact for finite input, except that a -0 may come
    // back as +0; float equality accepts that.
    bones[0].SetIdentity();
    for (const SkinKernel& k : kSkinKernels)
    {
        // More bones would bring in the generated weights, and a weighted blend need not return
        // exactly the same float.
        if (k.layout.bones != 1)
            continue;
        SkinJob job(k.layout, 5);
        FillRandomSkin(job, 1, data);
        job.Run(k.kernel, bones);
        for (size_t offset = 0; offset < job.source.size(); offset += 4)
        {
            float in, out;
            std::memcpy(&in, job.source.data() + offset, 4);
            std::memcpy(&out, job.destination.data() + offset, 4);
            // The loop also walks over the copied words. Their random bits can form a NaN, which
            // is unequal even to itself.
            if (std::isfinite(in))
            {
                EXPECT_EQ(out, in) << k.name << ", byte " << offset; // equal up to zero's sign
            }
        }
    }
}

TEST(SkinningKernelTest, TwoBonesOnOneMatrixMatchOneBone)
{
    KernelTestData data(5);
    const std::vector<Matrix4x4f> bones = data.Matrices(1);
    const SkinLayout two = {2, true, true, 2};
    const SkinLayout one = {1, true, true, 2};
    const size_t count = 16;
    SkinJob blended(two, count);
    SkinJob single(one, count);
    FillRandomSkin(single, 1, data);
    // The layouts differ in bones alone, so the 48-byte vertices can be copied whole. The
    // influences cannot: 4 bytes a vertex for one bone, 16 for two.
    std::memcpy(blended.source.data(), single.source.data(), single.source.size());
    for (size_t v = 0; v < count; ++v)
    {
        // The weights sum to 1 on a single matrix M, so 0.25·M + 0.75·M = M and any difference
        // from the one-bone result is rounding.
        const float weights[2] = {0.25F, 0.75F};
        const int32_t indices[2] = {0, 0};
        std::memcpy(blended.influences.data() + 16 * v, weights, 8);
        std::memcpy(blended.influences.data() + 16 * v + 8, indices, 8);
    }
    blended.Run(s_SkinVertices2Bones_Tangents_VFP, bones);
    single.Run(s_SkinVertices_Tangents_VFP, bones);
    for (size_t offset = 0; offset < single.destination.size(); offset += 4)
    {
        float a, b;
        std::memcpy(&a, blended.destination.data() + offset, 4);
        std::memcpy(&b, single.destination.data() + offset, 4);
        if (std::isfinite(b))
        {
            // The tolerance grows with the value: for b = 99 it is 1e-5 · 100 = 0.001.
            EXPECT_NEAR(a, b, 1e-5F * (1.0F + std::fabs(b))) << "byte " << offset;
        }
    }
}

TEST(SkinningKernelTest, ProductsAndSumsAreNotFused)
{
    // With a = 1 + 2^-23, a·a rounds to 1 + 2^-22: the separate operations cancel to exactly
    // 0, where a fused multiply-add would keep 2^-46.
    const float a = 1.0F + std::ldexp(1.0F, -23);
    std::vector<Matrix4x4f> bones(1);
    bones[0].SetIdentity();
    bones[0][0] = a;
    bones[0][4] = -a;
    bones[0][12] = -(1.0F + std::ldexp(1.0F, -22));
    const SkinLayout layout = {1, true, false, 2};
    SkinJob job(layout, 1);
    // Output x is m0·x + m4·y + m8·z, plus m12 for positions. Position (a, 0, 0) tests a product
    // against the translation; normal (a, a, 0) gives a·a - a·a, where a fused step would combine
    // an exact product with a rounded one.
    const float vertex[8] = {a, 0, 0, a, a, 0, 0, 0};
    std::memcpy(job.source.data(), vertex, sizeof(vertex));
    std::memset(job.influences.data(), 0, 4);
    job.Run(s_SkinVertices_VFP, bones);
    float position, normal;
    std::memcpy(&position, job.destination.data(), 4);
    std::memcpy(&normal, job.destination.data() + 12, 4);
    EXPECT_EQ(position, 0.0F);
    EXPECT_EQ(normal, 0.0F);
}
} // namespace
