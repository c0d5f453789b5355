/*
 * Moves a crowd of agents over a navigation mesh, one time step per call of update. Each step
 * loops over the active agents and leaves results in the agent records for the next: neighbours
 * and corners lead to a desired velocity, avoidance turns it into nvel, and integration, collision
 * pushes and the corridor settle the position. The order therefore matters, and a step has to
 * finish for the whole crowd before the next starts, since agents read each other's positions and
 * velocities. Agents crossing an off-mesh link drop out of the walking steps and are moved by
 * their animation record instead.
 */
#include "External/Walkmesh/Crowd.h"

#include "External/Walkmesh/NavMeshMath.h"

#include <cfloat>
#include <cmath>

// The per-update steps of the crowd, in the order update runs them.

namespace
{
const float kTopologyOptimizeTime = 0.5F;
// Sizes the id buffer on the stack in findNeighboursAndWalls, so it also caps how many grid hits
// one agent looks at.
const int kMaxNeighbourQuery = 64;
// The Radii constants are multiples of the agent's own radius. An agent of radius 0.5 triggers a
// link within 1.125, starts its arrival handling within 1.0 and separates from others within 1.25.
const float kOffMeshTriggerRadii = 2.25F;
const float kSlowDownRadii = 2.0F;
const float kSeparationRadii = 2.5F;
const float kSeparationWeight = 0.7F;
const int kCollisionPasses = 4;
const float kCollisionPushFactor = 0.7F;
const float kCoincidentDistance = 1e-4F;
const float kCoincidentPush = 0.01F;
const float kVisibilityRangeRadii = 30.0F;

// Takes the height from the first tile that has a header, so one value serves the whole mesh. With
// no such tile the result is 0, and findNeighboursAndWalls then drops any neighbour that isn't at
// exactly the same height.
float WalkableHeight(const wmNavMesh* mesh)
{
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
    {
        const wmTileHeader* header = mesh->getTile(i)->header;
        if (header != nullptr)
            return header->walkableHeight;
    }
    return 0;
}

// Gives a unit vector in the ground plane, or zero when the points lie above one another, which
// avoids dividing by a zero length.
void FlatDirection(float* dir, const float* from, const float* to)
{
    wmVsub(dir, to, from);
    dir[1] = 0;
    const float length = wmVlen(dir);
    if (length > 0)
        wmVscale(dir, dir, 1.0F / length);
    else
        wmVset(dir, 0, 0, 0);
}

// The direction over the next two corners, turning early towards the second.
void SmoothSteerDirection(const wmCrowdAgent* agent, float* dir)
{
    if (agent->ncorners <= 0)
    {
        wmVset(dir, 0, 0, 0);
        return;
    }
    // With a single corner both vectors point at it. d1 becomes the unit form of d0, the blend
    // leaves half of d0, and normalising gives the plain direction to that corner.
    const int ip1 = wmMin(1, agent->ncorners - 1);
    float d0[3], d1[3];
    wmVsub(d0, &agent->cornerVerts[0], agent->npos);
    wmVsub(d1, &agent->cornerVerts[ip1 * 3], agent->npos);
    d0[1] = 0;
    d1[1] = 0;
    const float len0 = wmVlen(d0);
    const float len1 = wmVlen(d1);
    if (len1 > 0.001F)
        wmVscale(d1, d1, 1.0F / len1);
    wmVmad(dir, d0, d1, -len0 * 0.5F);
    const float length = wmVlen(dir);
    if (length > 0)
        wmVscale(dir, dir, 1.0F / length);
    else
        wmVset(dir, 0, 0, 0);
}

// The result is capped at range, so a return equal to range only means "at least this far". If the
// last known corner isn't the path's end, the goal lies beyond the corner list and range is
// returned without measuring.
float DistanceToGoal(const wmCrowdAgent* agent, float range)
{
    if (agent->ncorners <= 1)
        return wmMin(wmVdist2D(agent->npos, agent->corridor.getTarget()), range);
    const int last = agent->ncorners - 1;
    if ((agent->cornerFlags[last] & kStraightPathEnd) != 0)
        return wmMin(wmVdist2D(agent->npos, &agent->cornerVerts[last * 3]), range);
    return range;
}

// Tests only the last corner, because the link's entry matters once it ends the corner list. A
// waiting agent is tested against the corners it kept, as findCornersAndOptimize refreshes walking
// agents only.
bool NearOffMeshEntry(const wmCrowdAgent* agent)
{
    if (agent->ncorners <= 0)
        return false;
    const int last = agent->ncorners - 1;
    if ((agent->cornerFlags[last] & kStraightPathOffMeshConnection) == 0)
        return false;
    const float radius = agent->params.radius * kOffMeshTriggerRadii;
    return wmVdist2DSqr(agent->npos, &agent->cornerVerts[last * 3]) < wmSqr(radius);
}

// Keeps the list sorted nearest first; when full the farthest gives way.
void AddNeighbour(wmCrowdAgent* agent, int idx, float dist, int maxNeighbours)
{
    // dist is a squared distance, which sorts the same way. With room for three and 1, 4, 9
    // stored, adding 2 starts at the last slot, moves 4 over the 9, stops at 1 and leaves 1, 2, 4.
    // An equal distance goes behind the one already there.
    int n = agent->nneis;
    if (n >= maxNeighbours && !(dist < agent->neis[n - 1].dist))
        return;
    int i = wmMin(n, maxNeighbours - 1);
    while (i > 0 && dist < agent->neis[i - 1].dist)
    {
        agent->neis[i] = agent->neis[i - 1];
        --i;
    }
    agent->neis[i].idx = idx;
    agent->neis[i].dist = dist;
    agent->nneis = wmMin(n + 1, maxNeighbours);
}

// The flat offset from the other agent; returns its squared length.
float FlatOffset(float* diff, const wmCrowdAgent* agent, const wmCrowdAgent* other)
{
    wmVsub(diff, agent->npos, other->npos);
    diff[1] = 0;
    return wmVlenSqr(diff);
}

// A fraction of a crossing's leg; a leg of no length is already done.
float LegFraction(float t, float length)
{
    return length > 0 ? wmClamp(t / length, 0.0F, 1.0F) : 1.0F;
}
} // namespace

