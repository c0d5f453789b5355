/*
 * Moves crowd agents over off-mesh links and checks who holds a link and when it is let go. An
 * agent reaching a link waits while it is inactive or occupied, then marks it occupied and is
 * carried across by an animation record instead of its velocity. Finishing, completing by hand,
 * resetting the path or removing the agent must each free the link, but only if that agent is the
 * one crossing. The tests advance the scene step by step and read agent state, animation and link
 * flags between steps.
 */
#include "Tests/External/Walkmesh/CrowdTestSupport.h"

namespace
{
// Agents with these flags do not cross by themselves: they hold the link until completeOffMeshLink
// is called, which lets a test stop in the middle of a crossing.
const unsigned char kManualCrossing = kUpdateObstacleAvoidance | kUpdateSeparation;

// A scene with a gap link, built anew for each test. The mesh and crowd pointers are borrowed from
// the scene, which owns them.
class wmCrowdLinkTest : public ::testing::Test
{
protected:
    wmCrowdLinkTest()
        : scene(GapLinkFixture(), 4)
    {
        mesh = scene.mesh.get();
        crowd = scene.crowd.get();
        link = scene.written.offMeshRefs[0];
    }

    // Steps until the agent starts crossing; false when it does not within the count.
    bool stepUntilCrossing(int idx, int maxSteps = 120)
    {
        for (int i = 0; i < maxSteps; ++i)
        {
            if (scene.agent(idx).state == kAgentStateOffMesh)
                return true;
            scene.step(1);
        }
        // Looks once more after the last step, so a crossing that starts on that step still
        // counts.
        return scene.agent(idx).state == kAgentStateOffMesh;
    }
    bool occupied() const { return (scene.linkState(0) & kLinkOccupied) != 0; }

