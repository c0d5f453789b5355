/*
 * Owns the crowd's agent slots and the navigation objects they share, and provides the calls that
 * add, remove, repath, move and stop agents. init builds the shared queries and the path queue,
 * then ReserveAgents sizes the parallel arrays, in which one slot index names an agent, its
 * animation and its filter. Growing replaces those arrays, so earlier pointers to agents or
 * filters go stale while indices stay good. Each agent's path lives in its corridor, and the calls
 * that change it also settle the agent's corners, its state and any off-mesh link it holds.
 */
#include "External/Walkmesh/Crowd.h"

#include "External/Walkmesh/NavMeshAlloc.h"
#include "External/Walkmesh/NavMeshMath.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// Must not be smaller than kAgentMaxPath, because installing a planned path puts the corridor's
// leading polygons in front of it inside this buffer.
const int kPathResultSize = 256;
const int kPathQueueMaxPath = 256;
const int kPathQueueMaxNodes = 4096;
const int kCrowdQueryMaxNodes = 512;
const int kAgentMaxPath = 256;
// The proximity grid's ids are 16 bits and its pool holds four boxes an agent.
const int kMaxCrowdCapacity = 65535 / 4;

// A radius of zero is accepted, a negative one is not. The avoidance type is checked because it
// selects one of the parameter sets.
bool UsableParams(const wmCrowdAgentParams* params)
{
    return params != nullptr && std::isfinite(params->radius) && params->radius >= 0 &&
           std::isfinite(params->height) && std::isfinite(params->maxAcceleration) &&
           std::isfinite(params->maxSpeed) &&
           params->obstacleAvoidanceType < kCrowdMaxObstacleAvoidanceParams;
}

bool FiniteWeights(const wmObstacleAvoidanceParams* params)
{
    if (params == nullptr)
        return false;
    for (float weight :
         {params->velBias, params->weightDesVel, params->weightCurVel, params->weightSide,
          params->weightToi, params->weightEnergy, params->horizTime})
    {
        if (!std::isfinite(weight))
            return false;
    }
    return true;
}

// Returns raw memory without running constructors; ReserveAgents constructs the agents and filters
// in place and zeroes the plain records.
template <class T>
T* AllocArray(int count)
{
    return static_cast<T*>(wmAlloc(sizeof(T) * size_t(count), kWmAllocPermanent));
}
} // namespace

wmCrowd* wmAllocCrowd()
{
    return wmNewObject<wmCrowd>();
}

void wmFreeCrowd(wmCrowd* crowd)
{
    wmDeleteObject(crowd);
}

wmCrowd::wmCrowd()
    : m_maxAgents(0)
    , m_maxPathQueueIterations(0)
    , m_agents(nullptr)
    , m_activeAgents(nullptr)
    , m_agentAnims(nullptr)
    , m_filters(nullptr)
    , m_obstacleQuery(nullptr)
    , m_grid(nullptr)
    , m_pathResult(nullptr)
    , m_maxPathResult(0)
    , m_ext{0, 0, 0}
    , m_maxAgentRadius(0)
    , m_velocitySampleCount(0)
    , m_moveRequests(nullptr)
    , m_moveRequestCount(0)
    , m_navquery(nullptr)
    , m_nav(nullptr)
{
    for (wmObstacleAvoidanceParams& params : m_obstacleQueryParams)
        params = wmDefaultObstacleAvoidanceParams();
}

wmCrowd::~wmCrowd()
{
    // purge leaves the path queue alone, so the queue is released separately.
    purge();
    m_pathq.purge();
}

void wmCrowd::destroyArrays()
{
    // The agents were built by placement new, so their destructors are called by hand before the
    // memory goes. This needs m_maxAgents, which is cleared last.
    for (int i = 0; i < m_maxAgents; ++i)
        m_agents[i].~wmCrowdAgent();
    wmFree(m_agents);
    wmFree(m_activeAgents);
    wmFree(m_agentAnims);
    wmFree(m_filters);
    wmFree(m_moveRequests);
    m_agents = nullptr;
    m_activeAgents = nullptr;
    m_agentAnims = nullptr;
    m_filters = nullptr;
    m_moveRequests = nullptr;
    m_moveRequestCount = 0;
    m_maxAgents = 0;
}

void wmCrowd::purge()
{
    destroyArrays();
    wmFreeProximityGrid(m_grid);
    m_grid = nullptr;
    wmFreeObstacleAvoidanceQuery(m_obstacleQuery);
    m_obstacleQuery = nullptr;
    wmFreeNavMeshQuery(m_navquery);
    m_navquery = nullptr;
    wmFree(m_pathResult);
    m_pathResult = nullptr;
    m_maxPathResult = 0;
}

