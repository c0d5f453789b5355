/*
 * Exercises Mesh through its setters and getters: channels, indices and sub-meshes, skinning data,
 * copying, the stored form, and the messages sent to users. Tests take their meshes from the
 * MeshTest fixture, change them and read the result back, often through Extract calls that fill a
 * buffer the test has sized. Refused input is mostly checked twice, by the text LogCapture
 * collected and by the mesh having stayed as it was. Building a mesh has an order: vertices come
 * before the other attributes and the triangles, and bind poses before bone weights, because the
 * later data is checked against the earlier.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<Vector3f> Positions(const Mesh& mesh)
{
    // ExtractVertexArray is given no length, so the buffer must already hold GetVertexCount()
    // elements.
    std::vector<Vector3f> out(mesh.GetVertexCount());
    mesh.ExtractVertexArray(out.data());
    return out;
}

std::vector<uint32_t> MeshTriangles(const Mesh& mesh, int subMesh)
{
    // GetTriangles expands a strip into a plain triangle list, so strips and lists can be compared
    // alike. An out-of-range sub-mesh logs an error and yields an empty result.
    dynamic_array<uint32_t> out;
    mesh.GetTriangles(out, subMesh);
    return std::vector<uint32_t>(out.begin(), out.end());
}

// --- vertex attributes ---------------------------------------------------------------------

TEST_F(MeshTest, ANewMeshHasOneEmptySubMeshAndNoChannels)
{
    Mesh& mesh = Make();
    EXPECT_EQ(mesh.GetSubMeshCount(), 1);
    EXPECT_EQ(mesh.GetAvailableChannels(), 0u);
    EXPECT_EQ(mesh.GetTotalndexCount(), 0u);
    // With no skin set the highest bone index reads as 0, the same as for a skin that uses only
    // bone 0, so this value alone doesn't tell whether there is a skin.
    EXPECT_EQ(mesh.GetMaxBoneIndex(), 0);
    EXPECT_STREQ(Object::ClassIDToString(ClassID(Mesh)).c_str(), "Mesh");
}

TEST_F(MeshTest, SettingVerticesSetsBoundsOnlyWhenTheCountChanges)
{
    Mesh& mesh = Make();
    MeshUserForTests& user = UserOf(mesh);
    const Vector3f first[3] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 4, 0)};
    // The count goes from 0 to 3, so the bounds are computed: x spans 0 to 2 and y spans 0 to 4,
    // giving centre (1, 2, 0). GetExtent is the half size, hence the same three numbers.
    ASSERT_TRUE(mesh.SetVertices(first, 3));
    EXPECT_EQ(mesh.GetAvailableChannels(), uint32_t(kShaderChannelsVertex));
    EXPECT_EQ(mesh.GetBounds().GetCenter(), Vector3f(1, 2, 0));
    EXPECT_EQ(mesh.GetBounds().GetExtent(), Vector3f(1, 2, 0));
    // The user was attached before the vertices were set, so it hears both messages, the
    // modification first and the bounds after it.
    EXPECT_EQ(user.TakeMessages(),
              (std::vector<std::string>{"OnDidModifyMesh", "OnDidModifyMeshBounds"}));
    const Vector3f second[3] = {Vector3f(10, 0, 0), Vector3f(12, 0, 0), Vector3f(10, 4, 0)};
    // The count stays 3, so the new positions are stored but the bounds keep their old centre. A
    // caller that moves vertices in place has to call RecalculateBounds, which then finds x from
    // 10 to 12 and centre 11.
    mesh.SetVertices(second, 3);
    EXPECT_EQ(mesh.GetBounds().GetCenter(), Vector3f(1, 2, 0));
    EXPECT_EQ(Positions(mesh)[1], Vector3f(12, 0, 0));
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.GetBounds().GetCenter(), Vector3f(11, 2, 0));
}

TEST_F(MeshTest, GrowingGivesNewVerticesTheDefaultsOfTheirChannels)
{
    Mesh& mesh = Make();
    const Vector3f positions[6] = {};
    const ColorRGBA32 red[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255),
                                ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255)};
    const Vector2f uv[4] = {Vector2f(0.1F, 0.2F), Vector2f(0.3F, 0.4F), Vector2f(0.5F, 0.6F),
                            Vector2f(0.7F, 0.8F)};
    const Vector2f uv2[4] = {};
    mesh.SetVertices(positions, 4);
    mesh.SetColors(red, 4);
    mesh.SetUv(0, uv, 4);
    mesh.SetUv(1, uv2, 4);
    // Growing from 4 to 6 must carry over the colours and texture coordinates of vertices 0 to 3
    // and fill in vertices 4 and 5, which no setter has supplied.
    mesh.SetVertices(positions, 6);
    std::vector<ColorRGBA32> colors(6);
    mesh.ExtractColorArray(colors.data());
    std::vector<Vector2f> first(6);
    std::vector<Vector2f> second(6);
    mesh.ExtractUvArray(0, first.data());
    mesh.ExtractUvArray(1, second.data());
    EXPECT_EQ(colors[3].r, 255);
    EXPECT_EQ(colors[3].g, 0);
    for (int i = 4; i < 6; ++i)
    {
        // The bitwise AND is 255 only if all four components are 255, so one comparison proves
        // that the default colour is opaque white.
        EXPECT_EQ(colors[i].r & colors[i].g & colors[i].b & colors[i].a, 255) << i;
        EXPECT_EQ(first[i], Vector2f(0, 0)) << i;
        EXPECT_EQ(second[i], first[i]) << i;
    }
    EXPECT_EQ(first[1], Vector2f(0.3F, 0.4F));
}

TEST_F(MeshTest, AttributeSettersRefuseArraysOfAnotherLength)
{
    Mesh& mesh = Make();
    MakeQuad(mesh, 0, 0, 1, 1);
    const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1),
                                 Vector3f(0, 0, 1)};
    // A valid normal channel is set first, so the loop can show that a refused call neither adds a
    // channel nor drops the normals already there.
    mesh.SetNormals(normals, 4);
    const Vector3f three[3] = {};
    const Vector2f uv[3] = {};
    const Vector4f tangents[3] = {};
    const ColorRGBAf colors[3] = {};
    struct Case
    {
        // The name is also the property name in the expected message, so the "uv2" case looks for
        // "Mesh.uv2 is out of bounds".
        const char* name;
        // Taking the data as const void* lets setters with different element types share one
        // table; each lambda casts back to the type its own data pointer was made from.
        void (*set)(Mesh&, const void*);
        const void* data;
    };
    const Case cases[] = {
        {"normals",
         [](Mesh& m, const void* d) { m.SetNormals(static_cast<const Vector3f*>(d), 3); }, three},
        {"tangents",
         [](Mesh& m, const void* d) { m.SetTangents(static_cast<const Vector4f*>(d), 3); },
         tangents},
        {"uv", [](Mesh& m, const void* d) { m.SetUv(0, static_cast<const Vector2f*>(d), 3); }, uv},
        {"uv2", [](Mesh& m, const void* d) { m.SetUv(1, static_cast<const Vector2f*>(d), 3); }, uv},
        {"colors",
         [](Mesh& m, const void* d)
         { m.SetColorsConverting(static_cast<const ColorRGBAf*>(d), 3); },
         colors},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        c.set(mesh, c.data);
        EXPECT_TRUE(log.Contains(std::string("Mesh.") + c.name +
                                 " is out of bounds. The supplied array needs to be the same "
                                 "size as the Mesh.vertices array."));
        EXPECT_EQ(mesh.GetAvailableChannels(),
                  uint32_t(kShaderChannelsVertex | kShaderChannelsNormal));
    }
}

TEST_F(MeshTest, NoDataOrACountOfZeroRemovesTheChannel)
{
    struct Case
    {
        const char* name;
        ShaderChannel channel;
        // With null true the setter gets no pointer at all; otherwise it gets a valid pointer with
        // a count of 0. Both must remove the channel.
        void (*clear)(Mesh&, bool null);
    };
    const Case cases[] = {
        {"normals", kShaderChannelNormal,
         [](Mesh& m, bool null) { m.SetNormals(null ? nullptr : &Vector3f::zero, 0); }},
        {"tangents", kShaderChannelTangent,
         [](Mesh& m, bool null)
         {
             const Vector4f one(0, 0, 0, 1);
             m.SetTangents(null ? nullptr : &one, 0);
         }},
        {"uv", kShaderChannelTexCoord0,
         [](Mesh& m, bool null)
         {
             const Vector2f one(0, 0);
             m.SetUv(0, null ? nullptr : &one, 0);
         }},
        {"uv2", kShaderChannelTexCoord1,
         [](Mesh& m, bool null)
         {
             const Vector2f one(0, 0);
             m.SetUv(1, null ? nullptr : &one, 0);
         }},
        {"colors", kShaderChannelColor,
         [](Mesh& m, bool null)
         {
             const ColorRGBAf one(1, 1, 1, 1);
             m.SetColorsConverting(null ? nullptr : &one, 0);
         }},
    };
    for (const Case& c : cases)
        for (bool null : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (null ? ", null" : ", count 0"));
            // Each pass starts from a new quad with all the channels filled, so a removal in one
            // case can't hide a failure in the next. The fixture keeps these meshes until the test
            // ends.
            Mesh& mesh = Make();
            MakeQuad(mesh, 0, 0, 1, 1);
            const std::vector<Vector3f> normals(4, Vector3f(0, 0, 1));
            const std::vector<Vector4f> tangents(4, Vector4f(1, 0, 0, 1));
            const std::vector<Vector2f> uv(4, Vector2f(0.5F, 0.5F));
            const std::vector<ColorRGBAf> colors(4, ColorRGBAf(1, 0, 0, 1));
            mesh.SetNormals(normals.data(), 4);
            mesh.SetTangents(tangents.data(), 4);
            mesh.SetUv(0, uv.data(), 4);
            mesh.SetUv(1, uv.data(), 4);
            mesh.SetColorsConverting(colors.data(), 4);
            const uint32_t before = mesh.GetAvailableChannels();
            c.clear(mesh, null);
            EXPECT_FALSE(mesh.HasChannel(c.channel));
            // ShaderChannel values are bit positions, not masks, so the bit is shifted into place
            // before it is cleared. Comparing the whole mask shows that only this channel went.
            EXPECT_EQ(mesh.GetAvailableChannels(), before & ~(1u << c.channel));
            EXPECT_EQ(mesh.GetVertexCount(), 4u);
            std::vector<Vector3f> positions(4);
            mesh.ExtractVertexArray(positions.data());
            EXPECT_EQ(positions[2], Vector3f(1, 0, 0)) << "the other channels keep their data";
            // Normals are checked as well, except in the case that has just removed them.
            if (c.channel != kShaderChannelNormal)
            {
                std::vector<Vector3f> kept(4);
                mesh.ExtractNormalArray(kept.data());
                EXPECT_EQ(kept[2], Vector3f(0, 0, 1));
            }
        }
}

TEST_F(MeshTest, ShrinkingVerticesUnderTheTrianglesIsRefused)
{
    Mesh& mesh = Make();
    MakeQuad(mesh, 0, 0, 1, 1);
    const Vector3f fewer[3] = {};
    LogCapture log;
    // The quad's triangles use vertices 0 to 3. With three vertices index 3 would point past the
    // end, so the call fails and the count stays 4.
    EXPECT_FALSE(mesh.SetVertices(fewer, 3));
    EXPECT_TRUE(log.Contains("Failed setting vertices"));
    EXPECT_EQ(mesh.GetVertexCount(), 4u);
    // Once the triangles no longer reach vertex 3 the shrink goes through.
    const uint16_t one[3] = {0, 1, 2};
    // Replacing the indices of sub-mesh 0 lowers the highest one in use to 2, which fits in three
    // vertices.
    ASSERT_TRUE(mesh.SetTriangles(one, 3, 0, false));
    EXPECT_TRUE(mesh.SetVertices(fewer, 3));
    EXPECT_EQ(mesh.GetVertexCount(), 3u);
}

// --- indices and sub-meshes ----------------------------------------------------------------

TEST_F(MeshTest, SetTrianglesRefusesBadIndicesWithTheirMessages)
{
    Mesh& mesh = Make();
    const Vector3f positions[5] = {};
    // Five vertices make 0 to 4 the valid indices, so 5 is the first one out of range.
    mesh.SetVertices(positions, 5);
    const uint16_t four[4] = {0, 1, 2, 3};
    const uint16_t outside16[3] = {0, 1, 5};
    const uint32_t outside32[3] = {0, 1, 5};
    // Cut down to 16 bits, 0x10002 would become 2, a valid index. The check therefore has to look
    // at the full 32-bit value before any narrowing.
    const uint32_t wide[3] = {0, 1, 0x10002};
    struct Case
    {
        const char* name;
        const void* indices;
        uint32_t count;
        int subMesh;
        // Without k16BitIndices the pointer is read as 32-bit indices. The flag must match the
        // array's element type, since const void* hides it from the compiler.
        int options;
        const char* message;
    };
    const Case cases[] = {
        {"null", nullptr, 3, 0, Mesh::k16BitIndices, "failed setting triangles. triangles is NULL"},
        {"sub-mesh out of range", four, 3, 1, Mesh::k16BitIndices,
         "Failed setting triangles. Submesh index is out of bounds."},
        {"list of 4", four, 4, 0, Mesh::k16BitIndices,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple "
         "of 3."},
        {"16-bit index past the vertices", outside16, 3, 0, Mesh::k16BitIndices,
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {"32-bit index past the vertices", outside32, 3, 0, 0,
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {"32-bit index beyond 16 bits", wide, 3, 0, 0,
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(mesh.SetTrianglesComplex(c.indices, c.count, c.subMesh, c.options));
        EXPECT_TRUE(log.Contains(c.message)) << log.Console();
        // The cases share one mesh, so a refused call must store nothing; otherwise the later
        // cases would start from a mesh that already has indices.
        EXPECT_EQ(mesh.GetTotalndexCount(), 0u);
    }
}

TEST_F(MeshTest, StripsCountTheirNonDegenerateTriangles)
{
    Mesh& mesh = Make();
    const Vector3f positions[5] = {};
    mesh.SetVertices(positions, 5);
    const uint16_t strip[4] = {0, 1, 2, 3};
    // A strip of n indices spans n - 2 triangles, here 4 - 2 = 2. The true argument selects a
    // strip, so the length need not be a multiple of 3.
    ASSERT_TRUE(mesh.SetTriangles(strip, 4, 0, true));
    EXPECT_EQ(mesh.GetSubMesh(0).triangleCount, 2u);
    // The flag reads 2 for a strip set this way, not 1, so it can't be compared with 1 or true.
    EXPECT_EQ(mesh.GetSubMesh(0).isTriStrip, 2u);
    // The second triangle of the strip is 1, 2, 3 in order, but comes back as 2, 1, 3. Every other
    // triangle has two indices swapped so that all of them keep the same winding.
    EXPECT_EQ(MeshTriangles(mesh, 0), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    dynamic_array<uint32_t> back;
    // GetStrips gives back the four stored indices, not the six of the expanded list.
    mesh.GetStrips(back, 0);
    EXPECT_EQ(back.size(), 4u);
    // The first window 0, 0, 2 repeats an index and isn't counted; the second, 0, 2, 3, is. That
    // leaves a triangle count of 1.
    const uint16_t degenerate[4] = {0, 0, 2, 3};
    ASSERT_TRUE(mesh.SetTriangles(degenerate, 4, 0, true));
    EXPECT_EQ(mesh.GetSubMesh(0).triangleCount, 1u);
    EXPECT_EQ(mesh.GetTriangleCount(), 1);
}

TEST_F(MeshTest, SubMeshesKeepTheirRunsBackToBack)
{
    Mesh& mesh = Make();
    const Vector3f positions[6] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                                   Vector3f(5, 5, 5), Vector3f(6, 5, 5), Vector3f(5, 7, 5)};
    mesh.SetVertices(positions, 6);
    // A new mesh has one sub-mesh, so the count must be raised before sub-mesh 1 can be given
    // triangles.
    mesh.SetSubMeshCount(2);
    const uint16_t first[3] = {0, 1, 2};
    const uint16_t second[3] = {3, 4, 5};
    ASSERT_TRUE(mesh.SetTriangles(first, 3, 0, false));
    ASSERT_TRUE(mesh.SetTriangles(second, 3, 1, false));
    // Offsets are in bytes: three 16-bit indices of sub-mesh 0 take 3 * 2 = 6 bytes. The vertex
    // range and bounds cover only the vertices sub-mesh 1 uses, x 5 to 6 and y 5 to 7, so the
    // centre is (5.5, 6, 5).
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(mesh.GetSubMesh(1).firstVertex, 3u);
    EXPECT_EQ(mesh.GetSubMesh(1).vertexCount, 3u);
    EXPECT_EQ(mesh.GetSubMesh(1).localAABB.GetCenter(), Vector3f(5.5F, 6, 5));

    const uint16_t two[6] = {0, 1, 2, 2, 1, 0};
    // Replacing a run with a longer one moves the runs behind it: six indices put sub-mesh 1 at
    // byte 12, and its own indices must survive the move.
    ASSERT_TRUE(mesh.SetTriangles(two, 6, 0, false));
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 12u);
    EXPECT_EQ(MeshTriangles(mesh, 1), (std::vector<uint32_t>{3, 4, 5}));
    // A null pointer is accepted when the count is 0 and empties the sub-mesh, while null with a
    // count of 3 is refused. The run behind it then slides back to byte 0.
    ASSERT_TRUE(mesh.SetTriangles(static_cast<const uint16_t*>(nullptr), 0, 0, false));
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 0u);
    EXPECT_EQ(MeshTriangles(mesh, 1), (std::vector<uint32_t>{3, 4, 5}));

    uint32_t triangle[3];
    // Triangles are numbered across the whole mesh. Sub-mesh 0 is empty now, so triangle 0 is 3,
    // 4, 5 from sub-mesh 1, and the triangle count itself is the first number that fails.
    EXPECT_TRUE(mesh.ExtractTriangle(0, triangle));
    EXPECT_EQ(triangle[2], 5u);
    EXPECT_FALSE(mesh.ExtractTriangle(uint32_t(mesh.GetTriangleCount()), triangle));

    LogCapture log;
    EXPECT_TRUE(MeshTriangles(mesh, 2).empty());
    EXPECT_TRUE(log.Contains("Failed getting triangles. Submesh index is out of bounds."));
    // Lowering the count discards the triangles of the sub-meshes cut off. Sub-mesh 0 was emptied
    // above, so no indices remain. A count of 0 is allowed too.
    mesh.SetSubMeshCount(1);
    EXPECT_EQ(mesh.GetTotalndexCount(), 0u);
    mesh.SetSubMeshCount(0);
    EXPECT_EQ(mesh.GetSubMeshCount(), 0);
}

TEST_F(MeshTest, OptimizeTurnsListsIntoStripsWithTheSameTriangles)
{
    Mesh& mesh = Make();
    MakeQuad(mesh, 0, 0, 1, 1);
    mesh.OptimizeDeprecated();
    // Only the flag and the counts are compared, so the order in which the strip visits the
    // triangles is left open. Two triangles expand to 2 * 3 = 6 indices whether stored as a list
    // or a strip.
    EXPECT_NE(mesh.GetSubMesh(0).isTriStrip, 0u);
    EXPECT_EQ(mesh.GetSubMesh(0).triangleCount, 2u);
    EXPECT_EQ(MeshTriangles(mesh, 0).size(), 6u);
}

TEST_F(MeshTest, RecalculateNormalsWeightsByArea)
{
    Mesh& mesh = Make();
    MakeQuad(mesh, 0, 0, 2, 2);
    const Vector3f extra[5] = {Vector3f(0, 0, 0), Vector3f(0, 2, 0), Vector3f(2, 0, 0),
                               Vector3f(2, 2, 0), Vector3f(9, 9, 9)};
    // The first four positions repeat the quad's corners, and the fifth vertex is used by no
    // triangle. Growing the vertices leaves the triangles in place.
    mesh.SetVertices(extra, 5);
    mesh.RecalculateNormals();
    std::vector<Vector3f> normals(5);
    mesh.ExtractNormalArray(normals.data());
    // The quad lies in the plane z = 0. For corners 0, 1 and 2 the edges (0, 2, 0) and (2, 0, 0)
    // have the cross product (0, 0, -4), which normalises to (0, 0, -1).
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(normals[i], Vector3f(0, 0, -1)) << i;
    // Nothing is summed for the unused vertex, so its normal must stay zero and not become NaN
    // through a division by zero length.
    EXPECT_EQ(normals[4], Vector3f(0, 0, 0));
}

// --- skinning data -------------------------------------------------------------------------

TEST_F(MeshTest, BoneWeightsAreCheckedAgainstTheVerticesAndBindPoses)
{
    Mesh& mesh = Make();
    MakeQuad(mesh, 0, 0, 1, 1);
    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    poses[1].SetTranslate(Vector3f(10, 0, 0));
    // The bind poses have to be set first, because SetBoneWeights checks each bone index against
    // their number.
    mesh.SetBindposes(poses, 2);
    BoneInfluence influences[4];
    for (int i = 0; i < 4; ++i)
    {
        influences[i].weight[0] = 0.75F;
        influences[i].weight[1] = 0.25F;
        // The first slot gives bones 0, 1, 0, 1 for the four vertices, and the second slot is bone
        // 1 throughout.
        influences[i].boneIndex[0] = i % 2;
        influences[i].boneIndex[1] = 1;
    }
    struct Case
    {
        const char* name;
        int vertex;
        // The case with slot 3 uses a slot the loop above leaves alone, which shows that the index
        // check isn't limited to the first two slots.
        int slot;
        int bone;
        uint32_t count;
        const char* message;
    };
    const Case cases[] = {
        {"negative bone", 2, 0, -1, 4, "Bone index -1 is not one of the mesh's 2 bind poses"},
        {"bone past the bind poses", 3, 3, 2, 4,
         "Bone index 2 is not one of the mesh's 2 bind poses"},
        {"wrong count", 0, 0, 0, 3,
         "Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as "
         "the Mesh.vertices array."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case changes a fresh copy, so exactly one thing is wrong at a time. The "wrong
        // count" case writes back the 0 that was already there, leaving the count of 3 as its only
        // error.
        BoneInfluence changed[4];
        std::copy(influences, influences + 4, changed);
        changed[c.vertex].boneIndex[c.slot] = c.bone;
        LogCapture log;
        EXPECT_FALSE(mesh.SetBoneWeights(changed, c.count));
        EXPECT_TRUE(log.Contains(c.message)) << log.Console();
        EXPECT_TRUE(mesh.GetSkin().empty());
    }
    ASSERT_TRUE(mesh.SetBoneWeights(influences, 4));
    EXPECT_EQ(mesh.GetMaxBoneIndex(), 1);
    // GetSkinInfluence offers the same skin in a form for the asked number of bones:
    // BoneInfluence2 for 2 and a bare bone index for 1. There is no form for 3, so that gives
    // null.
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh.GetSkinInfluence(2));
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75F);
    // Vertex 1 has bone 1 in its first slot, the heavier one at 0.75, and that is the bone the
    // one-bone form keeps.
    EXPECT_EQ(static_cast<const int*>(mesh.GetSkinInfluence(1))[1], 1);
    EXPECT_EQ(mesh.GetSkinInfluence(3), nullptr);

    // This is held by reference, so everything read from it comes before SetBindposes changes the
    // number of bones below.
    const dynamic_array<MinMaxAABB>& bounds = mesh.GetCachedBonesBounds();
    ASSERT_EQ(bounds.size(), 2u);
    // Bone 0 moves vertices 0 and 2: (0,0) and (1,0); bone 1 all four, shifted by 10.
    EXPECT_EQ(bounds[0].GetMin(), Vector3f(0, 0, 0));
    EXPECT_EQ(bounds[0].GetMax(), Vector3f(1, 0, 0));
    EXPECT_EQ(bounds[1].GetMin(), Vector3f(10, 0, 0));
    EXPECT_EQ(bounds[1].GetMax(), Vector3f(11, 1, 0));
    // Fewer bind poses afterwards: the bones past them are left out, not read.
    mesh.SetBindposes(poses, 1);
    // The bounds are asked for again after the change and must now follow the one remaining pose,
    // although the weights still name bone 1.
    EXPECT_EQ(mesh.GetCachedBonesBounds().size(), 1u);
}

// --- whole mesh ----------------------------------------------------------------------------

TEST_F(MeshTest, ClearEmptiesGeometryButKeepsBindPosesAndBounds)
{
    Mesh& mesh = Make();
    MakeQuad(mesh, 0, 0, 4, 2);
    Matrix4x4f pose;
    pose.SetIdentity();
    mesh.SetBindposes(&pose, 1);
    // The user is attached only after the quad is built, so its messages come from Clear alone.
    MeshUserForTests& user = UserOf(mesh);
    mesh.Clear();
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_EQ(mesh.GetAvailableChannels(), 0u);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1);
    EXPECT_EQ(mesh.GetTotalndexCount(), 0u);
    EXPECT_EQ(mesh.GetBindposes().size(), 1u);
    // The bounds still describe the 4 by 2 quad, with extent (2, 1, 0), although no vertices are
    // left. Since they don't change, no bounds message is sent either.
    EXPECT_EQ(mesh.GetBounds().GetExtent(), Vector3f(2, 1, 0));
    EXPECT_EQ(user.TakeMessages(), std::vector<std::string>{"OnDidModifyMesh"});
}

TEST_F(MeshTest, CopyTransformedMovesPositionsAndNormalsAndDropsTangents)
{
    Mesh& source = Make();
    MakeQuad(source, 0, 0, 1, 1);
    const Vector3f normals[4] = {Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0),
                                 Vector3f(1, 0, 0)};
    const Vector4f tangents[4] = {};
    source.SetNormals(normals, 4);
    source.SetTangents(tangents, 4);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 1, 1));
    Mesh& copy = Make();
    copy.CopyTransformed(source, scale);
    EXPECT_EQ(copy.GetAvailableChannels(), uint32_t(kShaderChannelsVertex | kShaderChannelsNormal));
    // Corner 3 of the unit quad is (1, 1, 0), and doubling x takes it to (2, 1, 0).
    EXPECT_EQ(Positions(copy)[3], Vector3f(2, 1, 0));
    std::vector<Vector3f> out(4);
    copy.ExtractNormalArray(out.data());
    // The normal lies along the scaled axis and still has length 1, so the scale must not leak
    // into its length.
    EXPECT_EQ(out[0], Vector3f(1, 0, 0));
    EXPECT_EQ(MeshTriangles(copy, 0), MeshTriangles(source, 0));
}

// --- stored form ---------------------------------------------------------------------------

void MakeRichMesh(Mesh& mesh)
{
    // Builds the mesh for the stored-form tests, with a different value in nearly every slot so
    // that swapped or shifted data shows up. It holds both a list and a strip, two bind poses and
    // a skin.
    const Vector3f positions[4] = {Vector3f(-1, -1, 0.5F), Vector3f(-1, 1, 0), Vector3f(1, -1, 0),
                                   Vector3f(1, 1, -0.5F)};
    const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0.6F, 0, 0.8F),
                                 Vector3f(0, -0.6F, -0.8F), Vector3f(0, 1, 0)};
    const ColorRGBA32 colors[4] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8),
                                   ColorRGBA32(9, 10, 11, 12), ColorRGBA32(13, 14, 15, 16)};
    const Vector2f uv[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 0), Vector2f(1, 1)};
    const Vector2f uv2[4] = {Vector2f(0.5F, 0), Vector2f(0, 0.5F), Vector2f(0.25F, 0),
                             Vector2f(1, 0.75F)};
    mesh.SetName("Rich");
    // This fixes the count at 4; the attribute setters below refuse arrays of another length.
    mesh.SetVertices(positions, 4);
    mesh.SetNormals(normals, 4);
    mesh.SetColors(colors, 4);
    mesh.SetUv(0, uv, 4);
    mesh.SetUv(1, uv2, 4);
    mesh.SetSubMeshCount(2);
    const uint16_t list[3] = {0, 1, 2};
    const uint16_t strip[4] = {1, 2, 3, 0};
    mesh.SetTriangles(list, 3, 0, false);
    // The list before it takes 6 bytes, so this strip starts at byte 6, which both stored-form
    // tests check after reading.
    mesh.SetTriangles(strip, 4, 1, true);
    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    poses[1].SetTranslate(Vector3f(0, 3, 0));
    // These must precede SetBoneWeights, which would otherwise refuse bone 1.
    mesh.SetBindposes(poses, 2);
    BoneInfluence skin[4];
    for (int i = 0; i < 4; ++i)
    {
        skin[i].weight[0] = 0.5F;
        skin[i].weight[1] = 0.5F;
        skin[i].boneIndex[0] = 0;
        skin[i].boneIndex[1] = 1;
    }
    mesh.SetBoneWeights(skin, 4);
    mesh.SetMeshUsageFlags(4);
}

TEST_F(MeshTest, TheUncompressedStoredFormReadsBackWhole)
{
    Mesh& mesh = Make();
    MakeRichMesh(mesh);
    const std::vector<uint8_t> bytes = StoredBytes(mesh);
    // ReadStoredMesh hands over a new mesh, and Keep passes it to the fixture to destroy.
    Mesh& read = Keep(ReadStoredMesh(bytes));
    EXPECT_STREQ(read.GetName(), "Rich");
    EXPECT_EQ(read.GetAvailableChannels(), mesh.GetAvailableChannels());
    EXPECT_EQ(Positions(read), Positions(mesh));
    EXPECT_EQ(MeshTriangles(read, 1), MeshTriangles(mesh, 1));
    EXPECT_EQ(read.GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(read.GetSubMesh(1).isTriStrip, 2u);
    EXPECT_EQ(read.GetSkin().size(), 4u);
    // Row 1, column 3 holds the y translation, the 3 set by MakeRichMesh for the second pose.
    EXPECT_EQ(read.GetBindposes()[1].Get(1, 3), 3.0F);
    EXPECT_EQ(read.GetMeshUsageFlags(), 4);
    EXPECT_EQ(read.GetBounds().GetCenter(), mesh.GetBounds().GetCenter());
    // And it writes the same bytes again.
    EXPECT_EQ(StoredBytes(read), bytes);
}

TEST_F(MeshTest, TheCompressedStoredFormKeepsGeometryWithinItsQuantisation)
{
    Mesh& mesh = Make();
    MakeRichMesh(mesh);
    mesh.SetMeshCompression(1);
    const std::vector<uint8_t> compressedBytes = StoredBytes(mesh);
    // Compression is switched off again so that the same mesh gives the uncompressed size to
    // compare with. Its geometry isn't changed by this and serves as the reference below.
    mesh.SetMeshCompression(0);
    EXPECT_LT(compressedBytes.size(), StoredBytes(mesh).size());
    Mesh& read = Keep(ReadStoredMesh(compressedBytes));
    EXPECT_EQ(read.GetMeshCompression(), 1);
    EXPECT_EQ(read.GetAvailableChannels(), mesh.GetAvailableChannels());
    EXPECT_EQ(MeshTriangles(read, 0), MeshTriangles(mesh, 0));
    EXPECT_EQ(MeshTriangles(read, 1), MeshTriangles(mesh, 1));
    const std::vector<Vector3f> before = Positions(mesh);
    const std::vector<Vector3f> after = Positions(read);
    // The positions span 2 units in x and y. The tolerance is two steps of 2 / 2^20, about
    // 0.0000038, on the length of the difference.
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(Magnitude(after[i] - before[i]), 2.0F / (1 << 20) * 2) << i;
    std::vector<Vector3f> normals(4);
    read.ExtractNormalArray(normals.data());
    // Normal 2 is the only one that points toward negative z, so it shows whether the sign of z
    // survives compression.
    EXPECT_LT(normals[2].z, 0.0F);
    EXPECT_NEAR(normals[1].x, 0.6F, 0.01F);
    std::vector<ColorRGBA32> colors(4);
    read.ExtractColorArray(colors.data());
    EXPECT_EQ(colors[3].a, 16);
    // Weights come back in steps of 1/31. A half is 15.5 steps, which can't be stored, so it reads
    // back as 16/31, about 0.516.
    EXPECT_FLOAT_EQ(read.GetSkin()[2].weight[1], 16.0F / 31.0F);
    EXPECT_EQ(read.GetBindposes().size(), 2u);
    EXPECT_EQ(read.GetSubMesh(1).firstByte, 6u);
}

TEST_F(MeshTest, TheTypeTreeCarriesVersionSixAndTheElementTypeNames)
{
    Mesh& mesh = Make();
    TypeTree tree;
    GenerateTypeTree(mesh, &tree);
    EXPECT_EQ(tree.m_TypeName, "Mesh");
    EXPECT_EQ(tree.m_Version, 6);
    std::string names;
    // The tree is walked with an explicit stack of pointers into it, so it must not change during
    // the walk. Popping an entry before pushing its children is fine, because node points into the
    // tree and not into the stack.
    std::vector<const TypeTree*> open = {&tree};
    while (!open.empty())
    {
        const TypeTree* node = open.back();
        open.pop_back();
        // Each node is flattened to "field:type ", so a plain substring search can find a pair at
        // any depth, whatever order the nodes were visited in.
        names += node->m_FieldName + ":" + node->m_TypeName + " ";
        for (const TypeTree& child : node->m_Children)
            open.push_back(&child);
    }
    for (const char* part :
         {"m_SubMeshes:vector", "data:SubMesh", "m_MeshCompression:UInt8", "m_IndexBuffer:vector",
          "data:BoneInfluence", "data:Matrix4x4f", "m_VertexData:VertexData",
          "m_CompressedMesh:CompressedMesh", "m_Vertices:PackedBitVector",
          "m_Colors:PackedBitVector", "m_LocalAABB:AABB", "m_MeshUsageFlags:int", "Array:Array"})
        EXPECT_NE(names.find(part), std::string::npos) << part;
}

// --- instances, users, destruction ---------------------------------------------------------

TEST_F(MeshTest, InstancesAreCopiesNamedAfterTheSharedMeshAndReusedByTheirOwner)
{
    Mesh& shared = Make();
    MakeQuad(shared, 0, 0, 1, 1);
    shared.SetName("Rock");
    // The owner only has to be some object with an instance ID and a name, so another mesh will
    // do.
    Mesh& owner = Make();
    Mesh& instance = Keep(Mesh::GetInstantiatedMesh(&shared, owner));
    EXPECT_NE(&instance, &shared);
    EXPECT_STREQ(instance.GetName(), "Rock Instance");
    EXPECT_EQ(instance.GetOwnerInstanceID(), owner.GetInstanceID());
    EXPECT_EQ(Positions(instance), Positions(shared));
    // A mesh that already belongs to this owner is returned as it is. It isn't passed to Keep a
    // second time, since TearDown would then destroy it twice.
    EXPECT_EQ(Mesh::GetInstantiatedMesh(&instance, owner), &instance);
    Mesh& other = Make();
    // A different owner gets its own copy even of an instance, and the suffix is added to the name
    // once more.
    Mesh& copyOfCopy = Keep(Mesh::GetInstantiatedMesh(&instance, other));
    EXPECT_STREQ(copyOfCopy.GetName(), "Rock Instance Instance");
    owner.SetName("Owner");
    // With no shared mesh the result is an empty one named after the owner, which is why the owner
    // is given its name first.
    Mesh& fresh = Keep(Mesh::GetInstantiatedMesh(nullptr, owner));
    EXPECT_STREQ(fresh.GetName(), "Owner");
    EXPECT_EQ(fresh.GetVertexCount(), 0u);
}

TEST_F(MeshTest, DestroyingAMeshTellsEveryUser)
{
    // Made with NewMesh and not Make, because this test destroys the mesh itself and TearDown must
    // not do so again.
    Mesh* mesh = NewMesh();
    MakeQuad(*mesh, 0, 0, 1, 1);
    MeshUserForTests& first = UserOf(*mesh);
    MeshUserForTests& second = UserOf(*mesh);
    // A user that leaves the list when told does not stop the others from hearing it.
    first.hook = [](MeshUserForTests& user, const char*) { user.node.RemoveFromList(); };
    // Anything heard so far is dropped, so the lists compared below hold only what the destruction
    // sent.
    first.TakeMessages();
    second.TakeMessages();
    DestroyMesh(mesh);
    EXPECT_EQ(first.TakeMessages(), std::vector<std::string>{"OnDidModifyMeshDelete"});
    EXPECT_EQ(second.TakeMessages(), std::vector<std::string>{"OnDidModifyMeshDelete"});
    // The second user has no hook, so it is the destruction that takes it off the list, leaving no
    // link to the dead mesh.
    EXPECT_FALSE(second.node.IsInList());
}
} // namespace