    CrowdScene scene;
    wmNavMesh* mesh;
    wmCrowd* crowd;
    wmPolyRef link;
};

TEST_F(wmCrowdLinkTest, AnAgentWaitsAtAnInactiveLinkAndCrossesOnceItIsActive)
{
    // The link is active while the path is requested, so the route leads over it. It is switched
    // off one step later, before the agent gets there.
    mesh->activateOffMeshLink(link, true);
    const int idx = scene.add(1, 2);
    ASSERT_TRUE(scene.moveTo(idx, 8.5F, 2));
    scene.step(1);
    mesh->activateOffMeshLink(link, false);
    scene.step(60);
    // This is a live reference: the checks below see the agent as it is after each later step.
    const wmCrowdAgent& agent = scene.agent(idx);
    EXPECT_EQ(kAgentStateWaitingAtLink, agent.state);
    EXPECT_FLOAT_EQ(0, wmVlen(agent.dvel));
    EXPECT_LT(wmVlen(agent.vel), 0.01F);
    // The agent stops within 0.9 of its last corner, the reach that triggers the link.
    EXPECT_LT(wmVdist2D(agent.npos, agent.cornerVerts + (agent.ncorners - 1) * 3), 2.25F * 0.4F);
    EXPECT_FALSE(occupied());
    EXPECT_FALSE(agent.corridor.IsPathValid());

    mesh->activateOffMeshLink(link, true);
    ASSERT_TRUE(stepUntilCrossing(idx, 2));
    // Held while crossing, released after it; the agent closes on the link's start over the
    // first stretch, then follows the link.
    const CrowdAgentAnimation& anim = *crowd->getAgentAnimation(idx);
    // The approach takes 0.9 or 15% of the whole crossing, whichever is less. With a tmax of 3
    // that is 0.45.
    const float approach = wmMin(2.25F * 0.4F, 0.15F * anim.tmax);
    // Gathers the link flag from every step, so a single step without the hold fails the check
    // after the loop.
    bool heldThroughout = true;
    while (agent.state == kAgentStateOffMesh)
    {
        heldThroughout = heldThroughout && occupied();
        float expected[3];
        if (anim.t < approach)
            wmVlerp(expected, anim.initPos, anim.startPos, anim.t / approach);
        else
            wmVlerp(expected, anim.startPos, anim.endPos,
                    (anim.t - approach) / (anim.tmax - approach));
        // At t = 0 the animation has not placed the agent yet, so its position is compared from
        // the first advance on.
        if (anim.t > 0)
        {
            EXPECT_NEAR(0, wmVdist(expected, agent.npos), 1e-4F) << anim.t;
        }
        EXPECT_FLOAT_EQ(0, wmVlen(agent.vel));
        scene.step(1);
    }
    EXPECT_TRUE(heldThroughout);
    EXPECT_FALSE(occupied());
    EXPECT_FALSE(crowd->getAgentAnimation(idx)->active);
    scene.step(60);
    EXPECT_NEAR(8.5F, agent.npos[0], 0.05F);
    EXPECT_NEAR(2, agent.npos[2], 0.05F);
}

TEST_F(wmCrowdLinkTest, TwoAgentsAtOneFreeLinkCrossOneAfterTheOther)
{
    // Both agents start equally far from the link's line at z = 2, so they arrive together and
    // compete for it.
    mesh->activateOffMeshLink(link, true);
    const int first = scene.add(3, 1.7F);
    const int second = scene.add(3, 2.3F);
    ASSERT_TRUE(scene.moveTo(first, 8.5F, 1));
    ASSERT_TRUE(scene.moveTo(second, 8.5F, 3));
    scene.step(1);
    EXPECT_EQ(kAgentStateOffMesh, scene.agent(first).state);
    EXPECT_EQ(kAgentStateWaitingAtLink, scene.agent(second).state);
    EXPECT_TRUE(occupied());
    // The second agent can start only after the first has let go, so the first must be walking
    // again by then.
    EXPECT_TRUE(stepUntilCrossing(second));
    EXPECT_EQ(kAgentStateWalking, scene.agent(first).state);
    scene.step(90);
    EXPECT_NEAR(8.5F, scene.agent(first).npos[0], 0.1F);
    EXPECT_NEAR(8.5F, scene.agent(second).npos[0], 0.1F);
    EXPECT_FALSE(occupied());
}

TEST_F(wmCrowdLinkTest, AnAgentThatDoesNotCrossByItselfWaitsForCompletion)
{
    mesh->activateOffMeshLink(link, true);
    const int idx = scene.add(1, 2, CrowdParams(0.4F, 3.5F, kManualCrossing));
    ASSERT_TRUE(scene.moveTo(idx, 8.5F, 2));
    ASSERT_TRUE(stepUntilCrossing(idx));
    const wmCrowdAgent& agent = scene.agent(idx);
    // Copied, because agent refers to the live record and would compare equal to itself later.
    const float at[3] = {agent.npos[0], agent.npos[1], agent.npos[2]};
    const CrowdAgentAnimation& anim = *crowd->getAgentAnimation(idx);
    EXPECT_FLOAT_EQ(3.5F, anim.startPos[0]);
    EXPECT_FLOAT_EQ(6.5F, anim.endPos[0]);
    // The link runs from x = 3.5 to x = 6.5, and tmax equals that distance of 3.
    EXPECT_FLOAT_EQ(3, anim.tmax);
    EXPECT_EQ(link, anim.polyRef);
    scene.step(60);
    EXPECT_EQ(kAgentStateOffMesh, agent.state);
    EXPECT_FLOAT_EQ(at[0], agent.npos[0]);
    EXPECT_FLOAT_EQ(at[2], agent.npos[2]);
    EXPECT_FLOAT_EQ(0, anim.t);
    EXPECT_TRUE(occupied());

    // The owner moves it over and completes the crossing.
    ASSERT_TRUE(crowd->updateAgentPosition(idx, anim.endPos));
    crowd->completeOffMeshLink(idx);
    EXPECT_EQ(kAgentStateWalking, agent.state);
    EXPECT_FALSE(anim.active);
    EXPECT_FALSE(occupied());
    scene.step(60);
    EXPECT_NEAR(8.5F, agent.npos[0], 0.05F);
}

TEST_F(wmCrowdLinkTest, APathResetMidCrossingReleasesTheLink)
{
    mesh->activateOffMeshLink(link, true);
    const wmPolyRef right = PolyAt(*mesh, 8, 0, 2);
    const float target[3] = {8.5F, 0, 2};
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture; the crowd, target and polygon
        // are passed in as arguments.
        void (*reset)(wmCrowd*, int, const float*, wmPolyRef);
        unsigned char state;
    };
    const Case cases[] = {
        {"reset", [](wmCrowd* c, int idx, const float*, wmPolyRef) { c->resetAgentPath(idx); },
         kAgentStateNone},
        {"new path",
         [](wmCrowd* c, int idx, const float* t, wmPolyRef ref)
         { c->setAgentPath(idx, t, &ref, 1, false); },
         kAgentStateWalking},
    };
    for (const Case& c : cases)
    {
        const int idx = scene.add(1, 2, CrowdParams(0.4F, 3.5F, kManualCrossing));
        ASSERT_TRUE(scene.moveTo(idx, 8.5F, 2)) << c.name;
        ASSERT_TRUE(stepUntilCrossing(idx)) << c.name;
        ASSERT_TRUE(occupied()) << c.name;
        // Both ways of dropping the path must free the link, but they leave different states: a
        // reset agent has none, while one given a new path walks at once.
        c.reset(crowd, idx, target, right);
        EXPECT_FALSE(occupied()) << c.name;
        EXPECT_FALSE(crowd->getAgentAnimation(idx)->active) << c.name;
        EXPECT_EQ(c.state, scene.agent(idx).state) << c.name;

        // Another agent is not kept waiting at the link for ever.
        const int next = scene.add(1, 2);
        ASSERT_TRUE(scene.moveTo(next, 8.5F, 2)) << c.name;
        EXPECT_TRUE(stepUntilCrossing(next)) << c.name;
        scene.step(60);
        // Both agents go, so the second case starts with an empty crowd and a free link.
        crowd->removeAgent(idx);
        crowd->removeAgent(next);
        EXPECT_FALSE(occupied()) << c.name;
    }
}

