/*
 * Checks the crowd through small scenes: how its agent storage is set up, grown and released,
 * which input it refuses, and what an update does to corridors, neighbours, walls, velocities and
 * positions. A typical test adds agents, gives them a path through moveTo or setAgentPath, runs
 * some steps of 1/30 s and reads the agents' fields back. Many tests rely on slots being handed
 * out from 0 upwards, so that an index tells which agent was added when. Several compare a run
 * with a feature switched on against one without it, so that the difference can be put down to
 * that feature.
 */
#include "Tests/External/Walkmesh/CrowdTestSupport.h"
#include "Tests/External/Walkmesh/NavMeshAllocCounter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Returns a copy, so the path can still be compared after the corridor has changed or the crowd
// has moved its arrays.
std::vector<wmPolyRef> CorridorPath(const wmCrowdAgent& agent)
{
    const wmPathCorridor& corridor = agent.corridor;
    return std::vector<wmPolyRef>(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
}

// Compares field by field, since comparing raw memory would include any padding bytes. The floats
// must match exactly, and a NaN on either side makes the result false.
bool SameAvoidanceParams(const wmObstacleAvoidanceParams& a, const wmObstacleAvoidanceParams& b)
{
    return a.velBias == b.velBias && a.weightDesVel == b.weightDesVel &&
           a.weightCurVel == b.weightCurVel && a.weightSide == b.weightSide &&
           a.weightToi == b.weightToi && a.weightEnergy == b.weightEnergy &&
           a.horizTime == b.horizTime && a.gridSize == b.gridSize &&
           a.adaptiveDivs == b.adaptiveDivs && a.adaptiveRings == b.adaptiveRings &&
           a.adaptiveDepth == b.adaptiveDepth;
}

TEST(wmCrowdTest, InitSetsExtentsPoolsAndAvoidanceLevels)
{
    CrowdScene scene(IslandWallsCorridorFixture(), 4, 0.6F);
    wmCrowd& crowd = *scene.crowd;
    EXPECT_EQ(4, crowd.getAgentCount());
    // The extents derive from the maximum radius of 0.6: twice the radius along x and z gives 1.2,
    // and one and a half times the radius along y gives 0.9.
    EXPECT_FLOAT_EQ(1.2F, crowd.getQueryExtents()[0]);
    EXPECT_FLOAT_EQ(0.9F, crowd.getQueryExtents()[1]);
    EXPECT_FLOAT_EQ(1.2F, crowd.getQueryExtents()[2]);
    EXPECT_EQ(512, crowd.getNavMeshQuery()->getNodePool()->getMaxNodes());
    EXPECT_EQ(4096, crowd.getPathQueue()->getNavQuery()->getNodePool()->getMaxNodes());
    for (int level = 0; level < kCrowdMaxObstacleAvoidanceParams; ++level)
        EXPECT_TRUE(SameAvoidanceParams(wmDefaultObstacleAvoidanceParams(),
                                        *crowd.getObstacleAvoidanceParams(level)))
            << level;
    EXPECT_EQ(nullptr, crowd.getObstacleAvoidanceParams(-1));
    EXPECT_EQ(nullptr, crowd.getObstacleAvoidanceParams(8));
    wmObstacleAvoidanceParams grid = wmDefaultObstacleAvoidanceParams();
    // The default levels have a grid size of 0, so 33 marks a level that was really written. Level
    // 8 is one past the last, so the first call below must be ignored, while level 3 takes the
    // value.
    grid.gridSize = 33;
    crowd.setObstacleAvoidanceParams(8, &grid);
    crowd.setObstacleAvoidanceParams(3, &grid);
    EXPECT_EQ(33, crowd.getObstacleAvoidanceParams(3)->gridSize);
    wmObstacleAvoidanceParams broken = grid;
    // All the refused sets carry the grid size 33, so level 2 would read 33 instead of 0 if one
    // were accepted. The time is made finite again before the weight is spoilt, so each call tests
    // one bad field.
    broken.horizTime = NAN;
    crowd.setObstacleAvoidanceParams(2, &broken);
    broken.horizTime = 2;
    broken.weightSide = INFINITY;
    crowd.setObstacleAvoidanceParams(2, &broken);
    crowd.setObstacleAvoidanceParams(2, nullptr);
    EXPECT_EQ(0, crowd.getObstacleAvoidanceParams(2)->gridSize);

    // A new init starts over: no agents, default levels.
    ASSERT_GE(scene.add(3, 3), 0);
    ASSERT_TRUE(crowd.init(2, 0.5F, scene.mesh.get(), 100));
    EXPECT_EQ(2, crowd.getAgentCount());
    EXPECT_FALSE(crowd.getAgent(0)->active);
    EXPECT_EQ(0, crowd.getObstacleAvoidanceParams(3)->gridSize);

    // After a purge there are no slots, and an update has to cope with that. The refused inits
    // further down must leave the crowd in the same state, which is why add then returns -1 and
    // the last update still has to run.
    crowd.purge();
    EXPECT_EQ(0, crowd.getAgentCount());
    EXPECT_EQ(nullptr, crowd.getAgent(0));
    crowd.update(0.1F, nullptr, nullptr);
    for (float radius : {0.0F, -1.0F, NAN, INFINITY})
        EXPECT_FALSE(crowd.init(4, radius, scene.mesh.get(), 100)) << radius;
    EXPECT_FALSE(crowd.init(4, 0.5F, nullptr, 100));
    EXPECT_EQ(-1, scene.add(3, 3));
    crowd.update(0.1F, nullptr, nullptr);
}

TEST(wmCrowdTest, AFifthAgentDoublesTheCapacityAndKeepsEveryRecord)
{
    // A slow search keeps the requests in the path queue while the arrays move.
    CrowdScene scene(GapLinkFixture(), 4, 1.0F, 1);
    wmCrowd& crowd = *scene.crowd;
    scene.mesh->activateOffMeshLink(scene.written.offMeshRefs[0], true);
    // The flags leave out kUpdateAutoTraverseOffMesh. The memcmp further down needs this agent's
    // animation record to stay the same, byte for byte, through one more step and the growth.
    const int crosser = scene.add(2.5F, 2, CrowdParams(0.4F, 3.5F, kUpdateObstacleAvoidance));
    ASSERT_TRUE(scene.moveTo(crosser, 8, 2));
    while (scene.agent(crosser).state != kAgentStateOffMesh)
        scene.step(1);
    // A copy and not a pointer, because the growth replaces the array that holds the record.
    const CrowdAgentAnimation crossing = *crowd.getAgentAnimation(crosser);
    ASSERT_TRUE(crossing.active);

    for (int i = 1; i < 4; ++i)
    {
        const int idx = scene.add(7 + 0.9F * float(i), 1);
        ASSERT_EQ(i, idx);
        // Each agent gets an area cost of its own, 2, 3 and 4 for the indices 1 to 3, so a filter
        // that ended up in the wrong slot after the growth would be noticed.
        crowd.getFilterForAgent(crowd.getAgent(idx))->setAreaCost(0, float(i + 1));
        ASSERT_TRUE(scene.moveTo(idx, 8, 9));
    }
    // One step lets the crowd take up the requests. With a budget of 1 none of the three is
    // finished, so the growth happens while all of them are pending.
    scene.step(1);
    std::vector<std::vector<wmPolyRef>> paths;
    for (int i = 0; i < 4; ++i)
        paths.push_back(CorridorPath(scene.agent(i)));
    ASSERT_EQ(3, crowd.getMoveRequestCount());

    const int fifth = scene.add(9, 3);
    ASSERT_EQ(4, fifth);
    EXPECT_EQ(8, crowd.getAgentCount());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(scene.agent(i).active);
        EXPECT_EQ(paths[size_t(i)], CorridorPath(scene.agent(i))) << i;
        if (i > 0)
        {
            EXPECT_FLOAT_EQ(float(i + 1),
                            crowd.getFilterForAgent(crowd.getAgent(i))->getAreaCost(0));
        }
    }
    EXPECT_EQ(0, std::memcmp(&crossing, crowd.getAgentAnimation(crosser), sizeof(crossing)));
    EXPECT_EQ(3, crowd.getMoveRequestCount());
    EXPECT_EQ(nullptr, crowd.getAgent(8));
    // The proximity grid's 16-bit ids bound the capacity.
    EXPECT_FALSE(crowd.ReserveAgents(20000));
    EXPECT_TRUE(crowd.ReserveAgents(6));
    EXPECT_EQ(8, crowd.getAgentCount());

    // The queued searches finish on their own filter copies and the agents arrive.
    scene.step(240);
    EXPECT_EQ(0, crowd.getMoveRequestCount());
    // All three share the goal (8, 9), and with a radius of 0.4 they cannot all stand on it, hence
    // the tolerance of 1 m.
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_NEAR(8, scene.agent(i).npos[0], 1.0F) << i;
        EXPECT_NEAR(9, scene.agent(i).npos[2], 1.0F) << i;
    }
}