void wmCrowd::update(float dt, wmCrowdAgentDebugInfo* debug, wmContext* context)
{
    // A zero, negative or non-finite dt is refused here because the last loop divides by dt; !(dt
    // > 0) also holds for NaN.
    if (!std::isfinite(dt) || !(dt > 0) || m_navquery == nullptr)
        return;
    // The disabled context stands in when the caller passes none, so the timer calls below need no
    // null checks.
    wmContext silent(false);
    wmContext* ctx = context != nullptr ? context : &silent;
    m_velocitySampleCount = 0;
    const int debugIdx = debug != nullptr ? debug->idx : -1;
    // Fixes the agent order for this whole update. Neighbour lists store positions in
    // m_activeAgents, not agent indices, so the array must not be reordered before the last step
    // has run.
    const int nagents = getActiveAgents(m_activeAgents, m_maxAgents);

    ctx->startTimer(kTimerCrowdMoveRequests);
    updateMoveRequest();
    ctx->stopTimer(kTimerCrowdMoveRequests);

    optimizeTopology(nagents, dt);

    ctx->startTimer(kTimerCrowdNeighbours);
    findNeighboursAndWalls(nagents);
    ctx->stopTimer(kTimerCrowdNeighbours);

    ctx->startTimer(kTimerCrowdPath);
    findCornersAndOptimize(nagents, debugIdx, debug);
    ctx->stopTimer(kTimerCrowdPath);

    for (int i = 0; i < nagents; ++i)
        validateLocalPath(m_activeAgents[i]);

    triggerOffMeshLinks(nagents);
    steer(nagents, dt);

    ctx->startTimer(kTimerCrowdNeighbours);
    avoid(nagents, debugIdx, debug);
    ctx->stopTimer(kTimerCrowdNeighbours);

    ctx->startTimer(kTimerCrowdIntegrate);
    integrate(nagents, dt);
    resolveCollisions(nagents);
    ctx->stopTimer(kTimerCrowdIntegrate);

    ctx->startTimer(kTimerCrowdPath);
    followCorridors(nagents);
    ctx->stopTimer(kTimerCrowdPath);

    advanceCrossings(nagents, dt);

    // Until here avel holds the position that integrate saved, not a velocity. Subtracting it
    // yields the movement really made, with pushes, corridor and crossings included: 0.1 units in
    // a dt of 0.05 gives 2 units per second.
    for (int i = 0; i < nagents; ++i)
    {
        wmCrowdAgent* agent = m_activeAgents[i];
        float moved[3];
        wmVsub(moved, agent->npos, agent->avel);
        wmVscale(agent->avel, moved, 1.0F / dt);
    }
}

