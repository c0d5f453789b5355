/*
 * Checks which scene nodes a cull reports, in what order, and which renderers are told they became
 * visible. One fixture culls the scene directly with a box-shaped view and a callback that records
 * and may refuse each node. The other goes through a camera, whose own settings have to be turned
 * into the same culling parameters, and reads its list of visible nodes. Expected names are listed
 * in scene order, the order in which the renderers were made, with transient draws after them.
 */
#include "Runtime/Camera/Scene.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Tests/Runtime/Camera/CullingTestSupport.h"
#include "Tests/Runtime/Camera/LODGroupTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Names;
using Vektu::SceneNode;

// Culls through a culler-like callback that notes each reported node's name and refuses those
// named in `refused`, as a projector's callback may.
class SceneCullTest : public LODGroupTestBase
{
protected:
    // Reached through the callback's user data. The refused list stays in force from one cull to
    // the next until a test changes it, and onReport runs inside the callback, while the cull is
    // still under way.
    struct Recorder
    {
        Names reported;
        Names refused;
        std::function<void()> onReport;
    };

    // Static so that it can be passed as a plain function with the recorder as user data. A
    // transient draw is not a Renderer and has no name, so the cast is made only for ordinary
    // nodes and a transient is named by its layer, such as "transient3". Both branches use the
    // node's renderer, so a node without one must be culled before it gets here.
    static bool Record(void* userData, const SceneNode& node, const AABB&)
    {
        Recorder& recorder = *static_cast<Recorder*>(userData);
        const std::string name = node.intermediate
                                     ? "transient" + std::to_string(node.renderer->GetLayer())
                                     : static_cast<const Renderer*>(node.renderer)->GetName();
        // Noted before the refusal is decided, so a refused node still appears among the reported
        // names.
        recorder.reported.push_back(name);
        if (recorder.onReport)
            recorder.onReport();
        for (const std::string& refused : recorder.refused)
            if (refused == name)
                return false;
        return true;
    }

    // Reports of earlier culls are dropped first, so the returned copy holds the names of this
    // cull alone.
    Names Cull(CullingParameters& parameters, IntermediateRenderers* cameraDraws = nullptr)
    {
        recorder.reported.clear();
        GetTestScene().Cull(parameters, Record, &recorder, cameraDraws);
        return recorder.reported;
    }

    // A transient draw of no mesh around the point; its layer names it in the report.
    static IntermediateRenderer* Transient(float x, int layer)
    {
        // The bounds below are given around the origin; the matrix is what carries them to x.
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(x, 0.0F, 0.0F));
        return new IntermediateRenderer(matrix, nullptr, BoxAt(0.0F, 0.0F, 0.0F),
                                        PPtr<Vektu::Material>(), layer, true, true, 0);
    }

    // Tests change this view in place, and each test gets a fresh fixture and so a fresh view.
    CullingParameters view =
        BoxView(Vector3f(-10.0F, -10.0F, -10.0F), Vector3f(10.0F, 10.0F, 10.0F));
    Recorder recorder;
};

TEST_F(SceneCullTest, EachNodeTestCullsOnItsOwn)
{
    MakeRendererInScene("Plain");
    MakeRendererInScene("HiddenLayer", 5);
    TestRenderer& removed = MakeRendererInScene("Removed");
    // The box lies inside the view, so the missing renderer is the one reason to cull this node.
    GetTestScene().AddRendererInternal(nullptr, 0, BoxAt(0.0F, 0.0F, 0.0F));
    TestRenderer& behind = MakeRendererInScene("Beyond");
    // Its box spans z 29 to 31, wholly outside the view, which ends at 10.
    behind.Move(BoxAt(0.0F, 0.0F, 30.0F));
    // Clears bit 5 of the mask, which hides layer 5 and leaves the other layers visible.
    view.cullingMask = ~(1U << 5);
    // The removal is requested while adding and removing are prevented. Even so, the cull that
    // follows must not report the renderer.
    GetTestScene().SetPreventAddRemoveRenderer(true);
    GetTestScene().RemoveRenderer(removed.GetSceneHandle());
    GetTestScene().SetPreventAddRemoveRenderer(false);

    EXPECT_EQ(Cull(view), Names{"Plain"});
    // Plain joined first and so has handle 0. It is both seen and notified, while the culled nodes
    // must keep no bits at all.
    EXPECT_EQ(GetTestScene().GetVisibilityBits(0),
              Vektu::Scene::kVisibleThisFrame | Vektu::Scene::kBecameVisibleCalled);
    for (int handle = 1; handle < GetTestScene().GetRendererNodeCount(); ++handle)
        EXPECT_EQ(GetTestScene().GetVisibilityBits(handle), 0) << handle;
    EXPECT_EQ(RendererCalls(), Names{"Plain:Visible"});
}

