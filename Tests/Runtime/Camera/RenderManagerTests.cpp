/*
 * Checks how the render manager keeps its on-screen and off-screen cameras, which one is current
 * and what happens when a camera changes while a list is being walked. Probe attaches a recorder
 * to a camera: its pre-cull adds the name to PreCulls() and runs a hook, through which tests
 * disable, move or destroy cameras in mid-walk. Such changes to the lists wait until the walk
 * ends, but disabled or destroyed cameras are passed over at once. Further tests cover the
 * viewport, the window rectangle and the list of renderables.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/Renderable.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Names;

class RenderManagerTest : public CameraTestBase
{
protected:
    // Off-screen cameras go first, so that their textures are finished when on-screen cameras
    // draw.
    static void RenderFrame()
    {
        Manager().RenderOffscreenCameras();
        Manager().RenderCameras();
    }
    static void Move(Camera& camera, const Vector3f& position)
    {
        camera.GetGameObject()->GetComponentT<Transform>().SetPosition(position);
    }
};

TEST_F(RenderManagerTest, ListsKeepAscendingDepthWithEqualDepthsInOrderOfAddition)
{
    MakeCamera("A", 0.0F);
    MakeCamera("B", -1.0F);
    MakeCamera("C", 0.0F);
    MakeCamera("E", 2.0F);
    // A third camera of depth 0 goes behind both that are there.
    MakeCamera("D", 0.0F);
    Camera& f = MakeCamera("F", 5.0F);
    // Cameras with a target texture go into the other list, which has its own order by depth: X at
    // -3 comes before Y at 1.
    MakeCamera("Y", 1.0F).SetTargetTexture(&MakeTexture(32, 32));
    MakeCamera("X", -3.0F).SetTargetTexture(&MakeTexture(32, 32));
    EXPECT_EQ(Listed(Manager().GetOnscreenCameras()), (Names{"B", "A", "C", "D", "E", "F"}));
    EXPECT_EQ(Listed(Manager().GetOffscreenCameras()), (Names{"X", "Y"}));

    // A new depth re-sorts the camera, behind those of the same depth.
    f.SetDepth(0.0F);
    // F moves from depth 5 to 0 and lands behind A, C and D, though ahead of E at 2.
    EXPECT_EQ(Listed(Manager().GetOnscreenCameras()), (Names{"B", "A", "C", "D", "F", "E"}));
}

TEST_F(RenderManagerTest, AFrameCullsOffScreenCamerasFirstEachAsTheCurrentCamera)
{
    Camera& late = MakeCamera("Late", 3.0F);
    Camera& early = MakeCamera("Early", -2.0F);
    Camera& texture = MakeCamera("Texture", 9.0F);
    // Its depth of 9 is the greatest, yet it's culled first, because the off-screen list is walked
    // before the on-screen one.
    texture.SetTargetTexture(&MakeTexture(16, 16));
    for (Camera* camera : {&late, &early, &texture})
        Probe(*camera);

    RenderFrame();
    EXPECT_EQ(PreCulls(), (Names{"Texture", "Early", "Late"}));
    // The camera rendered last stays current after the frame.
    EXPECT_EQ(Manager().GetCurrentCamera(), &late);
}

TEST_F(RenderManagerTest, ChangesAskedForDuringAWalkApplyRightAfterIt)
{
    Camera& first = MakeCamera("First", 0.0F);
    Camera& second = MakeCamera("Second", 1.0F);
    Camera& waiting = MakeCamera("Waiting", 0.5F);
    // Disabled before the walk, so it's in no list when the walk begins. Its depth of 0.5 would
    // place it between the other two.
    waiting.SetEnabled(false);
    Probe(second);
    Probe(waiting);
    Names listedDuringWalk;
    // Runs in the pre-cull of First, while the on-screen list is being walked.
    Probe(first).hook = [&](Camera&)
    {
        waiting.SetEnabled(true);
        // Added and removed again during the walk: removed.
        second.SetEnabled(false);
        second.SetEnabled(true);
        second.SetEnabled(false);
        listedDuringWalk = Listed(Manager().GetOnscreenCameras());
    };
    Manager().RenderCameras();
    // The list stays as it was while it is walked; the disabled camera is passed over at once.
    EXPECT_EQ(listedDuringWalk, (Names{"First", "Second"}));
    // Second is still listed but disabled, so it's skipped; Waiting is enabled but not yet listed,
    // so it isn't reached in this walk.
    EXPECT_EQ(PreCulls(), (Names{"First"}));
    EXPECT_EQ(Listed(Manager().GetOnscreenCameras()), (Names{"First", "Waiting"}));

    PreCulls().clear();
    // The hook runs again here and once more leaves Second disabled, so just First and Waiting are
    // culled.
    Manager().RenderCameras();
    EXPECT_EQ(PreCulls(), (Names{"First", "Waiting"}));
}

TEST_F(RenderManagerTest, ACameraItsPreCullDisablesIsNotRendered)
{
    Camera& disabling = MakeCamera("Disabling", 0.0F);
    Camera& rendered = MakeCamera("Rendered", 1.0F);
    Probe(disabling).hook = [](Camera& camera) { camera.SetEnabled(false); };
    // Both cameras are moved, so rendering either would measure a velocity. A zero for the first
    // one shows that it was not rendered.
    Move(disabling, Vector3f(1.0F, 0.0F, 0.0F));
    Move(rendered, Vector3f(0.0F, 2.0F, 0.0F));
    Manager().RenderCameras();
    // Rendering measures the camera's velocity since its last render.
    EXPECT_EQ(disabling.GetVelocity(), Vector3f(0.0F, 0.0F, 0.0F));
    EXPECT_GT(rendered.GetVelocity().y, 0.0F);
    EXPECT_EQ(Listed(Manager().GetOnscreenCameras()), (Names{"Rendered"}));
}

// A camera destroyed while its list is walked must not stay current: the rest of the walk and
// later queries would reach freed memory.
TEST_F(RenderManagerTest, ACameraDestroyedDuringTheWalkNeverStaysCurrent)
{
    struct Case
    {
        const char* name;
        Names cameras;
        // The camera whose pre-cull destroys the victim.
        size_t destroyer;
        size_t victim;
        Names preCulls;
        const char* currentAfter;
    };
    // When the current camera is destroyed, the first remaining on-screen camera takes its place,
    // and the walk then makes the cameras it still reaches current. If B destroys itself at the
    // end of A, B, nothing follows and A stays current. If A destroys B in A, B, C, then B is
    // never culled and the walk ends with C.
    const Case cases[] = {
        {"the only camera, itself", {"Only"}, 0, 0, {"Only"}, "none"},
        {"the first camera, itself", {"A", "B"}, 0, 0, {"A", "B"}, "B"},
        {"the last camera, itself", {"A", "B"}, 1, 1, {"A", "B"}, "A"},
        {"a later camera", {"A", "B", "C"}, 0, 1, {"A", "C"}, "C"},
        {"an earlier camera", {"A", "B"}, 1, 0, {"A", "B"}, "B"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PreCulls().clear();
        std::vector<Camera*> cameras;
        std::vector<PreCullProbe*> probes;
        for (const std::string& name : c.cameras)
        {
            // The depth is the number of cameras made so far, so 0, 1, 2 keep the list in the
            // order of the names.
            cameras.push_back(&MakeCamera(name, static_cast<float>(cameras.size())));
            probes.push_back(&Probe(*cameras.back()));
        }
        Camera* victim = cameras[c.victim];
        // The victim is captured by value because the hook runs later, within the walk.
        probes[c.destroyer]->hook = [victim](Camera&)
        {
            DestroyObjectHighLevel(victim->GetGameObject());
            // Checked right after the destruction, before the walk can make another camera
            // current. The pointer is compared but not followed, as its camera is gone.
            EXPECT_NE(GetRenderManager().GetCurrentCamera(), victim);
        };
        Manager().RenderCameras();
        EXPECT_EQ(PreCulls(), c.preCulls);
        EXPECT_EQ(NameOf(Manager().GetCurrentCamera()), c.currentAfter);
        EXPECT_EQ(Manager().GetOnscreenCameras().size(), c.cameras.size() - 1);
        // Removes the survivors so that the next case starts with empty lists; the victim is
        // already destroyed.
        for (Camera* camera : cameras)
            if (camera != victim)
                DestroyObjectHighLevel(camera->GetGameObject());
    }
}

TEST_F(RenderManagerTest, RemovingTheCurrentCameraMakesTheFirstOnScreenCameraCurrent)
{
    Camera& first = MakeCamera("First", 0.0F);
    Camera& second = MakeCamera("Second", 1.0F);
    Camera& offScreen = MakeCamera("Off screen", 2.0F);
    offScreen.SetTargetTexture(&MakeTexture(8, 8));

    Manager().SetCurrentCamera(&offScreen);
    // Disabling takes the current camera out of its list, and the replacement comes from the
    // on-screen list even though this one was off screen.
    offScreen.SetEnabled(false);
    EXPECT_EQ(Manager().GetCurrentCamera(), &first);
    Manager().SetCurrentCamera(&second);
    first.SetEnabled(false);
    EXPECT_EQ(Manager().GetCurrentCamera(), &second)
        << "only the current camera's removal moves it";
    // No on-screen camera is left to take over, so there is no current camera.
    second.SetEnabled(false);
    EXPECT_EQ(Manager().GetCurrentCamera(), nullptr);
}

TEST_F(RenderManagerTest, ATargetTextureMovesTheCameraBetweenTheListsAtOnce)
{
    Camera& screen = MakeCamera("Screen", 0.0F);
    Camera& moving = MakeCamera("Moving", 1.0F);
    RenderTexture& texture = MakeTexture(64, 32);
    RenderTexture& other = MakeTexture(16, 16);

    moving.SetTargetTexture(&texture);
    EXPECT_EQ(Listed(Manager().GetOnscreenCameras()), (Names{"Screen"}));
    EXPECT_EQ(Listed(Manager().GetOffscreenCameras()), (Names{"Moving"}));
    // Its size now comes from the texture.
    EXPECT_EQ(moving.GetScreenViewportRect(), Rectf(0.0F, 0.0F, 64.0F, 32.0F));

    // From one texture to another it stays current; from the screen to a texture it does not.
    Manager().SetCurrentCamera(&moving);
    // The camera stays in the off-screen list, so it isn't removed and remains current.
    moving.SetTargetTexture(&other);
    EXPECT_EQ(Manager().GetCurrentCamera(), &moving);
    // Going back to the screen takes it out of the off-screen list. It was current, so Screen, the
    // first on-screen camera at that moment, takes over.
    moving.SetTargetTexture(nullptr);
    EXPECT_EQ(Listed(Manager().GetOnscreenCameras()), (Names{"Screen", "Moving"}));
    EXPECT_EQ(Manager().GetCurrentCamera(), &screen);

    // During a walk the move waits for the walk's end.
    Names offScreenDuringWalk;
    // Changes another camera's target from within the on-screen walk and notes the off-screen list
    // before that walk ends.
    Probe(screen).hook = [&](Camera&)
    {
        moving.SetTargetTexture(&texture);
        offScreenDuringWalk = Listed(Manager().GetOffscreenCameras());
    };
    Manager().RenderCameras();
    EXPECT_TRUE(offScreenDuringWalk.empty());
    EXPECT_EQ(Listed(Manager().GetOffscreenCameras()), (Names{"Moving"}));

    // A disabled camera keeps its texture and joins no list.
    moving.SetEnabled(false);
    // The texture is stored although the camera is in no list; setting it must not enter the
    // camera into one.
    moving.SetTargetTexture(&other);
    EXPECT_EQ(moving.GetTargetTexture(), &other);
    EXPECT_TRUE(Manager().GetOffscreenCameras().empty());
}

TEST_F(RenderManagerTest, TheOffScreenWalkPutsTheCurrentViewportBack)
{
    Camera& offScreen = MakeCamera("Off screen", 0.0F);
    offScreen.SetTargetTexture(&MakeTexture(8, 8));
    Camera& onScreen = MakeCamera("On screen", 0.0F);
    // Overwrites two of the four viewport values from within a walk, so that a walk which didn't
    // restore or set them would leave 7 and 9 behind.
    const auto scribble = [](Camera&)
    {
        int* viewport = GetRenderManager().GetCurrentViewPortWriteable();
        viewport[0] = 7;
        viewport[3] = 9;
    };
    Probe(offScreen).hook = scribble;
    Probe(onScreen).hook = scribble;
    // Points at the manager's own values, so the same pointer shows what both walks leave there.
    int* viewport = Manager().GetCurrentViewPortWriteable();
    const int start[4] = {1, 2, 3, 4};
    std::copy(start, start + 4, viewport);

    Manager().RenderOffscreenCameras();
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{1, 2, 3, 4}));
    // The on-screen walk leaves the viewport the last camera rendered with.
    onScreen.SetNormalizedViewportRect(Rectf(0.25F, 0.5F, 0.5F, 0.5F));
    Manager().RenderCameras();
    // The window is 480 by 320, so the normalized rectangle gives 0.25 * 480 = 120, 0.5 * 320 =
    // 160, 0.5 * 480 = 240 and 0.5 * 320 = 160. The hook's values are gone, as the viewport is set
    // after the pre-cull.
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{120, 160, 240, 160}));
}

TEST_F(RenderManagerTest, TheWindowRectangleIsToldToOnScreenCamerasOnly)
{
    EXPECT_EQ(Manager().GetZeroBaseWindowRect(), Rectf(0.0F, 0.0F, 480.0F, 320.0F));
    Camera& onScreen = MakeCamera("On screen", 0.0F);
    Camera& offScreen = MakeCamera("Off screen", 0.0F);
    RenderTexture& texture = MakeTexture(40, 20);
    offScreen.SetTargetTexture(&texture);
    // Called by hand so that the camera takes its aspect from the texture, 40 / 20 = 2, while the
    // on-screen one has 480 / 320 = 1.5.
    offScreen.WindowSizeHasChanged();
    EXPECT_FLOAT_EQ(onScreen.GetAspect(), 1.5F);
    EXPECT_FLOAT_EQ(offScreen.GetAspect(), 2.0F);

    // If the camera were told of the window change below, its aspect would become 80 / 20 = 4;
    // staying at 2 proves that it wasn't.
    texture.SetWidth(80);
    const Rectf secondary(0.0F, 0.0F, 10.0F, 10.0F);
    Manager().SetWindowRect(Rectf(20.0F, 30.0F, 300.0F, 600.0F), &secondary);
    EXPECT_FLOAT_EQ(onScreen.GetAspect(), 0.5F);
    EXPECT_FLOAT_EQ(offScreen.GetAspect(), 2.0F) << "an off-screen camera is not told";
    EXPECT_EQ(Manager().GetSecondaryWindowRect(), secondary);
    // The size is kept and the origin (20, 30) is dropped.
    EXPECT_EQ(Manager().GetZeroBaseWindowRect(), Rectf(0.0F, 0.0F, 300.0F, 600.0F));
    // Without a second argument the secondary rectangle follows the main one, replacing the one
    // set before.
    Manager().SetWindowRect(Rectf(0.0F, 0.0F, 100.0F, 50.0F));
    EXPECT_EQ(Manager().GetSecondaryWindowRect(), Manager().GetWindowRect());
}

// Records the order its renderables are drawn in.
class NamedRenderable : public Renderable
{
public:
    explicit NamedRenderable(std::string name)
        : m_Name(std::move(name))
    {
    }
    // Empty because the test reads the manager's list and draws nothing.
    void RenderRenderable() override {}
    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
};

TEST_F(RenderManagerTest, RenderablesAreKeptByQueueInRegistrationOrder)
{
    NamedRenderable halo("halo"), projector("projector"), flare("flare");
    Manager().AddCameraRenderable(&halo, 3000);
    Manager().AddCameraRenderable(&projector, 2000);
    Manager().AddCameraRenderable(&flare, 3000);
    // The same object is registered a second time under another queue, which adds an entry and
    // leaves the first in place.
    Manager().AddCameraRenderable(&halo, 1000);
    const auto order = []
    {
        Names names;
        // The cast holds because the renderables registered in this test are all NamedRenderable
        // objects.
        for (const auto& [queue, renderable] : GetRenderManager().GetRenderables())
            names.push_back(std::to_string(queue) + " " +
                            static_cast<NamedRenderable*>(renderable)->GetName());
        return names;
    };
    // Queue 1000 comes first although it was added last; within 3000, halo stays ahead of flare as
    // registered.
    EXPECT_EQ(order(), (Names{"1000 halo", "2000 projector", "3000 halo", "3000 flare"}));
    // One call removes the object from both of its queues.
    Manager().RemoveCameraRenderable(&halo);
    EXPECT_EQ(order(), (Names{"2000 projector", "3000 flare"}));
    // The renderables are locals, so they must leave the manager before the test returns and their
    // pointers dangle.
    Manager().RemoveCameraRenderable(&projector);
    Manager().RemoveCameraRenderable(&flare);
    EXPECT_TRUE(Manager().GetRenderables().empty());
}
} // namespace
