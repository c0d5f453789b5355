/*
 * Joins small generated meshes, through CombineMeshes or through the two static batching calls,
 * and compares the resulting indices, vertices and log messages with values worked out by hand.
 * The fixture builds inputs whose vertex i lies at (i, 0, 0), so an index or a position shows
 * which source vertex it came from. Free helpers read the result back in two forms: expanded
 * triangles, which are the same for a strip and a list, and raw stored indices, where shifts,
 * repeats and winding changes show.
 */
#include "Runtime/Filters/Mesh/MeshCombiner.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/ScalarMath.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// GetTriangles expands strips into triples and drops those without area, so a stitched strip and a
// plain list of the same triangles compare equal.
std::vector<uint32_t> Triangles(const Mesh& mesh, int subMesh)
{
    dynamic_array<uint32_t> out;
    mesh.GetTriangles(out, subMesh);
    return std::vector<uint32_t>(out.begin(), out.end());
}

// Copies the indices as stored, without expanding strips, so the result shows shifts, repeated
// indices and order. The count comes from the sub-mesh, so an empty sub-mesh gives an empty
// vector.
std::vector<uint16_t> RawIndices(const Mesh& mesh, int subMesh)
{
    const uint16_t* indices = mesh.GetSubMeshBuffer16(subMesh);
    return std::vector<uint16_t>(indices, indices + mesh.GetSubMesh(subMesh).indexCount);
}

// Gathers one channel into a packed vector, stepping over whatever lies between two of its values.
// T has to be the type the channel holds, such as Vector3f for positions and ColorRGBA32 for
// colours.
template <class T>
std::vector<T> CombinedChannel(const Mesh& mesh, ShaderChannel channel)
{
    std::vector<T> values;
    for (StrideIterator<T> it = mesh.GetChannelBegin<T>(channel),
                           end = mesh.GetChannelEnd<T>(channel);
         it != end; ++it)
        values.push_back(*it);
    return values;
}

