/*
 * Tests the renderer base class through BoxRenderer: its material slots and sub-mesh indices, its
 * stored bytes, its way into and out of the scene, its transform and bounds, and its property
 * block. A typical test makes a renderer on a new game object, changes it and checks the getters,
 * the bytes from Write or the strings in Events(). Joining the scene goes through a queue that
 * Renderer::UpdateAllRenderers works off, so a test must run that update before it expects a
 * renderer there. Disabling a renderer or taking its content away removes it at once.
 */
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Pipeline.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Filters/RendererTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
// Records of the tests leave out the link to the game object, which would tie a record read
// into another renderer to the first one's game object.
dynamic_array<unsigned char> Write(Object& object)
{
    return WriteObject(object, kTransferCloning);
}

size_t Read(Object& object, const dynamic_array<unsigned char>& bytes)
{
    return ReadObject(object, bytes, kTransferCloning);
}

// The stored size of the component part: a component with no fields of its own.
size_t ComponentPartSize()
{
    // The size found here is the offset at which a renderer's own fields begin in its record. The
    // object has no game object that the fixture would clean up, so it is destroyed here.
    Pipeline* plain = CreateObjectFromCode<Pipeline>();
    const size_t size = Write(*plain).size();
    DestroySingleObject(plain);
    return size;
}

class RendererTest : public RendererTestBase
{
protected:
    // The stored size of one object reference: what one more material slot adds.
    size_t ReferenceSize()
    {
        // Both records differ in the material count alone. No sub-mesh index is set, so the index
        // list stays empty at either count and the difference is exactly one reference.
        BoxRenderer& probe = MakeRenderer("probe");
        probe.SetMaterialCount(1);
        const size_t one = Write(probe).size();
        probe.SetMaterialCount(2);
        return Write(probe).size() - one;
    }
    int CountEvents(const std::string& event)
    {
        return static_cast<int>(std::count(Events().begin(), Events().end(), event));
    }
};

::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected)
{
    // The largest difference of the three components decides, so each one must be within 1e-5 on
    // its own.
    const Vector3f delta = actual - expected;
    if (std::max(std::abs(delta.x), std::max(std::abs(delta.y), std::abs(delta.z))) < 1e-5F)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

std::vector<int> MaterialIDs(const Renderer& renderer)
{
    // An empty slot appears as ID 0, which is what the expected lists use for it.
    std::vector<int> ids;
    for (const PPtr<Vektu::Material>& material : renderer.GetMaterialArray())
        ids.push_back(material.GetInstanceID());
    return ids;
}

// --- material slots --------------------------------------------------------------------------

TEST_F(RendererTest, MaterialCountKeepsTheSlotsThatStayAndAddsEmptyOnes)
{
    BoxRenderer& renderer = MakeRenderer("r");
    Vektu::Material* material = CreateObjectFromCode<Vektu::Material>();
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(material, 1);
    struct Case
    {
        const char* name;
        int count;
        std::vector<int> ids;
    };
    const int id = material->GetInstanceID();
    const Case cases[] = {
        {"grown", 4, {0, id, 0, 0}},
        {"trimmed", 2, {0, id}},
        {"negative counts change nothing", -1, {0, id}},
        {"emptied", 0, {}},
    };
    // The cases build on each other, on the same renderer: two slots grow to four, shrink back to
    // two, stay at two for a count of -1 and end at none. Reordering them would change the
    // expected lists.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        renderer.SetMaterialCount(c.count);
        EXPECT_EQ(MaterialIDs(renderer), c.ids);
        EXPECT_EQ(renderer.GetMaterialCount(), static_cast<int>(c.ids.size()));
    }
    // The renderer only refers to the material, so the test that created it destroys it.
    DestroySingleObject(material);
}

