/*
 * Checks how a crowd turns a move request into an agent's corridor, from refused arguments through
 * planning to targets that are unreachable or adjusted on the way. Each test builds its own
 * CrowdScene, adds agents, files requests through moveTo or the crowd's own calls and advances
 * time with step. Scenes with a budget of 1 spread a search over many updates, so the agent can be
 * looked at while its request is still pending. StepUntilNoRequests then runs such a scene until
 * the request count is zero, after which the corridor's target and last polygon show what became
 * of the request.
 */
#include "Tests/External/Walkmesh/CrowdTestSupport.h"

#include <algorithm>
#include <vector>

namespace
{
// The limit turns a request that never finishes into a failed test instead of an endless loop. The
// count is read before each step, so a crowd without requests is not stepped at all, and once more
// at the end because the loop can also stop on the limit.
bool StepUntilNoRequests(CrowdScene* scene, int maxSteps)
{
    for (int i = 0; i < maxSteps && scene->crowd->getMoveRequestCount() > 0; ++i)
        scene->step(1);
    return scene->crowd->getMoveRequestCount() == 0;
}

TEST(wmCrowdMoveRequestTest, RefusedRequestsChangeNothing)
{
    CrowdScene scene(IslandWallsCorridorFixture());
    wmCrowd& crowd = *scene.crowd;
    const int idx = scene.add(3, 3);
    const float target[3] = {9, 0, 3};
    const float nan[3] = {9, NAN, 3};
    const wmPolyRef ref = scene.polyAt(target);
    struct Case
    {
        const char* name;
        int idx;
        wmPolyRef ref;
        const float* pos;
    };
    // Each case spoils one argument and keeps the others valid, so a refusal can be put down to
    // that one. The scene's default capacity is 4: index 4 is the first past the end, while 2 is a
    // slot in range that no agent holds.
    const Case cases[] = {
        {"negative index", -1, ref, target},  {"index past the capacity", 4, ref, target},
        {"inactive agent", 2, ref, target},   {"reference 0", idx, 0, target},
        {"non-finite target", idx, ref, nan},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(crowd.requestMoveTarget(c.idx, c.ref, c.pos)) << c.name;
        EXPECT_FALSE(crowd.adjustMoveTarget(c.idx, c.ref, c.pos)) << c.name;
        EXPECT_EQ(0, crowd.getMoveRequestCount()) << c.name;
        EXPECT_EQ(kAgentStateNone, scene.agent(idx).state) << c.name;
        EXPECT_EQ(0, scene.agent(idx).hasMoveRequest) << c.name;
    }
    // One slot an agent: a second request replaces the first.
    ASSERT_TRUE(crowd.requestMoveTarget(idx, ref, target));
    ASSERT_TRUE(crowd.requestMoveTarget(idx, ref, target));
    EXPECT_EQ(1, crowd.getMoveRequestCount());
    EXPECT_EQ(kAgentStateWalking, scene.agent(idx).state);
    EXPECT_EQ(1, scene.agent(idx).hasMoveRequest);
    // A removed agent's request goes with it, so the slot's next agent does not inherit it.
    crowd.removeAgent(idx);
    EXPECT_EQ(0, crowd.getMoveRequestCount());
}

TEST(wmCrowdMoveRequestTest, TheAgentWaitsInPlaceWhileItsPathIsPlanned)
{
    // One search iteration an update over the 50 x 50 grid.
    CrowdScene scene(GridFixture(), 4, 1.0F, 1);
    const int idx = scene.add(2.5F, 2.5F);
    ASSERT_TRUE(scene.moveTo(idx, 45.5F, 40.5F));
    const wmCrowdAgent& agent = scene.agent(idx);
    scene.step(5);
    EXPECT_EQ(1, scene.crowd->getMoveRequestCount());
    // Until the result arrives the corridor holds one polygon and its target is the agent's own
    // position, so there is nothing to steer towards.
    EXPECT_EQ(1, agent.corridor.getPathCount());
    EXPECT_FLOAT_EQ(2.5F, agent.corridor.getTarget()[0]);
    EXPECT_FLOAT_EQ(2.5F, agent.npos[0]);
    EXPECT_FLOAT_EQ(2.5F, agent.npos[2]);
    EXPECT_EQ(1, agent.hasMoveRequest);

    ASSERT_TRUE(StepUntilNoRequests(&scene, 4000));
    EXPECT_EQ(0, agent.hasMoveRequest);
    EXPECT_FLOAT_EQ(45.5F, agent.corridor.getTarget()[0]);
    EXPECT_FLOAT_EQ(40.5F, agent.corridor.getTarget()[2]);
    EXPECT_FALSE(agent.corridor.IsPathPartial());
    EXPECT_EQ(PolyAt(*scene.mesh, 45.5F, 0, 40.5F), agent.corridor.getLastPoly());
}

TEST(wmCrowdMoveRequestTest, RequestsBeyondTheQueueAreRetriedEveryUpdate)
{
    CrowdScene scene(GridFixture(), 12, 1.0F, 1);
    const int queued = wmPathQueue::kMaxQueue;
    // The bound is inclusive, which makes one agent more than the queue has slots. Slots are
    // filled from 0, so the last agent added has the index queued.
    for (int i = 0; i <= queued; ++i)
    {
        const int idx = scene.add(2.5F + 4 * float(i), 2.5F);
        ASSERT_TRUE(scene.moveTo(idx, 2.5F + 4 * float(i), 45.5F));
    }
    scene.step(1);
    // The last one found every slot of the queue taken and keeps its place in the corridor.
    EXPECT_EQ(queued + 1, scene.crowd->getMoveRequestCount());
    EXPECT_EQ(1, scene.agent(queued).corridor.getPathCount());
    ASSERT_TRUE(StepUntilNoRequests(&scene, 4000));
    for (int i = 0; i <= queued; ++i)
        EXPECT_FLOAT_EQ(45.5F, scene.agent(i).corridor.getTarget()[2]) << i;
}

TEST(wmCrowdMoveRequestTest, AnUnreachableTargetIsPulledOntoTheLastPolygonReached)
{
    CrowdScene scene(IslandWallsCorridorFixture());
    const int idx = scene.add(2.5F, 3);
    ASSERT_TRUE(scene.moveTo(idx, 16.5F, 16.5F));
    scene.step(1);
    const wmCrowdAgent& agent = scene.agent(idx);
    EXPECT_EQ(0, scene.crowd->getMoveRequestCount());
    EXPECT_TRUE(agent.corridor.IsPathPartial());
    EXPECT_EQ(PolyAt(*scene.mesh, 9, 0, 3), agent.corridor.getLastPoly());
    // The end polygon is the one under (9, 0, 3). The requested (16.5, 16.5) is pulled onto its
    // nearest point, the corner at x 10, z 4.
    EXPECT_FLOAT_EQ(10, agent.corridor.getTarget()[0]);
    EXPECT_FLOAT_EQ(4, agent.corridor.getTarget()[2]);
    // 120 steps are 4 s, ample for about 7.5 m at 3.5 m/s.
    scene.step(120);
    EXPECT_EQ(kAgentStateWalking, agent.state);
    EXPECT_NEAR(10, agent.npos[0], 0.05F);
    EXPECT_NEAR(4, agent.npos[2], 0.05F);
}

TEST(wmCrowdMoveRequestTest, AResultThatNoLongerJoinsTheCorridorIsDropped)
{
    CrowdScene scene(GridFixture(), 4, 1.0F, 1);
    wmCrowd& crowd = *scene.crowd;
    const int idx = scene.add(2.5F, 2.5F);
    ASSERT_TRUE(scene.moveTo(idx, 40.5F, 40.5F));
    scene.step(1);
    // While the search runs the agent is given a path of its own, ending elsewhere.
    const wmPolyRef own[2] = {PolyAt(*scene.mesh, 2.5F, 0, 2.5F),
                              PolyAt(*scene.mesh, 3.5F, 0, 2.5F)};
    const float ownTarget[3] = {3.5F, 0, 2.5F};
    // The planned result would end at (40.5, 40.5). The checks after the search expect the path
    // given here instead, so a late result must not replace or lengthen it.
    ASSERT_TRUE(crowd.setAgentPath(idx, ownTarget, own, 2, false));
    ASSERT_TRUE(StepUntilNoRequests(&scene, 4000));
    const wmCrowdAgent& agent = scene.agent(idx);
    EXPECT_FLOAT_EQ(3.5F, agent.corridor.getTarget()[0]);
    EXPECT_FLOAT_EQ(2.5F, agent.corridor.getTarget()[2]);
    EXPECT_EQ(own[1], agent.corridor.getLastPoly());
}

TEST(wmCrowdMoveRequestTest, AdjustedTargetsMoveThePlannedOrThePendingPath)
{
    // A path already planned: its end follows the adjusted target over the surface.
    {
        CrowdScene scene(IslandWallsCorridorFixture());
        const int idx = scene.add(2.5F, 3);
        ASSERT_TRUE(scene.moveTo(idx, 8.5F, 3));
        scene.step(1);
        const float adjusted[3] = {9.5F, 0, 2.5F};
        // The adjustment is only recorded here and counts as a pending request; the corridor's end
        // moves in the next update.
        ASSERT_TRUE(scene.crowd->adjustMoveTarget(idx, scene.polyAt(adjusted), adjusted));
        EXPECT_EQ(1, scene.crowd->getMoveRequestCount());
        scene.step(1);
        EXPECT_EQ(0, scene.crowd->getMoveRequestCount());
        EXPECT_EQ(0, scene.agent(idx).hasMoveRequest);
        EXPECT_FLOAT_EQ(9.5F, scene.agent(idx).corridor.getTarget()[0]);
        EXPECT_FLOAT_EQ(2.5F, scene.agent(idx).corridor.getTarget()[2]);

        // A new target drops an adjustment of the old one still pending.
        ASSERT_TRUE(scene.crowd->adjustMoveTarget(idx, scene.polyAt(adjusted), adjusted));
        // The new target differs from the adjusted one in both x and z, so an adjustment that
        // survived would show in either check.
        ASSERT_TRUE(scene.moveTo(idx, 2.5F, 3.5F));
        scene.step(1);
        EXPECT_FLOAT_EQ(2.5F, scene.agent(idx).corridor.getTarget()[0]);
        EXPECT_FLOAT_EQ(3.5F, scene.agent(idx).corridor.getTarget()[2]);
    }
    // A search still running: the adjustment extends its temporary path, merged at the end.
    {
        CrowdScene scene(GridFixture(), 4, 1.0F, 1);
        const int idx = scene.add(2.5F, 2.5F);
        ASSERT_TRUE(scene.moveTo(idx, 30.5F, 30.5F));
        scene.step(1);
        const float adjusted[3] = {33.5F, 0, 30.5F};
        ASSERT_TRUE(scene.crowd->adjustMoveTarget(idx, scene.polyAt(adjusted), adjusted));
        ASSERT_TRUE(StepUntilNoRequests(&scene, 4000));
        const wmPathCorridor& corridor = scene.agent(idx).corridor;
        EXPECT_FLOAT_EQ(33.5F, corridor.getTarget()[0]);
        EXPECT_FLOAT_EQ(30.5F, corridor.getTarget()[2]);
        EXPECT_EQ(scene.polyAt(adjusted), corridor.getLastPoly());
        const std::vector<wmPolyRef> path(corridor.getPath(),
                                          corridor.getPath() + corridor.getPathCount());
        // These squares lie between the requested end at 30.5 and the adjusted one at 33.5. A
        // count of 0 would mean a gap where the two paths were merged, a count of 2 a polygon
        // doubled at the join.
        for (float x : {31.5F, 32.5F})
        {
            const float on[3] = {x, 0, 30.5F};
            EXPECT_EQ(1, std::count(path.begin(), path.end(), scene.polyAt(on))) << x;
        }
    }
}
} // namespace