TEST_F(wmCrowdLinkTest, AnAgentThatIsNotCrossingLeavesOthersHoldOnTheLink)
{
    mesh->activateOffMeshLink(link, true);
    const int earlier = scene.add(1, 2, CrowdParams(0.4F, 3.5F, kManualCrossing));
    ASSERT_TRUE(scene.moveTo(earlier, 8.5F, 2));
    ASSERT_TRUE(stepUntilCrossing(earlier));
    crowd->completeOffMeshLink(earlier);
    // Its record still names the link; now another agent holds it.
    const int holder = scene.add(1, 2, CrowdParams(0.4F, 3.5F, kManualCrossing));
    ASSERT_TRUE(scene.moveTo(holder, 8.5F, 2));
    ASSERT_TRUE(stepUntilCrossing(holder));
    ASSERT_TRUE(occupied());

    // The earlier agent is no longer crossing, so neither completing it again nor removing it may
    // clear the flag that the holder set.
    crowd->completeOffMeshLink(earlier);
    EXPECT_TRUE(occupied());
    crowd->removeAgent(earlier);
    EXPECT_TRUE(occupied());
    EXPECT_EQ(kAgentStateOffMesh, scene.agent(holder).state);

    const int idle = scene.add(2, 3);
    // An agent that has not crossed anything is left in its state rather than set walking.
    crowd->completeOffMeshLink(idle);
    EXPECT_EQ(kAgentStateNone, scene.agent(idle).state);
    // Removing the agent that is crossing does release the link.
    crowd->removeAgent(holder);
    EXPECT_FALSE(occupied());
}

TEST_F(wmCrowdLinkTest, ALadderWithoutLengthKeepsTheAgentFinite)
{
    // The second link of the fixture is the ladder, leading up to height 3.
    mesh->activateOffMeshLink(scene.written.offMeshRefs[1], true);
    for (float speed : {3.5F, 0.0F})
    {
        const int idx = scene.add(8, 6.5F, CrowdParams(0.4F, speed));
        ASSERT_TRUE(scene.moveTo(idx, 8, 9, 3)) << speed;
        scene.step(60);
        const wmCrowdAgent& agent = scene.agent(idx);
        // Stops here if a division by the missing length or zero speed has put a NaN or infinity
        // into the position or velocity.
        ASSERT_TRUE(AllFinite3(agent.npos)) << speed;
        ASSERT_TRUE(AllFinite3(agent.avel)) << speed;
        if (speed > 0)
        {
            EXPECT_EQ(kAgentStateWalking, agent.state);
            EXPECT_NEAR(3, agent.npos[1], 0.01F);
            EXPECT_NEAR(9, agent.npos[2], 0.05F);
        }
        else
        {
            // It reached the ladder's foot at once and stands on its top, crossing.
            EXPECT_EQ(kAgentStateOffMesh, agent.state);
            EXPECT_FLOAT_EQ(3, agent.npos[1]);
        }
        // Removed so that the agent with the next speed finds the ladder free.
        crowd->removeAgent(idx);
    }
}
} // namespace
