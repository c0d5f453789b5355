/*
 * Checks that mesh data survives being packed into a few bits per value and rebuilt. The mesh
 * tests fill a mesh, call Compress, and look straight into the packed vectors for bit sizes, item
 * counts and codes. Except where UVs are dropped, they then Decompress into a second mesh and
 * compare it with the input, within one quantisation step where the packing is lossy. Decompress
 * returns false and sets a fault text on failure, so its result is asserted before the second mesh
 * is read. The last two tests leave meshes out and work on the serialized bytes of the packed
 * vectors.
 */
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// The vector is sized from GetNumItems first because UnpackInts gets a bare pointer and no length.
// Returning a vector lets a test compare count and values at once.
std::vector<uint32_t> Unpacked(const PackedIntVector& vector)
{
    std::vector<uint32_t> out(vector.GetNumItems());
    vector.UnpackInts(out.data());
    return out;
}

// A mesh of n vertices on a small spiral with every channel.
void MakeSpiral(Mesh& mesh, int n)
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv;
    std::vector<Vector2f> uv2;
    std::vector<ColorRGBA32> colors;
    for (int i = 0; i < n; ++i)
    {
        // At 0.7 radians per vertex, 40 vertices make more than four turns, so x and z take both
        // signs many times.
        const float a = float(i) * 0.7F;
        positions.push_back(Vector3f(std::cos(a) * 3.0F, float(i) * 0.1F - 2.0F, std::sin(a)));
        normals.push_back(Normalize(Vector3f(std::cos(a), 0.5F, -std::sin(a))));
        // The w component alternates, -1 for even vertices and 1 for odd ones, so a decoder that
        // assumed one sign would fail.
        tangents.push_back(Vector4f(std::sin(a), 0.0F, std::cos(a), i % 2 ? 1.0F : -1.0F));
        uv.push_back(Vector2f(float(i) / float(n) * 4.0F, 0.5F));
        uv2.push_back(Vector2f(0.25F, float(i) / float(n)));
        // The casts wrap on purpose-sized bytes: vertex 37 gives 37 * 7 = 259, stored as 3. Alpha
        // stays at 200, so a decoder that filled in 255 would be noticed.
        colors.push_back(ColorRGBA32(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 200));
    }
    mesh.SetVertices(positions.data(), uint32_t(n));
    mesh.SetNormals(normals.data(), uint32_t(n));
    mesh.SetTangents(tangents.data(), uint32_t(n));
    mesh.SetUv(0, uv.data(), uint32_t(n));
    mesh.SetUv(1, uv2.data(), uint32_t(n));
    mesh.SetColors(colors.data(), uint32_t(n));
    std::vector<uint16_t> triangles;
    // Neighbouring triangles share two vertices: 40 vertices give 38 triangles and 114 indices,
    // and fewer than 3 vertices give none. Indices are 16 bits wide, so n must not pass 65536.
    for (int i = 0; i + 2 < n; ++i)
        triangles.insert(triangles.end(), {uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)});
    mesh.SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, false);
}

// Walks the channel with a typed stride iterator and copies it out. T has to match the element
// type of the channel, since elements are read as T without conversion here.
template <class T>
std::vector<T> Channel(const Mesh& mesh, ShaderChannel channel)
{
    std::vector<T> out;
    for (StrideIterator<T> it = mesh.GetChannelBegin<T>(channel),
                           end = mesh.GetChannelEnd<T>(channel);
         it != end; ++it)
        out.push_back(*it);
    return out;
}

