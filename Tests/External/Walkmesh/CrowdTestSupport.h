#pragma once

#include "External/Walkmesh/Crowd.h"
#include "External/Walkmesh/NavMeshMath.h"
#include "Tests/External/Walkmesh/NavMeshTestSupport.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

static const unsigned char kCrowdWalkerFlags = kUpdateObstacleAvoidance | kUpdateSeparation |
                                               kUpdateOptimizeVisibility | kUpdateOptimizeTopology |
                                               kUpdateAutoTraverseOffMesh;

inline wmCrowdAgentParams CrowdParams(float radius = 0.4F, float speed = 3.5F,
                                      unsigned char flags = kCrowdWalkerFlags)
{
    wmCrowdAgentParams params = {};
    params.radius = radius;
    params.height = 2;
    params.maxAcceleration = 8;
    params.maxSpeed = speed;
    params.updateFlags = flags;
    params.obstacleAvoidanceType = 1;
    params.includeFlags = 0xffff;
    params.userData = nullptr;
    return params;
}

struct CrowdDeleter
{
    void operator()(wmCrowd* crowd) const { wmFreeCrowd(crowd); }
};
typedef std::unique_ptr<wmCrowd, CrowdDeleter> CrowdPtr;

// Two 4 x 4 squares 2 m apart joined only by a bidirectional link along z = 2, and a deck at
// y = 3 over x 6-10, z 6-10 (layer 1) reached by a ladder whose ends share x and z.
inline NavMeshTileWriterInput GapLinkFixture()
{
    NavMeshTileWriterInput input;
    input.polygons = {NavMeshSquare(0, 0, 4, 4), NavMeshSquare(6, 0, 10, 4),
                      NavMeshSquare(6, 4, 10, 10), NavMeshSquare(6, 6, 10, 10, 3, 1)};
    NavMeshOffMeshInput link;
    link.start = {3.5F, 0, 2};
    link.end = {6.5F, 0, 2};
    link.radius = 0.5F;
    link.bidirectional = true;
    NavMeshOffMeshInput ladder;
    ladder.start = {8, 0, 7};
    ladder.end = {8, 3, 7};
    ladder.radius = 0.5F;
    ladder.bidirectional = true;
    input.offMeshConnections = {link, ladder};
    return input;
}

// A mesh and a crowd over it. The proximity grid's four cells an agent hold boxes of up to
// 0.55 x the crowd's radius, so agents stay below that.
class CrowdScene
{
public:
    explicit CrowdScene(const NavMeshTileWriterInput& input, int capacity = 4,
                        float maxRadius = 1.0F, int budget = 100)
        : written(WriteFixture(input))
        , mesh(LoadSet(written.set))
        , crowd(wmAllocCrowd())
    {
        EXPECT_TRUE(crowd->init(capacity, maxRadius, mesh.get(), budget));
    }

    int add(float x, float z, const wmCrowdAgentParams& params = CrowdParams(), float y = 0)
    {
        const float pos[3] = {x, y, z};
        return crowd->addAgent(pos, &params);
    }

    // The polygon under the point, found as the engine's agent component finds its targets.
    wmPolyRef polyAt(const float* pos) const
    {
        const float extents[3] = {0.5F, 1.0F, 0.5F};
        const wmQueryFilter filter = wmQueryFilter::createFilterForIncludeFlags(0xffff);
        wmPolyRef ref = 0;
        float nearest[3];
        crowd->getNavMeshQuery()->findNearestPoly(pos, extents, &filter, &ref, nearest);
        return ref;
    }

    bool moveTo(int idx, float x, float z, float y = 0)
    {
        const float target[3] = {x, y, z};
        return crowd->requestMoveTarget(idx, polyAt(target), target);
    }

    void step(int count, float dt = 1.0F / 30.0F)
    {
        for (int i = 0; i < count; ++i)
            crowd->update(dt, nullptr, nullptr);
    }

    const wmCrowdAgent& agent(int idx) const { return *crowd->getAgent(idx); }
    unsigned short linkState(int link) const
    {
        unsigned short state = 0;
        mesh->getOffMeshPoly4thVertFlags(written.offMeshRefs[size_t(link)], &state);
        return state;
    }

    NavMeshWriterOutput written;
    NavMeshPtr mesh;
    CrowdPtr crowd;
};

inline bool AllFinite3(const float* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}
