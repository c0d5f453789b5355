#include "Runtime/Camera/Scene.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Camera/SceneTestSupport.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tools/OcclusionDataWriter/OcclusionDataWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Names;
using Vektu::Scene;
using Vektu::SceneNode;

class SceneTest : public SceneTestBase
{
protected:
    // One cull that accepts these renderers, then its became-visible calls.
    void Cull(const std::vector<TestRenderer*>& accepted)
    {
        for (TestRenderer* renderer : accepted)
            GetTestScene().MarkVisibleThisFrame(renderer->GetSceneHandle());
        GetTestScene().NotifyVisible();
    }
    static std::vector<int> Handles(const std::vector<TestRenderer*>& renderers)
    {
        std::vector<int> handles;
        for (const TestRenderer* renderer : renderers)
            handles.push_back(renderer->GetSceneHandle());
        return handles;
    }
};

TEST_F(SceneTest, AddedRenderersGetDenseHandlesWithTheirBoundsAndLayer)
{
    TestRenderer& a = MakeRenderer("A", 3);
    a.bounds = BoxAt(1.0F, 2.0F, 3.0F);
    TestRenderer& b = MakeRenderer("B", 31);
    EXPECT_EQ(Join(a), 0);
    EXPECT_EQ(Join(b), 1);

    const SceneNode& node = GetTestScene().GetRendererNode(0);
    EXPECT_EQ(node.renderer, &a);
    EXPECT_EQ(node.layer, 3U);
    EXPECT_EQ(GetTestScene().GetRendererNode(1).layer, 31U);
    EXPECT_EQ(node.occlusionIndex, -1);
    EXPECT_EQ(node.lodGroupIndex, 0);
    EXPECT_EQ(node.lodMask, 0U);
    EXPECT_FALSE(node.intermediate || node.wantsWillRender || node.boundsDirty || node.removed);
    EXPECT_EQ(GetTestScene().GetRendererAABB(0).GetCenter(), Vector3f(1.0F, 2.0F, 3.0F));
    EXPECT_EQ(GetTestScene().GetVisibilityBits(0), 0);
    // The bounds were brought up to date once, and are clean now.
    EXPECT_EQ(a.transformUpdates, 1);
    AABB again;
    a.GetWorldAABB(again);
    EXPECT_EQ(a.transformUpdates, 1);
}

// Removal moves the last node into the hole with everything it carries, so the handles stay
// dense; only the moved renderer is told.
TEST_F(SceneTest, RemovingMovesTheLastNodeWithItsBoundsVisibilityAndStaleMark)
{
    std::vector<TestRenderer*> renderers;
    for (const char* name : {"A", "B", "C", "D"})
    {
        renderers.push_back(&MakeRendererInScene(name));
        renderers.back()->bounds = BoxAt(static_cast<float>(renderers.size()), 0.0F, 0.0F);
    }
    TestRenderer& a = *renderers[0];
    TestRenderer& b = *renderers[1];
    TestRenderer& d = *renderers[3];
    Scene& scene = GetTestScene();

    // The last node: the arrays shrink and nobody moves.
    EXPECT_EQ(scene.RemoveRenderer(3), &d);
    d.NotifySceneHandleChange(-1);
    EXPECT_EQ(NodeNames(), (Names{"A", "B", "C"}));
    EXPECT_EQ(Handles(renderers), (std::vector<int>{0, 1, 2, -1}));

    Join(d);
    scene.SetRendererAABB(3, BoxAt(40.0F, 0.0F, 0.0F));
    Cull({&d});
    d.Move(BoxAt(50.0F, 0.0F, 0.0F));
    const uint8_t bitsOfD = scene.GetVisibilityBits(3);
    EXPECT_NE(bitsOfD, 0);

    // A middle node: D takes B's place, keeping its bounds, byte and stale mark.
    EXPECT_EQ(scene.RemoveRenderer(1), &b);
    b.NotifySceneHandleChange(-1);
    EXPECT_EQ(NodeNames(), (Names{"A", "D", "C"}));
    EXPECT_EQ(Handles(renderers), (std::vector<int>{0, -1, 2, 1}));
    EXPECT_TRUE(scene.GetRendererNode(1).boundsDirty);
    EXPECT_EQ(scene.GetVisibilityBits(1), bitsOfD);
    EXPECT_EQ(scene.GetRendererAABB(1).GetCenter().x, 40.0F);

    // The moved stale node is recomputed at the next cull; the old handle 3 is passed over.
    scene.RecalculateDirtyBounds();
    EXPECT_EQ(scene.GetRendererAABB(1).GetCenter().x, 50.0F);
    EXPECT_FALSE(scene.GetRendererNode(1).boundsDirty);
    EXPECT_EQ(scene.RemoveRenderer(0), &a);
    EXPECT_EQ(NodeNames(), (Names{"C", "D"}));
}