// Improves at most one corridor per update, the one that has waited longest, which spreads the
// search cost over time. The clock runs only for walking agents with the flag and more than two
// polygons in their path, and it isn't cleared while they fail that test. At a dt of 0.1 an agent
// qualifies after about five updates.
void wmCrowd::optimizeTopology(int nagents, float dt)
{
    wmCrowdAgent* best = nullptr;
    for (int i = 0; i < nagents; ++i)
    {
        wmCrowdAgent* agent = m_activeAgents[i];
        if (agent->state != kAgentStateWalking ||
            (agent->params.updateFlags & kUpdateOptimizeTopology) == 0 ||
            agent->corridor.getPathCount() <= 2)
            continue;
        agent->topologyOptTime += dt;
        if (agent->topologyOptTime >= kTopologyOptimizeTime &&
            (best == nullptr || agent->topologyOptTime > best->topologyOptTime))
            best = agent;
    }
    if (best == nullptr)
        return;
    best->corridor.optimizePathTopology(m_navquery, agentFilter(getAgentIndex(best)));
    best->topologyOptTime = 0;
}

void wmCrowd::findNeighboursAndWalls(int nagents)
{
    // The grid is rebuilt from scratch, and every active agent goes in before the first query, so
    // that agents late in the array are found by earlier ones. Agents on a link are added too,
    // although they gather no neighbours themselves.
    m_grid->clear();
    for (int i = 0; i < nagents; ++i)
    {
        const wmCrowdAgent* agent = m_activeAgents[i];
        const float* p = agent->npos;
        const float r = agent->params.radius;
        m_grid->addItem(static_cast<unsigned short>(i), p[0] - r, p[2] - r, p[0] + r, p[2] + r);
    }
    const float walkableHeight = WalkableHeight(m_nav);
    const int maxNeighbours = wmMin(kCrowdMaxNeighbours, nagents);
    for (int i = 0; i < nagents; ++i)
    {
        wmCrowdAgent* agent = m_activeAgents[i];
        if (agent->state == kAgentStateOffMesh ||
            (agent->params.updateFlags & kUpdateObstacleAvoidance) == 0)
            continue;
        // Faster agents look further ahead. At speed 3 the range is 6 and neighbours are sought
        // within 12; a standing agent falls back to its radius.
        const float range = wmMax(agent->params.radius, 2.0F * wmVlen(agent->vel));
        const float queryRange = 2.0F * range;
        unsigned short ids[kMaxNeighbourQuery];
        const int nids =
            m_grid->queryItems(agent->npos[0], agent->npos[2], queryRange, ids, kMaxNeighbourQuery);
        agent->nneis = 0;
        for (int j = 0; j < nids; ++j)
        {
            const wmCrowdAgent* other = m_activeAgents[ids[j]];
            if (other == agent)
                continue;
            // Keeps agents on another floor out of the list, since the grid knows only x and z.
            if (std::fabs(agent->npos[1] - other->npos[1]) > walkableHeight)
                continue;
            const float distSqr = wmVdist2DSqr(agent->npos, other->npos);
            if (distSqr > wmSqr(queryRange))
                continue;
            AddNeighbour(agent, ids[j], distSqr, maxNeighbours);
        }
        updateBoundary(agent, range);
    }
}

