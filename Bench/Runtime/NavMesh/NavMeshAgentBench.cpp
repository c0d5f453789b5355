#include "Bench/Support/BenchmarkMain.h"
#include "External/Walkmesh/Crowd.h"
#include "External/Walkmesh/NavMeshQuery.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// One frame of 1/30 s for 100 agent components walking on the writer's 50 x 50 grid: the
// navigation manager's update (the crowd's update and the 100 write-backs to the transforms)
// beside the same crowd's update alone. Both send an agent that comes within a metre of its
// target back to the other end of its route through the crowd, so the crowd's work is the same.

namespace
{
const int kAgents = 100;
const float kStep = 1.0F / 30.0F;
const int kWarmUpFrames = 600;

struct Route
{
    Vector3f ends[2];
    int heading = 1;
};

struct Fixture
{
    std::vector<NavMeshAgent*> agents;
    std::vector<Route> routes;
};

wmCrowd& Crowd()
{
    return *GetNavMeshManager().GetInternalCrowdManager();
}

// Agents near their target turn back, by a move request the crowd serves in its next update.
void TurnArrivedAgentsBack(Fixture& fixture)
{
    wmCrowd& crowd = Crowd();
    const wmQueryFilter filter = wmQueryFilter::createFilterForIncludeFlags(0xffffffff);
    const float extents[3] = {1, 1, 1};
    for (int i = 0; i < kAgents; ++i)
    {
        const int index = fixture.agents[i]->GetCrowdAgentIndex();
        Route& route = fixture.routes[i];
        const Vector3f& target = route.ends[route.heading];
        if (Magnitude(Vector3f(crowd.getAgent(index)->npos) - target) > 1.0F)
            continue;
        route.heading = 1 - route.heading;
        wmPolyRef ref = 0;
        float point[3];
        crowd.getNavMeshQuery()->findNearestPoly(route.ends[route.heading].GetPtr(), extents,
                                                 &filter, &ref, point);
        crowd.requestMoveTarget(index, ref, point);
    }
}

Fixture& GetFixture()
{
    static Fixture fixture;
    if (!fixture.agents.empty())
        return fixture;
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();
    TimeManager* time = static_cast<TimeManager*>(
        Object::Produce(ClassID(TimeManager), 0, kMemBaseObject, kCreateOnMainThread));
    SetManagerPtrInContext(ManagerContext::kTimeManager, time);
    time->SetCaptureFramerate(30);
    time->Update();

    NavMeshWriterOutput written;
    std::string error;
    if (!WriteNavMesh(GridFixture(), &written, &error))
    {
        std::fprintf(stderr, "the grid cannot be written: %s\n", error.c_str());
        std::abort();
    }
    NavMesh* mesh = static_cast<NavMesh*>(
        Object::Produce(ClassID(NavMesh), 0, kMemBaseObject, kCreateOnMainThread));
    mesh->SetMeshData(written.set.data(), written.set.size());
    mesh->AwakeFromLoad(kDidLoadFromDisk);
    NavMeshSettings* settings = static_cast<NavMeshSettings*>(
        Object::Produce(ClassID(NavMeshSettings), 0, kMemBaseObject, kCreateOnMainThread));
    settings->SetNavMesh(PPtr<NavMesh>(mesh));
    SetManagerPtrInContext(ManagerContext::kNavMeshSettings, settings);
    settings->AwakeFromLoad(kDidLoadFromDisk);

    std::mt19937 random(132);
    std::uniform_real_distribution<float> coordinate(1.0F, 49.0F);
    for (int i = 0; i < kAgents; ++i)
    {
        Route route;
        route.ends[0] = Vector3f(coordinate(random), 0, coordinate(random));
        route.ends[1] = Vector3f(coordinate(random), 0, coordinate(random));
        Vektu::GameObject& gameObject = CreateGameObject("Agent", "Transform", nullptr);
        gameObject.GetComponentT<Transform>().SetPosition(route.ends[0]);
        NavMeshAgent* agent =
            static_cast<NavMeshAgent*>(AddComponent(gameObject, "NavMeshAgent", nullptr));
        if (agent == nullptr || !agent->IsPlaced())
            std::abort();
        agent->SetAutoRepath(false);
        agent->SetDestination(route.ends[1]);
        fixture.agents.push_back(agent);
        fixture.routes.push_back(route);
    }
    // Into the steady state of agents walking their routes back and forth, which both sides then
    // measure.
    for (int frame = 0; frame < kWarmUpFrames; ++frame)
    {
        GetNavMeshManager().Update();
        TurnArrivedAgentsBack(fixture);
    }
    return fixture;
}

void BM_AgentFrame100_NavMeshManager(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    NavMeshManager& manager = GetNavMeshManager();
    for (auto _ : state)
    {
        manager.Update();
        TurnArrivedAgentsBack(fixture);
    }
    state.counters["agents"] = double(kAgents);
}

void BM_AgentFrame100_Crowd(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    wmCrowd& crowd = Crowd();
    for (auto _ : state)
    {
        VektuContext context;
        crowd.update(kStep, nullptr, &context);
        TurnArrivedAgentsBack(fixture);
    }
    state.counters["agents"] = double(kAgents);
}

BENCHMARK(BM_AgentFrame100_NavMeshManager);
BENCHMARK(BM_AgentFrame100_Crowd);
} // namespace

VEKTU_BENCHMARK_MAIN()
