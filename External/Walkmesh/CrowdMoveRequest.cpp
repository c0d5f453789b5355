/*
 * Keeps a compact list with at most one move request per agent and drives each through its states.
 * requestMoveTarget and adjustMoveTarget only record what is wanted; updateMoveRequest applies
 * adjustments, hands targets to the path queue, lets the queue work for a limited number of
 * iterations and installs the paths that are ready. A request that is neither requesting nor
 * waiting at the end of that call is removed. Removal moves the last entry into the gap, so the
 * list has no lasting order and pointers into it do not outlive a removal.
 */
#include "External/Walkmesh/Crowd.h"

#include "External/Walkmesh/NavMeshMath.h"

#include <cmath>
#include <cstring>

// Move requests: a target is planned through the path queue while the agent waits in place, and
// the result joined onto the corridor when it arrives.

namespace
{
const int kMaxMoveVisited = 16;

} // namespace

// newState applies to a new entry only. An existing one comes back unchanged, so adjusting a
// target that is being planned does not disturb its state.
CrowdMoveRequest* wmCrowd::findOrAddRequest(int idx, unsigned char newState)
{
    for (int i = 0; i < m_moveRequestCount; ++i)
    {
        if (m_moveRequests[i].idx == idx)
            return &m_moveRequests[i];
    }
    if (m_moveRequestCount >= m_maxAgents)
        return nullptr;
    CrowdMoveRequest* request = &m_moveRequests[m_moveRequestCount++];
    std::memset(request, 0, sizeof(CrowdMoveRequest));
    request->idx = idx;
    request->state = newState;
    return request;
}

// Does not touch the agent's hasMoveRequest; resetAgentPath and addAgent clear it themselves.
void wmCrowd::dropRequest(int idx)
{
    for (int i = 0; i < m_moveRequestCount; ++i)
    {
        if (m_moveRequests[i].idx == idx)
        {
            m_moveRequests[i] = m_moveRequests[--m_moveRequestCount];
            return;
        }
    }
}

CrowdMoveRequest* wmCrowd::beginRequest(int idx, wmPolyRef ref, const float* pos,
                                        unsigned char newState)
{
    wmCrowdAgent* agent = activeAgent(idx);
    if (agent == nullptr || ref == 0 || !wmFinite3(pos))
        return nullptr;
    CrowdMoveRequest* request = findOrAddRequest(idx, newState);
    if (request == nullptr)
        return nullptr;
    // An agent on a link keeps its state, so that a new request does not break off the crossing.
    if (agent->state != kAgentStateOffMesh)
        agent->state = kAgentStateWalking;
    agent->hasMoveRequest = 1;
    return request;
}

bool wmCrowd::requestMoveTarget(int idx, wmPolyRef ref, const float* pos)
{
    CrowdMoveRequest* request = beginRequest(idx, ref, pos, kRequestRequesting);
    if (request == nullptr)
        return false;
    request->ref = ref;
    wmVcopy(request->pos, pos);
    // temp is the trail of polygons from the target as requested to wherever adjustments later
    // take it. It is joined to the planned path when that arrives.
    request->temp[0] = ref;
    request->ntemp = 1;
    request->pathqRef = kPathQueueInvalid;
    // A new target replaces a pending adjustment of the old one.
    request->aref = 0;
    // Set again because an entry that already existed, perhaps waiting for the old target's path,
    // kept its state.
    request->state = kRequestRequesting;
    return true;
}

// Only the latest adjustment before an update counts, as each overwrites aref and apos. Without a
// pending request, the new entry serves just to move the end of the current corridor.
bool wmCrowd::adjustMoveTarget(int idx, wmPolyRef ref, const float* pos)
{
    CrowdMoveRequest* request = beginRequest(idx, ref, pos, kRequestTargetAdjust);
    if (request == nullptr)
        return false;
    request->aref = ref;
    wmVcopy(request->apos, pos);
    return true;
}

void wmCrowd::extendTemporaryPath(CrowdMoveRequest* request, wmCrowdAgent* agent)
{
    const wmQueryFilter* filter = agentFilter(request->idx);
    // With no plan under way the corridor's own end is moved, and the request is finished within
    // the same update.
    if (request->state == kRequestTargetAdjust)
    {
        agent->corridor.moveTargetPosition(request->apos, m_navquery, filter);
        request->state = kRequestValid;
    }
    else
    {
        float result[3];
        wmPolyRef visited[kMaxMoveVisited];
        int nvisited = 0;
        // Slides the requested target over the surface and records the polygons crossed. If temp
        // then ends 5, 6, 8, ref becomes 8.
        if (wmStatusSucceed(m_navquery->moveAlongSurface(
                request->temp[request->ntemp - 1], request->pos, request->apos, filter, result,
                visited, &nvisited, kMaxMoveVisited)))
        {
            request->ntemp = wmMergeCorridorEndMoved(request->temp, request->ntemp,
                                                     kCrowdMaxTempPath, visited, nvisited);
            wmVcopy(request->pos, result);
            request->ref = request->temp[request->ntemp - 1];
        }
    }
    // Cleared even when the slide failed: the target then stays where it was and the adjustment is
    // not tried again.
    request->aref = 0;
}

void wmCrowd::startPathRequest(CrowdMoveRequest* request, wmCrowdAgent* agent)
{
    wmPathCorridor& corridor = agent->corridor;
    // Planning starts at the corridor's first polygon, and the reset below cuts the corridor to
    // that polygon, so installPathResult can expect the result to begin where the corridor ends.
    request->pathqRef = m_pathq.request(corridor.getFirstPoly(), request->ref, corridor.getPos(),
                                        request->pos, agentFilter(request->idx));
    if (request->pathqRef == kPathQueueInvalid)
        return; // the queue is full: tried again next update
    // The agent waits where it stands while its path is planned.
    corridor.reset(corridor.getFirstPoly(), agent->npos);
    request->state = kRequestWaitingForPath;
}