TEST(wmCrowdTest, AFailedGrowthFreesTheNewBlocksAndKeepsTheOld)
{
    // The first run only counts: before is the number of allocations up to the fifth agent, growth
    // the number that adding it takes. The loop below repeats the same scene and makes one of
    // those allocations fail in each round, which relies on the scene allocating in the same order
    // every time.
    int before = 0, growth = 0;
    {
        NavMeshAllocCounter counter;
        CrowdScene scene(IslandWallsCorridorFixture());
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(i, scene.add(2.5F + 2 * float(i), 3));
        before = counter.allocations;
        ASSERT_EQ(4, scene.add(13, 3));
        growth = counter.allocations - before;
    }
    // One of these allocations is the new agent's corridor, so at least two are needed for a
    // failure to fall within the growth of the arrays.
    ASSERT_GT(growth, 1);
    for (int fail = 0; fail < growth; ++fail)
    {
        // The counter is declared outside the scene's block so that it outlives the scene. What is
        // still live after that block has leaked.
        NavMeshAllocCounter counter(before + fail);
        {
            CrowdScene scene(IslandWallsCorridorFixture());
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(i, scene.add(2.5F + 2 * float(i), 3));
            // Taken just before the failing call: the same number afterwards means that every new
            // block allocated before the failure was freed again.
            const size_t live = counter.live();
            EXPECT_EQ(-1, scene.add(13, 3)) << fail;
            // Only the last allocation, the new agent's corridor, comes after the arrays grew.
            if (fail < growth - 1)
            {
                EXPECT_EQ(4, scene.crowd->getAgentCount()) << fail;
                EXPECT_EQ(live, counter.live()) << fail;
            }
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_TRUE(scene.agent(i).active) << fail;
                EXPECT_EQ(1, scene.agent(i).corridor.getPathCount()) << fail;
            }
        }
        EXPECT_EQ(0u, counter.live()) << fail;
        EXPECT_EQ(0, counter.foreignFrees) << fail;
    }
}