TEST_F(RendererTest, SubMeshIndicesStartAsTheIdentityAndFollowTheMaterialCount)
{
    BoxRenderer& renderer = MakeRenderer("r");
    renderer.SetMaterialCount(3);
    EXPECT_FALSE(renderer.IsPartOfStaticBatch());
    EXPECT_EQ(renderer.GetSubsetIndex(2), 2);

    // The first explicit index fills the list for the whole count: slots 0 and 2 get their own
    // numbers and slot 1 gets 7.
    renderer.SetSubsetIndex(1, 7);
    EXPECT_EQ(renderer.GetSubsetIndices(), (std::vector<uint32_t>{0, 7, 2}));
    EXPECT_EQ(renderer.GetSubsetIndex(1), 7);
    // Once the list exists it grows and shrinks with the materials. New slots get their own
    // number, here 3 and 4, while the 7 in slot 1 stays.
    renderer.SetMaterialCount(5);
    EXPECT_EQ(renderer.GetSubsetIndices(), (std::vector<uint32_t>{0, 7, 2, 3, 4}));
    renderer.SetMaterialCount(2);
    EXPECT_EQ(renderer.GetSubsetIndices(), (std::vector<uint32_t>{0, 7}));
}

TEST_F(RendererTest, StoredSubMeshIndicesOfAnotherLengthAreHealedByTheConsistencyCheck)
{
    BoxRenderer& source = MakeRenderer("source");
    source.SetMaterialCount(3);
    source.SetSubsetIndex(1, 4);
    // The record is edited by hand below, because the setters keep both lists at the same length.
    // The offset of the index count is the component part, 20 bytes of flags and lightmap values,
    // 4 bytes of material count and three references.
    dynamic_array<unsigned char> bytes = Write(source);
    // A record whose index list is one short of its three materials.
    const size_t countOffset = ComponentPartSize() + 20 + 4 + 3 * ReferenceSize();
    const int32_t shorter = 2;
    std::memcpy(bytes.data() + countOffset, &shorter, sizeof(shorter));
    // After the 4-byte count come the entries 0, 4 and 2 at 4 bytes apiece. Bytes 8 to 12 of the
    // entries hold the third one, so {0, 4} is left, in agreement with the count of 2 written
    // above.
    bytes.erase(bytes.begin() + countOffset + 4 + 8, bytes.begin() + countOffset + 4 + 12);

    BoxRenderer& loaded = MakeRenderer("loaded");
    Read(loaded, bytes);
    EXPECT_EQ(loaded.GetSubsetIndices(), (std::vector<uint32_t>{0, 4}));
    // Reading keeps the short list as it was stored. The consistency check then adds the missing
    // slot 2 with its own number and leaves the stored 4 alone.
    loaded.CheckConsistency();
    EXPECT_EQ(loaded.GetSubsetIndices(), (std::vector<uint32_t>{0, 4, 2}));
}