TEST_F(MeshTest, CompressionRoundTripsWithinTheQuantisation)
{
    Mesh& mesh = Make();
    MakeSpiral(mesh, 40);
    CompressedMesh compressed;
    compressed.Compress(mesh, 2);
    EXPECT_EQ(compressed.m_Vertices.GetBitSize(), 20);
    // The coordinates span 4 and 1: 16 bits plus 2.
    EXPECT_EQ(compressed.m_UV.GetBitSize(), 18);
    // 40 vertices times two UV sets times two floats: both sets share one packed vector, and so
    // one range and one bit size.
    EXPECT_EQ(compressed.m_UV.GetNumItems(), 160u);
    EXPECT_EQ(compressed.m_Normals.GetBitSize(), 8);
    EXPECT_EQ(compressed.m_BindPoses.GetNumItems(), 0u);

    Mesh& back = Make();
    const char* fault = nullptr;
    ASSERT_TRUE(compressed.Decompress(back, &fault)) << fault;
    // Stops the test if a channel was lost; the loop below indexes the decoded arrays by the
    // source's vertex count and would run past a shorter one.
    ASSERT_EQ(back.GetAvailableChannels(), mesh.GetAvailableChannels());
    const std::vector<Vector3f> p0 = Channel<Vector3f>(mesh, kShaderChannelVertex);
    const std::vector<Vector3f> p1 = Channel<Vector3f>(back, kShaderChannelVertex);
    const std::vector<Vector3f> n0 = Channel<Vector3f>(mesh, kShaderChannelNormal);
    const std::vector<Vector3f> n1 = Channel<Vector3f>(back, kShaderChannelNormal);
    const std::vector<Vector4f> t0 = Channel<Vector4f>(mesh, kShaderChannelTangent);
    const std::vector<Vector4f> t1 = Channel<Vector4f>(back, kShaderChannelTangent);
    const std::vector<Vector2f> u0 = Channel<Vector2f>(mesh, kShaderChannelTexCoord1);
    const std::vector<Vector2f> u1 = Channel<Vector2f>(back, kShaderChannelTexCoord1);
    for (size_t i = 0; i < p0.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Each item is at most one step below: 20 bits over the range 6 of all coordinates,
        // 8 bits over about 2 for the normal's x and y; z only keeps its sign.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(p1[i][axis], p0[i][axis], 6.1F / ((1 << 20) - 1)) << axis;
        EXPECT_NEAR(n1[i].x, n0[i].x, 2.1F / 255);
        EXPECT_NEAR(n1[i].y, n0[i].y, 2.1F / 255);
        // Compares "above zero" instead of the sign itself: vertex 0 has a z of minus zero, which
        // counts as not above zero.
        EXPECT_EQ(n1[i].z > 0, n0[i].z > 0);
        EXPECT_LT(std::fabs(t1[i].x - t0[i].x), 0.01F);
        EXPECT_EQ(t1[i].w, t0[i].w);
        // The second UV set stays below 1, yet its error is bounded by a step of the shared range
        // of about 4.
        EXPECT_LT(Magnitude(u1[i] - u0[i]), 4.0F / ((1 << 18) - 1));
    }
    std::vector<ColorRGBA32> c0(40);
    std::vector<ColorRGBA32> c1(40);
    mesh.ExtractColorArray(c0.data());
    back.ExtractColorArray(c1.data());
    // Colours must come back exactly: 40 colours of 4 bytes are 160 bytes.
    EXPECT_EQ(std::memcmp(c0.data(), c1.data(), 160), 0);
    EXPECT_EQ(back.GetIndexBuffer().size(), mesh.GetIndexBuffer().size());
    EXPECT_EQ(std::memcmp(back.GetIndexBuffer().data(), mesh.GetIndexBuffer().data(),
                          mesh.GetIndexBuffer().size()),
              0);
}