TEST_F(SceneTest, AnInvalidHandleIsReportedAndChangesNothing)
{
    MakeRendererInScene("A");
    MakeRendererInScene("B");
    for (int handle : {-1, 2, 1000})
    {
        LogCapture log;
        EXPECT_EQ(GetTestScene().RemoveRenderer(handle), nullptr) << handle;
        EXPECT_TRUE(log.Contains("Invalid SceneHandle")) << handle;
        EXPECT_EQ(NodeNames(), (Names{"A", "B"})) << handle;
    }
}

TEST_F(SceneTest, BoundsAreQueuedOnceAndRecomputedAtTheNextCull)
{
    TestRenderer& a = MakeRendererInScene("A");
    TestRenderer& b = MakeRendererInScene("B");
    Scene& scene = GetTestScene();
    const int updatesBefore = a.transformUpdates;
    a.Move(BoxAt(5.0F, 0.0F, 0.0F));
    a.Move(BoxAt(6.0F, 0.0F, 0.0F));
    // Bounds set directly clear the mark: the queued handle is skipped.
    b.Move(BoxAt(7.0F, 0.0F, 0.0F));
    scene.SetRendererAABB(1, BoxAt(8.0F, 0.0F, 0.0F));
    EXPECT_EQ(scene.GetRendererAABB(0).GetCenter().x, 0.0F);

    scene.RecalculateDirtyBounds();
    EXPECT_EQ(a.transformUpdates, updatesBefore + 1);
    EXPECT_EQ(scene.GetRendererAABB(0).GetCenter().x, 6.0F);
    EXPECT_EQ(scene.GetRendererAABB(1).GetCenter().x, 8.0F);
    // The queue is empty now.
    scene.RecalculateDirtyBounds();
    EXPECT_EQ(a.transformUpdates, updatesBefore + 1);
}

TEST_F(SceneTest, WhileHeldBackAddingIsRefusedAndRemovalWaitsForTheCameraToEnd)
{
    TestRenderer& a = MakeRendererInScene("A");
    TestRenderer& b = MakeRendererInScene("B");
    TestRenderer& late = MakeRenderer("Late");
    Scene& scene = GetTestScene();
    scene.SetPreventAddRemoveRenderer(true);
    scene.SetPreventAddRemoveRenderer(true);
    EXPECT_EQ(scene.AddRenderer(late), -1);
    EXPECT_EQ(scene.RemoveRenderer(0), &a);
    EXPECT_EQ(NodeNames(), (Names{"A", "B"}));
    EXPECT_TRUE(scene.GetRendererNode(0).removed);
    // The hold nests.
    scene.SetPreventAddRemoveRenderer(false);
    EXPECT_EQ(scene.AddRenderer(late), -1);
    scene.SetPreventAddRemoveRenderer(false);

    scene.EndCameraRender();
    EXPECT_EQ(NodeNames(), (Names{"B"}));
    EXPECT_EQ(b.GetSceneHandle(), 0);
    EXPECT_EQ(scene.AddRenderer(late), 1);
}

// Removing the highest pending handle first never moves a node whose handle is still pending.
TEST_F(SceneTest, PendingRemovalsApplyFromTheHighestHandle)
{
    for (const char* name : {"N0", "N1", "N2", "N3", "N4", "N5"})
        MakeRendererInScene(name);
    Scene& scene = GetTestScene();
    scene.SetPreventAddRemoveRenderer(true);
    scene.RemoveRenderer(2);
    scene.RemoveRenderer(4);
    scene.SetPreventAddRemoveRenderer(false);
    scene.EndCameraRender();
    // 4 goes first (N5 moves to 4), then 2 (the node now at 4, N5, moves to 2).
    EXPECT_EQ(NodeNames(), (Names{"N0", "N1", "N5", "N3"}));
}