TEST(wmCrowdTest, AgentsSnapToTheMeshAndBadValuesAreRefused)
{
    CrowdScene scene(IslandWallsCorridorFixture());
    wmCrowd& crowd = *scene.crowd;
    // The agent is added 0.5 above the floor and must end up on it, at y 0.
    const int idx = scene.add(3, 3, CrowdParams(), 0.5F);
    ASSERT_EQ(0, idx);
    const wmCrowdAgent& agent = scene.agent(idx);
    EXPECT_FLOAT_EQ(0, agent.npos[1]);
    EXPECT_EQ(kAgentStateNone, agent.state);
    EXPECT_EQ(PolyAt(*scene.mesh, 3, 0, 3), agent.corridor.getFirstPoly());
    EXPECT_EQ(0xffffu, crowd.getFilterForAgent(&agent)->getIncludeFlags());
    EXPECT_EQ(-1, scene.add(30, 30));

    struct BadParams
    {
        const char* name;
        // A lambda without captures converts to this plain function pointer, so each case can name
        // the one field it spoils in otherwise good parameters.
        void (*spoil)(wmCrowdAgentParams*);
    };
    const BadParams cases[] = {
        {"radius NaN", [](wmCrowdAgentParams* p) { p->radius = NAN; }},
        {"negative radius", [](wmCrowdAgentParams* p) { p->radius = -1; }},
        {"height infinite", [](wmCrowdAgentParams* p) { p->height = INFINITY; }},
        {"speed infinite", [](wmCrowdAgentParams* p) { p->maxSpeed = INFINITY; }},
        {"acceleration NaN", [](wmCrowdAgentParams* p) { p->maxAcceleration = NAN; }},
        {"avoidance level 8", [](wmCrowdAgentParams* p) { p->obstacleAvoidanceType = 8; }},
        {"avoidance level 255", [](wmCrowdAgentParams* p) { p->obstacleAvoidanceType = 255; }},
    };
    for (const BadParams& bad : cases)
    {
        wmCrowdAgentParams params = CrowdParams();
        bad.spoil(&params);
        EXPECT_EQ(-1, scene.add(5, 3, params)) << bad.name;
        EXPECT_FALSE(crowd.updateAgentParameters(idx, &params)) << bad.name;
        // The agent was added with level 1 and radius 0.4. A refused update must leave both as
        // they were, not take over part of the new parameters.
        EXPECT_EQ(1, agent.params.obstacleAvoidanceType) << bad.name;
        EXPECT_FLOAT_EQ(0.4F, agent.params.radius) << bad.name;
    }
    const float nan[3] = {NAN, 0, 3};
    const wmCrowdAgentParams good = CrowdParams();
    EXPECT_EQ(-1, crowd.addAgent(nan, &good));
    EXPECT_EQ(-1, crowd.addAgent(nan, nullptr));

    wmCrowdAgentParams changed = CrowdParams(0.3F);
    changed.includeFlags = 0x3;
    EXPECT_TRUE(crowd.updateAgentParameters(idx, &changed));
    EXPECT_EQ(0x3u, crowd.getFilterForAgent(&agent)->getIncludeFlags());
    // The clearance is written straight into the agent and no update runs in between, so the value
    // must have reached the filter by the time getFilterForAgent returns it.
    crowd.getAgent(idx)->clearance = 0.25F;
    EXPECT_FLOAT_EQ(0.25F, crowd.getFilterForAgent(&agent)->getOverSize());

    // Index 4 is the first past the capacity. The calls without a result only have to return
    // without touching a slot.
    for (int outside : {-1, 4, 1000})
    {
        EXPECT_EQ(nullptr, crowd.getAgent(outside));
        EXPECT_EQ(nullptr, crowd.getAgentAnimation(outside));
        EXPECT_FALSE(crowd.updateAgentParameters(outside, &good));
        crowd.removeAgent(outside);
        crowd.stopAgent(outside);
        crowd.resumeAgent(outside);
        crowd.markPathStale(outside);
        crowd.completeOffMeshLink(outside);
        crowd.resetAgentPath(outside);
    }

    // Active agents come in index order, a removed one left out and its slot taken again.
    ASSERT_EQ(1, scene.add(5, 3));
    ASSERT_EQ(2, scene.add(7, 3));
    crowd.removeAgent(1);
    // The slot itself remains and getAgent still returns it, but removal has released the
    // corridor's storage, so its capacity reads 0.
    EXPECT_EQ(0, crowd.getAgent(1)->corridor.getMaxPath());
    wmCrowdAgent* active[4];
    ASSERT_EQ(2, crowd.getActiveAgents(active, 4));
    EXPECT_EQ(0, crowd.getAgentIndex(active[0]));
    EXPECT_EQ(2, crowd.getAgentIndex(active[1]));
    // The result is the number of agents written, limited by the room in the array: 1 here,
    // although two are active.
    EXPECT_EQ(1, crowd.getActiveAgents(active, 1));
    // The freed slot 1 is taken before the unused slot 3.
    EXPECT_EQ(1, scene.add(9, 3));
}