void wmCrowd::updateBoundary(wmCrowdAgent* agent, float range)
{
    const wmPathCorridor& corridor = agent->corridor;
    // The corners read here come from the previous update, as findCornersAndOptimize runs later.
    // If the next corner is the goal or a link entry, the walls are dropped so that avoidance
    // can't hold the agent off it.
    const bool atLocalEnd =
        agent->ncorners > 0 &&
        (agent->cornerFlags[0] & (kStraightPathEnd | kStraightPathOffMeshConnection)) != 0;
    if (corridor.getPathCount() <= 0 || corridor.getFirstPoly() == corridor.getLastPoly() ||
        atLocalEnd)
    {
        agent->boundary.reset();
        return;
    }
    // Walls are gathered again only after the agent has moved a quarter of the range, so 1.5 units
    // for a range of 6. A reset puts the centre at FLT_MAX, which makes this distance test fail
    // and forces a refresh the next time walls are wanted.
    if (wmVdist2DSqr(agent->npos, agent->boundary.getCenter()) < wmSqr(range * 0.25F))
        return;
    agent->boundary.update(corridor.getFirstPoly(), agent->npos, range + agent->clearance,
                           m_navquery, agentFilter(getAgentIndex(agent)));
}

void wmCrowd::findCornersAndOptimize(int nagents, int debugIdx, wmCrowdAgentDebugInfo* debug)
{
    for (int i = 0; i < nagents; ++i)
    {
        wmCrowdAgent* agent = m_activeAgents[i];
        if (agent->state != kAgentStateWalking)
            continue;
        const int idx = getAgentIndex(agent);
        const wmQueryFilter* filter = agentFilter(idx);
        wmPathCorridor& corridor = agent->corridor;
        // The corners aren't computed again after the corridor is optimised below. Steering in
        // this update uses these, and a shortened corridor shows in the corners of the next.
        agent->ncorners =
            corridor.findCorners(agent->cornerVerts, agent->cornerFlags, agent->cornerPolys,
                                 kCrowdMaxCorners, m_navquery, filter);
        const bool traced = debug != nullptr && idx == debugIdx;
        if (traced)
        {
            // Cleared before the flag test, so a traced agent that skips the optimisation shows
            // zeros and not the points of an earlier update.
            wmVset(debug->optStart, 0, 0, 0);
            wmVset(debug->optEnd, 0, 0, 0);
        }
        if ((agent->params.updateFlags & kUpdateOptimizeVisibility) == 0 || agent->ncorners <= 0)
            continue;
        const float* target = &agent->cornerVerts[wmMin(1, agent->ncorners - 1) * 3];
        bool optimize = true;
        if (agent->ncorners >= 2)
        {
            // Only when the straight way to the second corner is cheaper than the way round.
            const float* first = agent->cornerVerts;
            float t, normal[3], direct = FLT_MAX, toFirst = 0, firstToSecond = 0;
            unsigned int mask;
            const NavStatus a =
                m_navquery->simpleRaycast(corridor.getFirstPoly(), corridor.getPos(), target,
                                          filter, &t, normal, &mask, &direct);
            const NavStatus b =
                m_navquery->simpleRaycast(corridor.getFirstPoly(), corridor.getPos(), first, filter,
                                          &t, normal, &mask, &toFirst);
            const NavStatus c = m_navquery->simpleRaycast(
                agent->cornerPolys[0], first, target, filter, &t, normal, &mask, &firstToSecond);
            // All three casts must succeed for their costs to be comparable. A direct cost of 9
            // against legs of 4 and 6 goes ahead; 10 or more keeps the corridor. With one corner
            // there is no way round to compare, so it goes ahead untested.
            optimize = wmStatusSucceed(a) && wmStatusSucceed(b) && wmStatusSucceed(c) &&
                       direct < toFirst + firstToSecond;
        }
        if (optimize)
            corridor.optimizePathVisibility(target, kVisibilityRangeRadii * agent->params.radius,
                                            m_navquery, filter);
        if (traced)
        {
            wmVcopy(debug->optStart, corridor.getPos());
            wmVcopy(debug->optEnd, target);
        }
    }
}