::testing::AssertionResult Near(const Vector3f& actual, const Vector3f& expected)
{
    // The limit is on the squared distance, so points less than 0.0001 apart count as equal.
    if (SqrMagnitude(actual - expected) < 1e-8F)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Meshes of n vertices along x (vertex i at (i, 0, 0) unless placed otherwise) with one
// sub-mesh per index list, each a strip or a triangle list.
class MeshCombinerTest : public MeshTest
{
protected:
    // Indices count from the mesh's first vertex; strip tells SetTriangles how to read them.
    struct Part
    {
        std::vector<uint16_t> indices;
        bool strip;
    };

    // The sub-mesh count is set before the indices, so that every SetTriangles call names a
    // sub-mesh that already exists. A failed call is reported with EXPECT because gtest's ASSERT
    // macros need a function that returns void.
    Mesh& MakeMesh(uint32_t vertexCount, const std::vector<Part>& parts)
    {
        Mesh& mesh = Make();
        std::vector<Vector3f> positions(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i)
            positions[i] = Vector3f(static_cast<float>(i), 0.0F, 0.0F);
        mesh.SetVertices(positions.data(), vertexCount);
        mesh.SetSubMeshCount(static_cast<uint32_t>(parts.size()));
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_TRUE(mesh.SetTriangles(parts[i].indices.data(),
                                          static_cast<uint32_t>(parts[i].indices.size()),
                                          static_cast<int>(i), parts[i].strip));
        return mesh;
    }

    // A strip of n indices makes n - 2 triangles, so a length of 5 gives three.
    Mesh& Strip(uint32_t length) { return MakeMesh(length, {{Sequence(length), true}}); }

    // Gives 0 to length - 1; length must not exceed 65536, or the cast would wrap.
    static std::vector<uint16_t> Sequence(uint32_t length)
    {
        std::vector<uint16_t> indices;
        for (uint32_t i = 0; i < length; ++i)
            indices.push_back(static_cast<uint16_t>(i));
        return indices;
    }

    // Each instance takes sub-mesh 0 with an identity matrix, which suits the tests about indices
    // and skins, where placement plays no part.
    static std::vector<CombineInstance> Instances(const std::vector<Mesh*>& meshes)
    {
        std::vector<CombineInstance> instances;
        for (Mesh* mesh : meshes)
            instances.push_back(CombineInstance{mesh, 0, Matrix4x4f::identity});
        return instances;
    }

    // The triangles of every instance one after the other, shifted by the vertices before it.
    static std::vector<uint32_t> ExpectedTriangles(const std::vector<Mesh*>& meshes)
    {
        std::vector<uint32_t> all;
        uint32_t offset = 0;
        for (Mesh* mesh : meshes)
        {
            for (uint32_t index : Triangles(*mesh, 0))
                all.push_back(index + offset);
            // The offset grows by the vertex count even when a mesh has no triangles, since its
            // vertices are still copied. For lengths 4, 0 and 3 the last mesh starts at 4 + 3 = 7.
            offset += mesh->GetVertexCount();
        }
        return all;
    }
};

// --- CombineMeshes: indices -----------------------------------------------------------------

TEST_F(MeshCombinerTest, MergedStripsAreStitchedKeepingEveryTriangleAndItsWinding)
{
    struct Case
    {
        std::vector<uint32_t> lengths;
        uint32_t mergedLength;
    };
    // A stitch repeats the last index of one strip and the first of the next, which costs two.
    // After an odd length a third index is added so that the next strip starts at an even position
    // and keeps its winding: 5 + 3 = 8, while 4 + 2 = 6 is even already. In the third case the
    // strips start at 0, 6 and 12. An empty strip costs no stitch of its own.
    const Case cases[] = {
        {{4, 5}, 4 + 2 + 5},
        {{5, 4}, 5 + 3 + 4},
        {{3, 3, 4}, 3 + 3 + 3 + 3 + 4},
        {{4, 0, 3}, 4 + 2 + 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.lengths));
        std::vector<Mesh*> meshes;
        // Zero stands for a mesh of three vertices with an empty strip: it adds vertices but no
        // indices.
        for (uint32_t length : c.lengths)
            meshes.push_back(length == 0 ? &MakeMesh(3, {{{}, true}}) : &Strip(length));
        Mesh& out = Make();
        CombineMeshes(Instances(meshes), out, true, false);
        ASSERT_EQ(out.GetSubMeshCount(), 1);
        const SubMesh& merged = out.GetSubMesh(0);
        EXPECT_NE(merged.isTriStrip, 0u);
        EXPECT_EQ(merged.indexCount, c.mergedLength);
        EXPECT_EQ(Triangles(out, 0), ExpectedTriangles(meshes));
        // The stitches form triangles without area, which triangleCount leaves out. For lengths 4
        // and 5 it is 2 + 3 = 5, although a strip of 11 indices has nine places for a triangle.
        EXPECT_EQ(merged.triangleCount, ExpectedTriangles(meshes).size() / 3);
        EXPECT_EQ(merged.vertexCount, out.GetVertexCount());
    }
}

TEST_F(MeshCombinerTest, UnmergedStripsEachKeepTheirOwnRunAfterTheStitch)
{
    // The odd length comes first so that the stitch needs its third index.
    Mesh& first = Strip(5);
    Mesh& second = Strip(4);
    Mesh& out = Make();
    CombineMeshes(Instances({&first, &second}), out, false, false);
    ASSERT_EQ(out.GetSubMeshCount(), 2);
    EXPECT_EQ(out.GetSubMesh(0).firstByte, 0u);
    EXPECT_EQ(out.GetSubMesh(1).firstByte, 2u * (5 + 3)) << "after the odd length's 3 stitches";
    // The indices are already shifted by five, and the run holds no stitch index.
    EXPECT_EQ(RawIndices(out, 1), (std::vector<uint16_t>{5, 6, 7, 8}));
    EXPECT_EQ(out.GetSubMesh(1).triangleCount, 2u);
    // The vertex range begins after the first mesh's five vertices and covers just the second
    // mesh's own four, 5 to 8.
    EXPECT_EQ(out.GetSubMesh(1).firstVertex, 5u);
    EXPECT_EQ(out.GetSubMesh(1).vertexCount, 4u);
    std::vector<uint32_t> shifted = Triangles(second, 0);
    for (uint32_t& index : shifted)
        index += 5;
    EXPECT_EQ(Triangles(out, 1), shifted);
}