TEST(wmCrowdTest, DirectSettersStopAndResume)
{
    CrowdScene scene(IslandWallsCorridorFixture());
    wmCrowd& crowd = *scene.crowd;
    const int idx = scene.add(2.5F, 3);
    ASSERT_TRUE(scene.moveTo(idx, 9.5F, 3));
    scene.step(5);
    const wmCrowdAgent& agent = scene.agent(idx);
    ASSERT_EQ(kAgentStateWalking, agent.state);

    // A stopped agent keeps its path and goes on with it once resumed.
    crowd.stopAgent(idx);
    // Braking from 3.5 m/s at 8 m/s² takes about 0.44 s, or 14 steps. After 30 the agent has come
    // to rest, and the position read then must hold over the next 10.
    scene.step(30);
    const float stoppedAt = agent.npos[0];
    const std::vector<wmPolyRef> path = CorridorPath(agent);
    scene.step(10);
    EXPECT_NEAR(stoppedAt, agent.npos[0], 1e-4F);
    EXPECT_EQ(path, CorridorPath(agent));
    EXPECT_EQ(kAgentStateWalking, agent.state);
    EXPECT_FLOAT_EQ(0, agent.desiredSpeed);
    crowd.resumeAgent(idx);
    scene.step(90);
    EXPECT_NEAR(9.5F, agent.npos[0], 0.05F);

    // The steering target is the first corner, or the corridor's target without corners.
    float target[3];
    crowd.getSteerTarget(target, &agent);
    EXPECT_FLOAT_EQ(agent.ncorners > 0 ? agent.cornerVerts[0] : agent.corridor.getTarget()[0],
                    target[0]);
    // Clearing the corner count forces the case without corners, whichever one the first call went
    // through.
    crowd.getAgent(idx)->ncorners = 0;
    crowd.getSteerTarget(target, &agent);
    EXPECT_FLOAT_EQ(agent.corridor.getTarget()[0], target[0]);

    // moveAgent follows the surface and stops at the corridor's wall.
    const float across[3] = {5, 0, 9};
    ASSERT_TRUE(crowd.moveAgent(idx, across));
    EXPECT_NEAR(5, agent.npos[0], 1e-3F);
    EXPECT_NEAR(4, agent.npos[2], 1e-3F);
    EXPECT_EQ(PolyAt(*scene.mesh, 5, 0, 3), agent.corridor.getFirstPoly());

    // updateAgentPosition moves the agent alone; the corridor stays.
    const float placed[3] = {3, 0, 3};
    ASSERT_TRUE(crowd.updateAgentPosition(idx, placed));
    EXPECT_FLOAT_EQ(3, agent.npos[0]);
    EXPECT_NEAR(5, agent.corridor.getPos()[0], 1e-3F);
    const float velocity[3] = {1, 0, 0};
    ASSERT_TRUE(crowd.updateAgentVelocity(idx, velocity));
    EXPECT_FLOAT_EQ(1, agent.vel[0]);

    const float nan[3] = {0, NAN, 0};
    const float inf[3] = {INFINITY, 0, 0};
    // The position 3 and the velocity 1 set above must survive every refused value, as the two
    // checks after the loop show.
    for (const float* bad : {nan, inf})
    {
        EXPECT_FALSE(crowd.moveAgent(idx, bad));
        EXPECT_FALSE(crowd.updateAgentPosition(idx, bad));
        EXPECT_FALSE(crowd.updateAgentVelocity(idx, bad));
    }
    EXPECT_FLOAT_EQ(3, agent.npos[0]);
    EXPECT_FLOAT_EQ(1, agent.vel[0]);

    EXPECT_FALSE(agent.corridor.IsPathStale());
    crowd.markPathStale(idx);
    EXPECT_TRUE(agent.corridor.IsPathStale());

    // A time step that is not positive and finite changes nothing.
    const float before[3] = {agent.npos[0], agent.npos[1], agent.npos[2]};
    for (float dt : {0.0F, -0.1F, NAN, INFINITY})
        crowd.update(dt, nullptr, nullptr);
    EXPECT_EQ(0, std::memcmp(before, agent.npos, sizeof(before)));
}

TEST(wmCrowdTest, SetAgentPathJoinsReplacesOrRefusesThePath)
{
    CrowdScene scene(IslandWallsCorridorFixture());
    wmCrowd& crowd = *scene.crowd;
    const wmNavMesh& mesh = *scene.mesh;
    const wmPolyRef p0 = PolyAt(mesh, 3, 0, 3), p1 = PolyAt(mesh, 5, 0, 3),
                    p2 = PolyAt(mesh, 7, 0, 3), p3 = PolyAt(mesh, 9, 0, 3),
                    island = PolyAt(mesh, 16, 0, 16);
    const float target[3] = {9.5F, 0, 3};
    struct Case
    {
        const char* name;
        float startX;
        std::vector<wmPolyRef> path;
        unsigned char state;
        bool valid;
        std::vector<wmPolyRef> corridor;
    };
    // The polygons p0 to p3 follow each other along x. An agent starting at x 5 stands in p1, so
    // p0 is cut from the front of its path. One starting at x 3 stands in p0 while the path begins
    // at p2, so p1 is filled in between. Where nothing joins, the corridor keeps the agent's own
    // polygon.
    const Case cases[] = {
        {"empty", 3, {}, kAgentStateNone, false, {p0}},
        {"holds the agent's polygon", 5, {p0, p1, p2, p3}, kAgentStateWalking, true, {p1, p2, p3}},
        {"reached over the surface", 3, {p2, p3}, kAgentStateWalking, true, {p0, p1, p2, p3}},
        {"cannot be reached", 3, {island}, kAgentStateNone, false, {p0}},
    };
    for (const Case& c : cases)
    {
        const int idx = scene.add(c.startX, 3);
        ASSERT_GE(idx, 0) << c.name;
        // The call returns true even for the empty and the unreachable path. That such a path
        // cannot be walked shows in the agent's state and in IsPathValid; false is kept for bad
        // arguments, as the calls after the loop show.
        ASSERT_TRUE(crowd.setAgentPath(idx, target, c.path.data(), int(c.path.size()), false))
            << c.name;
        const wmCrowdAgent& agent = scene.agent(idx);
        EXPECT_EQ(c.state, agent.state) << c.name;
        EXPECT_EQ(c.valid, agent.corridor.IsPathValid()) << c.name;
        EXPECT_EQ(c.corridor, CorridorPath(agent)) << c.name;
        EXPECT_EQ(0, agent.ncorners) << c.name;
        crowd.removeAgent(idx);
    }
    const int idx = scene.add(3, 3);
    // A null path is refused for its count of 2; with a count of 0 it passes as an empty path,
    // which is used near the end of this test.
    EXPECT_FALSE(crowd.setAgentPath(idx, target, nullptr, 2, false));
    const float nan[3] = {NAN, 0, 0};
    EXPECT_FALSE(crowd.setAgentPath(idx, nan, &p1, 1, false));
    EXPECT_FALSE(crowd.setAgentPath(3, target, &p1, 1, false));

    // A given path is walked to its end; a reset drops it and the agent stands.
    const wmPolyRef path[4] = {p0, p1, p2, p3};
    // The last argument marks the path as partial, and the corridor reports it back.
    ASSERT_TRUE(crowd.setAgentPath(idx, target, path, 4, true));
    EXPECT_TRUE(scene.agent(idx).corridor.IsPathPartial());
    scene.step(30);
    EXPECT_GT(scene.agent(idx).npos[0], 4);
    crowd.resetAgentPath(idx);
    EXPECT_EQ(kAgentStateNone, scene.agent(idx).state);
    EXPECT_EQ(1, scene.agent(idx).corridor.getPathCount());
    EXPECT_FLOAT_EQ(0, wmVlen(scene.agent(idx).dvel));
    // The reset clears the desired velocity, but the agent may still be braking, so it gets a
    // second before its position is taken as the one it stands at.
    scene.step(30);
    const float stood = scene.agent(idx).npos[0];
    scene.step(10);
    EXPECT_NEAR(stood, scene.agent(idx).npos[0], 1e-4F);

    // A reset also drops a request still being planned: the agent stands.
    float goal[3];
    wmVcopy(goal, target);
    ASSERT_TRUE(crowd.requestMoveTarget(idx, p3, goal));
    ASSERT_TRUE(scene.agent(idx).hasMoveRequest);
    crowd.resetAgentPath(idx);
    EXPECT_FALSE(scene.agent(idx).hasMoveRequest);
    EXPECT_EQ(0, crowd.getMoveRequestCount());
    scene.step(30);
    EXPECT_NEAR(stood, scene.agent(idx).npos[0], 1e-4F);
    EXPECT_EQ(kAgentStateNone, scene.agent(idx).state);

    // An empty path leaves nothing to walk on: the agent does not drift on its old heading.
    ASSERT_TRUE(crowd.setAgentPath(idx, target, path, 4, false));
    scene.step(10);
    // The agent has to be moving at this point, or standing still after the empty path would prove
    // nothing.
    ASSERT_GT(wmVlen(scene.agent(idx).vel), 0.5F);
    ASSERT_TRUE(crowd.setAgentPath(idx, target, nullptr, 0, false));
    scene.step(30);
    const float halted = scene.agent(idx).npos[0];
    scene.step(10);
    EXPECT_NEAR(halted, scene.agent(idx).npos[0], 1e-4F);
    EXPECT_FLOAT_EQ(0, wmVlen(scene.agent(idx).dvel));
}