TEST_F(RendererTest, SlotsOutsideTheMaterialsAreRefused)
{
    BoxRenderer& renderer = MakeRenderer("r");
    renderer.SetMaterialCount(2);
    Vektu::Material* material = CreateObjectFromCode<Vektu::Material>();
    struct Case
    {
        const char* name;
        int index;
    };
    const Case cases[] = {{"past the end", 2}, {"negative", -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Two slots make 0 and 1 the valid indices, so 2 is the first one past the end. Both
        // setters have to log their own message.
        renderer.SetMaterial(material, c.index);
        renderer.SetSubsetIndex(c.index, 3);
        EXPECT_TRUE(log.Contains("Material index"));
        EXPECT_TRUE(log.Contains("Sub-mesh slot"));
        EXPECT_EQ(MaterialIDs(renderer), (std::vector<int>{0, 0}));
        // A refused index must not create the list either, because a filled list turns the
        // renderer into a statically batched one.
        EXPECT_TRUE(renderer.GetSubsetIndices().empty());
    }
    DestroySingleObject(material);
}

TEST_F(RendererTest, TheInstantiatedMaterialIsAPrivateCopyKeptInItsSlot)
{
    BoxRenderer& renderer = MakeRenderer("r");
    Vektu::Material* shared = CreateObjectFromCode<Vektu::Material>();
    shared->SetName("Stone");
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(shared, 0);

    // The first call copies the shared material, names the copy after it and puts it into slot 0.
    // The shared one is left out of the slot from then on.
    Vektu::Material* copy = renderer.GetAndAssignInstantiatedMaterial(0, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shared);
    EXPECT_STREQ(copy->GetName(), "Stone (Instance)");
    EXPECT_EQ(renderer.GetMaterial(0).GetInstanceID(), copy->GetInstanceID());
    // A second call finds the copy already in the slot and returns it, so repeated calls do not
    // pile up materials.
    EXPECT_EQ(renderer.GetAndAssignInstantiatedMaterial(0, true), copy);
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    // Without built-in resources there is no default material to copy into an empty slot.
    EXPECT_EQ(renderer.GetAndAssignInstantiatedMaterial(3, true), nullptr);
    // A negative index gives null, and neither this call nor the one for slot 3 may change the
    // count of 1.
    EXPECT_EQ(renderer.GetAndAssignInstantiatedMaterial(-1, true), nullptr);
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    // The copy and its source are two separate objects, and TearDown destroys only game objects by
    // ID, so the test releases both.
    DestroySingleObject(copy);
    DestroySingleObject(shared);
}

// --- stored form -----------------------------------------------------------------------------

TEST_F(RendererTest, TheStoredFormPacksTheFourByteFieldsIntoOneUnit)
{
    BoxRenderer& renderer = MakeRenderer("r");
    renderer.SetEnabled(false);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(true);
    renderer.SetLightmapIndexInt(7);
    renderer.SetLightmapST(Vector4f(0.5F, 0.25F, 0.125F, 2.0F));
    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndex(1, 9);
    renderer.SetUseLightProbes(true);
    const dynamic_array<unsigned char> bytes = Write(renderer);

    const size_t base = ComponentPartSize();
    // One byte each in stored order: enabled 0, cast shadows 0, receive shadows 1, lightmap index
    // 7. Together they fill four bytes, so no padding comes before the floats that follow.
    const unsigned char bools[4] = {0, 0, 1, 7};
    ASSERT_GT(bytes.size(), base + 20);
    EXPECT_EQ(std::memcmp(bytes.data() + base, bools, 4), 0);
    float st[4];
    // The four floats start right after those four bytes and take 16 more, which gives the 20
    // bytes used as an offset in these tests.
    std::memcpy(st, bytes.data() + base + 4, sizeof(st));
    EXPECT_EQ(st[1], 0.25F);
    EXPECT_EQ(st[3], 2.0F);
    // Materials (count, two references), sub-mesh indices (count, 0 and 9), the root, the probe
    // flag padded to four bytes, the anchor.
    const size_t reference = ReferenceSize();
    // The 20 is flags and lightmap values, 4 + 2 references the materials, 4 + 8 the two indices,
    // then the root reference, 4 for the padded probe flag and the anchor reference. A new stored
    // field would break this sum.
    EXPECT_EQ(bytes.size(), base + 20 + 4 + 2 * reference + 4 + 8 + reference + 4 + reference);

    BoxRenderer& loaded = MakeRenderer("loaded");
    // The count returned by Read must equal the size of the record, which shows that reading and
    // writing agree on the layout up to its end.
    EXPECT_EQ(Read(loaded, bytes), bytes.size());
    EXPECT_FALSE(loaded.GetEnabled());
    EXPECT_FALSE(loaded.GetCastShadows());
    EXPECT_EQ(loaded.GetLightmapIndexInt(), 7);
    EXPECT_EQ(loaded.GetLightmapST(), Vector4f(0.5F, 0.25F, 0.125F, 2.0F));
    EXPECT_EQ(loaded.GetMaterialCount(), 2);
    EXPECT_EQ(loaded.GetSubsetIndices(), (std::vector<uint32_t>{0, 9}));
    EXPECT_TRUE(loaded.GetUseLightProbes());
}

TEST_F(RendererTest, TheFieldsAreStoredUnderTheirNamesInOrder)
{
    BoxRenderer& renderer = MakeRenderer("r");
    const TypeTree tree = DescribeObject(renderer);
    std::vector<std::string> names;
    // The link to the game object comes first here, although the records made by Write leave it
    // out. Changing a name or the order changes the stored form that this list pins down.
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_FieldName);
    const std::vector<std::string> expected = {
        "m_GameObject",     "m_Enabled",         "m_CastShadows",
        "m_ReceiveShadows", "m_LightmapIndex",   "m_LightmapTilingOffset",
        "m_Materials",      "m_SubsetIndices",   "m_StaticBatchRoot",
        "m_UseLightProbes", "m_LightProbeAnchor"};
    EXPECT_EQ(names, expected);
}