TEST_F(MeshCombinerTest, OneTriangleListAmongStripsMakesTheOutputAList)
{
    // Five strip indices become three triangles, hence nine list indices; the list brings six.
    Mesh& strip = Strip(5);
    Mesh& list = MakeMesh(4, {{{0, 1, 2, 2, 1, 3}, false}});
    for (bool merge : {true, false})
    {
        SCOPED_TRACE(merge ? "merged" : "one sub-mesh each");
        Mesh& out = Make();
        CombineMeshes(Instances({&strip, &list}), out, merge, false);
        // Gathering over all sub-meshes lets both layouts be held against one expected list,
        // because the second mesh's indices are shifted whether or not the sub-meshes are merged.
        std::vector<uint32_t> all;
        for (int subMesh = 0; subMesh < out.GetSubMeshCount(); ++subMesh)
        {
            EXPECT_EQ(out.GetSubMesh(subMesh).isTriStrip, 0u);
            for (uint32_t index : Triangles(out, subMesh))
                all.push_back(index);
        }
        EXPECT_EQ(out.GetSubMeshCount(), merge ? 1 : 2);
        EXPECT_EQ(all, ExpectedTriangles({&strip, &list}));
        EXPECT_EQ(out.GetTotalndexCount(), 9u + 6u) << "a list needs no stitches";
    }
}