TEST(wmCrowdTest, AnAgentSlowsNearItsGoalAndArrivesOnTheCorridorEnd)
{
    CrowdScene scene(IslandWallsCorridorFixture());
    const float radius = 0.5F, speed = 2;
    // With no update flags set, neither avoidance nor separation changes the desired velocity, so
    // it can be compared with the slowing formula alone.
    const int idx = scene.add(12.5F, 3, CrowdParams(radius, speed, 0));
    ASSERT_TRUE(scene.moveTo(idx, 15.5F, 3));
    const wmCrowdAgent& agent = scene.agent(idx);
    bool slowed = false;
    scene.step(1);
    for (int i = 0; i < 120 && !(agent.slowing && wmVlen(agent.vel) == 0); ++i)
    {
        const float before[3] = {agent.npos[0], agent.npos[1], agent.npos[2]};
        // The distance is measured before the step, because the step steers from that position.
        const float goal = wmVdist2D(before, agent.corridor.getTarget());
        scene.step(1);
        if (wmVlen(agent.vel) == 0)
            break; // arrived in this step
        if (agent.slowing)
        {
            // Within two radii: speed x 3 g / (2 r), taken at once.
            slowed = true;
            // With radius 0.5 and speed 2, slowing is flagged within 1 m of the goal. At 0.5 m the
            // factor 3 x 0.5 / 1 is 1.5 and is capped at 1, so the agent still goes at 2. At 0.1 m
            // it is 0.3, which gives 0.6. The velocity equals the desired one, so the acceleration
            // limit plays no part here.
            EXPECT_NEAR(speed * wmMin(1.0F, 3 * goal / (2 * radius)), wmVlen(agent.dvel), 1e-4F);
            EXPECT_NEAR(wmVlen(agent.dvel), wmVlen(agent.vel), 1e-5F);
        }
        else
        {
            EXPECT_GE(goal, 2 * radius - 1e-4F);
        }
        // The achieved velocity is the step's displacement over its time.
        EXPECT_NEAR((agent.npos[0] - before[0]) * 30, agent.avel[0], 1e-3F);
    }
    EXPECT_TRUE(slowed);
    EXPECT_FLOAT_EQ(0, wmVlen(agent.vel));
    EXPECT_FLOAT_EQ(15.5F, agent.npos[0]);
    EXPECT_FLOAT_EQ(3, agent.npos[2]);
    EXPECT_EQ(1, agent.corridor.getPathCount());
}

TEST(wmCrowdTest, CoincidentAgentsArePushedApartSideways)
{
    CrowdScene scene(IslandWallsCorridorFixture());
    const wmCrowdAgentParams params = CrowdParams(0.4F, 3.5F, kUpdateObstacleAvoidance);
    const int a = scene.add(14, 3, params);
    const int b = scene.add(14, 3, params);
    scene.step(1);
    // Standing agents have no desired velocity to turn: each goes its own way along z, 0.01 in
    // the first pass and by the overlap in the next three.
    float expected = 0, gap = 0;
    // The radii add up to 0.8, and each agent takes half the remaining overlap times 0.7. The
    // first pass leaves a gap of 0.02; the next three move each agent by about 0.273, 0.082 and
    // 0.025. That makes 0.389 in all, a little short of the 0.4 that would part them fully.
    for (int pass = 0; pass < 4; ++pass)
    {
        const float push = pass == 0 ? 0.01F : (0.8F - gap) * 0.5F * 0.7F;
        expected += push;
        gap += 2 * push;
    }
    for (int idx : {a, b})
    {
        const wmCrowdAgent& agent = scene.agent(idx);
        ASSERT_TRUE(AllFinite3(agent.npos)) << idx;
        EXPECT_FLOAT_EQ(14, agent.npos[0]) << idx;
        EXPECT_NEAR(idx == a ? 3 - expected : 3 + expected, agent.npos[2], 1e-4F) << idx;
    }
}