// Weights are stored as whole parts of 31. A vertex's codes end when they add up to 31 or after
// three codes, the fourth weight then being the remainder.
TEST_F(MeshTest, BoneWeightsCompressIntoCodesThatSumTo31)
{
    Mesh& mesh = Make();
    MakeQuad(mesh, 0, 0, 1, 1);
    Matrix4x4f poses[8];
    for (Matrix4x4f& pose : poses)
        pose.SetIdentity();
    // Eight poses cover the highest bone index used below, 7.
    mesh.SetBindposes(poses, 8);
    struct Case
    {
        float weights[4];
        int bones[4];
        std::vector<uint32_t> codes;
        std::vector<uint32_t> storedBones;
        float decoded[4];
    };
    // In the second case 12 + 9 + 6 = 27, so the fourth weight decodes as 4 / 31 without a stored
    // code, though its bone index is still stored. In the last, weights that are all zero become
    // full weight on the first bone.
    const Case cases[4] = {
        {{0.5F, 0.5F, 0, 0}, {3, 5, 0, 0}, {15, 16}, {3, 5}, {15 / 31.0F, 16 / 31.0F, 0, 0}},
        {{0.4F, 0.3F, 0.2F, 0.1F},
         {1, 2, 3, 4},
         {12, 9, 6},
         {1, 2, 3, 4},
         {12 / 31.0F, 9 / 31.0F, 6 / 31.0F, 4 / 31.0F}},
        {{1.0F, 0, 0, 0}, {7, 0, 0, 0}, {31}, {7}, {1.0F, 0, 0, 0}},
        {{0, 0, 0, 0}, {6, 0, 0, 0}, {31}, {6}, {1.0F, 0, 0, 0}},
    };
    BoneInfluence skin[4];
    // All vertices run together with no count between them: 7 codes but 8 bone indices, the extra
    // index belonging to the implied fourth weight.
    std::vector<uint32_t> codes;
    std::vector<uint32_t> bones;
    for (int i = 0; i < 4; ++i)
    {
        std::copy(cases[i].weights, cases[i].weights + 4, skin[i].weight);
        std::copy(cases[i].bones, cases[i].bones + 4, skin[i].boneIndex);
        codes.insert(codes.end(), cases[i].codes.begin(), cases[i].codes.end());
        bones.insert(bones.end(), cases[i].storedBones.begin(), cases[i].storedBones.end());
    }
    ASSERT_TRUE(mesh.SetBoneWeights(skin, 4));
    CompressedMesh compressed;
    compressed.Compress(mesh, 1);
    EXPECT_EQ(Unpacked(compressed.m_Weights), codes);
    EXPECT_EQ(Unpacked(compressed.m_BoneIndices), bones);

    Mesh& back = Make();
    const char* fault = nullptr;
    ASSERT_TRUE(compressed.Decompress(back, &fault)) << fault;
    ASSERT_EQ(back.GetSkin().size(), 4u);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_FLOAT_EQ(back.GetSkin()[i].weight[j], cases[i].decoded[j]) << i << "/" << j;
            // Bones of zero weight are not stored, so their decoded index is not compared.
            if (cases[i].decoded[j] != 0.0F)
            {
                EXPECT_EQ(back.GetSkin()[i].boneIndex[j], cases[i].bones[j]) << i << "/" << j;
            }
        }
}

TEST_F(MeshTest, CompressionDropsASecondCoordinateWithoutAFirst)
{
    Mesh& mesh = Make();
    MakeQuad(mesh, 0, 0, 1, 1);
    const Vector2f uv2[4] = {};
    mesh.SetUv(1, uv2, 4);
    // The capture has to exist before Compress runs, as the warning is logged during that call.
    LogCapture log;
    CompressedMesh compressed;
    compressed.Compress(mesh, 1);
    EXPECT_TRUE(log.Contains("Mesh compression doesn't work on Meshes wich only have a UV1 channel "
                             "but no UV0 channel. UVs will be dropped."));
    EXPECT_EQ(compressed.m_UV.GetNumItems(), 0u);
}