// Moves agents from walking to waiting to crossing. An agent near an entry always becomes waiting
// first, and stays so when the link is inactive, occupied or can't be entered, which makes each
// update try again. Once out of reach of the entry it walks on.
void wmCrowd::triggerOffMeshLinks(int nagents)
{
    for (int i = 0; i < nagents; ++i)
    {
        wmCrowdAgent* agent = m_activeAgents[i];
        if (agent->state == kAgentStateOffMesh)
            continue;
        if (!NearOffMeshEntry(agent))
        {
            if (agent->state == kAgentStateWaitingAtLink)
                agent->state = kAgentStateWalking;
            continue;
        }
        agent->state = kAgentStateWaitingAtLink;
        const wmPolyRef link = agent->cornerPolys[agent->ncorners - 1];
        unsigned short linkState = 0;
        if (wmStatusFailed(m_nav->getOffMeshPoly4thVertFlags(link, &linkState)) ||
            (linkState & kLinkActive) == 0 || (linkState & kLinkOccupied) != 0)
            continue;
        const int idx = getAgentIndex(agent);
        CrowdAgentAnimation& anim = m_agentAnims[idx];
        wmPolyRef refs[2];
        if (!agent->corridor.moveOverOffmeshConnection(link, refs, anim.startPos, anim.endPos,
                                                       m_navquery))
            continue;
        // Marking the link at once matters within this loop: a later agent that reads the same
        // link's flags finds it occupied and waits.
        m_nav->occupyOffMeshLink(refs[1], true);
        wmVcopy(anim.initPos, agent->npos);
        anim.polyRef = refs[1];
        anim.active = 1;
        anim.t = 0;
        // t and tmax are distances along the ground, not seconds; advanceCrossings adds travelled
        // length to t.
        anim.tmax = wmVdist2D(anim.startPos, anim.endPos);
        agent->state = kAgentStateOffMesh;
        // With no corners and no neighbours left, the agent can't trigger another link from old
        // corners, nor act on an old neighbour list once it walks again.
        agent->ncorners = 0;
        agent->nneis = 0;
    }
}