// A node whose removal waits may belong to a renderer that is gone: no other removal may move it
// (telling its renderer a handle) or leave its pending handle pointing at another node.
TEST_F(SceneTest, AnImmediateRemovalWhileRemovalsArePendingAppliesThemFirst)
{
    std::vector<TestRenderer*> renderers;
    for (const char* name : {"N0", "N1", "N2", "N3"})
        renderers.push_back(&MakeRendererInScene(name));
    Scene& scene = GetTestScene();
    scene.SetPreventAddRemoveRenderer(true);
    scene.RemoveRenderer(3);
    scene.SetPreventAddRemoveRenderer(false);
    EXPECT_EQ(scene.RemoveRenderer(0), renderers[0]);
    EXPECT_EQ(renderers[3]->GetSceneHandle(), 3) << "a leaving node is never moved";
    EXPECT_EQ(NodeNames(), (Names{"N2", "N1"}));
    EXPECT_EQ(renderers[2]->GetSceneHandle(), 0);
    LogCapture log;
    scene.EndCameraRender();
    EXPECT_EQ(log.Console(), "");
    EXPECT_EQ(NodeNames(), (Names{"N2", "N1"}));
}

TEST_F(SceneTest, RemovingAHandleTwiceWhileHeldBackRemovesOneNode)
{
    TestRenderer& first = MakeRendererInScene("N0");
    for (const char* name : {"N1", "N2"})
        MakeRendererInScene(name);
    Scene& scene = GetTestScene();
    scene.SetPreventAddRemoveRenderer(true);
    EXPECT_EQ(scene.RemoveRenderer(0), &first);
    EXPECT_EQ(scene.RemoveRenderer(0), nullptr);
    scene.SetPreventAddRemoveRenderer(false);
    scene.EndCameraRender();
    EXPECT_EQ(NodeNames(), (Names{"N2", "N1"}));
}

// Off-screen cameras run without the bracket: their deferred removals apply after them, before
// a renderer destroyed meanwhile could be reached. On-screen ones apply them as each ends.
TEST_F(SceneTest, RemovalsDeferredDuringACameraApplyOnceItsListIsRendered)
{
    // Cameras render through the graphics device.
    HeadlessGfxDevice device(64, 64);
    ASSERT_TRUE(device.IsOpen());
    MakeGameObject("Camera", "Camera");
    struct Case
    {
        const char* name;
        void (RenderManager::*render)();
    };
    const Case cases[] = {
        {"off-screen", &RenderManager::RenderOffscreenCameras},
        {"on-screen", &RenderManager::RenderCameras},
    };
    for (const Case& c : cases)
    {
        TestRenderer& a = MakeRendererInScene("A");
        TestRenderer& b = MakeRendererInScene("B");
        Scene& scene = GetTestScene();
        scene.SetPreventAddRemoveRenderer(true);
        Destroy(*a.GetGameObject());
        scene.SetPreventAddRemoveRenderer(false);
        EXPECT_TRUE(scene.GetRendererNode(0).removed) << c.name;
        (GetRenderManager().*c.render)();
        EXPECT_EQ(NodeNames(), (Names{"B"})) << c.name;
        Destroy(*b.GetGameObject());
    }
}

// A removed node's renderer may be gone: nothing may call it before the removal applies.
TEST_F(SceneTest, RemovedNodesAreNeverCalled)
{
    TestRenderer& a = MakeRendererInScene("A");
    MakeRendererInScene("B");
    Scene& scene = GetTestScene();
    Cull({&a});
    scene.NotifyInvisible();
    RendererCalls().clear();
    const int updatesBefore = a.transformUpdates;
    a.Move(BoxAt(3.0F, 0.0F, 0.0F));

    scene.SetPreventAddRemoveRenderer(true);
    scene.RemoveRenderer(0);
    scene.SetPreventAddRemoveRenderer(false);
    // Seen last frame, not this one: a became-invisible call is due, but the node is removed.
    scene.NotifyInvisible();
    scene.RecalculateDirtyBounds();
    EXPECT_EQ(RendererCalls(), Names{});
    EXPECT_EQ(a.transformUpdates, updatesBefore);
}