TEST(wmCrowdTest, NeighboursAreTheNearestEightWithinRange)
{
    CrowdScene scene(IslandWallsCorridorFixture(), 12);
    // Agent 0 stands at the end of a row with 0.07 between agents, so its neighbours sorted by
    // distance are simply 1, 2, 3 and so on. Nine others are close by, and the farthest of them
    // must be left out.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(i, scene.add(13 + 0.07F * float(i), 3));
    wmCrowdAgentParams still = CrowdParams(0.4F, 3.5F, kUpdateSeparation);
    const int far = scene.add(15.5F, 5.5F);
    const int unaware = scene.add(15.5F, 1, still);
    scene.step(1);
    const wmCrowdAgent& first = scene.agent(0);
    ASSERT_EQ(8, first.nneis);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(i + 1, first.neis[i].idx);
        // The stored distance is squared and stems from the positions before the step pushes the
        // overlapping agents apart. For the eighth neighbour that is 0.56 squared, or 0.3136.
        EXPECT_NEAR(wmSqr(0.07F * float(i + 1)), first.neis[i].dist, 1e-4F);
    }
    EXPECT_EQ(0, scene.agent(far).nneis);
    EXPECT_EQ(0, scene.agent(unaware).nneis);
}

TEST(wmCrowdTest, AgentsOnAnotherLevelAreNoNeighbours)
{
    // The deck of the link fixture lies 3 m over the ground, above the walkable height of 2.
    CrowdScene scene(GapLinkFixture());
    const int ground = scene.add(8, 8);
    const int deck = scene.add(8, 8, CrowdParams(), 3);
    ASSERT_NEAR(3, scene.agent(deck).npos[1], 1e-3F);
    scene.step(1);
    for (int idx : {ground, deck})
    {
        EXPECT_EQ(0, scene.agent(idx).nneis) << idx;
        // Both agents share x and z. Had they been taken for neighbours, they would have been
        // pushed apart like the coincident agents above, so an unchanged position shows that the
        // height was considered.
        EXPECT_FLOAT_EQ(8, scene.agent(idx).npos[0]) << idx;
        EXPECT_FLOAT_EQ(8, scene.agent(idx).npos[2]) << idx;
    }
}

TEST(wmCrowdTest, VisibilityCutsTheCornerOfAGivenPath)
{
    for (bool visibility : {false, true})
    {
        CrowdScene scene(GridFixture());
        // Either visibility is the only flag or none is set, so topology optimisation cannot be
        // what cuts the corner. The run without flags shows that the path otherwise stays as
        // given.
        const unsigned char flags = visibility ? kUpdateOptimizeVisibility : 0;
        const int idx = scene.add(0.5F, 0.5F, CrowdParams(0.3F, 1, flags));
        // Along x to the sixth square, then up along z.
        std::vector<wmPolyRef> path;
        for (int x = 0; x < 6; ++x)
            path.push_back(PolyAt(*scene.mesh, float(x) + 0.5F, 0, 0.5F));
        for (int z = 1; z < 6; ++z)
            path.push_back(PolyAt(*scene.mesh, 5.5F, 0, float(z) + 0.5F));
        const float target[3] = {5.5F, 0, 5.5F};
        ASSERT_TRUE(scene.crowd->setAgentPath(idx, target, path.data(), int(path.size()), false));
        scene.step(1);
        const std::vector<wmPolyRef> walked = CorridorPath(scene.agent(idx));
        // Element 5 is the corner square at (5.5, 0.5), the last one along x. A straight line
        // towards the target at (5.5, 5.5) passes it by.
        const bool keepsTheCorner =
            std::find(walked.begin(), walked.end(), path[5]) != walked.end();
        EXPECT_EQ(!visibility, keepsTheCorner) << visibility;
    }
}

TEST(wmCrowdTest, OneAgentAnUpdateOptimisesItsTopology)
{
    CrowdScene scene(IslandWallsCorridorFixture());
    // At 0.3 m/s the 20 steps cover about 0.2 m, so the corridors keep the more than two polygons
    // that the loop insists on.
    const wmCrowdAgentParams slow = CrowdParams(0.3F, 0.3F);
    const int a = scene.add(2.5F, 2.5F, slow);
    const int b = scene.add(2.5F, 3.5F, slow);
    ASSERT_TRUE(scene.moveTo(a, 9.5F, 2.5F));
    ASSERT_TRUE(scene.moveTo(b, 9.5F, 3.5F));
    std::vector<int> resets;
    for (int i = 0; i < 20; ++i)
    {
        const float ta = scene.agent(a).topologyOptTime;
        const float tb = scene.agent(b).topologyOptTime;
        scene.step(1);
        ASSERT_GT(scene.agent(a).corridor.getPathCount(), 2);
        // The timer grows from step to step, so a value lower than before the step means that the
        // agent was optimised in it. Half a second is 15 steps: 20 leave room for both agents to
        // have their turn but not for a second round.
        const bool resetA = scene.agent(a).topologyOptTime < ta;
        const bool resetB = scene.agent(b).topologyOptTime < tb;
        EXPECT_FALSE(resetA && resetB) << i;
        if (resetA || resetB)
            resets.push_back(resetA ? a : b);
    }
    // Both reach half a second together; the earlier goes first.
    ASSERT_EQ(2u, resets.size());
    EXPECT_EQ(a, resets[0]);
    EXPECT_EQ(b, resets[1]);
}