void wmCrowd::steer(int nagents, float dt)
{
    for (int i = 0; i < nagents; ++i)
    {
        wmCrowdAgent* agent = m_activeAgents[i];
        if (agent->state == kAgentStateNone)
        {
            // Without a path nothing drives the agent on.
            wmVset(agent->dvel, 0, 0, 0);
            agent->desiredSpeed = 0;
            continue;
        }
        if (agent->state != kAgentStateWalking && agent->state != kAgentStateWaitingAtLink)
            continue;
        agent->slowing = 0;
        const wmCrowdAgentParams& params = agent->params;
        float dir[3] = {0, 0, 0};
        if ((params.updateFlags & kUpdateAnticipateTurns) != 0)
            SmoothSteerDirection(agent, dir);
        else if (agent->state == kAgentStateWalking)
        {
            if (agent->ncorners > 0)
                FlatDirection(dir, agent->npos, agent->cornerVerts);
            else if (agent->corridor.getPathCount() > 0)
                FlatDirection(dir, agent->npos, agent->corridor.getTarget());
        }

        float speed = 0;
        // Stopped and waiting agents keep a direction but get speed 0, so their desired velocity
        // is zero before separation is added.
        if (!agent->stopped && agent->state != kAgentStateWaitingAtLink)
        {
            speed = params.maxSpeed;
            const float slowDown = params.radius * kSlowDownRadii;
            const float goal = DistanceToGoal(agent, slowDown);
            const float step = wmVlen(agent->vel) * dt;
            // The agent would reach or pass the goal in this step, so it is set on it. The second
            // test is needed because goal is capped at slowDown: with slowDown 1.0, a step of 1.5
            // and a goal 1.2 away, the first sees only 1.0 and fails, while the second measures
            // 1.2 and catches the overshoot.
            if ((goal < step + 1e-4F && goal < slowDown) ||
                (slowDown < step && DistanceToGoal(agent, step) < step))
            {
                speed = 0;
                agent->corridor.setToEnd();
                wmVset(agent->vel, 0, 0, 0);
                wmVcopy(agent->npos, agent->corridor.getPos());
                agent->boundary.reset();
                agent->slowing = 1;
            }
            else if (goal < slowDown)
            {
                // Full speed lasts until a third of the slow-down distance remains. With slowDown
                // 1.0, a goal at 0.5 still gives full speed and one at 0.2 gives 0.6 of it. The
                // slowing flag makes integrate apply this velocity directly, without the
                // acceleration limit.
                speed *= wmMin(1.0F, 3.0F * goal / slowDown);
                agent->boundary.reset();
                agent->slowing = 1;
            }
        }
        wmVscale(agent->dvel, dir, speed);
        agent->desiredSpeed = speed;

        if ((params.updateFlags & kUpdateSeparation) == 0)
            continue;
        const float separationDist = params.radius * kSeparationRadii;
        const float invSeparationDist = separationDist > 0 ? 1.0F / separationDist : 0;
        float disp[3] = {0, 0, 0};
        int weighted = 0;
        for (int j = 0; j < agent->nneis; ++j)
        {
            const wmCrowdAgent* other = m_activeAgents[agent->neis[j].idx];
            float diff[3];
            const float distSqr = FlatOffset(diff, agent, other);
            // Nearly coincident agents give no usable direction and would divide by almost zero;
            // resolveCollisions parts them instead.
            if (distSqr < 0.00001F || distSqr > wmSqr(separationDist))
                continue;
            const float dist = std::sqrt(distSqr);
            // The weight falls from nearly 0.7 close by to 0 at the separation distance; halfway
            // out it is 0.7 * (1 - 0.25) = 0.525. Dividing by dist below turns diff into a unit
            // vector, so only the weight sets the strength.
            const float weight = kSeparationWeight * (1.0F - wmSqr(dist * invSeparationDist));
            wmVmad(disp, disp, diff, weight / dist);
            ++weighted;
        }
        if (weighted == 0)
            continue;
        wmVmad(agent->dvel, agent->dvel, disp, 1.0F / float(weighted));
        const float lengthSqr = wmVlenSqr(agent->dvel);
        const float desiredSqr = wmSqr(speed);
        if (lengthSqr > desiredSqr)
            wmVscale(agent->dvel, agent->dvel, desiredSqr / lengthSqr);
    }
}

