#pragma once

#include "External/Walkmesh/LocalBoundary.h"
#include "External/Walkmesh/NavContext.h"
#include "External/Walkmesh/ObstacleAvoidance.h"
#include "External/Walkmesh/PathCorridor.h"
#include "External/Walkmesh/PathQueue.h"
#include "External/Walkmesh/ProximityGrid.h"

static const int kCrowdMaxNeighbours = 8;
static const int kCrowdMaxCorners = 4;
static const int kCrowdMaxObstacleAvoidanceParams = 8;
static const int kCrowdMaxTempPath = 32;

// Update flags of an agent.
enum wmCrowdUpdateFlags
{
    kUpdateAnticipateTurns = 0x1,
    kUpdateObstacleAvoidance = 0x2,
    kUpdateSeparation = 0x4,
    kUpdateOptimizeVisibility = 0x8,
    kUpdateOptimizeTopology = 0x10,
    kUpdateAutoTraverseOffMesh = 0x20,
};

enum wmCrowdAgentState
{
    kAgentStateNone = 0, // no usable path
    kAgentStateWalking = 1,
    kAgentStateOffMesh = 2,       // crossing a link
    kAgentStateWaitingAtLink = 3, // at a link that may not be entered yet
};

enum wmCrowdRequestState
{
    kRequestNone = 0,
    kRequestValid,
    kRequestRequesting,
    kRequestWaitingForPath,
    kRequestTargetAdjust,
};

struct wmCrowdAgentParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    unsigned char updateFlags;
    unsigned char obstacleAvoidanceType; // below kCrowdMaxObstacleAvoidanceParams
    unsigned int includeFlags;
    void* userData;
};

struct wmCrowdNeighbour
{
    int idx; // in the active-agent list of the current update
    float dist;
};

struct wmCrowdAgent
{
    wmPathCorridor corridor;
    wmLocalBoundary boundary;
    wmCrowdAgentParams params;

    wmCrowdNeighbour neis[kCrowdMaxNeighbours];
    int nneis;

    wmPolyRef cornerPolys[kCrowdMaxCorners];
    float cornerVerts[kCrowdMaxCorners * 3];
    unsigned char cornerFlags[kCrowdMaxCorners];
    int ncorners;

    float npos[3]; // the simulated position
    float disp[3]; // collision resolution
    float dvel[3]; // desired
    float nvel[3]; // after avoidance
    float vel[3];  // current
    float avel[3]; // achieved; during the update first the position before integration

    float clearance; // copied into the agent's filter as its over size
    float topologyOptTime;
    float desiredSpeed;

    unsigned char state;
    unsigned char active;
    unsigned char stopped;
    unsigned char slowing; // within the slow-down distance of the goal
    unsigned char hasMoveRequest;
};

struct CrowdAgentAnimation
{
    float initPos[3]; // where the agent was
    float startPos[3];
    float endPos[3];
    wmPolyRef polyRef;
    float t;
    float tmax;
    unsigned char active;
};

struct CrowdMoveRequest
{
    unsigned char state;
    int idx;
    wmPolyRef ref;
    float pos[3];
    wmPathQueueRef pathqRef;
    wmPolyRef aref; // adjusted target, 0 when none
    float apos[3];
    wmPolyRef temp[kCrowdMaxTempPath];
    int ntemp;
};

struct wmCrowdAgentDebugInfo
{
    int idx;
    float optStart[3];
    float optEnd[3];
    wmObstacleAvoidanceDebugData* vod;
};

// Moves every agent of a scene over the mesh once per update: paths planned a slice at a time
// for move requests, a corridor per agent, neighbours and walls, steering to the next corner,
// separation and avoidance, integration under an acceleration limit, overlap resolution and
// off-mesh links crossed one agent at a time. The arrays grow on demand; nothing is allocated
// during update. Index arguments outside the capacity are ignored, and non-finite numbers are
// refused so that none enters the simulation.
class wmCrowd
{
public:
    wmCrowd();
    ~wmCrowd();
    wmCrowd(const wmCrowd&) = delete;
    wmCrowd& operator=(const wmCrowd&) = delete;

    bool init(int maxAgents, float maxAgentRadius, wmNavMesh* nav, int maxPathQueueIterations);
    void purge();
    bool ReserveAgents(int capacity);

    int addAgent(const float* pos, const wmCrowdAgentParams* params);
    void removeAgent(int idx);
    // False, keeping the old parameters, for a bad index or unusable values.
    bool updateAgentParameters(int idx, const wmCrowdAgentParams* params);

