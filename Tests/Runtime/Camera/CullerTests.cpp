/*
 * Pins down the sequence of a cull: the scene's cull finds renderers and reports the newly visible
 * ones, those that asked then get a will-render message, and destroyed ones are dropped before
 * transform info is read. Hooks run test code in the middle of that sequence to move, destroy,
 * add, remove or cull again. A culler remembers the list it filled, so the flush tests can empty
 * lists without passing them in. The lock count and the set of cullers are global, so tests that
 * lock also unlock.
 */
#include "Runtime/Camera/Culler.h"

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Tests/Runtime/Camera/CullingTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Names;
using Vektu::Culler;

const char* const kRecursion = "Recursive culling with the same camera is not possible";
const char* const kFlushWhileLocked = "Flushing Culler but we havent completed rendering";

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search resumes one character after a match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class CullerTest : public SceneTestBase
{
protected:
    void Cull(const CullingParameters& parameters)
    {
        // The culler goes on referring to visible after this call, which is how a later Flush
        // without arguments empties it.
        culler.Cull(parameters, cameraDraws, visible);
    }

    CullingParameters view =
        BoxView(Vector3f(-10.0F, -10.0F, -10.0F), Vector3f(10.0F, 10.0F, 10.0F));
    Culler culler;
    IntermediateRenderers cameraDraws;
    std::vector<VisibleNode> visible;
};

TEST_F(CullerTest, ReportsWhatTheViewHoldsWithFreshTransformInfoAndNoFadeOutsideGroups)
{
    MakeRendererInScene("Inside");
    TestRenderer& outside = MakeRendererInScene("Outside");
    outside.Move(BoxAt(50.0F, 0.0F, 0.0F));
    TestRenderer& edge = MakeRendererInScene("Edge");
    // The centre is 0.5 past the view's edge at x 10, but the box still reaches inside, so it must
    // be listed.
    edge.Move(BoxAt(10.5F, 0.0F, 0.0F));
    Cull(view);

    EXPECT_EQ(NamesOf(visible), (Names{"Inside", "Edge"}));
    EXPECT_EQ(visible[1].transformInfo.worldAABB.GetCenter(), Vector3f(10.5F, 0.0F, 0.0F));
    EXPECT_FLOAT_EQ(visible[0].lodFade, 0.999F);
    // The cull locks while it runs and must have released that lock by now.
    EXPECT_EQ(Vektu::gDebugLocked, 0);
}

TEST_F(CullerTest, AMaskOfZeroGivesAnEmptyListAndSendsNothing)
{
    TestRenderer& renderer = MakeRendererInScene("A");
    // The renderer asks for the message and lies in view, so the empty call list shows that the
    // zero mask stopped the cull before any notification.
    WantWillRender(renderer);
    view.cullingMask = 0;
    Cull(view);
    EXPECT_TRUE(visible.empty());
    EXPECT_EQ(RendererCalls(), Names{});
    EXPECT_EQ(GetTestScene().GetVisibilityBits(0), 0);
}

TEST_F(CullerTest, WillRenderFollowsTheWholeCullWithAddingAndRemovingHeldBack)
{
    TestRenderer& first = MakeRendererInScene("First");
    TestRenderer& second = MakeRendererInScene("Second");
    MakeRendererInScene("Quiet");
    TestRenderer& late = MakeRenderer("Late");
    // Starting at 0 makes the test fail if the hook never runs, since 3 is expected.
    size_t listedAtMessage = 0;
    Vektu::SceneHandle addedDuringMessage = 0;
    WantWillRender(first).hook = [&](WillRenderProbe&)
    {
        listedAtMessage = visible.size();
        // Adding is refused outright with an invalid handle. The removal leaves its mark on the
        // node, yet Second still gets its own message afterwards.
        addedDuringMessage = GetTestScene().AddRenderer(late);
        GetTestScene().RemoveRenderer(second.GetSceneHandle());
    };
    WantWillRender(second);
    Cull(view);

    EXPECT_EQ(listedAtMessage, 3U);
    EXPECT_EQ(addedDuringMessage, Vektu::kInvalidSceneHandle);
    EXPECT_TRUE(GetTestScene().GetRendererNode(second.GetSceneHandle()).removed);
    EXPECT_FALSE(GetTestScene().IsPreventAddRemoveRenderer());
    // Became-visible calls come from the scene's cull, the messages after it, in list order.
    EXPECT_EQ(RendererCalls(), (Names{"First:Visible", "Second:Visible", "Quiet:Visible",
                                      "First:WillRender", "Second:WillRender"}));
}

// A script may destroy other renderers from its message: they get no message of their own and
// leave the list before their transform info would be read, whether they asked for the message
// or not; the transient draws stay.
TEST_F(CullerTest, RenderersDestroyedByAWillRenderMessageAreNeitherMessagedNorListed)
{
    TestRenderer& first = MakeRendererInScene("First");
    TestRenderer& second = MakeRendererInScene("Second");
    TestRenderer& quiet = MakeRendererInScene("Quiet");
    MakeRendererInScene("Last");
    Matrix4x4f origin;
    origin.SetIdentity();
    cameraDraws.push_back(new IntermediateRenderer(origin, nullptr, BoxAt(0.0F, 0.0F, 0.0F),
                                                   PPtr<Vektu::Material>(), 0, true, true, 0));
    WantWillRender(first).hook = [&](WillRenderProbe&)
    {
        // This runs inside First's message, so the two Invisible calls come after First:WillRender
        // and Second:WillRender never follows. Last sits behind both in the list and must move up
        // without losing its order.
        Destroy(*second.GetGameObject());
        Destroy(*quiet.GetGameObject());
    };
    WantWillRender(second);
    Cull(view);

    EXPECT_EQ(NamesOf(visible), (Names{"First", "Last", "transient"}));
    EXPECT_EQ(RendererCalls(),
              (Names{"First:Visible", "Second:Visible", "Quiet:Visible", "Last:Visible",
                     "First:WillRender", "Second:Invisible", "Quiet:Invisible"}));
    ClearIntermediateRendererList(cameraDraws, 0);
}