TEST_F(RendererTest, LightmapIndicesOutsideAByteAreRefused)
{
    struct Case
    {
        const char* name;
        int index;
        int stored;
        bool refused;
    };
    // The index is kept in one byte, and 255 reads back as -1, meaning none. That makes 254 the
    // last usable index, while 256 and -2 are refused with a message.
    const Case cases[] = {
        {"none", -1, -1, false},        {"first", 0, 0, false},
        {"last", 254, 254, false},      {"255 is none", 255, -1, false},
        {"past a byte", 256, -1, true}, {"below none", -2, -1, true},
    };
    BoxRenderer& renderer = MakeRenderer("r");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting from 3 shows what a refusal does to the old value: after 256 the getter gives
        // -1, so the index is reset to none and the 3 is not kept.
        renderer.SetLightmapIndexInt(3);
        LogCapture log;
        renderer.SetLightmapIndexInt(c.index);
        EXPECT_EQ(renderer.GetLightmapIndexInt(), c.stored);
        EXPECT_EQ(log.Contains("Lightmap index must be less than 256"), c.refused);
    }
}

// --- scene membership ------------------------------------------------------------------------

TEST_F(RendererTest, OnlyEnabledActiveRenderersWithContentJoinTheScene)
{
    struct Case
    {
        const char* name;
        bool enabled;
        bool content;
        bool active;
        bool inScene;
    };
    const Case cases[] = {
        {"all three", true, true, true, true},
        {"disabled", false, true, true, false},
        {"without content", true, false, true, false},
        {"inactive", true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The renderer starts as a member of the scene, so the three failing cases test leaving it
        // as well as staying out.
        BoxRenderer& renderer = MakeRendererInScene(c.name);
        renderer.SetEnabled(c.enabled);
        renderer.SetVisible(c.content);
        if (!c.active)
            renderer.GetGameObject()->Deactivate(kDeactivateNormal);
        // This update gives a renderer that was wrongly left in the queue its chance to rejoin,
        // which the checks below would then notice.
        Renderer::UpdateAllRenderers();
        EXPECT_EQ(renderer.IsInScene(), c.inScene);
        EXPECT_EQ(renderer.ShouldBeInScene(), c.inScene);
        if (c.inScene)
        {
            // The handle must lead back to the same renderer. The cast compares both sides as
            // BaseRenderer pointers.
            EXPECT_EQ(GetTestScene().GetRendererNode(renderer.GetSceneHandle()).renderer,
                      static_cast<BaseRenderer*>(&renderer));
        }
    }
}

TEST_F(RendererTest, ARendererThatRegainsItsContentIsQueuedAndRejoins)
{
    BoxRenderer& renderer = MakeRendererInScene("r");
    // Losing the content takes effect at once: the renderer is out of the scene before any update
    // has run, and it is not queued, as there is nothing for it to rejoin with.
    renderer.SetVisible(false);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsQueuedForUpdate());
    // Regaining the content only puts the renderer into the queue. It becomes a member again in
    // the next UpdateAllRenderers, which also takes it out of the queue.
    renderer.SetVisible(true);
    EXPECT_TRUE(renderer.IsQueuedForUpdate());
    Renderer::UpdateAllRenderers();
    EXPECT_TRUE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsQueuedForUpdate());
}