TEST_F(MeshCombinerTest, RefusedInputsLeaveTheOutputAsItWas)
{
    // The source has four vertices and the output three, so a count of 3 afterwards shows that the
    // source's vertices did not replace the output's. One output serves every case, so a change
    // made by one also shows in the next.
    Mesh& source = MakeMesh(4, {{{0, 1, 2}, false}});
    Mesh& out = MakeMesh(3, {{{0, 1, 2}, false}});
    struct Case
    {
        const char* name;
        std::vector<CombineInstance> instances;
        const char* error;
    };
    // The source has one sub-mesh, so 0 is its only valid index. In the last case a valid instance
    // comes before the output, so the instances have to be checked before anything is written.
    const Case cases[] = {
        {"a sub-mesh index equal to the count",
         {{&source, 1, Matrix4x4f::identity}},
         "Submesh index out of range: 1!"},
        {"a negative sub-mesh index",
         {{&source, -1, Matrix4x4f::identity}},
         "Submesh index out of range: -1!"},
        {"the output among the inputs",
         {{&source, 0, Matrix4x4f::identity}, {&out, 0, Matrix4x4f::identity}},
         "Output mesh can't be the same as one of the input meshes!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A capture for each case keeps a message from an earlier case from satisfying this one.
        LogCapture log;
        CombineMeshes(c.instances, out, true, true);
        EXPECT_TRUE(log.Contains(c.error)) << log.Console();
        EXPECT_EQ(out.GetVertexCount(), 3u);
        EXPECT_EQ(Triangles(out, 0), (std::vector<uint32_t>{0, 1, 2}));
    }
}

TEST_F(MeshCombinerTest, InstancesWithoutAMeshAreSkippedAndNoneLeavesAnEmptyMesh)
{
    Mesh& source = MakeMesh(3, {{{0, 1, 2}, false}});
    Mesh& out = Make();
    // Sub-mesh 5 would be out of range, so an instance without a mesh must be passed over before
    // its index is checked. It gets no sub-mesh either, even though merging is off.
    CombineMeshes({{nullptr, 5, Matrix4x4f::identity}, {&source, 0, Matrix4x4f::identity}}, out,
                  false, true);
    EXPECT_EQ(out.GetSubMeshCount(), 1);
    EXPECT_EQ(out.GetVertexCount(), 3u);

    // The output still holds the mesh combined above, so this also shows that an empty list of
    // instances clears it.
    CombineMeshes({}, out, true, true);
    EXPECT_EQ(out.GetVertexCount(), 0u);
    EXPECT_EQ(out.GetTotalndexCount(), 0u);
}

TEST_F(MeshCombinerTest, CombinedVerticesBeyondSixteenBitIndicesAreRefused)
{
    // The shifted indices of the second copy, 40000 to 40002, would still fit 16 bits; it is the
    // vertex count that gets the call refused.
    Mesh& big = MakeMesh(40000, {{{0, 1, 2}, false}});
    Mesh& out = MakeMesh(3, {{{0, 1, 2}, false}});
    LogCapture log;
    CombineMeshes(Instances({&big, &big}), out, true, false);
    EXPECT_TRUE(log.Contains("80000 vertices")) << log.Console();
    EXPECT_EQ(out.GetVertexCount(), 3u);

    // Exactly as many as 16-bit indices reach is fine.
    Mesh& half = MakeMesh(32768, {{{32765, 32766, 32767}, false}});
    CombineMeshes(Instances({&half, &half}), out, true, false);
    EXPECT_EQ(out.GetVertexCount(), 65536u);
    // The second copy's last index is 32767 + 32768 = 65535, the largest that 16 bits hold.
    EXPECT_EQ(Triangles(out, 0).back(), 65535u);
}

// --- CombineMeshes: vertices ----------------------------------------------------------------

TEST_F(MeshCombinerTest, TransformsPlacePositionsAndTurnNormalsAndTangentsWithoutTheirScale)
{
    // The normals and the tangents are the three axes, so each result shows where the rotation
    // sends one axis.
    Mesh& source = MakeMesh(3, {{{0, 1, 2}, false}});
    const Vector3f normals[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const Vector4f tangents[3] = {Vector4f(1, 0, 0, -1), Vector4f(0, 1, 0, 1),
                                  Vector4f(0, 0, 1, -1)};
    source.SetNormals(normals, 3);
    source.SetTangents(tangents, 3);
    // None of the scales is 1, so a scale left in a normal would give it a length of 2, 3 or 4 and
    // fail the comparison.
    Matrix4x4f transform;
    transform.SetTRS(Vector3f(10, 20, 30), AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 2),
                     Vector3f(2, 3, 4));

    Mesh& placed = Make();
    CombineMeshes({{&source, 0, transform}}, placed, true, true);
    const std::vector<Vector3f> positions = CombinedChannel<Vector3f>(placed, kShaderChannelVertex);
    ASSERT_EQ(positions.size(), 3u);
    // By hand: (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and moved to (10, 20, 28).
    EXPECT_TRUE(Near(positions[1], transform.MultiplyPoint3(Vector3f(1, 0, 0))));
    const std::vector<Vector3f> turned = CombinedChannel<Vector3f>(placed, kShaderChannelNormal);
    // A quarter turn about y takes x to -z and z to x; the scale is gone.
    EXPECT_TRUE(Near(turned[0], Vector3f(0, 0, -1)));
    EXPECT_TRUE(Near(turned[1], Vector3f(0, 1, 0)));
    EXPECT_TRUE(Near(turned[2], Vector3f(1, 0, 0)));
    const std::vector<Vector4f> turnedTangents =
        CombinedChannel<Vector4f>(placed, kShaderChannelTangent);
    EXPECT_TRUE(Near(Vector3f(turnedTangents[0].x, turnedTangents[0].y, turnedTangents[0].z),
                     Vector3f(0, 0, -1)));
    // The sign in w gives the handedness of the tangent frame and is no part of the direction, so
    // a rotation has to leave it alone.
    EXPECT_EQ(turnedTangents[0].w, -1.0F) << "w is copied";

    // The same matrix goes in with the last argument false and must be ignored. The values are
    // then copied without arithmetic, so they are compared exactly.
    Mesh& copied = Make();
    CombineMeshes({{&source, 0, transform}}, copied, true, false);
    EXPECT_EQ(CombinedChannel<Vector3f>(copied, kShaderChannelVertex)[2], Vector3f(2, 0, 0));
    EXPECT_EQ(CombinedChannel<Vector3f>(copied, kShaderChannelNormal)[0], Vector3f(1, 0, 0));
    // The positions run from 0 to 2 along x, which puts the centre at 1.
    EXPECT_EQ(copied.GetBounds().GetCenter(), Vector3f(1, 0, 0)) << "bounds recalculated";
}

TEST_F(MeshCombinerTest, SkinnedAndUnskinnedMeshesJoinTheirInfluencesAndBindPoses)
{
    Mesh& plain = MakeMesh(3, {{{0, 1, 2}, false}});
    Mesh& skinned = MakeMesh(3, {{{0, 1, 2}, false}});
    Matrix4x4f poses[2];
    poses[0].SetTranslate(Vector3f(1, 0, 0));
    poses[1].SetTranslate(Vector3f(2, 0, 0));
    skinned.SetBindposes(poses, 2);
    BoneInfluence influences[3];
    // Vertices 0 and 2 lean mostly on bone 0 and vertex 1 on bone 1, each with the other bone
    // second, so swapped or unshifted indices show.
    for (int i = 0; i < 3; ++i)
    {
        influences[i].weight[0] = 0.75F;
        influences[i].weight[1] = 0.25F;
        influences[i].boneIndex[0] = i % 2;
        influences[i].boneIndex[1] = 1 - i % 2;
    }
    ASSERT_TRUE(skinned.SetBoneWeights(influences, 3));

    Mesh& out = Make();
    // The unskinned mesh stands in the middle: it must add three empty influences but no bind
    // poses, so the third instance's bones move by 2 and no further. Its vertex 1 goes from bones
    // 1 and 0 to bones 3 and 2.
    CombineMeshes(Instances({&skinned, &plain, &skinned}), out, true, false);
    ASSERT_EQ(out.GetSkin().size(), 9u);
    ASSERT_EQ(out.GetBindposes().size(), 4u) << "the skinned mesh's poses twice";
    // Pose 3 is pose 1 of the second copy, hence the translation by 2.
    EXPECT_EQ(out.GetBindposes()[3].GetPosition(), Vector3f(2, 0, 0));
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const BoneInfluence& first = out.GetSkin()[i];
        const BoneInfluence& none = out.GetSkin()[3 + i];
        const BoneInfluence& again = out.GetSkin()[6 + i];
        EXPECT_EQ(first.boneIndex[0], i % 2);
        EXPECT_EQ(first.weight[0], 0.75F);
        EXPECT_EQ(none.weight[0], 0.0F);
        EXPECT_EQ(none.boneIndex[0], 0);
        EXPECT_EQ(again.boneIndex[0], i % 2 + 2) << "past the first copy's two poses";
        EXPECT_EQ(again.boneIndex[1], 1 - i % 2 + 2);
        EXPECT_EQ(again.weight[1], 0.25F);
    }
}