TEST_F(SceneCullTest, LayerDistancesCullAlongTheFarPlaneOrAroundTheCamera)
{
    // The camera sits at z = -10 looking along +z; the boxes reach one unit either way.
    MakeRendererInScene("Near", 1).Move(BoxAt(0.0F, 0.0F, -5.0F));
    MakeRendererInScene("Far", 1).Move(BoxAt(0.0F, 0.0F, 5.0F));
    MakeRendererInScene("Wide", 1).Move(BoxAt(9.0F, 0.0F, -8.0F));
    MakeRendererInScene("OtherLayer", 2).Move(BoxAt(0.0F, 0.0F, 5.0F));
    struct Case
    {
        int mode;
        float distance;
        Names expected;
    };
    // With the plane at z = 2, Far's box (z 4 to 6) lies wholly beyond it, while Near and Wide end
    // at -4 and -7. For the sphere the centres count: Near is 5 units from the camera, Wide about
    // 9.2 and Far 15, so a radius of 6 keeps Near alone on layer 1. A radius of 0 sets no limit,
    // and the unknown mode 7 ignores its distance of 1.
    const Case cases[] = {
        {CullingParameters::kLayerCullNone, 0.0F, {"Near", "Far", "Wide", "OtherLayer"}},
        // Plane distance -2: the far plane at z = 2.
        {CullingParameters::kLayerCullPlanar, 2.0F, {"Near", "Wide", "OtherLayer"}},
        {CullingParameters::kLayerCullPlanar, 10.0F, {"Near", "Far", "Wide", "OtherLayer"}},
        // Spherical: centres within 6 units of the camera.
        {CullingParameters::kLayerCullSpherical, 6.0F, {"Near", "OtherLayer"}},
        {CullingParameters::kLayerCullSpherical, 0.0F, {"Near", "Far", "Wide", "OtherLayer"}},
        {7, 1.0F, {"Near", "Far", "Wide", "OtherLayer"}},
    };
    for (const Case& c : cases)
    {
        view.layerCull = c.mode;
        // Gives the other layers a value that culls nothing extra. In planar mode that is 10,
        // which leaves the far plane where the view has it, since 0 would move it to z = 0 and
        // lose OtherLayer. In spherical mode 0 means no limit.
        for (float& distance : view.layerFarCullDistances)
            distance = c.mode == CullingParameters::kLayerCullPlanar ? 10.0F : 0.0F;
        view.layerFarCullDistances[1] = c.distance;
        EXPECT_EQ(Cull(view), c.expected) << "mode " << c.mode << " distance " << c.distance;
    }
}

TEST_F(SceneCullTest, OnlyTheSelectedLevelOfAGroupIsDrawn)
{
    TestRenderer& detailed = MakeRendererInScene("Detailed");
    TestRenderer& coarse = MakeRendererInScene("Coarse");
    MakeRendererInScene("Ungrouped");
    // The third level has no renderers, and Ungrouped belongs to no level, so the group must not
    // affect it.
    MakeGroup("G", Levels({{detailed.GetInstanceID()}, {coarse.GetInstanceID()}, {}}));
    // Distances 1.667, 3.333 and 10 for size 1; a 60 degree view 2 units away draws level 1.
    view.lodFieldOfView = 60.0F;
    view.lodPosition = Vector3f(0.0F, 0.0F, -2.0F);
    EXPECT_EQ(Cull(view), (Names{"Coarse", "Ungrouped"}));
    EXPECT_EQ(view.lodMasks, nullptr) << "the masks live for one cull";
    // At 1 unit the view is nearer than 1.667, which selects the first level. At 30 units, below,
    // it is past the last distance of 10, so nothing of the group is drawn.
    view.lodPosition = Vector3f(0.0F, 0.0F, -1.0F);
    EXPECT_EQ(Cull(view), (Names{"Detailed", "Ungrouped"}));
    view.lodPosition = Vector3f(0.0F, 0.0F, -30.0F);
    EXPECT_EQ(Cull(view), (Names{"Ungrouped"}));
}