TEST_F(RendererTest, QueuedRenderersAreUpdatedNewestFirst)
{
    MakeRenderer("A");
    MakeRenderer("B");
    MakeRenderer("C");
    Renderer::UpdateAllRenderers();
    // The renderers were queued as A, B, C, and the update starts with the one queued last.
    EXPECT_EQ(Events(), (std::vector<std::string>{"C:Update", "B:Update", "A:Update"}));
    Events().clear();
    // The first pass has emptied the queue, so a second one has nothing to update.
    Renderer::UpdateAllRenderers();
    EXPECT_TRUE(Events().empty());
}

TEST_F(RendererTest, AnUpdateMayDestroyOrRequeueOtherRenderers)
{
    BoxRenderer& a = MakeRenderer("A");
    BoxRenderer& b = MakeRenderer("B");
    BoxRenderer& c = MakeRenderer("C");
    // C was made last and so runs first, while B and A are still waiting. Its hook destroys the
    // neighbour that would come next and queues C again in the middle of the pass.
    c.onUpdate = [&b, &c]
    {
        Destroy(*b.GetGameObject());
        c.UpdateManagerState(true);
    };
    Renderer::UpdateAllRenderers();
    // B is gone without an update, and the walk still reaches A. C appears once: queued again
    // during the pass, it waits for the next one, so a renderer that requeues itself cannot keep
    // the pass running forever.
    EXPECT_EQ(Events(), (std::vector<std::string>{"C:Update", "A:Update"}));
    EXPECT_TRUE(a.IsInScene());
    EXPECT_TRUE(c.IsQueuedForUpdate());
    // The hook refers to B, which no longer exists, so it must be removed before C is updated
    // again.
    c.onUpdate = nullptr;
    Events().clear();
    Renderer::UpdateAllRenderers();
    EXPECT_EQ(Events(), (std::vector<std::string>{"C:Update"}));
}

TEST_F(RendererTest, ADestroyedRendererLeavesTheQueueAndTheScene)
{
    BoxRenderer& inScene = MakeRendererInScene("in scene");
    BoxRenderer& queued = MakeRenderer("queued");
    ASSERT_TRUE(queued.IsQueuedForUpdate());
    // One renderer is destroyed while it waits in the queue and the other while it is in the
    // scene. The update afterwards must find neither: no "Update" is logged and no node remains.
    Destroy(*queued.GetGameObject());
    Destroy(*inScene.GetGameObject());
    Renderer::UpdateAllRenderers();
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(GetTestScene().GetRendererNodeCount(), 0);
}