// Picks nvel by sampling velocities against neighbours and walls. The neighbours' dvel is an
// input, so steer must have run for all agents first. Without the avoidance flag the desired
// velocity passes through unchanged.
void wmCrowd::avoid(int nagents, int debugIdx, wmCrowdAgentDebugInfo* debug)
{
    for (int i = 0; i < nagents; ++i)
    {
        wmCrowdAgent* agent = m_activeAgents[i];
        if (agent->state == kAgentStateOffMesh)
            continue;
        if ((agent->params.updateFlags & kUpdateObstacleAvoidance) == 0)
        {
            wmVcopy(agent->nvel, agent->dvel);
            continue;
        }
        m_obstacleQuery->reset();
        for (int j = 0; j < agent->nneis; ++j)
        {
            const wmCrowdAgent* other = m_activeAgents[agent->neis[j].idx];
            m_obstacleQuery->addCircle(other->npos, other->params.radius, other->vel, other->dvel);
        }
        for (int j = 0; j < agent->boundary.getSegmentCount(); ++j)
        {
            const float* s = agent->boundary.getSegment(j);
            // The sign tells on which side of the directed segment the agent stands. Segments seen
            // from the negative side are left out of the sampling.
            if (wmTriArea2D(agent->npos, s, s + 3) < 0.0F)
                continue;
            m_obstacleQuery->addSegment(s, s + 3, agent->boundary.getSegmentCapsuleFlag(j));
        }
        wmObstacleAvoidanceDebugData* vod = nullptr;
        if (debug != nullptr && getAgentIndex(agent) == debugIdx)
            vod = debug->vod;
        float target[3];
        getSteerTarget(target, agent);
        const wmObstacleAvoidanceParams* params =
            &m_obstacleQueryParams[agent->params.obstacleAvoidanceType];
        const float radius = agent->params.radius;
        const int samples = params->gridSize != 0
                                ? m_obstacleQuery->sampleVelocityGrid(
                                      agent->npos, radius, agent->clearance, agent->desiredSpeed,
                                      agent->vel, agent->dvel, target, agent->nvel, params, vod)
                                : m_obstacleQuery->sampleVelocityAdaptive(
                                      agent->npos, radius, agent->clearance, agent->desiredSpeed,
                                      agent->vel, agent->dvel, target, agent->nvel, params, vod);
        m_velocitySampleCount += samples;
    }
}

void wmCrowd::integrate(int nagents, float dt)
{
    for (int i = 0; i < nagents; ++i)
    {
        wmCrowdAgent* agent = m_activeAgents[i];
        // Saved before the state test so that crossing agents have a start position too; update
        // turns it into the real velocity at its end.
        wmVcopy(agent->avel, agent->npos);
        if (agent->state == kAgentStateOffMesh)
            continue;
        if (agent->slowing)
        {
            wmVcopy(agent->nvel, agent->dvel);
            wmVcopy(agent->vel, agent->dvel);
            wmVmad(agent->npos, agent->npos, agent->dvel, dt);
            continue;
        }
        // The position advances with the velocity the agent already had, and only then does the
        // velocity turn towards nvel, to act in the next update. With acceleration 8 and dt 0.05
        // it changes by at most 0.4, so a wanted change of 2 is scaled by 0.2.
        wmVmad(agent->npos, agent->npos, agent->vel, dt);
        float dv[3];
        wmVsub(dv, agent->nvel, agent->vel);
        const float ds = wmVlen(dv);
        const float maxDelta = agent->params.maxAcceleration * dt;
        if (ds > maxDelta)
            wmVscale(dv, dv, maxDelta / ds);
        wmVadd(agent->vel, agent->vel, dv);
    }
}