// --- missing channels, both combiners ---------------------------------------------------------

TEST_F(MeshCombinerTest, ChannelsOnlySomeMeshesHaveGetTheirDefaultsInEachCombiner)
{
    Mesh& bare = MakeMesh(3, {{{0, 1, 2}, false}});
    Mesh& full = MakeMesh(3, {{{0, 1, 2}, false}});
    // None of these values equals a default checked below, so a default written over real data
    // cannot pass.
    const std::vector<Vector3f> normals(3, Vector3f(0, 0, -1));
    const std::vector<Vector4f> tangents(3, Vector4f(0, 1, 0, 1));
    const std::vector<Vector2f> uvs(3, Vector2f(0.5F, 0.5F));
    const std::vector<ColorRGBA32> colors(3, ColorRGBA32(10, 20, 30, 40));
    full.SetNormals(normals.data(), 3);
    full.SetTangents(tangents.data(), 3);
    full.SetUv(0, uvs.data(), 3);
    full.SetColors(colors.data(), 3);

    // The bare mesh comes first, so a channel has to exist in the output as soon as a later mesh
    // has it. Vertices 0 to 2 get the defaults, and 3 to 5 keep their own values.
    Mesh& general = Make();
    CombineMeshes(Instances({&bare, &full}), general, true, true);
    Mesh& batched = Make();
    CombineMeshVerticesForStaticBatching(
        {{&bare, nullptr, Matrix4x4f::identity}, {&full, nullptr, Matrix4x4f::identity}}, "batch",
        batched);
    // The tangent is part of the case because it is the one default checked here that differs: (1,
    // 0, 0, 1) from CombineMeshes and (0, 0, 1, 0) from static batching.
    struct Case
    {
        const char* name;
        Mesh* out;
        Vector4f tangent;
    };
    for (const Case& c : {Case{"combined", &general, Vector4f(1, 0, 0, 1)},
                          Case{"statically batched", &batched, Vector4f(0, 0, 1, 0)}})
    {
        SCOPED_TRACE(c.name);
        const Mesh& out = *c.out;
        ASSERT_EQ(out.GetVertexCount(), 6u);
        EXPECT_EQ(CombinedChannel<Vector3f>(out, kShaderChannelNormal)[0], Vector3f(0, 1, 0));
        EXPECT_EQ(CombinedChannel<Vector3f>(out, kShaderChannelNormal)[3], Vector3f(0, 0, -1));
        EXPECT_EQ(CombinedChannel<Vector4f>(out, kShaderChannelTangent)[1], c.tangent);
        EXPECT_EQ(CombinedChannel<Vector4f>(out, kShaderChannelTangent)[4], Vector4f(0, 1, 0, 1));
        EXPECT_EQ(CombinedChannel<Vector2f>(out, kShaderChannelTexCoord0)[2], Vector2f(0, 0));
        EXPECT_EQ(CombinedChannel<Vector2f>(out, kShaderChannelTexCoord0)[5], Vector2f(0.5F, 0.5F));
        const ColorRGBA32 white = CombinedChannel<ColorRGBA32>(out, kShaderChannelColor)[0];
        EXPECT_EQ(white.GetUInt32(), ColorRGBA32(255, 255, 255, 255).GetUInt32());
        EXPECT_EQ(CombinedChannel<ColorRGBA32>(out, kShaderChannelColor)[3].GetUInt32(),
                  colors[0].GetUInt32());
    }
    // Neither has second coordinates, nor does any instance lie in a part of its lightmap.
    EXPECT_FALSE(general.HasChannel(kShaderChannelTexCoord1));
    EXPECT_FALSE(batched.HasChannel(kShaderChannelTexCoord1));
    EXPECT_STREQ(batched.GetName(), "batch");
}