TEST_F(SceneTest, OneBecameVisibleCallInTheFirstFrameSeenAndOneBecameInvisibleAfterTheLast)
{
    TestRenderer& a = MakeRendererInScene("A");
    TestRenderer& b = MakeRendererInScene("B");
    MakeRendererInScene("Never");
    struct Frame
    {
        // The renderers each camera of the frame accepts.
        std::vector<std::vector<TestRenderer*>> culls;
        Names calls;
    };
    const std::vector<Frame> frames = {
        // Two cameras see A: one call, from the first cull.
        {{{&a}, {&a, &b}}, {"A:Visible", "B:Visible"}},
        // No camera sees B this frame...
        {{{&a}, {}}, {}},
        // ... and it is told at the start of the next one; A, seen throughout, hears nothing.
        {{{&a}, {&a}}, {"B:Invisible"}},
        {{{&a}}, {}},
        {{{}}, {}},
        {{}, {"A:Invisible"}},
        {{{&b}}, {"B:Visible"}},
    };
    for (size_t index = 0; index < frames.size(); ++index)
    {
        RendererCalls().clear();
        GetTestScene().NotifyInvisible();
        for (const std::vector<TestRenderer*>& cull : frames[index].culls)
            Cull(cull);
        EXPECT_EQ(RendererCalls(), frames[index].calls) << "frame " << index;
    }
    EXPECT_TRUE(b.IsVisibleInScene());
    EXPECT_FALSE(a.IsVisibleInScene());

    GetTestScene().ResetVisibility();
    RendererCalls().clear();
    GetTestScene().NotifyInvisible();
    Cull({&b});
    EXPECT_EQ(RendererCalls(), (Names{"B:Visible"}));
}

TEST_F(SceneTest, ARendererLeavingInItsBecameVisibleCallStaysMarkedUntilTheCameraEnds)
{
    TestRenderer& a = MakeRendererInScene("A");
    TestRenderer& b = MakeRendererInScene("B");
    TestRenderer& c = MakeRendererInScene("C");
    Scene& scene = GetTestScene();
    // A leaves the scene as a disabled renderer does; its callback also destroys B, whose node
    // comes later in the same walk.
    a.hook = [&](TestRenderer& self, const std::string&)
    {
        EXPECT_EQ(scene.RemoveRenderer(self.GetSceneHandle()), &self);
        self.NotifySceneHandleChange(-1);
        Destroy(*b.GetGameObject());
    };
    scene.NotifyInvisible();
    Cull({&a, &b, &c});
    EXPECT_EQ(RendererCalls(), (Names{"A:Visible", "C:Visible"}));
    EXPECT_EQ(scene.GetRendererNodeCount(), 3);
    EXPECT_TRUE(scene.GetRendererNode(0).removed);
    EXPECT_TRUE(scene.GetRendererNode(1).removed);

    scene.EndCameraRender();
    EXPECT_EQ(NodeNames(), (Names{"C"}));
    EXPECT_EQ(c.GetSceneHandle(), 0);
    EXPECT_EQ(a.GetSceneHandle(), -1);
}

TEST_F(SceneTest, AddingDuringTheBecameVisibleCallsIsRefused)
{
    TestRenderer& a = MakeRendererInScene("A");
    TestRenderer& late = MakeRenderer("Late");
    Vektu::SceneHandle lateHandle = 0;
    a.hook = [&](TestRenderer&, const std::string&) { lateHandle = Join(late); };
    GetTestScene().NotifyInvisible();
    Cull({&a});
    EXPECT_EQ(lateHandle, -1);
    EXPECT_EQ(NodeNames(), (Names{"A"}));
}