TEST_F(CullerTest, ARendererMovedByItsScriptIsListedAtItsNewPlace)
{
    TestRenderer& mover = MakeRendererInScene("Mover");
    // The move happens after the scene's cull has found the renderer but before its transform info
    // is read. One update therefore covers the whole cull, and the old place is never listed.
    WantWillRender(mover).hook = [&](WillRenderProbe&) { mover.Move(BoxAt(3.0F, 4.0F, 5.0F)); };
    const int updatesBefore = mover.transformUpdates;
    Cull(view);

    ASSERT_EQ(visible.size(), 1U);
    EXPECT_EQ(visible[0].transformInfo.worldAABB.GetCenter(), Vector3f(3.0F, 4.0F, 5.0F));
    EXPECT_EQ(mover.transformUpdates, updatesBefore + 1);
    EXPECT_FALSE(mover.IsTransformInfoDirty() || mover.IsBoundsDirty());
}

TEST_F(CullerTest, CullingRecursivelyIsRefusedEachTimeAndTheOuterCullCompletes)
{
    TestRenderer& renderer = MakeRendererInScene("A");
    MakeRendererInScene("B");
    std::vector<VisibleNode> inner;
    int lockedInside = 0;
    WantWillRender(renderer).hook = [&](WillRenderProbe&)
    {
        lockedInside = Vektu::gDebugLocked;
        // Tried twice because the first refusal must not clear the guard, or the second attempt
        // would get through and fill inner.
        culler.Cull(view, cameraDraws, inner);
        culler.Cull(view, cameraDraws, inner);
    };
    // The lock is a count and not a flag: 1 from here, 2 during the cull, and 1 again afterwards.
    // The refused culls must leave it balanced.
    Culler::SetLocked(true);
    LogCapture log;
    Cull(view);

    EXPECT_EQ(CountOf(log.Console(), kRecursion), 2);
    EXPECT_TRUE(inner.empty());
    EXPECT_EQ(NamesOf(visible), (Names{"A", "B"}));
    EXPECT_EQ(lockedInside, 2);
    EXPECT_EQ(Vektu::gDebugLocked, 1);
    Culler::SetLocked(false);
}

TEST_F(CullerTest, FlushingWhileLockedComplainsAndStillFlushes)
{
    MakeRendererInScene("A");
    // Never culls, so it holds no list and its flush stays silent even under the lock.
    Culler idle;
    Cull(view);
    {
        LogCapture log;
        Culler::SetLocked(true);
        idle.Flush();
        EXPECT_FALSE(log.Contains(kFlushWhileLocked)) << "nothing to flush";
        culler.Flush();
        Culler::SetLocked(false);
        EXPECT_TRUE(log.Contains(kFlushWhileLocked));
        EXPECT_TRUE(visible.empty());
    }
    // The list has to be filled again: a culler with nothing to flush is silent in any case, which
    // would prove nothing about the lock.
    Cull(view);
    LogCapture log;
    culler.Flush();
    EXPECT_FALSE(log.Contains(kFlushWhileLocked));
    EXPECT_TRUE(visible.empty());
}

TEST_F(CullerTest, FlushAllEmptiesEveryListThenAgesAndResetsTheScenesVisibility)
{
    TestRenderer& seen = MakeRendererInScene("Seen");
    Culler other;
    std::vector<VisibleNode> otherVisible;
    Cull(view);
    other.Cull(view, cameraDraws, otherVisible);
    // Seen in the previous frame, not in this one: FlushAll's notification makes it invisible.
    GetTestScene().NotifyInvisible();
    // Drops the became-visible call from the culls above, leaving only what FlushAll causes.
    RendererCalls().clear();
    {
        LogCapture log;
        Culler::SetLocked(true);
        Culler::FlushAll();
        Culler::SetLocked(false);
        EXPECT_EQ(CountOf(log.Console(), kFlushWhileLocked), 3) << "once itself, once per list";
    }
    EXPECT_TRUE(visible.empty());
    EXPECT_TRUE(otherVisible.empty());
    EXPECT_EQ(RendererCalls(), Names{"Seen:Invisible"});
    EXPECT_EQ(GetTestScene().GetVisibilityBits(seen.GetSceneHandle()), 0);
}

TEST_F(CullerTest, CullersJoinTheGlobalSetForTheirLifetime)
{
    // Sizes are measured against a starting count because the fixture's own culler is already in
    // the set. Leaving the inner scope destroys extra, which must take itself out or the set would
    // keep a dangling pointer.
    const size_t before = Vektu::gCullers.size();
    {
        Culler extra;
        EXPECT_EQ(Vektu::gCullers.count(&extra), 1U);
        EXPECT_EQ(Vektu::gCullers.size(), before + 1);
    }
    EXPECT_EQ(Vektu::gCullers.size(), before);
}
} // namespace
