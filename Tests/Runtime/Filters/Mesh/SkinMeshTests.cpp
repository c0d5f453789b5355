/*
 * Checks CPU skinning of interleaved vertices along two paths: a fast one, with kernels for
 * certain layouts and bone counts, and a generic one. SkinFixture builds a SkinMeshInfo from a
 * channel layout and owns the buffers it points to; a test fills the vertices and influences, sets
 * a pose and runs the job. SkinMeshOptimizedMobile and SkinMesh run one path each, while
 * DeformSkinnedMesh is called for layouts of either kind. The destination starts out filled with
 * 0xCD, so bytes a job didn't write can be recognised.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Tests/Support/Core/KernelTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The channels of a skinned mesh's interleaved vertex, in channel order.
struct SkinChannels
{
    bool normals;
    bool colour;
    bool uv0;
    bool uv1;
    bool tangents;

    // Position and normal take 12 bytes each, then comes the block that is copied unskinned, then
    // the tangent. With normals and one texture set the block is at 24 and 8 bytes long, so the
    // stride is 32; a colour makes it 36, and a tangent adds 16 more.
    int CopyOffset() const { return normals ? 24 : 12; }
    int CopySize() const { return (colour ? 4 : 0) + (uv0 ? 8 : 0) + (uv1 ? 8 : 0); }
    int TangentOffset() const { return CopyOffset() + CopySize(); }
    int Stride() const { return TangentOffset() + (tangents ? 16 : 0); }
};

// A skinning job laid out as the skinned renderer describes its mesh, with its own source,
// influences (in the form of its bone count), pose and destination.
class SkinFixture
{
public:
    // The members are initialised in the order they are declared, which is why channels must stay
    // ahead of source, and source ahead of destination.
    SkinFixture(const SkinChannels& channels, int bones, int vertexCount)
        : channels(channels)
        , source(static_cast<size_t>(channels.Stride()) * vertexCount)
        , destination(source.size(), 0xCD)
        , single(vertexCount)
        , two(vertexCount)
        , four(vertexCount)
    {
        info.bonesPerVertex = bones;
        info.inStride = info.outStride = channels.Stride();
        info.copyDataOffset = channels.CopyOffset();
        info.copyDataSize = channels.CopySize();
        // The offsets are filled in whether or not the channel exists; skinNormals and
        // skinTangents say whether they count.
        info.normalOffset = 12;
        info.tangentOffset = channels.TangentOffset();
        info.skinNormals = channels.normals;
        info.skinTangents = channels.tangents;
        info.vertexCount = vertexCount;
        // Any count other than 1 or 2 gets the four-bone form, including the 0, 3 and 5 that some
        // tests use to ask for a job no path can skin.
        info.compactSkin = bones == 1   ? static_cast<const void*>(single.data())
                           : bones == 2 ? static_cast<const void*>(two.data())
                                        : static_cast<const void*>(four.data());
        Point();
    }
    ~SkinFixture() { info.ReleasePose(); }

    void SetPose(const std::vector<Matrix4x4f>& pose)
    {
        // Releasing first lets a test set a pose more than once without leaking the earlier one.
        // The first call, like the destructor in a test that sets no pose, releases an empty info.
        info.ReleasePose();
        info.AllocatePose(static_cast<int>(pose.size()));
        // AllocatePose leaves boneCount alone, so it has to be set here.
        info.boneCount = static_cast<int>(pose.size());
        std::memcpy(info.cachedPose, pose.data(), pose.size() * sizeof(Matrix4x4f));
    }

    // Fills the vertices and all three influence forms, whatever the job's bone count. Callers
    // pass the size of the pose they set as boneCount, to keep the indices in step with it.
    void Randomise(KernelTestData& data, int boneCount)
    {
        for (int v = 0; v < info.vertexCount; ++v)
        {
            uint8_t* vertex = Vertex(v);
            data.Floats(vertex, 3);
            if (channels.normals)
                data.Floats(vertex + 12, 3);
            // The copied block is counted in 4-byte words, so one texture set of 8 bytes is 2
            // words. It gets arbitrary bits and not floats, because it must pass through
            // unchanged; the tangent's w below is treated the same way.
            data.Words(vertex + channels.CopyOffset(), channels.CopySize() / 4);
            if (channels.tangents)
            {
                data.Floats(vertex + channels.TangentOffset(), 3);
                data.Words(vertex + channels.TangentOffset() + 12, 1);
            }
            data.BoneIndices(reinterpret_cast<uint8_t*>(&single[v]), 1, boneCount);
            data.Weights(reinterpret_cast<uint8_t*>(two[v].weight), 2);
            data.BoneIndices(reinterpret_cast<uint8_t*>(two[v].boneIndex), 2, boneCount);
            data.Weights(reinterpret_cast<uint8_t*>(four[v].weight), 4);
            data.BoneIndices(reinterpret_cast<uint8_t*>(four[v].boneIndex), 4, boneCount);
        }
    }

    // Makes the destination fresh and the job point at it.
    void Point()
    {
        // The fill value marks untouched bytes, and refilling before a second run keeps the first
        // run's results from passing as its own.
        std::fill(destination.begin(), destination.end(), 0xCD);
        info.inVertices = source.data();
        info.outVertices = destination.data();
    }

    uint8_t* Vertex(int v) { return source.data() + static_cast<size_t>(v) * channels.Stride(); }
    Vector3f Out(int v, int offset) const
    {
        Vector3f value;
        std::memcpy(&value,
                    destination.data() + static_cast<size_t>(v) * channels.Stride() + offset,
                    sizeof(value));
        return value;
    }

    SkinChannels channels;
    SkinMeshInfo info;
    // The info holds raw pointers into these vectors, so they must not be resized once the fixture
    // is built, and the fixture must not be copied.
    std::vector<uint8_t> source;
    std::vector<uint8_t> destination;
    std::vector<int32_t> single;
    std::vector<BoneInfluence2> two;
    std::vector<BoneInfluence> four;
};

void StoreVector(uint8_t* p, const Vector3f& v)
{
    std::memcpy(p, &v, sizeof(v));
}

Matrix4x4f Scale(float s)
{
    Matrix4x4f m = Matrix4x4f::identity;
    // Elements 0, 5 and 10 are the diagonal without the last entry, so the matrix scales and
    // doesn't move anything.
    m[0] = m[5] = m[10] = s;
    return m;
}

const SkinChannels kNormalUV = {true, false, true, false, false};
const SkinChannels kNormalColourUV = {true, true, true, false, false};

TEST(SkinMeshTest, ThePathIsChosenByTheLayoutAndTheBoneCount)
{
    struct Case
    {
        const char* name;
        SkinChannels channels;
        int bones;
        // The expected return value of SkinMeshOptimizedMobile. It says that the layout was taken,
        // not that vertices were written: three bones give true with no kernel.
        bool fast;
        SkinVerticesKernel kernel;
    };
    const Case cases[] = {
        {"normal and one set, stride 32", kNormalUV, 2, true, s_SkinVertices2Bones_VFP},
        {"with a colour, stride 36", kNormalColourUV, 2, false, nullptr},
        {"both sets, four bones",
         {true, false, true, true, false},
         4,
         true,
         s_SkinVertices4Bones_Copy4Ints_VFP},
        {"no normals, one bone",
         {false, false, true, false, false},
         1,
         true,
         s_SkinVertices_NoNormals_VFP},
        {"tangents, one bone",
         {true, false, true, false, true},
         1,
         true,
         s_SkinVertices_Tangents_VFP},
        {"tangents and both sets, two bones",
         {true, false, true, true, true},
         2,
         true,
         s_SkinVertices2Bones_Tangents_Copy4Ints_VFP},
        {"tangents without normals", {false, false, true, false, true}, 2, false, nullptr},
        {"no texture coordinates", {true, false, false, false, false}, 1, false, nullptr},
        {"three bones skin nothing", kNormalUV, 3, true, nullptr},
    };
    KernelTestData data(11);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SkinFixture job(c.channels, c.bones, 4);
        job.Randomise(data, 3);
        job.SetPose(data.Matrices(3));
        EXPECT_EQ(FindSkinningKernel(job.info), c.kernel);
        EXPECT_EQ(SkinMeshOptimizedMobile(job.info), c.fast);
        // Without a kernel nothing may be written, whether the layout was turned down or the bone
        // count has no kernel.
        if (c.kernel == nullptr)
        {
            EXPECT_EQ(job.destination, std::vector<uint8_t>(job.destination.size(), 0xCD));
        }
    }
}

TEST(SkinMeshTest, AJobNotPackedAsTheKernelsReadItTakesTheGenericPath)
{
    SkinFixture job(kNormalUV, 2, 3);
    // The source vertices are 32 bytes apart, so an output stride of 36 no longer matches. No pose
    // is set, as the job is turned down before one is needed.
    job.info.outStride = 36;
    EXPECT_EQ(FindSkinningKernel(job.info), nullptr);
    EXPECT_FALSE(SkinMeshOptimizedMobile(job.info));
}

// The two paths sum positions in different orders; directions, copied words and the tangent's w
// come out alike.
TEST(SkinMeshTest, TheGenericAndTheFastPathAgree)
{
    const SkinChannels layouts[] = {
        {false, false, true, false, false}, {true, false, true, false, false},
        {true, false, true, true, false},   {true, false, true, false, true},
        {true, false, true, true, true},
    };
    KernelTestData data(23);
    const std::vector<Matrix4x4f> pose = data.Matrices(6);
    for (const SkinChannels& channels : layouts)
        for (int bones : {1, 2, 4})
        {
            SCOPED_TRACE(::testing::Message()
                         << "stride " << channels.Stride() << ", " << bones << " bones");
            SkinFixture job(channels, bones, 33);
            job.Randomise(data, static_cast<int>(pose.size()));
            job.SetPose(pose);
            ASSERT_TRUE(SkinMeshOptimizedMobile(job.info));
            // The result is copied out because Point refills the destination for the generic run.
            const std::vector<uint8_t> fast = job.destination;
            job.Point();
            SkinMesh(job.info);
            for (int v = 0; v < job.info.vertexCount; ++v)
            {
                const size_t base = static_cast<size_t>(v) * channels.Stride();
                float a[3], b[3];
                std::memcpy(a, fast.data() + base, sizeof(a));
                std::memcpy(b, job.destination.data() + base, sizeof(b));
                // The tolerance is relative above 1 and absolute below: a coordinate of 50 may
                // differ by 0.0005, one of 0.2 by 0.00001.
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(a[k], b[k], 1e-5F * std::max(1.0F, std::abs(a[k])))
                        << "vertex " << v;
                // Everything after the 12 position bytes must match bit for bit. Without normals
                // this range starts directly with the copied block.
                EXPECT_EQ(std::memcmp(fast.data() + base + 12, job.destination.data() + base + 12,
                                      channels.Stride() - 12),
                          0)
                    << "vertex " << v;
            }
        }
}

TEST(SkinMeshTest, WeightsAreUsedAsStored)
{
    // Four identity bones whose weights sum to 0.4 draw the vertex toward the origin.
    for (const SkinChannels& channels : {kNormalUV, kNormalColourUV})
    {
        SCOPED_TRACE(channels.colour ? "generic" : "fast");
        SkinFixture job(channels, 4, 1);
        job.SetPose(std::vector<Matrix4x4f>(4, Matrix4x4f::identity));
        for (int i = 0; i < 4; ++i)
        {
            job.four[0].weight[i] = 0.1F;
            job.four[0].boneIndex[i] = i;
        }
        StoreVector(job.Vertex(0), Vector3f(10, 20, -30));
        StoreVector(job.Vertex(0) + 12, Vector3f(0, 0, 1));
        DeformSkinnedMesh(job.info);
        const Vector3f position = job.Out(0, 0);
        // The sum is 4 * 0.1 = 0.4 of each coordinate, so (10, 20, -30) becomes (4, 8, -12).
        // Dividing by the weight sum would bring back the input and fail here.
        EXPECT_NEAR(position.x, 4.0F, 1e-4F);
        EXPECT_NEAR(position.y, 8.0F, 1e-4F);
        EXPECT_NEAR(position.z, -12.0F, 1e-4F);
        // The normal shrinks to 0.4 as well, so it isn't normalised after skinning.
        EXPECT_NEAR(job.Out(0, 12).z, 0.4F, 1e-6F);
    }
}

TEST(SkinMeshTest, ScaledBonesScaleNormalsAndTangentsAndKeepTheTangentsW)
{
    const SkinChannels withTangents = {true, false, true, false, true};
    // The colour is all that sets this layout apart; it moves the tangent from byte 32 to 36 and
    // keeps the job off the fast path.
    const SkinChannels generic = {true, true, true, false, true};
    const uint32_t handedness = 0xBF800001; // not quite -1: any bit change shows
    for (const SkinChannels& channels : {withTangents, generic})
    {
        SCOPED_TRACE(channels.colour ? "generic" : "fast");
        SkinFixture job(channels, 1, 1);
        job.SetPose({Scale(2.0F)});
        job.single[0] = 0;
        StoreVector(job.Vertex(0), Vector3f(1, 2, 3));
        StoreVector(job.Vertex(0) + 12, Vector3f(0, 0, 1));
        StoreVector(job.Vertex(0) + channels.TangentOffset(), Vector3f(1, 0, 0));
        std::memcpy(job.Vertex(0) + channels.TangentOffset() + 12, &handedness, 4);
        DeformSkinnedMesh(job.info);
        // A scale of 2 takes z from 3 to 6, and the unit normal and tangent to length 2, with no
        // normalising on either path.
        EXPECT_EQ(job.Out(0, 0).z, 6.0F);
        EXPECT_EQ(job.Out(0, 12).z, 2.0F);
        EXPECT_EQ(job.Out(0, channels.TangentOffset()).x, 2.0F);
        // w is compared as bytes because it has to be copied, not multiplied by the scale.
        EXPECT_EQ(
            std::memcmp(job.destination.data() + channels.TangentOffset() + 12, &handedness, 4), 0);
    }
}

TEST(SkinMeshTest, TangentsWithoutNormalsSkinThePositionAndCopyTheBlockOnly)
{
    // Here the copied block is at byte 12 and 8 bytes long, the tangent starts at 20, and the
    // stride is 36.
    const SkinChannels channels = {false, false, true, false, true};
    SkinFixture job(channels, 1, 1);
    job.SetPose({Scale(3.0F)});
    job.single[0] = 0;
    StoreVector(job.Vertex(0), Vector3f(1, 1, 1));
    const uint32_t words[2] = {0x7FC0DEAD, 42};
    std::memcpy(job.Vertex(0) + 12, words, sizeof(words));
    DeformSkinnedMesh(job.info);
    EXPECT_EQ(job.Out(0, 0).y, 3.0F);
    EXPECT_EQ(std::memcmp(job.destination.data() + 12, words, sizeof(words)), 0);
    // The 16 tangent bytes, 20 to 35, still hold the fill value: without normals the tangent is
    // neither skinned nor copied.
    EXPECT_EQ(std::vector<uint8_t>(job.destination.begin() + 20, job.destination.end()),
              std::vector<uint8_t>(16, 0xCD));
}

TEST(SkinMeshTest, EmptyJobsWriteNothing)
{
    struct Case
    {
        const char* name;
        SkinChannels channels;
        int bones;
        int vertices;
    };
    const Case cases[] = {
        {"fast layout, no vertices", kNormalUV, 2, 0},
        {"generic layout, no vertices", kNormalColourUV, 2, 0},
        {"fast layout, five bones", kNormalUV, 5, 2},
        {"generic layout, zero bones", kNormalColourUV, 0, 2},
    };
    KernelTestData data(5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The buffers are always built for two vertices and only the job's count is changed
        // afterwards, so a stray write in the "no vertices" cases lands in real memory and is
        // seen.
        SkinFixture job(c.channels, c.bones, 2);
        job.Randomise(data, 2);
        job.SetPose(data.Matrices(2));
        job.info.vertexCount = c.vertices;
        DeformSkinnedMesh(job.info);
        EXPECT_EQ(job.destination, std::vector<uint8_t>(job.destination.size(), 0xCD));
    }
}

TEST(SkinMeshTest, ThePoseIsAlignedForVectorLoads)
{
    SkinMeshInfo info;
    EXPECT_EQ(info.cachedPose, nullptr);
    EXPECT_EQ(info.boneCount, 0);
    info.AllocatePose(5);
    ASSERT_NE(info.cachedPose, nullptr);
    // The pose must start on a 64-byte boundary, the size of one matrix of sixteen floats.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info.cachedPose) % 64, 0u);
    // Allocating room for 5 bones doesn't set the count; the caller does that, as SetPose shows.
    EXPECT_EQ(info.boneCount, 0);
    // There is no fixture here to release the pose, so the test does it by hand.
    info.ReleasePose();
}
} // namespace