// --- static batching ----------------------------------------------------------------------

TEST_F(MeshCombinerTest, StaticBatchingMovesNormalsByTheInverseTransposeAndNormalisesThem)
{
    // The first normal lies between two axes, because a scale along the axes changes the direction
    // of such a normal only; the other two keep theirs.
    Mesh& source = MakeMesh(3, {{{0, 1, 2}, false}});
    const Vector3f normals[3] = {Vector3f(1, 1, 0) / std::sqrt(2.0F), Vector3f(0, 1, 0),
                                 Vector3f(0, 0, 1)};
    source.SetNormals(normals, 3);
    Matrix4x4f squash;
    squash.SetScale(Vector3f(1, 0.5F, 1));
    squash.SetPosition(Vector3f(0, 5, 0));
    // For a scale of (1, 0.5, 1) the inverse transpose scales by (1, 2, 1). The plain matrix would
    // turn (1, 1, 0) into (1, 0.5, 0), away from y instead of towards it.
    Mesh& out = Make();
    CombineMeshVerticesForStaticBatching({{&source, nullptr, squash}}, "batch", out);
    // Positions use the matrix itself: x stays 2, and y is 0 * 0.5 + 5.
    EXPECT_EQ(CombinedChannel<Vector3f>(out, kShaderChannelVertex)[2], Vector3f(2, 5, 0));
    // Squashed along y, the 45-degree slope's normal leans towards y: (1, 2, 0), normalised.
    EXPECT_TRUE(Near(CombinedChannel<Vector3f>(out, kShaderChannelNormal)[0],
                     Vector3f(1, 2, 0) / std::sqrt(5.0F)));
    // This normal becomes (0, 2, 0) before it is normalised, so here the length is tested and not
    // the direction.
    EXPECT_TRUE(Near(CombinedChannel<Vector3f>(out, kShaderChannelNormal)[1], Vector3f(0, 1, 0)));
}