void wmCrowd::installPathResult(CrowdMoveRequest* request, wmCrowdAgent* agent)
{
    wmPolyRef* res = m_pathResult;
    int nres = 0;
    const NavStatus status = m_pathq.getPathResult(request->pathqRef, res, &nres, m_maxPathResult);
    request->pathqRef = kPathQueueInvalid;
    // Set in advance, so each early return below ends the request and leaves the corridor as it
    // is.
    request->state = kRequestNone;
    if (wmStatusFailed(status) || nres <= 0)
        return;
    const bool partial = wmStatusDetail(status, kStatusPartialResult);
    // More than one entry means the target was adjusted during planning, so the trail is added to
    // the end of the result.
    if (request->ntemp > 1)
        nres = wmMergeCorridorEndMoved(res, nres, m_maxPathResult, request->temp, request->ntemp);

    wmPathCorridor& corridor = agent->corridor;
    // The corridor may have been changed while the path was planned; a result that no longer
    // starts at its last polygon is dropped.
    if (res[0] != corridor.getLastPoly())
        return;
    // The corridor's polygons before the result's start go in front of it.
    // The corridor's polygons before the result's start go in front of it. The corridor holds
    // no more than the buffer, so at least the result's first polygon stays.
    const int prefix = corridor.getPathCount() - 1;
    // Corridor 3, 4 and result 4, 8, 9 give a prefix of 1 and the path 3, 4, 8, 9. If the buffer
    // is too short, the end of the result is cut.
    if (prefix > 0)
    {
        const int kept = wmMin(nres, m_maxPathResult - prefix);
        // Source and destination overlap, which memcpy does not allow.
        std::memmove(res + prefix, res, sizeof(wmPolyRef) * size_t(kept));
        std::memcpy(res, corridor.getPath(), sizeof(wmPolyRef) * size_t(prefix));
        nres = prefix + kept;
    }

    // Compared after any cutting, so a path that lost its end takes the partial route below.
    if (res[nres - 1] == request->ref)
    {
        corridor.setCorridor(request->pos, res, nres, partial);
        request->state = kRequestValid;
        return;
    }
    // The target cannot be reached: it is pulled onto the last polygon reached.
    float target[3];
    if (wmStatusFailed(m_navquery->closestPointOnPoly(res[nres - 1], request->pos, target)))
        return;
    const wmQueryFilter* filter = agentFilter(request->idx);
    wmPolyRef awayRef = 0;
    float away[3];
    if (agent->clearance > 0 && wmStatusSucceed(m_navquery->findDestinationAwayFromWalls(
                                    target, res[nres - 1], filter, request->pos, &awayRef, away)))
    {
        float moved[3];
        wmPolyRef visited[kMaxMoveVisited];
        int nvisited = 0;
        // The polygons crossed on the way are merged into the path, so that its end matches the
        // shifted target.
        if (wmStatusSucceed(m_navquery->moveAlongSurface(res[nres - 1], target, away, filter, moved,
                                                         visited, &nvisited, kMaxMoveVisited)))
        {
            nres = wmMergeCorridorEndMoved(res, nres, m_maxPathResult, visited, nvisited);
            wmVcopy(target, moved);
        }
    }
    corridor.setCorridor(target, res, nres, true);
    request->state = kRequestValid;
}

void wmCrowd::removeFinishedRequests()
{
    // i advances only past a request that stays, because a removal puts an entry not yet looked at
    // into slot i.
    for (int i = 0; i < m_moveRequestCount;)
    {
        CrowdMoveRequest& request = m_moveRequests[i];
        if (request.state == kRequestRequesting || request.state == kRequestWaitingForPath)
        {
            ++i;
            continue;
        }
        if (validIndex(request.idx))
            m_agents[request.idx].hasMoveRequest = 0;
        request = m_moveRequests[--m_moveRequestCount];
    }
}

void wmCrowd::updateMoveRequest()
{
    for (int i = 0; i < m_moveRequestCount; ++i)
    {
        CrowdMoveRequest* request = &m_moveRequests[i];
        wmCrowdAgent* agent = activeAgent(request->idx);
        if (agent == nullptr)
        {
            request->state = kRequestNone;
            continue;
        }
        // Adjustments come first, so a request not yet queued is planned straight to the adjusted
        // target.
        if (request->aref != 0)
            extendTemporaryPath(request, agent);
        if (request->state == kRequestRequesting)
            startPathRequest(request, agent);
    }

    m_pathq.update(m_maxPathQueueIterations);

    // A second loop, after the queue has run, so a path requested above can be installed in the
    // same update. Requests of inactive agents were ended by the first loop, which is why the
    // agent is indexed here without a check.
    for (int i = 0; i < m_moveRequestCount; ++i)
    {
        CrowdMoveRequest* request = &m_moveRequests[i];
        if (request->state != kRequestWaitingForPath)
            continue;
        const NavStatus status = m_pathq.getRequestStatus(request->pathqRef);
        if (wmStatusFailed(status))
        {
            request->pathqRef = kPathQueueInvalid;
            request->state = kRequestNone;
        }
        else if (wmStatusSucceed(status))
            installPathResult(request, &m_agents[request->idx]);
    }

    removeFinishedRequests();
}