// Starts from a purged crowd, so it can be called again for another mesh. On failure, what was
// built so far stays in the members until the next purge.
bool wmCrowd::init(int maxAgents, float maxAgentRadius, wmNavMesh* nav, int maxPathQueueIterations)
{
    purge();
    if (nav == nullptr || maxAgents < 0 || !std::isfinite(maxAgentRadius) || !(maxAgentRadius > 0))
        return false;
    m_nav = nav;
    m_maxAgentRadius = maxAgentRadius;
    m_maxPathQueueIterations = maxPathQueueIterations;
    // Extents of the polygon search that places a new agent: a radius of 0.6 gives 1.2, 0.9, 1.2.
    wmVset(m_ext, maxAgentRadius * 2.0F, maxAgentRadius * 1.5F, maxAgentRadius * 2.0F);

    m_obstacleQuery = wmAllocObstacleAvoidanceQuery();
    if (m_obstacleQuery == nullptr || !m_obstacleQuery->init(kCrowdMaxNeighbours, 8))
        return false;
    for (wmObstacleAvoidanceParams& params : m_obstacleQueryParams)
        params = wmDefaultObstacleAvoidanceParams();

    m_pathResult = AllocArray<wmPolyRef>(kPathResultSize);
    if (m_pathResult == nullptr)
        return false;
    m_maxPathResult = kPathResultSize;
    if (!m_pathq.init(kPathQueueMaxPath, kPathQueueMaxNodes, nav))
        return false;
    m_navquery = wmAllocNavMeshQuery();
    if (m_navquery == nullptr || wmStatusFailed(m_navquery->init(nav, kCrowdQueryMaxNodes)))
        return false;
    // Comes after m_maxAgentRadius is set, because the grid's cell size derives from it. With
    // maxAgents 0 this succeeds without arrays, and the first addAgent grows the crowd to one
    // slot.
    return ReserveAgents(maxAgents);
}

// Grows the crowd and never shrinks it. Everything new is allocated before the old arrays are
// touched, so a failure leaves the crowd as it was.
bool wmCrowd::ReserveAgents(int capacity)
{
    if (capacity <= m_maxAgents)
        return true;
    // The limit works out at 16383 agents, whose 65532 grid entries still fit 16-bit ids.
    if (capacity > kMaxCrowdCapacity)
        return false;
    wmCrowdAgent* agents = AllocArray<wmCrowdAgent>(capacity);
    CrowdMoveRequest* requests = AllocArray<CrowdMoveRequest>(capacity);
    wmQueryFilter* filters = AllocArray<wmQueryFilter>(capacity);
    CrowdAgentAnimation* anims = AllocArray<CrowdAgentAnimation>(capacity);
    wmCrowdAgent** active = AllocArray<wmCrowdAgent*>(capacity);
    wmProximityGrid* grid = wmAllocProximityGrid();
    if (agents == nullptr || requests == nullptr || filters == nullptr || anims == nullptr ||
        active == nullptr || grid == nullptr || !grid->init(capacity * 4, m_maxAgentRadius * 1.1F))
    {
        wmFree(agents);
        wmFree(requests);
        wmFree(filters);
        wmFree(anims);
        wmFree(active);
        wmFreeProximityGrid(grid);
        return false;
    }

    // Slots that are about to receive an old agent are constructed too, since the move assignment
    // below needs a live object on its left side.
    for (int i = 0; i < capacity; ++i)
    {
        new (&agents[i]) wmCrowdAgent();
        agents[i].active = 0;
        new (&filters[i]) wmQueryFilter();
        std::memset(&anims[i], 0, sizeof(CrowdAgentAnimation));
        std::memset(&requests[i], 0, sizeof(CrowdMoveRequest));
    }
    // The corridors' path blocks move to the new records and stay owned by their agents.
    for (int i = 0; i < m_maxAgents; ++i)
    {
        agents[i] = std::move(m_agents[i]);
        filters[i] = m_filters[i];
        anims[i] = m_agentAnims[i];
    }
    if (m_moveRequestCount > 0)
        std::memcpy(requests, m_moveRequests,
                    sizeof(CrowdMoveRequest) * size_t(m_moveRequestCount));
    // destroyArrays sets the member to zero, so the count is saved first.
    const int requestCount = m_moveRequestCount;

    destroyArrays();
    wmFreeProximityGrid(m_grid);
    m_agents = agents;
    m_moveRequests = requests;
    m_moveRequestCount = requestCount;
    m_filters = filters;
    m_agentAnims = anims;
    m_activeAgents = active;
    m_grid = grid;
    m_maxAgents = capacity;
    return true;
}