    const wmCrowdAgent* getAgent(int idx) const;
    wmCrowdAgent* getAgent(int idx);
    const CrowdAgentAnimation* getAgentAnimation(int idx) const;
    int getAgentCount() const { return m_maxAgents; }
    int getActiveAgents(wmCrowdAgent** agents, int maxAgents);
    int getAgentIndex(const wmCrowdAgent* agent) const { return int(agent - m_agents); }
    const CrowdAgentAnimation* getAnimationForAgent(const wmCrowdAgent* agent) const;
    wmQueryFilter* getFilterForAgent(const wmCrowdAgent* agent);

    bool requestMoveTarget(int idx, wmPolyRef ref, const float* pos);
    bool adjustMoveTarget(int idx, wmPolyRef ref, const float* pos);
    int getMoveRequestCount() const { return m_moveRequestCount; }

    bool setAgentPath(int idx, const float* target, const wmPolyRef* path, int npath, bool partial);
    void resetAgentPath(int idx);
    bool moveAgent(int idx, const float* pos);
    void stopAgent(int idx);
    void resumeAgent(int idx);
    void completeOffMeshLink(int idx);
    bool updateAgentVelocity(int idx, const float* vel);
    bool updateAgentPosition(int idx, const float* pos);
    void markPathStale(int idx);
    void getSteerTarget(float* target, const wmCrowdAgent* agent) const;

    const wmObstacleAvoidanceParams* getObstacleAvoidanceParams(int level) const;
    // Ignored for other levels and for non-finite weights.
    void setObstacleAvoidanceParams(int level, const wmObstacleAvoidanceParams* params);

    void update(float dt, wmCrowdAgentDebugInfo* debug, wmContext* context);

    const float* getQueryExtents() const { return m_ext; }
    int getVelocitySampleCount() const { return m_velocitySampleCount; }
    const wmProximityGrid* getGrid() const { return m_grid; }
    const wmPathQueue* getPathQueue() const { return &m_pathq; }
    wmNavMeshQuery* getNavMeshQuery() { return m_navquery; }
    const wmNavMesh* getNavMesh() const { return m_nav; }

private:
    bool validIndex(int idx) const { return idx >= 0 && idx < m_maxAgents; }
    wmCrowdAgent* activeAgent(int idx);
    wmQueryFilter* agentFilter(int idx) { return &m_filters[idx]; }
    void refreshFilter(int idx);
    CrowdMoveRequest* findOrAddRequest(int idx, unsigned char newState);
    // The agent's request slot after the checks every request passes; null when refused.
    CrowdMoveRequest* beginRequest(int idx, wmPolyRef ref, const float* pos,
                                   unsigned char newState);
    // A removed agent's slot may be taken again before the next update.
    void dropRequest(int idx);
    void releaseLink(int idx);
    void clearPathAndCorners(wmCrowdAgent* agent);
    void destroyArrays();

    void updateMoveRequest();
    void extendTemporaryPath(CrowdMoveRequest* request, wmCrowdAgent* agent);
    void startPathRequest(CrowdMoveRequest* request, wmCrowdAgent* agent);
    void installPathResult(CrowdMoveRequest* request, wmCrowdAgent* agent);
    void removeFinishedRequests();
    bool validateLocalPath(wmCrowdAgent* agent);

    void optimizeTopology(int nagents, float dt);
    void findNeighboursAndWalls(int nagents);
    void updateBoundary(wmCrowdAgent* agent, float range);
    void findCornersAndOptimize(int nagents, int debugIdx, wmCrowdAgentDebugInfo* debug);
    void triggerOffMeshLinks(int nagents);
    void steer(int nagents, float dt);
    void avoid(int nagents, int debugIdx, wmCrowdAgentDebugInfo* debug);
    void integrate(int nagents, float dt);
    void resolveCollisions(int nagents);
    void followCorridors(int nagents);
    void advanceCrossings(int nagents, float dt);

    int m_maxAgents;
    int m_maxPathQueueIterations;
    wmCrowdAgent* m_agents;
    wmCrowdAgent** m_activeAgents;
    CrowdAgentAnimation* m_agentAnims;
    wmQueryFilter* m_filters;
    wmPathQueue m_pathq;
    wmObstacleAvoidanceParams m_obstacleQueryParams[kCrowdMaxObstacleAvoidanceParams];
    wmObstacleAvoidanceQuery* m_obstacleQuery;
    wmProximityGrid* m_grid;
    wmPolyRef* m_pathResult;
    int m_maxPathResult;
    float m_ext[3];
    float m_maxAgentRadius;
    int m_velocitySampleCount;
    CrowdMoveRequest* m_moveRequests;
    int m_moveRequestCount;
    wmNavMeshQuery* m_navquery;
    wmNavMesh* m_nav;
};

wmCrowd* wmAllocCrowd();
void wmFreeCrowd(wmCrowd* crowd);