TEST_F(SceneCullTest, TransientDrawsFollowTheNodesWithoutVisibilityOrNotification)
{
    MakeRendererInScene("Node");
    // The draw at x = 50 lies outside the view and the null entry has to be skipped, which leaves
    // transient3 from this list.
    IntermediateRenderers cameraDraws = {Transient(0.0F, 3), Transient(50.0F, 4), nullptr};
    GetTestScene().GetIntermediateRenderers() = {Transient(1.0F, 1), Transient(2.0F, 2)};
    view.cullingMask = ~(1U << 2);
    recorder.refused = {"transient1"};

    // The scene's own transient draws come before the camera's, and transient2 is hidden by the
    // mask. Refusing transient1 must not stop the draws after it.
    EXPECT_EQ(Cull(view, &cameraDraws), (Names{"Node", "transient1", "transient3"}));
    // The scene's list survives the first cull, while the camera's draws take part only when they
    // are passed in.
    EXPECT_EQ(Cull(view), (Names{"Node", "transient1"}));
    EXPECT_EQ(GetTestScene().GetRendererNodeCount(), 1) << "transient draws have no scene node";
    EXPECT_EQ(RendererCalls(), Names{"Node:Visible"});
    // This list belongs to the test and not to the scene, so the test clears it.
    ClearIntermediateRendererList(cameraDraws, 0);
}

TEST_F(SceneCullTest, ARefusedNodeIsNotSeenAndGetsNoBecameVisibleCall)
{
    MakeRendererInScene("Taken");
    MakeRendererInScene("Refused");
    recorder.refused = {"Refused"};
    EXPECT_EQ(Cull(view), (Names{"Taken", "Refused"}));
    // Refused joined second and so has handle 1.
    EXPECT_EQ(GetTestScene().GetVisibilityBits(1), 0);
    EXPECT_EQ(RendererCalls(), Names{"Taken:Visible"});
    // A second cull in the frame that accepts it makes the one call.
    recorder.refused.clear();
    Cull(view);
    // The call log was not cleared in between, so Taken appearing once shows that it was not told
    // a second time.
    EXPECT_EQ(RendererCalls(), (Names{"Taken:Visible", "Refused:Visible"}));
}

TEST_F(SceneCullTest, DirtyBoundsAreBroughtUpToDateBeforeTheTest)
{
    // Move only stores the box and marks it as out of date. The cull has to fetch the new one
    // before testing it, first outside the view (x 39 to 41) and then inside.
    TestRenderer& mover = MakeRendererInScene("Mover");
    mover.Move(BoxAt(40.0F, 0.0F, 0.0F));
    EXPECT_EQ(Cull(view), Names{});
    mover.Move(BoxAt(0.0F, 0.0F, 0.0F));
    EXPECT_EQ(Cull(view), Names{"Mover"});
}

// The accepted list stays on the stack up to 496 nodes (n * 4 + 15 below 2000 bytes).
TEST_F(SceneCullTest, SmallScenesCullWithoutTemporaryAllocations)
{
    BaseAllocator& temporary = *GetMemoryManager().GetAllocator(kMemRendererTemp);
    MakeRendererInScene("Probe");
    size_t liveDuringCull = 0;
    // Counts while the cull still holds its lists, as they are gone once it returns. This depends
    // on Probe being reported, for without a report the count would stay at its old value.
    recorder.onReport = [&] { liveDuringCull = temporary.GetNumberOfAllocations(); };
    struct Case
    {
        int nodes;
        bool allocates;
    };
    // 496 nodes need 496 x 4 + 15 = 1999 bytes and stay on the stack; 497 need 2003 and go to the
    // allocator.
    for (const Case& c : {Case{496, false}, Case{497, true}})
    {
        // Tops the scene up to the wanted count, Probe included. The added nodes have no renderer,
        // so they take up room in the scene but are not reported.
        while (GetTestScene().GetRendererNodeCount() < c.nodes)
            GetTestScene().AddRendererInternal(nullptr, 0, BoxAt(0.0F, 0.0F, 0.0F));
        const size_t before = temporary.GetNumberOfAllocations();
        EXPECT_EQ(Cull(view), Names{"Probe"});
        EXPECT_EQ(liveDuringCull > before, c.allocates) << c.nodes;
        EXPECT_EQ(temporary.GetNumberOfAllocations(), before) << "released within the cull";
    }
}
} // namespace