// Pushes overlapping agents apart over several passes. Each pass first works out all displacements
// and then applies them, so that both agents of a pair measure from the same positions and the
// array order gives no advantage.
void wmCrowd::resolveCollisions(int nagents)
{
    for (int pass = 0; pass < kCollisionPasses; ++pass)
    {
        for (int i = 0; i < nagents; ++i)
        {
            wmCrowdAgent* agent = m_activeAgents[i];
            wmVset(agent->disp, 0, 0, 0);
            if (agent->state == kAgentStateOffMesh)
                continue;
            const int idx = getAgentIndex(agent);
            int pushes = 0;
            for (int j = 0; j < agent->nneis; ++j)
            {
                const wmCrowdAgent* other = m_activeAgents[agent->neis[j].idx];
                float diff[3];
                const float distSqr = FlatOffset(diff, agent, other);
                const float reach = agent->params.radius + other->params.radius;
                if (distSqr > wmSqr(reach))
                    continue;
                const float dist = std::sqrt(distSqr);
                // Each agent takes half the overlap, damped by 0.7. Two agents of radius 0.5 at
                // distance 0.6 overlap by 0.4 and move 0.14 each, leaving 0.12 for the next pass
                // if nothing else pushes them.
                float push = (reach - dist) * 0.5F * kCollisionPushFactor;
                if (dist < kCoincidentDistance)
                {
                    // One place: apart sideways, each its own way. Without a desired velocity
                    // the side is taken from a fixed direction.
                    float forward[3];
                    wmVcopy(forward, agent->dvel);
                    forward[1] = 0;
                    const float length = wmVlen(forward);
                    if (length > 0)
                        wmVscale(forward, forward, 1.0F / length);
                    else
                        wmVset(forward, 1, 0, 0);
                    // Comparing indices sends the two to opposite sides when their forward
                    // directions agree. With the fixed direction the lower index moves to negative
                    // z and the higher to positive z, 0.01 each, and the next pass can use their
                    // real offset.
                    if (getAgentIndex(other) < idx)
                        wmVset(diff, -forward[2], 0, forward[0]);
                    else
                        wmVset(diff, forward[2], 0, -forward[0]);
                    push = kCoincidentPush;
                }
                else
                    push /= dist;
                wmVmad(agent->disp, agent->disp, diff, push);
                ++pushes;
            }
            if (pushes > 0)
                wmVscale(agent->disp, agent->disp, 1.0F / float(pushes));
        }
        for (int i = 0; i < nagents; ++i)
        {
            wmCrowdAgent* agent = m_activeAgents[i];
            if (agent->state != kAgentStateOffMesh)
                wmVadd(agent->npos, agent->npos, agent->disp);
        }
    }
}

void wmCrowd::followCorridors(int nagents)
{
    for (int i = 0; i < nagents; ++i)
    {
        wmCrowdAgent* agent = m_activeAgents[i];
        if (agent->state == kAgentStateOffMesh)
            continue;
        // Pushes and integration moved the agent freely, so the corridor now follows that position
        // and its own result replaces npos. Crossing agents are skipped because their position is
        // interpolated between the link's ends.
        agent->corridor.movePosition(agent->npos, m_navquery, agentFilter(getAgentIndex(agent)));
        wmVcopy(agent->npos, agent->corridor.getPos());
    }
}

// Runs after followCorridors, and a crossing begun earlier in the same update already advances
// here. A stopped agent, or one without the auto-traverse flag, keeps its place on the link with t
// unchanged.
void wmCrowd::advanceCrossings(int nagents, float dt)
{
    for (int i = 0; i < nagents; ++i)
    {
        wmCrowdAgent* agent = m_activeAgents[i];
        const int idx = getAgentIndex(agent);
        CrowdAgentAnimation& anim = m_agentAnims[idx];
        if (!anim.active || agent->stopped ||
            (agent->params.updateFlags & kUpdateAutoTraverseOffMesh) == 0)
            continue;
        anim.t += 2.0F * agent->params.maxSpeed * dt;
        if (anim.t > anim.tmax)
        {
            anim.t = anim.tmax;
            completeOffMeshLink(idx);
            continue;
        }
        // The first part of t slides the agent from where it stood to the link's start, the rest
        // carries it across. With radius 0.5 and tmax 4 the approach is min(1.125, 0.6) = 0.6, so
        // t = 2.3 is 1.7 of 3.4, halfway over the link.
        const float approach =
            wmMin(kOffMeshTriggerRadii * agent->params.radius, 0.15F * anim.tmax);
        if (anim.t < approach)
            wmVlerp(agent->npos, anim.initPos, anim.startPos, LegFraction(anim.t, approach));
        else
            wmVlerp(agent->npos, anim.startPos, anim.endPos,
                    LegFraction(anim.t - approach, anim.tmax - approach));
        wmVset(agent->vel, 0, 0, 0);
        wmVset(agent->dvel, 0, 0, 0);
    }
}