TEST_F(MeshCombinerTest, LightmapCoordinatesArePlacedInEachInstancesPartOfTheLightmap)
{
    // The index lists are empty because this call combines only vertices.
    Mesh& withSecond = MakeMesh(2, {{{}, false}});
    const Vector2f first[2] = {Vector2f(0, 0), Vector2f(0.5F, 0.5F)};
    // The two sets differ so that the result tells which one was used: the first would put vertex
    // 0 at (0.25, 0).
    const Vector2f second[2] = {Vector2f(1, 1), Vector2f(0, 1)};
    withSecond.SetUv(0, first, 2);
    withSecond.SetUv(1, second, 2);
    Mesh& onlyFirst = MakeMesh(2, {{{}, false}});
    onlyFirst.SetUv(0, first, 2);
    Mesh& without = MakeMesh(3, {{{}, false}});
    // The first two numbers scale and the last two offset: quarter maps (u, v) to (0.5u + 0.25,
    // 0.5v), and whole leaves coordinates as they are.
    const Vector4f quarter(0.5F, 0.5F, 0.25F, 0.0F);
    const Vector4f whole(1, 1, 0, 0);

    LogCapture log;
    Mesh& out = Make();
    CombineMeshVerticesForStaticBatching({{&withSecond, nullptr, Matrix4x4f::identity, quarter},
                                          {&without, nullptr, Matrix4x4f::identity, whole},
                                          {&onlyFirst, nullptr, Matrix4x4f::identity, quarter}},
                                         "batch", out);
    const std::vector<Vector2f> lightmap = CombinedChannel<Vector2f>(out, kShaderChannelTexCoord1);
    // Vertices 0 and 1 come from the first instance, 2 to 4 from the one without coordinates, and
    // 5 and 6 from the last. The reads below need all seven.
    ASSERT_EQ(lightmap.size(), 7u);
    EXPECT_EQ(lightmap[0], Vector2f(0.75F, 0.5F)) << "(1, 1) in the quarter";
    EXPECT_EQ(lightmap[1], Vector2f(0.25F, 0.5F));
    // The mesh without coordinates writes (0, 0), so the next instance keeps its place.
    EXPECT_TRUE(log.Contains("Mesh has no UV (texture coordinates) data.")) << log.Console();
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(lightmap[i], Vector2f(0, 0)) << i;
    EXPECT_EQ(lightmap[5], Vector2f(0.25F, 0.0F)) << "the first set of the last mesh, placed";
    // By hand: (0.5, 0.5) is scaled to (0.25, 0.25), and only u is then offset by 0.25.
    EXPECT_EQ(lightmap[6], Vector2f(0.5F, 0.25F));
}