// The lookup for calls that make sense only for a live agent; getAgent also returns the records of
// free slots.
wmCrowdAgent* wmCrowd::activeAgent(int idx)
{
    if (!validIndex(idx) || !m_agents[idx].active)
        return nullptr;
    return &m_agents[idx];
}

const wmCrowdAgent* wmCrowd::getAgent(int idx) const
{
    return validIndex(idx) ? &m_agents[idx] : nullptr;
}

wmCrowdAgent* wmCrowd::getAgent(int idx)
{
    return validIndex(idx) ? &m_agents[idx] : nullptr;
}

const CrowdAgentAnimation* wmCrowd::getAgentAnimation(int idx) const
{
    return validIndex(idx) ? &m_agentAnims[idx] : nullptr;
}

// The agent must be one of this crowd's own records, because its index comes from pointer
// subtraction.
const CrowdAgentAnimation* wmCrowd::getAnimationForAgent(const wmCrowdAgent* agent) const
{
    return getAgentAnimation(getAgentIndex(agent));
}

// The filter holds copies of the agent's include flags and clearance. A clearance written straight
// into the record reaches the filter only at the next refresh, and agentFilter does not refresh.
void wmCrowd::refreshFilter(int idx)
{
    m_filters[idx].setIncludeFlags(m_agents[idx].params.includeFlags);
    m_filters[idx].setOverSize(m_agents[idx].clearance);
}

wmQueryFilter* wmCrowd::getFilterForAgent(const wmCrowdAgent* agent)
{
    const int idx = getAgentIndex(agent);
    if (!validIndex(idx))
        return nullptr;
    refreshFilter(idx);
    return &m_filters[idx];
}

// Fills the list in slot order and returns how many were written; active agents beyond maxAgents
// are left out.
int wmCrowd::getActiveAgents(wmCrowdAgent** agents, int maxAgents)
{
    int n = 0;
    for (int i = 0; i < m_maxAgents && n < maxAgents; ++i)
    {
        if (m_agents[i].active)
            agents[n++] = &m_agents[i];
    }
    return n;
}

// Returns the slot index, or -1 when the input is refused, no slot can be had, or no polygon is
// found near pos. The agent starts at the nearest point on the mesh, not at pos itself.
int wmCrowd::addAgent(const float* pos, const wmCrowdAgentParams* params)
{
    if (m_navquery == nullptr || !wmFinite3(pos) || !UsableParams(params))
        return -1;
    int idx = -1;
    for (int i = 0; i < m_maxAgents && idx < 0; ++i)
    {
        if (!m_agents[i].active)
            idx = i;
    }
    if (idx < 0)
    {
        // The old capacity is also the index of the first new slot: four full slots grow to eight
        // and the agent takes index 4.
        const int grown = m_maxAgents;
        if (!ReserveAgents(wmMax(1, grown * 2)))
            return -1;
        idx = grown;
    }

    // A temporary filter, because the slot's own one keeps its previous settings until
    // refreshFilter runs at the end.
    const wmQueryFilter filter = wmQueryFilter::createFilterForIncludeFlags(params->includeFlags);
    wmPolyRef ref = 0;
    float nearest[3];
    if (wmStatusFailed(m_navquery->findNearestPoly(pos, m_ext, &filter, &ref, nearest)) || ref == 0)
        return -1;

    // Taken only now, since ReserveAgents may have replaced the array. The slot is marked active
    // further down, so a failed corridor init leaves it free.
    wmCrowdAgent& agent = m_agents[idx];
    if (!agent.corridor.init(m_nav, kAgentMaxPath))
        return -1;
    agent.corridor.reset(ref, nearest);
    agent.boundary.reset();
    agent.params = *params;
    for (float* v : {agent.dvel, agent.nvel, agent.vel, agent.avel, agent.disp})
        wmVset(v, 0, 0, 0);
    // Has to be reset before refreshFilter, or the filter would take over the clearance of the
    // slot's previous agent.
    agent.clearance = 0;
    agent.topologyOptTime = 0;
    agent.desiredSpeed = 0;
    agent.nneis = 0;
    agent.ncorners = 0;
    wmVcopy(agent.npos, nearest);
    agent.state = kAgentStateNone;
    agent.active = 1;
    agent.stopped = 0;
    agent.slowing = 0;
    agent.hasMoveRequest = 0;
    m_agentAnims[idx].active = 0;
    refreshFilter(idx);
    return idx;
}