TEST(wmCrowdTest, AvoidanceSamplesOnTheAgentsLevel)
{
    CrowdScene scene(IslandWallsCorridorFixture());
    wmCrowd& crowd = *scene.crowd;
    wmObstacleAvoidanceParams grid = *crowd.getObstacleAvoidanceParams(0);
    // A grid size of 9 gives 9 x 9 = 81 samples, a number that tells grid sampling from the
    // adaptive sampling of level 0 below.
    grid.gridSize = 9;
    crowd.setObstacleAvoidanceParams(5, &grid);
    wmCrowdAgentParams params = CrowdParams();
    params.obstacleAvoidanceType = 5;
    const int idx = scene.add(14, 3, params);
    // A standing agent's grid collapses onto one velocity, every cell of it scored.
    scene.step(1);
    EXPECT_EQ(81, crowd.getVelocitySampleCount());
    params.obstacleAvoidanceType = 0;
    ASSERT_TRUE(crowd.updateAgentParameters(idx, &params));
    scene.step(1);
    const int adaptive = crowd.getVelocitySampleCount();
    EXPECT_GT(adaptive, 0);
    EXPECT_NE(81, adaptive);
    // Without the avoidance flag nothing is sampled. The count must read 0 and not the previous
    // number, as it covers the latest update only.
    params.updateFlags = 0;
    ASSERT_TRUE(crowd.updateAgentParameters(idx, &params));
    scene.step(1);
    EXPECT_EQ(0, crowd.getVelocitySampleCount());
}

TEST(wmCrowdTest, SeparationPushesWalkersApartAndAccelerationIsLimited)
{
    for (bool separate : {false, true})
    {
        CrowdScene scene(IslandWallsCorridorFixture());
        const unsigned char flags =
            separate ? kUpdateObstacleAvoidance | kUpdateSeparation : kUpdateObstacleAvoidance;
        const wmCrowdAgentParams params = CrowdParams(0.4F, 3.5F, flags);
        // The agents are 0.6 apart, less than their radii together, and their targets lie straight
        // ahead along x. Any z in the desired velocity therefore comes from separation: negative
        // for a, which has the lower z, and positive for b.
        const int a = scene.add(12.5F, 2.7F, params);
        const int b = scene.add(12.5F, 3.3F, params);
        ASSERT_TRUE(scene.moveTo(a, 15.5F, 2.7F));
        ASSERT_TRUE(scene.moveTo(b, 15.5F, 3.3F));
        scene.step(1);
        for (int idx : {a, b})
        {
            const wmCrowdAgent& agent = scene.agent(idx);
            EXPECT_LE(wmVlen(agent.dvel), 3.5F + 1e-4F) << separate;
            // From rest the velocity grows by at most the acceleration's share of the step.
            EXPECT_LE(wmVlen(agent.vel), 8.0F / 30.0F + 1e-4F) << separate;
            if (!separate)
            {
                EXPECT_FLOAT_EQ(0, agent.dvel[2]) << idx;
            }
        }
        if (separate)
        {
            EXPECT_LT(scene.agent(a).dvel[2], -0.1F);
            EXPECT_GT(scene.agent(b).dvel[2], 0.1F);
        }
    }
}

TEST(wmCrowdTest, TheBoundaryIsRefreshedAfterAQuarterOfTheRange)
{
    // Round the corner of the L: the first corner is neither the end nor a link.
    CrowdScene scene(OffMeshLinksFixture());
    wmCrowd& crowd = *scene.crowd;
    // Standing, the range is the radius; the wall at z = 0 lies within it.
    const int idx = scene.add(8, 0.3F);
    // The target gives the agent corners to steer by, and the stop keeps it in place, so that only
    // the position updates below move it.
    ASSERT_TRUE(scene.moveTo(idx, 2, 8));
    crowd.stopAgent(idx);
    scene.step(1);
    const wmCrowdAgent& agent = scene.agent(idx);
    // With a single corner left the agent would be on its last leg, where the walls are dropped,
    // and there would be nothing to refresh.
    ASSERT_GT(agent.ncorners, 1);
    ASSERT_GT(agent.boundary.getSegmentCount(), 0);
    EXPECT_FLOAT_EQ(8, agent.boundary.getCenter()[0]);
    // A move of 0.05 keeps the walls, one of 0.15 gathers them anew.
    const float small[3] = {7.95F, 0, 0.3F};
    ASSERT_TRUE(crowd.updateAgentPosition(idx, small));
    scene.step(1);
    EXPECT_FLOAT_EQ(8, agent.boundary.getCenter()[0]);
    // The distance counts from the centre where the walls were gathered, still x 8, not from the
    // last position. With a radius of 0.4 the limit is 0.1: 7.95 was within it, while 7.85 is 0.15
    // away.
    const float further[3] = {7.85F, 0, 0.3F};
    ASSERT_TRUE(crowd.updateAgentPosition(idx, further));
    scene.step(1);
    EXPECT_NEAR(7.85F, agent.boundary.getCenter()[0], 1e-3F);

    // At the last leg the walls go.
    crowd.resumeAgent(idx);
    scene.step(90);
    EXPECT_EQ(0, agent.boundary.getSegmentCount());
}

TEST(wmCrowdTest, TheLocalPathIsCheckedAgainstTheAgentsFilter)
{
    CrowdScene scene(IslandWallsCorridorFixture());
    wmCrowd& crowd = *scene.crowd;
    const int idx = scene.add(2.5F, 3);
    ASSERT_TRUE(scene.moveTo(idx, 9.5F, 3));
    scene.step(1);
    EXPECT_TRUE(scene.agent(idx).corridor.IsPathValid());
    wmCrowdAgentParams params = CrowdParams();
    // This mask shuts out polygons that 0xffff lets through, so the path fails its check in the
    // next step. The corridor is not dropped for it: with the old mask back, the path is valid
    // again without a new request.
    params.includeFlags = 0x2;
    ASSERT_TRUE(crowd.updateAgentParameters(idx, &params));
    scene.step(1);
    EXPECT_FALSE(scene.agent(idx).corridor.IsPathValid());
    params.includeFlags = 0xffff;
    ASSERT_TRUE(crowd.updateAgentParameters(idx, &params));
    scene.step(1);
    EXPECT_TRUE(scene.agent(idx).corridor.IsPathValid());
}