TEST_F(MeshTest, ANormalInThePlaneDecodesWithZNotAboveZero)
{
    Mesh& mesh = Make();
    MakeQuad(mesh, 0, 0, 1, 1);
    const Vector3f normals[4] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1),
                                 Vector3f(0, 0, -1)};
    mesh.SetNormals(normals, 4);
    CompressedMesh compressed;
    compressed.Compress(mesh, 1);
    // The sign is 1 only for z above zero, so the two normals with z exactly 0 are stored like the
    // one pointing down.
    EXPECT_EQ(Unpacked(compressed.m_NormalSigns), (std::vector<uint32_t>{0, 0, 1, 0}));
    Mesh& back = Make();
    const char* fault = nullptr;
    ASSERT_TRUE(compressed.Decompress(back, &fault));
    const std::vector<Vector3f> decoded = Channel<Vector3f>(back, kShaderChannelNormal);
    EXPECT_LE(decoded[0].z, 0.0F);
    // One 8-bit step over a range of 2 is about 0.008, just inside this tolerance.
    EXPECT_NEAR(decoded[0].x, 1.0F, 0.01F);
    EXPECT_GT(decoded[2].z, 0.99F);
    EXPECT_LT(decoded[3].z, -0.99F);
}
TEST(PackedIntVectorTest, StoredRecordsAreCheckedBeforeUnpacking)
{
    struct Case
    {
        const char* name;
        ByteBuilder record;
        bool consistent;
    };
    // A record is the item count, the byte count, the data padded to 4 bytes, then the bit size
    // and 3 padding bytes. Three 5-bit items need 15 of the 16 bits; four need 20 and are refused.
    // One 33-bit item would fit its 8 bytes, but is wider than the uint32_t it unpacks to. Items
    // of 0 bits need no data, whatever their count.
    const Case cases[] = {
        {"three 5-bit values in 2 bytes",
         ByteBuilder().Int32(3).Int32(2).UInt16(0x1234).Zeros(2).UInt8(5).Zeros(3), true},
        {"four 5-bit values in 2 bytes",
         ByteBuilder().Int32(4).Int32(2).UInt16(0x1234).Zeros(2).UInt8(5).Zeros(3), false},
        {"33 bits", ByteBuilder().Int32(1).Int32(8).Zeros(8).UInt8(33).Zeros(3), false},
        {"items of 0 bits", ByteBuilder().Int32(1000).Int32(0).UInt8(0).Zeros(3), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PackedIntVector read;
        // Even an inconsistent record is read to its end; only IsConsistent tells it apart.
        EXPECT_EQ(ReadFromBytes(c.record.Array(), read), c.record.Bytes().size());
        EXPECT_EQ(read.IsConsistent(), c.consistent);
    }
    PackedIntVector written;
    const uint32_t values[3] = {1, 2, 3};
    written.PackInts(values, 3);
    // The largest value, 3, sets the width to 2 bits. Items fill the byte from the low end: 1 + (2
    // << 2) + (3 << 4) = 57, which is 0b111001.
    EXPECT_EQ(ToVector(WriteToBytes(written)),
              ByteBuilder().Int32(3).Int32(1).UInt8(0b111001).Zeros(3).UInt8(2).Zeros(3).Bytes());
}

TEST(PackedFloatVectorTest, StoredRecordsAreCheckedBeforeUnpacking)
{
    PackedFloatVector written;
    const float values[2] = {1.0F, 2.0F};
    written.PackFloats(values, 1, 4, 2, 8, false);
    // The smallest value and the range are both 1 here, so 1.0 becomes code 0 and 2.0 becomes 255,
    // the largest 8-bit code.
    EXPECT_EQ(ToVector(WriteToBytes(written)), ByteBuilder()
                                                   .Int32(2)
                                                   .Float(1.0F)
                                                   .Float(1.0F)
                                                   .Int32(2)
                                                   .UInt8(0)
                                                   .UInt8(255)
                                                   .Zeros(2)
                                                   .UInt8(8)
                                                   .Zeros(3)
                                                   .Bytes());
    // Three 8-bit items need 3 bytes but the record declares 2; the other two zero bytes are
    // padding.
    PackedFloatVector read;
    ReadFromBytes(
        ByteBuilder().Int32(3).Float(1.0F).Float(0.0F).Int32(2).Zeros(4).UInt8(8).Zeros(3).Array(),
        read);
    EXPECT_FALSE(read.IsConsistent());
}

} // namespace