void wmCrowd::removeAgent(int idx)
{
    if (!validIndex(idx))
        return;
    // Runs while the crossing is still recorded, so the mesh's link is given back before the slot
    // becomes free.
    completeOffMeshLink(idx);
    dropRequest(idx);
    m_agents[idx].active = 0;
    m_agents[idx].corridor.freePath();
}

bool wmCrowd::updateAgentParameters(int idx, const wmCrowdAgentParams* params)
{
    if (!validIndex(idx) || !UsableParams(params))
        return false;
    m_agents[idx].params = *params;
    refreshFilter(idx);
    return true;
}

// The active flag is cleared together with the mesh's occupancy, so a second call does nothing.
void wmCrowd::releaseLink(int idx)
{
    CrowdAgentAnimation& anim = m_agentAnims[idx];
    if (!anim.active)
        return;
    m_nav->occupyOffMeshLink(anim.polyRef, false);
    anim.active = 0;
}

// Ends a crossing where the agent stands: its position is not changed, only its velocity is
// cleared.
void wmCrowd::completeOffMeshLink(int idx)
{
    // Only a crossing ends: the record of an idle agent may name a link another agent holds.
    if (!validIndex(idx) || !m_agentAnims[idx].active)
        return;
    wmCrowdAgent& agent = m_agents[idx];
    agent.state = kAgentStateWalking;
    wmVset(agent.vel, 0, 0, 0);
    releaseLink(idx);
}

// Leaves the corridor and the agent's state untouched; both callers set them right afterwards.
void wmCrowd::clearPathAndCorners(wmCrowdAgent* agent)
{
    agent->ncorners = 0;
    releaseLink(getAgentIndex(agent));
}