namespace
{
class CameraCullTest : public SceneTestBase
{
protected:
    void SetUp() override
    {
        SceneTestBase::SetUp();
        // Gives the window an area, so that a camera's viewport is empty only when a test makes it
        // so.
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 480.0F, 320.0F));
    }
    // A camera at the origin looking along +z, far plane at 100.
    Camera& MakeCamera()
    {
        Camera& camera = MakeGameObject("Camera", "Camera").GetComponentT<Camera>();
        camera.SetFar(100.0F);
        return camera;
    }
    // Returns what the camera's list holds after Cull, which for a disabled camera is nothing.
    static Names Seen(Camera& camera)
    {
        camera.Cull();
        return NamesOf(camera.GetVisibleNodes());
    }
};

TEST_F(CameraCullTest, TheCamerasLayerDistancesBecomePlanesOrSpheres)
{
    MakeRendererInScene("Close", 1).Move(BoxAt(0.0F, 0.0F, 10.0F));
    MakeRendererInScene("Distant", 1).Move(BoxAt(0.0F, 0.0F, 40.0F));
    MakeRendererInScene("Aside", 1).Move(BoxAt(12.0F, 0.0F, 18.0F));
    MakeRendererInScene("OtherLayer", 2).Move(BoxAt(0.0F, 0.0F, 90.0F));
    MakeRendererInScene("BeyondFar", 2).Move(BoxAt(0.0F, 0.0F, 150.0F));
    MakeRendererInScene("Behind", 2).Move(BoxAt(0.0F, 0.0F, -10.0F));
    Camera& camera = MakeCamera();
    EXPECT_EQ(Seen(camera), (Names{"Close", "Distant", "Aside", "OtherLayer"}));

    // The other layers stay at 0, which sets no limit of their own, so OtherLayer at z = 90 is
    // held only to the camera's far plane at 100.
    float distances[Camera::kNumLayers] = {};
    distances[1] = 20.0F;
    camera.SetLayerCullDistances(distances);
    // Distant's box starts at z = 39, past the plane at 20. Aside's starts at 17, so it stays
    // until the distance is measured from the camera instead.
    EXPECT_EQ(Seen(camera), (Names{"Close", "Aside", "OtherLayer"}));
    camera.SetLayerCullSpherical(true);
    // Aside's centre lies 21.6 units away; layer 2's 0 culls nothing beyond the frustum.
    EXPECT_EQ(Seen(camera), (Names{"Close", "OtherLayer"}));
}

TEST_F(CameraCullTest, ADisabledCameraCullsOnlyWhenForcedAndAnInvalidOneNotAtAll)
{
    MakeRendererInScene("A").Move(BoxAt(0.0F, 0.0F, 10.0F));
    Camera& camera = MakeCamera();
    camera.SetEnabled(false);
    EXPECT_EQ(Seen(camera), Names{});
    // Culls in spite of the disabled state, which is what fills the list here.
    camera.StandaloneCull();
    EXPECT_EQ(NamesOf(camera.GetVisibleNodes()), Names{"A"});
    // An empty viewport makes the camera invalid, and forcing the cull does not override that.
    camera.SetNormalizedViewportRect(Rectf(0.0F, 0.0F, 0.0F, 0.0F));
    camera.StandaloneCull();
    EXPECT_EQ(NamesOf(camera.GetVisibleNodes()), Names{}) << "the list is emptied first";
    // Must be back at 0 after the culls that stop early as well as after the one that ran.
    EXPECT_EQ(Vektu::gDebugLocked, 0);
}
} // namespace