TEST_F(MeshCombinerTest, StaticBatchIndicesAreShiftedAndMirroredInstancesReverseTheirWinding)
{
    Mesh& list = MakeMesh(4, {{{0, 1, 2, 2, 1, 3}, false}});
    Mesh& strip = MakeMesh(4, {{{0, 1, 2, 3}, true}});
    // The expected indices are the raw ones of the first sub-mesh, and stored says whether that
    // sub-mesh is kept as a strip.
    struct Case
    {
        const char* name;
        Mesh* mesh;
        bool generateStrips;
        bool mirrored;
        std::vector<uint16_t> indices;
        bool stored;
    };
    // Reversing the whole list turns each triangle's winding, though it also reverses the order of
    // the triangles. In a strip the winding depends on the position, so one repeated first index
    // is enough: it forms a triangle without area and moves the others by one place. A list stays
    // a list even when strips are asked for, and a strip is expanded when they are not.
    const Case cases[] = {
        {"a list", &list, true, false, {10, 11, 12, 12, 11, 13}, false},
        {"a mirrored list", &list, true, true, {13, 11, 12, 12, 11, 10}, false},
        {"a strip", &strip, true, false, {10, 11, 12, 13}, true},
        {"a mirrored strip", &strip, true, true, {10, 10, 11, 12, 13}, true},
        {"a strip not asked for", &strip, false, false, {10, 11, 12, 12, 11, 13}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The call fills in indices for vertices the output already has; 20 are more than enough
        // for the highest index, 13.
        Mesh& out = MakeMesh(20, {{{}, false}});
        CombineMeshIndicesForStaticBatching(
            {{c.mesh, 10, nullptr, 0, c.mirrored}, {c.mesh, 0, nullptr, 0, false}},
            c.generateStrips, out);
        ASSERT_EQ(out.GetSubMeshCount(), 2);
        EXPECT_EQ(RawIndices(out, 0), c.indices);
        EXPECT_EQ(out.GetSubMesh(0).isTriStrip != 0, c.stored);
        EXPECT_EQ(out.GetSubMesh(0).firstVertex, 10u);
        // The sub-meshes follow each other without stitches: the mirrored strip's five indices put
        // the second one at byte 10.
        EXPECT_EQ(out.GetSubMesh(1).firstByte, 2 * c.indices.size());
    }
    // One list among strips: every sub-mesh a list.
    Mesh& out = MakeMesh(20, {{{}, false}});
    CombineMeshIndicesForStaticBatching(
        {{&strip, 0, nullptr, 0, false}, {&list, 4, nullptr, 0, false}}, true, out);
    EXPECT_EQ(out.GetSubMesh(0).isTriStrip, 0u);
    EXPECT_EQ(Triangles(out, 0), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
}

TEST_F(MeshCombinerTest, StaticBatchesBeyondSixteenBitIndicesAreRefusedRatherThanWrapped)
{
    // The last index names the highest vertex, so adding an offset takes it straight to the 16-bit
    // limit.
    Mesh& big = MakeMesh(40000, {{{0, 1, 39999}, false}});
    Mesh& out = MakeMesh(3, {{{0, 1, 2}, false}});
    {
        // The inner block ends this capture before the next one starts.
        LogCapture log;
        CombineMeshVerticesForStaticBatching(
            {{&big, nullptr, Matrix4x4f::identity}, {&big, nullptr, Matrix4x4f::identity}}, "batch",
            out);
        EXPECT_TRUE(log.Contains("80000 vertices")) << log.Console();
        EXPECT_EQ(out.GetVertexCount(), 3u);
    }
    Mesh& room = MakeMesh(65536, {{{}, false}});
    LogCapture log;
    // 39999 + 25536 = 65535 still fits, and an offset one higher gives 65536. Only the sub-mesh
    // that overflows is emptied; its neighbour keeps its indices.
    CombineMeshIndicesForStaticBatching(
        {{&big, 25536, nullptr, 0, false}, {&big, 25537, nullptr, 0, false}}, false, room);
    EXPECT_EQ(RawIndices(room, 0), (std::vector<uint16_t>{25536, 25537, 65535}));
    EXPECT_TRUE(RawIndices(room, 1).empty()) << "65536 would wrap to 0";
    EXPECT_TRUE(log.Contains("left empty")) << log.Console();
}
} // namespace