// Writes everything the context reports into one string, so that a test can compare content and
// order at once: a log entry as category, colon and message, a timer start as plus and label, a
// stop as minus and label.
class RecordingContext : public wmContext
{
public:
    std::string events;

protected:
    void doLog(wmLogCategory category, const char* message, int length) override
    {
        // The message is built from its length, so it need not end in a zero.
        events += std::to_string(category) + ":" + std::string(message, size_t(length));
    }
    void doStartTimer(wmTimerLabel label) override { events += "+" + std::to_string(label); }
    void doStopTimer(wmTimerLabel label) override { events += "-" + std::to_string(label); }
};

TEST(wmCrowdTest, TheContextTimesEachPhaseAndATracedAgentFillsItsRecord)
{
    CrowdScene scene(IslandWallsCorridorFixture());
    const int a = scene.add(2.5F, 3);
    const int b = scene.add(4.5F, 3);
    ASSERT_TRUE(scene.moveTo(a, 9.5F, 3));
    ASSERT_TRUE(scene.moveTo(b, 9.5F, 2.5F));
    RecordingContext context;
    wmObstacleAvoidanceDebugData* vod = wmAllocObstacleAvoidanceDebugData();
    ASSERT_TRUE(vod->init(512));
    wmCrowdAgentDebugInfo debug = {};
    // Only agent a is traced. Agent b is sampled too, so the crowd's total must be larger than the
    // number of samples in the record.
    debug.idx = a;
    debug.vod = vod;
    scene.crowd->update(1.0F / 30.0F, &debug, &context);
    // Read in pairs, the phases run in the order 2, 1, 3, 1, 4, 3, each stopped before the next
    // one starts. Adding, removing or reordering a timed phase in the update changes this string.
    EXPECT_EQ("+2-2+1-1+3-3+1-1+4-4+3-3", context.events);
    EXPECT_GT(vod->getSampleCount(), 0);
    EXPECT_GT(scene.crowd->getVelocitySampleCount(), vod->getSampleCount());
    const wmCrowdAgent& agent = scene.agent(a);
    ASSERT_GT(agent.ncorners, 0);
    // The traced end is the second corner if there is one, else the first. With three corners the
    // index is 1 x 3, the x of the second; with a single corner it is 0.
    EXPECT_FLOAT_EQ(agent.cornerVerts[wmMin(1, agent.ncorners - 1) * 3], debug.optEnd[0]);
    EXPECT_NEAR(2.5F, debug.optStart[0], 0.01F);

    context.events.clear();
    // Timers and logging are switched separately: with the timers off, updates record nothing and
    // the accumulated time reads -1, yet the log call below still gets through.
    context.enableTimer(false);
    scene.crowd->update(1.0F / 30.0F, &debug, &context);
    EXPECT_EQ("", context.events);
    EXPECT_EQ(-1, context.getAccumulatedTime(kTimerCrowdPath));
    context.log(kLogWarning, "%d agents", 2);
    // The first 2 is the category, the second the formatted argument.
    EXPECT_EQ("2:2 agents", context.events);
    context.enableLog(false);
    context.log(kLogError, "dropped");
    EXPECT_EQ("2:2 agents", context.events);
    wmFreeObstacleAvoidanceDebugData(vod);
}

TEST(wmCrowdTest, UpdateAllocatesNothing)
{
    NavMeshAllocCounter counter;
    CrowdScene scene(GridFixture(), 8);
    for (int i = 0; i < 8; ++i)
    {
        const int idx = scene.add(2.5F + 5 * float(i), 2.5F);
        // The goals run the opposite way along x: agent 0 goes from 2.5 to 47.5, agent 7 from 37.5
        // to 12.5. The routes cross, so planning and avoidance both have work to do.
        ASSERT_TRUE(scene.moveTo(idx, 47.5F - 5 * float(i), 47.5F));
    }
    // Read after all agents and requests are in place, so what those allocate does not count
    // against the updates.
    const int allocations = counter.allocations;
    scene.step(120);
    EXPECT_EQ(allocations, counter.allocations);
    // Makes sure that the agents really walked, since a crowd that stood still could pass the
    // check above without showing much.
    EXPECT_GT(scene.agent(0).npos[2], 5);
}

TEST(wmCrowdTest, AgentsReachTheirGoalsAlongTheCorridorAndInTheRoom)
{
    CrowdScene scene(IslandWallsCorridorFixture());
    const int a = scene.add(2.5F, 3);
    const int b = scene.add(9.5F, 3);
    const int c = scene.add(12.5F, 0.5F);
    const int d = scene.add(15.5F, 5.5F);
    ASSERT_TRUE(scene.moveTo(a, 9.5F, 3));
    ASSERT_TRUE(scene.moveTo(b, 2.5F, 3));
    ASSERT_TRUE(scene.moveTo(c, 15.5F, 5.5F));
    ASSERT_TRUE(scene.moveTo(d, 12.5F, 0.5F));
    // The pairs pass each other, in the 2 m corridor and across the room.
    scene.step(150);
    const float goals[4][2] = {{9.5F, 3}, {2.5F, 3}, {15.5F, 5.5F}, {12.5F, 0.5F}};
    // The index also selects the goal. This holds because the four agents are the first in an
    // empty scene and thus have the indices 0 to 3 in the order they were added.
    for (int idx : {a, b, c, d})
    {
        const wmCrowdAgent& agent = scene.agent(idx);
        EXPECT_EQ(kAgentStateWalking, agent.state) << idx;
        ASSERT_TRUE(AllFinite3(agent.npos)) << idx;
        EXPECT_NEAR(goals[idx][0], agent.npos[0], 0.3F) << idx;
        EXPECT_NEAR(goals[idx][1], agent.npos[2], 0.3F) << idx;
        EXPECT_LT(wmVlen(agent.vel), 0.01F) << idx;
        EXPECT_EQ(0, agent.hasMoveRequest) << idx;
    }
}
} // namespace