TEST_F(RendererTest, ASeenRendererThatLeavesTheSceneGetsExactlyOneBecameInvisible)
{
    struct Case
    {
        const char* name;
        void (*leave)(BoxRenderer&);
    };
    // Four ways out of the scene, and all of them have to end in the same single message.
    const Case cases[] = {
        {"disabled", [](BoxRenderer& r) { r.SetEnabled(false); }},
        {"content gone", [](BoxRenderer& r) { r.SetVisible(false); }},
        {"deactivated", [](BoxRenderer& r) { r.GetGameObject()->Deactivate(kDeactivateNormal); }},
        {"destroyed", [](BoxRenderer& r) { Destroy(*r.GetGameObject()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxRenderer& renderer = MakeRendererInScene(c.name);
        SeeInCull(renderer);
        EXPECT_TRUE(renderer.IsVisibleInScene());
        EXPECT_EQ(Events(), (std::vector<std::string>{std::string(c.name) + ":OnBecameVisible"}));
        Events().clear();
        // After the last case the renderer no longer exists, so the code below uses the scene, the
        // log and c.name, and does not touch the reference again.
        c.leave(renderer);
        // The scene is asked for its invisible calls both before and after the update, so a second
        // message sent late through either step would appear in the log and fail the comparison.
        GetTestScene().NotifyInvisible();
        Renderer::UpdateAllRenderers();
        GetTestScene().NotifyInvisible();
        EXPECT_EQ(Events(), (std::vector<std::string>{std::string(c.name) + ":OnBecameInvisible"}));
        Events().clear();
    }
}

TEST_F(RendererTest, AnUnseenRendererLeavesQuietly)
{
    BoxRenderer& renderer = MakeRendererInScene("r");
    // Nothing marked this renderer visible, so there is no became-visible call to balance and the
    // log stays empty.
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_TRUE(Events().empty());
}

TEST_F(RendererTest, TheNodeFollowsTheBoundsTheLayerAndTheTransform)
{
    BoxRenderer& renderer = MakeRendererInScene("r");
    Vektu::Scene& scene = GetTestScene();
    const int handle = renderer.GetSceneHandle();
    EXPECT_TRUE(VectorNear(scene.GetRendererAABB(handle).GetCenter(), Vector3f(0, 0, 0)));
    EXPECT_FALSE(scene.GetRendererNode(handle).wantsWillRender);
    EXPECT_EQ(scene.GetRendererNode(handle).lodMask, 0u);

    // Moving the transform marks the node's bounds as dirty at once. The box itself is computed
    // again in RecalculateDirtyBounds, so it must not be read before that call.
    renderer.GetGameObject()->GetComponentT<Transform>().SetPosition(Vector3f(4, 0, 0));
    EXPECT_TRUE(scene.GetRendererNode(handle).boundsDirty);
    scene.RecalculateDirtyBounds();
    EXPECT_TRUE(VectorNear(scene.GetRendererAABB(handle).GetCenter(), Vector3f(4, 0, 0)));

    // The box is given as centre and extent. Its new local centre (0, 1, 0) plus the position (4,
    // 0, 0) gives the world centre (4, 1, 0) expected below.
    renderer.box = AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1));
    renderer.BoundsChanged();
    scene.RecalculateDirtyBounds();
    EXPECT_TRUE(VectorNear(scene.GetRendererAABB(handle).GetCenter(), Vector3f(4, 1, 0)));

    // The layer reaches the node directly, without an update or a recalculation in between.
    renderer.GetGameObject()->SetLayer(9);
    EXPECT_EQ(scene.GetRendererNode(handle).layer, 9u);
}

// --- transforms ------------------------------------------------------------------------------

TEST_F(RendererTest, ScaledTransformsKeepUniformScaleInTheMatrixAndPreScaleTheBoundsOtherwise)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        float matrixScaleX;
        float invScale;
        Vector3f localExtent;
    };
    // A uniform scale of 2 stays in the matrix: its x scale is 2, the inverse scale 0.5 and the
    // local extent still 1. The non-uniform (1, 2, 3) goes into the local bounds instead, giving
    // an extent of (1, 2, 3), with a matrix and an inverse scale of 1.
    const Case cases[] = {
        {"unscaled", Vector3f(1, 1, 1), 1.0F, 1.0F, Vector3f(1, 1, 1)},
        {"uniform", Vector3f(2, 2, 2), 2.0F, 0.5F, Vector3f(1, 1, 1)},
        {"non-uniform", Vector3f(1, 2, 3), 1.0F, 1.0F, Vector3f(1, 2, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxRenderer& renderer = MakeRenderer(c.name);
        Transform& transform = renderer.GetGameObject()->GetComponentT<Transform>();
        transform.SetPosition(Vector3f(5, 0, 0));
        transform.SetLocalScale(c.scale);
        AABB world;
        renderer.GetWorldAABB(world);
        const TransformInfo& info = renderer.GetTransformInfo();
        // Element 0 is the x scale, and elements 12 to 14 hold the translation, so 12 is the x
        // position.
        EXPECT_NEAR(info.worldMatrix[0], c.matrixScaleX, 1e-5F);
        EXPECT_NEAR(info.worldMatrix[12], 5.0F, 1e-5F);
        EXPECT_NEAR(info.invScale, c.invScale, 1e-5F);
        EXPECT_TRUE(VectorNear(info.localAABB.GetExtent(), c.localExtent));
        // Both ways must give the same world size. With a local extent of 1, uniform 2 gives 1 * 2
        // = 2, and the z axis of the non-uniform case gives 3 * 1 = 3.
        EXPECT_TRUE(VectorNear(world.GetExtent(), c.scale));
        EXPECT_TRUE(VectorNear(world.GetCenter(), Vector3f(5, 0, 0)));
        // Asking for the world bounds brings the transform info up to date as well, so both dirty
        // flags are clear afterwards.
        EXPECT_FALSE(renderer.IsTransformInfoDirty() || renderer.IsBoundsDirty());

        // A change of the bounds alone keeps the scale in the world bounds.
        renderer.BoundsChanged();
        renderer.GetWorldAABB(world);
        EXPECT_TRUE(VectorNear(world.GetExtent(), c.scale));
        EXPECT_TRUE(VectorNear(renderer.GetTransformInfo().localAABB.GetExtent(), c.localExtent));
    }
}

TEST_F(RendererTest, AStaticallyBatchedRendererDrawsInItsRootsSpaceOrTheIdentity)
{
    BoxRenderer& renderer = MakeRenderer("r");
    renderer.GetGameObject()->GetComponentT<Transform>().SetPosition(Vector3f(5, 0, 0));
    EXPECT_NEAR(renderer.GetLocalToWorldMatrix()[12], 5.0F, 1e-6F);

    renderer.SetMaterialCount(1);
    // Setting an index fills the list, and that alone makes the renderer part of a static batch,
    // even with the value 0 that the slot would have anyway. Its own position of 5 then no longer
    // counts.
    renderer.SetSubsetIndex(0, 0);
    EXPECT_TRUE(renderer.GetLocalToWorldMatrix().IsIdentity());
    EXPECT_EQ(&renderer.GetTransform(), Renderer::GetIdentityTransform());
    EXPECT_EQ(Renderer::GetIdentityTransform()->GetHideFlags(), Object::kInternalObject);

    // A null component ends the list early, so the root carries just its transform.
    Vektu::GameObject& root = MakeGameObject("root", nullptr);
    root.GetComponentT<Transform>().SetPosition(Vector3f(0, 3, 0));
    renderer.SetStaticBatchRoot(&root.GetComponentT<Transform>());
    // Element 13 is the y translation: the root's 3 in one direction and -3 in the inverse. The
    // renderer's own x position stays out of both.
    EXPECT_NEAR(renderer.GetLocalToWorldMatrix()[13], 3.0F, 1e-6F);
    EXPECT_NEAR(renderer.GetWorldToLocalMatrix()[13], -3.0F, 1e-6F);
}

// --- property overrides ----------------------------------------------------------------------

TEST_F(RendererTest, ThePropertyBlockIsMadeOnFirstUseAndCopiedOnSet)
{
    BoxRenderer& renderer = MakeRenderer("r");
    EXPECT_EQ(renderer.GetCustomProperties(), nullptr);
    // The getter creates the block on the first call and returns the same one later, so references
    // to it stay valid until the block is replaced or cleared.
    MaterialPropertyBlock& block = renderer.GetPropertyBlock();
    EXPECT_EQ(renderer.GetCustomProperties(), &block);
    EXPECT_EQ(&renderer.GetPropertyBlock(), &block);

    MaterialPropertyBlock given;
    // The renderer keeps a block of its own, so the caller's local one may go out of scope without
    // harm.
    renderer.SetPropertyBlock(given);
    EXPECT_NE(renderer.GetCustomProperties(), nullptr);
    EXPECT_NE(renderer.GetCustomProperties(), &given);
    renderer.ClearPropertyBlock();
    EXPECT_EQ(renderer.GetCustomProperties(), nullptr);
}

TEST(PipelineTest, TheLegacyComponentIsAConcreteClassOfItsOwn)
{
    // This test does not use the fixture, whose suite setup would otherwise have prepared the
    // object model, so it does so itself.
    InitializeObjectModelForTests();
    EXPECT_EQ(Object::ClassIDToString(ClassID(Pipeline)), "Pipeline");
    Object* pipeline = Object::Produce(ClassID(Pipeline), 0, kMemBaseObject, kCreateOnMainThread);
    ASSERT_NE(pipeline, nullptr);
    EXPECT_TRUE(pipeline->IsDerivedFrom(ClassID(Component)));
    DestroySingleObject(pipeline);
}
} // namespace