// Installs a path planned elsewhere, which has to be joined to the polygon the agent stands on.
// True means the arguments were accepted, not that the agent can walk: an empty path or a failed
// join also returns true, with the corridor marked invalid and the state at kAgentStateNone.
bool wmCrowd::setAgentPath(int idx, const float* target, const wmPolyRef* path, int npath,
                           bool partial)
{
    wmCrowdAgent* agent = activeAgent(idx);
    if (agent == nullptr || npath < 0 || (npath > 0 && (path == nullptr || !wmFinite3(target))))
        return false;
    clearPathAndCorners(agent);
    wmPathCorridor& corridor = agent->corridor;
    const wmPolyRef current = corridor.getFirstPoly();
    if (npath == 0)
    {
        corridor.reset(current, agent->npos);
        corridor.SetPathValid(false);
        agent->state = kAgentStateNone;
        return true;
    }
    int found = -1;
    // Looks for the agent's polygon in the path so that the part before it can be cut: standing on
    // 7 with path 3, 7, 9, the corridor becomes 7, 9.
    for (int i = 0; i < npath && found < 0 && current != 0; ++i)
    {
        if (path[i] == current)
            found = i;
    }
    agent->state = kAgentStateWalking;
    if (found >= 0)
    {
        corridor.setCorridor(target, path + found, npath - found, partial);
        return true;
    }
    // Without a current polygon there is nothing to join to, so the path is taken whole.
    if (current == 0)
    {
        corridor.setCorridor(target, path, npath, partial);
        return true;
    }
    // From a start beyond every point the surface move searches without bound for the agent's
    // polygon, and merges the way to it in front of the path.
    const float far[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    corridor.reset(path[0], far);
    corridor.setCorridor(target, path, npath, partial);
    corridor.movePosition(agent->npos, m_navquery, agentFilter(idx));
    // The join succeeded only if the corridor now begins at the agent's polygon. Otherwise the
    // agent is put back on that polygon without a path.
    if (corridor.getFirstPoly() == current)
        return true;
    corridor.reset(current, agent->npos);
    corridor.SetPathValid(false);
    agent->state = kAgentStateNone;
    return true;
}

void wmCrowd::resetAgentPath(int idx)
{
    wmCrowdAgent* agent = activeAgent(idx);
    if (agent == nullptr)
        return;
    // A request still being planned would install its path later, and the agent would walk on.
    dropRequest(idx);
    agent->hasMoveRequest = 0;
    clearPathAndCorners(agent);
    // Keeps just the polygon underfoot. The desired velocity is cleared below, while the current
    // one stays as it is.
    agent->corridor.reset(agent->corridor.getFirstPoly(), agent->npos);
    wmVset(agent->dvel, 0, 0, 0);
    agent->state = kAgentStateNone;
}

// Moves the agent through its corridor, so path and position stay together. The agent ends where
// the corridor got to, which need not be pos.
bool wmCrowd::moveAgent(int idx, const float* pos)
{
    wmCrowdAgent* agent = activeAgent(idx);
    if (agent == nullptr || !wmFinite3(pos))
        return false;
    wmQueryFilter* filter = agentFilter(idx);
    agent->corridor.movePosition(pos, m_navquery, filter);
    // An agent with clearance is moved a second time, to a point found away from the walls. If
    // none is found, the first move stands.
    if (agent->clearance > 0)
    {
        wmPolyRef ref = 0;
        float away[3];
        if (wmStatusSucceed(m_navquery->findDestinationAwayFromWalls(
                agent->corridor.getPos(), agent->corridor.getFirstPoly(), filter, pos, &ref, away)))
            agent->corridor.movePosition(away, m_navquery, filter);
    }
    wmVcopy(agent->npos, agent->corridor.getPos());
    return true;
}

// Sets only a flag and keeps path, state and velocity, so resumeAgent has just the flag to clear.
void wmCrowd::stopAgent(int idx)
{
    if (validIndex(idx))
        m_agents[idx].stopped = 1;
}

void wmCrowd::resumeAgent(int idx)
{
    if (validIndex(idx))
        m_agents[idx].stopped = 0;
}

bool wmCrowd::updateAgentVelocity(int idx, const float* vel)
{
    if (!validIndex(idx) || !wmFinite3(vel))
        return false;
    wmVcopy(m_agents[idx].vel, vel);
    return true;
}

// Writes the simulated position alone; unlike moveAgent it does not bring the corridor along.
bool wmCrowd::updateAgentPosition(int idx, const float* pos)
{
    if (!validIndex(idx) || !wmFinite3(pos))
        return false;
    wmVcopy(m_agents[idx].npos, pos);
    return true;
}

void wmCrowd::markPathStale(int idx)
{
    if (validIndex(idx))
        m_agents[idx].corridor.SetPathStale(true);
}

// The first corner if there is one, otherwise the end of the corridor.
void wmCrowd::getSteerTarget(float* target, const wmCrowdAgent* agent) const
{
    if (agent->ncorners > 0)
        wmVcopy(target, agent->cornerVerts);
    else
        wmVcopy(target, agent->corridor.getTarget());
}

const wmObstacleAvoidanceParams* wmCrowd::getObstacleAvoidanceParams(int level) const
{
    if (level < 0 || level >= kCrowdMaxObstacleAvoidanceParams)
        return nullptr;
    return &m_obstacleQueryParams[level];
}

void wmCrowd::setObstacleAvoidanceParams(int level, const wmObstacleAvoidanceParams* params)
{
    if (level >= 0 && level < kCrowdMaxObstacleAvoidanceParams && FiniteWeights(params))
        m_obstacleQueryParams[level] = *params;
}

// Tests only the stretch the agent walks next, from the corridor's start up to the polygon of the
// first corner, or to the second polygon when there is none. With path 4, 7, 9, 12 and the first
// corner on 9, it tests 4, 7 and 9. A corner polygon that is not in the path makes it test the
// whole path. The result is also stored in the corridor.
bool wmCrowd::validateLocalPath(wmCrowdAgent* agent)
{
    const wmPathCorridor& corridor = agent->corridor;
    const int npath = corridor.getPathCount();
    // An empty path has nothing to test, so the recorded validity stands.
    if (npath <= 0)
        return corridor.IsPathValid();
    wmPolyRef localEnd = npath > 1 ? corridor.getPath()[1] : corridor.getPath()[0];
    if (agent->ncorners > 0 && agent->cornerPolys[0] != 0)
        localEnd = agent->cornerPolys[0];
    const wmQueryFilter* filter = agentFilter(getAgentIndex(agent));
    bool valid = true;
    for (int i = 0; i < npath && valid; ++i)
    {
        const wmPolyRef ref = corridor.getPath()[i];
        valid = m_navquery->passFilter(ref, filter);
        if (ref == localEnd)
            break;
    }
    if (valid != corridor.IsPathValid())
        agent->corridor.SetPathValid(valid);
    return valid;
}