TEST_F(SceneTest, EachCameraBeginSetsInvisibleTheAnimationsNoCullSawSinceThePrevious)
{
    auto produce = []
    {
        return static_cast<Animation*>(
            Object::Produce(ClassID(Animation), 0, kMemBaseObject, kCreateOnMainThread));
    };
    Animation& seen = *produce();
    Animation& unseen = *produce();
    Animation& gone = *produce();
    Scene& scene = GetTestScene();
    for (Animation* animation : {&seen, &unseen, &gone})
    {
        animation->SetVisibleBounds(true);
        scene.AddAnimation(*animation);
    }
    EXPECT_EQ(seen.GetSceneEntry().GetData(), &seen);
    // The cull's part: it marks what it saw.
    seen.GetSceneEntry().wasVisibleThisPass = true;
    // An animation that leaves the bounds-based culling types unlinks its entry.
    gone.GetSceneEntry().RemoveFromList();

    scene.BeginCameraRender();
    EXPECT_TRUE(seen.GetVisibleBounds());
    EXPECT_FALSE(unseen.GetVisibleBounds());
    EXPECT_TRUE(gone.GetVisibleBounds());
    EXPECT_FALSE(seen.GetSceneEntry().wasVisibleThisPass);

    // Not seen since this begin: the next one sets it invisible too.
    scene.BeginCameraRender();
    EXPECT_FALSE(seen.GetVisibleBounds());

    // Adding again starts unseen.
    seen.GetSceneEntry().wasVisibleThisPass = true;
    scene.AddAnimation(seen);
    EXPECT_FALSE(seen.GetSceneEntry().wasVisibleThisPass);
    for (Animation* animation : {&seen, &unseen, &gone})
        DestroySingleObject(animation);
}

TEST_F(SceneTest, DestroyingTheSceneDropsItsRenderersWithOneError)
{
    TestRenderer& a = MakeRendererInScene("A");
    TestRenderer& b = MakeRendererInScene("B");
    TestRenderer& removed = MakeRendererInScene("Removed");
    GetTestScene().SetPreventAddRemoveRenderer(true);
    GetTestScene().RemoveRenderer(removed.GetSceneHandle());
    {
        LogCapture log;
        DestroyScene();
        EXPECT_EQ(a.GetSceneHandle(), -1);
        EXPECT_EQ(b.GetSceneHandle(), -1);
        const std::string console = log.Console();
        const std::string error = "Scene is being destroyed while there are hidden renderers that "
                                  "are using it. This is likely an editor script creating objects "
                                  "with hideFlags and leaving them enabled.";
        ASSERT_NE(console.find(error), std::string::npos) << console;
        EXPECT_EQ(console.find(error, console.find(error) + 1), std::string::npos) << console;
    }
    // An empty scene goes quietly.
    SetUp();
    LogCapture log;
    DestroyScene();
    EXPECT_EQ(log.Console(), "");
}

TEST_F(SceneTest, TheRecordHoldsTheOcclusionDataAndItsReferenceLists)
{
    const TypeTree tree = DescribeObject(GetTestScene());
    EXPECT_EQ(FieldLines(tree), (Names{
                                    "m_PVSData vector",
                                    "m_QueryMode UInt32",
                                    "m_PVSObjectsArray vector",
                                    "m_PVSPortalsArray vector",
                                }));
    // A new scene has no occlusion data and the query flag word 1.
    EXPECT_EQ(ToVector(WriteObject(GetTestScene())),
              ToVector(ByteBuilder().Int32(0).Int32(1).Int32(0).Int32(0).Array()));

    // Occlusion data of one cell and nothing else: the header and one box, 68 bytes.
    TestRenderer& a = MakeRenderer("A");
    OcclusionDataDescription cell;
    cell.cells = {OcclusionBox(0, 0, 0, 1, 1, 1)};
    const std::vector<uint8_t> data = WriteOcclusionData(cell);
    ASSERT_EQ(data.size(), 68U);
    const dynamic_array<unsigned char> stored = ByteBuilder()
                                                    .Int32(68)
                                                    .Raw(data.data(), data.size())
                                                    .Int32(7)
                                                    .Int32(2)
                                                    .Int32(a.GetInstanceID())
                                                    .Int32(0)
                                                    .Int32(0)
                                                    .Int32(0)
                                                    .Int32(0)
                                                    .Array();
    EXPECT_EQ(ReadObject(GetTestScene(), stored), stored.size());
    EXPECT_EQ(ToVector(WriteObject(GetTestScene())), ToVector(stored));
}
} // namespace
