/*
 * Checks how a mesh renderer follows its mesh, when it draws a scaled copy, which bounds it
 * reports and how runs of renderers are merged into batches. Most tests make meshes and renderers
 * with the shared base, draw them alone or through RenderRun, and compare the frame statistics
 * with the expected draws; others look at bounds, GL calls, GL state or pixels. Statistics add up
 * over a frame, so they are reset before each measured draw. The build settings sit in a slot
 * outside the fixture, which empties it again after a test that filled it.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Filters/Mesh/MeshRendererTestSupport.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <GLES/gl.h>
#include <cmath>
#include <gtest/gtest.h>

namespace
{
const uint32_t kPositionsNormalsUVs =
    kShaderChannelsVertex | kShaderChannelsNormal | kShaderChannelsTexCoord0;
// The fourth channel takes 300 vertices from 900 attributes to 1200, which is what separates the
// first two cases of the dynamic batching test.
const uint32_t kFourChannels = kPositionsNormalsUVs | kShaderChannelsColor;

// Adds to the base a switch for dynamic batching and helpers that make a row of renderers, draw
// them as one run and read back vertex positions.
class MeshRendererTest : public MeshRendererTestBase
{
protected:
    void TearDown() override
    {
        // The slot is emptied before the object is destroyed, so that the context never points at
        // a deleted object. Tests that did not call SetDynamicBatching leave the slot alone.
        if (m_BuildSettings != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
            DestroySingleObject(m_BuildSettings);
        }
        MeshRendererTestBase::TearDown();
    }

    // Build settings in their slot, read from a record with the dynamic batching flag.
    void SetDynamicBatching(bool enabled)
    {
        // One object serves repeated calls within a test: a later call reads a new record into it
        // instead of making a second one.
        if (m_BuildSettings == nullptr)
            m_BuildSettings = NewObject<BuildSettings>();
        ByteBuilder bytes;
        // The flag is the byte after the first four. The two flag bytes and two zeros fill four
        // bytes, so the string starts at offset 8.
        bytes.Int32(0).UInt8(enabled ? 1 : 0).UInt8(1).Zeros(2);
        AppendString(bytes, "1.6.0");
        bytes.Int32(0);
        ReadObject(*m_BuildSettings, bytes.Array());
        m_BuildSettings->AwakeFromLoad(kDidLoadFromDisk);
        SetManagerPtrInContext(ManagerContext::kBuildSettings, m_BuildSettings);
    }

    // Renderers of the mesh, one more unit to the right each.
    std::vector<MeshRenderer*> MakeRenderers(int count, Mesh& mesh)
    {
        // The renderers differ only in their position, which leaves their transform types alike,
        // so the row can form a single run.
        std::vector<MeshRenderer*> renderers;
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(&MakeRenderer("r" + std::to_string(i), &mesh));
            TransformOf(*renderers.back()).SetLocalPosition(Vector3f(static_cast<float>(i), 0, 0));
        }
        return renderers;
    }

    // Draws the renderers as one run from a fresh frame.
    void RenderRun(const std::vector<MeshRenderer*>& renderers,
                   const ShadeForm::ChannelAssigns& channels, const std::vector<int>& subsets = {})
    {
        // `subsets` is either empty, which draws sub-mesh 0 of every renderer, or has one entry
        // per renderer.
        std::vector<MeshInstanceData> instances;
        for (size_t i = 0; i < renderers.size(); ++i)
            instances.push_back(InstanceOf(*renderers[i], subsets.empty() ? 0 : subsets[i]));
        // Reset right before the draw, so that the statistics read afterwards belong to this run
        // alone.
        device().ResetFrameStats();
        MeshRenderer::RenderMultiple(instances.data(), static_cast<int>(instances.size()),
                                     channels);
    }

    static std::vector<float> Positions(const Mesh& mesh, int axis)
    {
        // One coordinate of every vertex in vertex order; axis 0 is x, 1 is y and 2 is z.
        std::vector<float> values;
        for (StrideIterator<Vector3f> it = mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex);
             it != mesh.GetChannelEnd<Vector3f>(kShaderChannelVertex); ++it)
            values.push_back((*it)[axis]);
        return values;
    }

private:
    // Null until SetDynamicBatching is first called; destroyed in TearDown.
    BuildSettings* m_BuildSettings = nullptr;
};

::testing::AssertionResult BoundsAre(const AABB& actual, const Vector3f& min, const Vector3f& max)
{
    // Both corners must agree within 1e-5 on every axis; a failure prints the actual corners.
    const Vector3f lowDelta = actual.GetMin() - min;
    const Vector3f highDelta = actual.GetMax() - max;
    bool near = true;
    for (int axis = 0; axis < 3; ++axis)
        near = near && std::abs(lowDelta[axis]) < 1e-5F && std::abs(highDelta[axis]) < 1e-5F;
    if (near)
        return ::testing::AssertionSuccess();
    const Vector3f lo = actual.GetMin();
    const Vector3f hi = actual.GetMax();
    return ::testing::AssertionFailure() << "bounds (" << lo.x << ", " << lo.y << ", " << lo.z
                                         << ") - (" << hi.x << ", " << hi.y << ", " << hi.z << ")";
}

// --- the mesh and its messages ---------------------------------------------------------------

TEST_F(MeshRendererTest, TheRendererFollowsItsMeshAsOneOfItsUsers)
{
    Mesh& first = MakeTexturedQuad(0, 0, 2, 2);
    Mesh& second = MakeTexturedQuad(0, 0, 3, 3);
    MeshRenderer& renderer = MakeRenderer("r", &first);
    EXPECT_EQ(renderer.GetCachedMesh(), &first);
    EXPECT_EQ(first.GetObjectUsers().size_slow(), 1u);

    // The mesh is changed on the filter, not on the renderer: the renderer has to hear of it and
    // move from one mesh's user list to the other's.
    renderer.GetGameObject()->GetComponentT<MeshFilter>().SetSharedMesh(&second);
    EXPECT_EQ(renderer.GetCachedMesh(), &second);
    EXPECT_EQ(first.GetObjectUsers().size_slow(), 0u) << "left the old mesh's users";
    EXPECT_EQ(second.GetObjectUsers().size_slow(), 1u);

    AABB bounds;
    renderer.GetWorldAABB(bounds);
    EXPECT_TRUE(BoundsAre(bounds, Vector3f(0, 0, 0), Vector3f(3, 3, 0)));
    // Changed vertices and changed bounds reach the renderer's bounds.
    const Vector3f larger[4] = {Vector3f(0, 0, 0), Vector3f(0, 5, 0), Vector3f(5, 0, 0),
                                Vector3f(5, 5, 0)};
    second.SetVertices(larger, 4);
    EXPECT_TRUE(renderer.IsBoundsDirty());
    EXPECT_TRUE(renderer.IsTransformInfoDirty());
    // Asking for the bounds clears the dirty flag. Without this call the check after
    // RecalculateBounds would pass on the flag left by SetVertices.
    renderer.GetWorldAABB(bounds);
    second.RecalculateBounds();
    EXPECT_TRUE(renderer.IsBoundsDirty());
    renderer.GetWorldAABB(bounds);
    EXPECT_TRUE(BoundsAre(bounds, Vector3f(0, 0, 0), Vector3f(5, 5, 0)));
    // The box is given as centre and extent: 1 - 1 = 0 to 1 + 1 = 2 on each axis.
    second.SetBounds(AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1)));
    renderer.GetWorldAABB(bounds);
    EXPECT_TRUE(BoundsAre(bounds, Vector3f(0, 0, 0), Vector3f(2, 2, 2)));

    // A deleted mesh is forgotten: nothing is drawn and nothing dangles.
    DestroySingleObject(&second);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), nullptr);
    EXPECT_EQ(renderer.GetStaticBatchIndex(), 0);
    // Drawing is still allowed once the mesh is gone; it just issues no draw call.
    GLCallCounter calls;
    DrawAlone(renderer, ChannelsReading(kShaderChannelsVertex));
    EXPECT_EQ(calls.Count("glDrawElements"), 0);
}

TEST_F(MeshRendererTest, RenderDrawsOneSubMeshAndAnIndexPastTheLastDrawsTheLast)
{
    Mesh& mesh = MakeMesh(6, kShaderChannelsVertex, {1, 3});
    MeshRenderer& renderer = MakeRenderer("r", &mesh);
    const ShadeForm::ChannelAssigns channels = ChannelsReading(kShaderChannelsVertex);
    // The mesh has sub-meshes 0 and 1, so 2 and 40 both fall back to sub-mesh 1 with its three
    // triangles.
    const struct
    {
        int subset;
        int triangles;
    } cases[] = {{0, 1}, {1, 3}, {2, 3}, {40, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.subset);
        // Without the reset the second case would count the first one's call and triangle as well.
        device().ResetFrameStats();
        DrawAlone(renderer, channels, c.subset);
        EXPECT_EQ(Stats().calls, 1);
        EXPECT_EQ(Stats().triangles, c.triangles);
    }
}

TEST_F(MeshRendererTest, ARendererWithoutAMeshOrWithoutIndicesDrawsNothing)
{
    MeshRenderer& none = MakeRenderer("none", nullptr);
    Mesh& withoutIndices = MakeMesh(4, kShaderChannelsVertex, {2});
    // The vertices stay and only the sub-meshes go, so this renderer has a mesh but nothing to
    // index it with.
    withoutIndices.SetSubMeshCount(0);
    MeshRenderer& empty = MakeRenderer("empty", &withoutIndices);
    GLCallCounter calls;
    for (MeshRenderer* renderer : {&none, &empty})
        DrawAlone(*renderer, ChannelsReading(kShaderChannelsVertex));
    // The same counter covers single draws and a run, since each path has to cope with the missing
    // data itself.
    RenderRun({&none, &empty}, ChannelsReading(kShaderChannelsVertex));
    EXPECT_EQ(calls.Count("glDrawElements"), 0) << calls.Summary();
    AABB bounds;
    none.GetWorldAABB(bounds);
    EXPECT_TRUE(BoundsAre(bounds, Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
}

// --- the scaled copy -------------------------------------------------------------------------

TEST_F(MeshRendererTest, ANonUniformScaleDrawsAStretchedCopyWithAMatrixFreeOfScale)
{
    Mesh& quad = MakeTexturedQuad(0, 0, 4, 4);
    MeshRenderer& renderer = MakeRenderer("r", &quad);
    Transform& transform = TransformOf(renderer);
    transform.SetLocalPosition(Vector3f(10, 10, 0));
    transform.SetLocalScale(Vector3f(1, 2, 1));

    // Asking for the mesh to render is what makes the copy; it is then the same object that
    // GetScaledMesh returns.
    Mesh* copy = renderer.GetMeshUsedForRendering();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &quad);
    EXPECT_EQ(copy, renderer.GetScaledMesh());
    EXPECT_EQ(copy->GetHideFlags(), Object::kInternalObject);
    // The y scale of 2 is worked into the vertices, 4 becoming 8, while x keeps its values because
    // its scale is 1.
    EXPECT_EQ(Positions(*copy, 1), (std::vector<float>{0, 8, 0, 8}));
    EXPECT_EQ(Positions(*copy, 0), Positions(quad, 0));
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), copy) << "kept while nothing changed";

    // The matrix may hold only the translation: with the scale in it too, the copy would be
    // stretched twice, to a height of 16.
    const MeshInstanceData instance = InstanceOf(renderer);
    Matrix4x4f expected = Matrix4x4f::identity;
    expected[12] = 10;
    expected[13] = 10;
    EXPECT_TRUE(CompareApproximately(instance.matrix, expected, 1e-5F));
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    EXPECT_TRUE(BoundsAre(bounds, Vector3f(10, 10, 0), Vector3f(14, 18, 0)));
    // The copy is what reaches the screen: the stretched quad covers (10, 10) - (14, 18).
    DrawAlone(renderer, ChannelsReading(kShaderChannelsVertex));
    // The unscaled quad would end at y = 14, so white at y = 16 can only come from the copy; y =
    // 19 is just above its top edge at 18.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(12, 16), ColorRGBA32(255, 255, 255, 255), 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(12, 19), ColorRGBA32(0, 0, 0, 255), 2));

    // A changed source mesh is copied again.
    const Vector3f taller[4] = {Vector3f(0, 0, 0), Vector3f(0, 6, 0), Vector3f(4, 0, 0),
                                Vector3f(4, 6, 0)};
    // The cached copy must not outlive a change of its source: heights of 6 come back as 12.
    quad.SetVertices(taller, 4);
    EXPECT_EQ(Positions(*renderer.GetMeshUsedForRendering(), 1),
              (std::vector<float>{0, 12, 0, 12}));

    // Back to a uniform scale the copy is discarded.
    transform.SetLocalScale(Vector3f(2, 2, 2));
    // A uniform scale can stay in the matrix, so the source mesh is drawn again. `copy` must not
    // be used from here on.
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), &quad);
    EXPECT_EQ(renderer.GetScaledMesh(), nullptr);
}

TEST_F(MeshRendererTest, AStaticallyBatchedRendererNeverMakesAScaledCopy)
{
    Mesh& quad = MakeTexturedQuad(0, 0, 4, 4);
    MeshRenderer& renderer = MakeRenderer("r", &quad);
    // A subset index in a material slot is what makes the renderer statically batched; the slot
    // has to exist before its index is set.
    renderer.SetMaterialCount(1);
    renderer.SetSubsetIndex(0, 0);
    TransformOf(renderer).SetLocalScale(Vector3f(1, 3, 1));
    // A scale of (1, 3, 1) would call for a copy in an ordinary renderer, but here the shared mesh
    // itself stays in use.
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), &quad);
    EXPECT_EQ(renderer.GetScaledMesh(), nullptr);
    // The batch index is the mesh's instance ID, so parts of the same combined mesh share one
    // value.
    EXPECT_EQ(renderer.GetStaticBatchIndex(), quad.GetInstanceID());
}

// --- bounds ----------------------------------------------------------------------------------

// Sub-mesh bounds of the mesh: sub-mesh 0 spans x 0-2 (vertices 0-2 of MakeMesh), sub-mesh 1
// x 0-6 (vertices 0-9).
TEST_F(MeshRendererTest, StaticallyBatchedBoundsAreThoseOfTheDrawnSubMeshesClampedAsDrawn)
{
    // MakeMesh places vertex i at (i % 7, i % 5). Vertices 0 - 2 reach (2, 2); vertices 0 - 9
    // reach x = 6 at vertex 6 and y = 4 at vertex 4.
    Mesh& mesh = MakeMesh(10, kShaderChannelsVertex, {1, 8});
    const struct
    {
        const char* name;
        std::vector<int> subsets;
        Vector3f max;
    } cases[] = {
        {"not batched: the mesh's bounds", {}, Vector3f(6, 4, 0)},
        {"one slot", {0}, Vector3f(2, 2, 0)},
        {"several slots enclose their sub-meshes", {0, 1}, Vector3f(6, 4, 0)},
        {"an index past the last reads the last", {7}, Vector3f(6, 4, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeshRenderer& renderer = MakeRenderer(c.name, &mesh);
        // Slots are made before their indices are set. The first case gets a slot but no index, so
        // it stays unbatched.
        renderer.SetMaterialCount(std::max<int>(1, static_cast<int>(c.subsets.size())));
        for (size_t slot = 0; slot < c.subsets.size(); ++slot)
            renderer.SetSubsetIndex(static_cast<int>(slot), c.subsets[slot]);
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        EXPECT_TRUE(BoundsAre(bounds, Vector3f(0, 0, 0), c.max));
    }
    // Without sub-meshes a batched renderer takes the mesh's bounds and draws nothing.
    MeshRenderer& batched = MakeRenderer("batched", &mesh);
    batched.SetMaterialCount(1);
    batched.SetSubsetIndex(0, 1);
    // The renderer keeps its index 1 while the mesh loses the sub-mesh behind it, so the lookup
    // has nothing to clamp to.
    mesh.SetSubMeshCount(0);
    AABB bounds;
    batched.GetWorldAABB(bounds);
    EXPECT_TRUE(BoundsAre(bounds, mesh.GetBounds().GetMin(), mesh.GetBounds().GetMax()));
}

// --- runs ------------------------------------------------------------------------------------

TEST_F(MeshRendererTest, StaticRunsShareOneDrawWithinTheIndexLimit)
{
    // Three parts of 6000 indices: two fit into 12288 with their joins, the third does not.
    Mesh& combined = MakeMesh(64, kShaderChannelsVertex, {2000, 2000, 2000, 2});
    const ShadeForm::ChannelAssigns channels = ChannelsReading(kShaderChannelsVertex);
    std::vector<MeshRenderer*> parts = MakeRenderers(3, combined);
    for (int part = 0; part < 3; ++part)
    {
        // Each renderer draws its own part of the combined mesh, and the same indices are passed
        // to RenderRun below.
        parts[part]->SetMaterialCount(1);
        parts[part]->SetSubsetIndex(0, part);
    }
    RenderRun(parts, channels, {0, 1, 2});
    EXPECT_EQ(Stats().batches, 1);
    EXPECT_EQ(Stats().batchedCalls, 2);
    EXPECT_EQ(Stats().calls, 2) << "the batch and the third part alone";
    // All three parts are counted, 3 x 2000, and the joins between the batched parts add no
    // triangles.
    EXPECT_EQ(Stats().triangles, 6000);

    // Small parts all go into one batch; another mesh's part ends the run.
    Mesh& other = MakeMesh(64, kShaderChannelsVertex, {2});
    std::vector<MeshRenderer*> small = MakeRenderers(4, combined);
    MeshRenderer& foreign = MakeRenderer("foreign", &other);
    // Goes in fourth, leaving three parts of the combined mesh before it and one after it.
    small.insert(small.begin() + 3, &foreign);
    for (MeshRenderer* renderer : small)
    {
        renderer->SetMaterialCount(1);
        renderer->SetSubsetIndex(0, renderer == &foreign ? 0 : 3);
    }
    RenderRun(small, channels, {3, 3, 3, 0, 3});
    // The first three renderers form the batch; the foreign one and the last one, which has no
    // neighbour left to join, are drawn alone, making three calls.
    EXPECT_EQ(Stats().batches, 1);
    EXPECT_EQ(Stats().batchedCalls, 3);
    EXPECT_EQ(Stats().calls, 3);
}

TEST_F(MeshRendererTest, DynamicRunsNeedSmallMeshesWithEveryChannelAndBatchingOn)
{
    // 300 vertices: three channels make 900 attributes, four 1200.
    const struct
    {
        const char* name;
        uint32_t meshChannels;
        uint32_t passChannels;
        bool dynamicBatching;
        int batches;
        int calls;
    } cases[] = {
        {"300 vertices with three channels", kFourChannels, kPositionsNormalsUVs, true, 1, 1},
        {"300 vertices with four channels", kFourChannels, kFourChannels, true, 0, 3},
        {"a channel the mesh lacks", kShaderChannelsVertex | kShaderChannelsTexCoord0,
         kPositionsNormalsUVs, true, 0, 3},
        {"dynamic batching off", kFourChannels, kPositionsNormalsUVs, false, 0, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetDynamicBatching(c.dynamicBatching);
        // 298 triangles are just enough to reach all 300 vertices.
        Mesh& mesh = MakeMesh(300, c.meshChannels, {298});
        RenderRun(MakeRenderers(3, mesh), ChannelsReading(c.passChannels));
        EXPECT_EQ(Stats().batches, c.batches);
        EXPECT_EQ(Stats().calls, c.calls);
        // Batched or not, the same triangles must be drawn; only the number of calls may change.
        EXPECT_EQ(Stats().triangles, 3 * 298);
    }
}

TEST_F(MeshRendererTest, ARunEndsAtARendererWithoutAMeshOrWithAnotherTransformType)
{
    Mesh& mesh = MakeMesh(4, kShaderChannelsVertex, {2});
    std::vector<MeshRenderer*> renderers = MakeRenderers(7, mesh);
    // A gap in the middle shows that a new batch can start after a renderer that draws nothing.
    renderers[2]->GetGameObject()->GetComponentT<MeshFilter>().SetSharedMesh(nullptr);
    // The scale is uniform, so no scaled copy is made and the mesh is still shared; the transform
    // type alone ends the run.
    TransformOf(*renderers[5]).SetLocalScale(Vector3f(2, 2, 2));
    RenderRun(renderers, ChannelsReading(kShaderChannelsVertex));
    // [0 1] batched, 2 nothing, [3 4] batched, 5 alone (uniformly scaled), 6 alone.
    EXPECT_EQ(Stats().batches, 2);
    // Two renderers in each of two batches. The four calls are those batches plus renderers 5 and
    // 6.
    EXPECT_EQ(Stats().batchedCalls, 4);
    EXPECT_EQ(Stats().calls, 4);

    // One instance is always drawn alone.
    RenderRun({renderers[0]}, ChannelsReading(kShaderChannelsVertex));
    EXPECT_EQ(Stats().batches, 0);
    EXPECT_EQ(Stats().calls, 1);
}

TEST_F(MeshRendererTest, ADynamicBatchOfScaledMeshesRenormalisesItsNormals)
{
    Mesh& mesh = MakeMesh(4, kShaderChannelsVertex | kShaderChannelsNormal, {2});
    std::vector<MeshRenderer*> renderers = MakeRenderers(2, mesh);
    // Both get the same scale, so their transform types match and they can share a batch.
    for (MeshRenderer* renderer : renderers)
        TransformOf(*renderer).SetLocalScale(Vector3f(3, 3, 3));
    RenderRun(renderers, ChannelsReading(kShaderChannelsVertex | kShaderChannelsNormal));
    EXPECT_EQ(Stats().batches, 1);
    // GL_RESCALE_NORMAL takes one factor from the modelview matrix, whereas GL_NORMALIZE goes by
    // the length of each normal and so does not need the scale to be in that matrix. The state is
    // read as the run left it.
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_FALSE(glIsEnabled(GL_RESCALE_NORMAL));
}
} // namespace
