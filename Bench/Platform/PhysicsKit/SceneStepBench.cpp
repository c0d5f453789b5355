// One fixed step of piles of resting boxes through the physics kit, beside the same world made
// and stepped with Bullet directly with the kit's solver settings. Bullet's bodies are compounds
// of a box of their own, as the kit's actors must be (an actor can gain shapes): their trees,
// child arrays and the compound pairs' work are the simulation's, which both sides pay. The ratio
// is the price of the kit's layer: per-shape filtering and contact materials (the contact hook,
// the refresh before each solve), its own compound pair and its per-actor passes. No body falls
// asleep, so every step does the whole work. The reporting pair adds, on the kit's side, contact
// reports of every pair touching at every step, and on Bullet's a plain walk over its manifolds.
#include "Bench/Platform/PhysicsKit/KitBenchSupport.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <cstdlib>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <memory>
#include <vector>

namespace
{
const float kStep = 0.02f;
const int kColumns = 10;
const int kSettlingSteps = 100;
// The kit's solver: a body's default iteration count, two friction directions a contact and the
// directions its contact materials set kept.
const int kSolverIterations = 4;
const int kSolverMode = SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;

// Boxes in columns of the height, standing on a ground box.
template <class AddBox>
void BuildPile(int height, AddBox addBox)
{
    for (int x = 0; x < kColumns; ++x)
        for (int z = 0; z < kColumns; ++z)
            for (int y = 0; y < height; ++y)
                addBox(static_cast<float>(x) * 1.5f, 0.5f + static_cast<float>(y),
                       static_cast<float>(z) * 1.5f);
}

// Both sides step the same world only while their piles stand: a pile that fell is a heap of
// moving boxes, another and dearer world. The share of the built mean height the boxes keep,
// which the benchmark reports and below which it refuses the run.
const double kLeastHeightKept = 0.98;

template <class Heights>
void CheckPileStands(benchmark::State& state, Heights heights)
{
    double sum = 0.0;
    int boxes = 0;
    heights(
        [&](double height)
        {
            sum += height;
            ++boxes;
        });
    const double built = 0.5 * static_cast<double>(state.range(0));
    const double kept = boxes > 0 ? sum / boxes / built : 0.0;
    state.counters["heightKept"] = kept;
    if (kept < kLeastHeightKept)
        state.SkipWithError("the pile fell: the two sides no longer step the same world");
}

// Each body walks what the report hands it, as a receiver of contacts would.
class CountingReport : public physicskit::ContactReport
{
public:
    void OnContactNotify(const physicskit::ContactPair& pair, uint32_t events) override
    {
        points += pair.stream->points.size();
        eventBits += events;
    }
    size_t points = 0;
    uint32_t eventBits = 0;
};

// The pile on its ground in a kit scene; the boxes' actors in the actor group.
physicskit::Scene* BuildKitPile(physicskit::Sdk& sdk, int height, int group)
{
    sdk.SetParameter(physicskit::kParameterSleepLinearVelocitySquared, 0.0f);
    sdk.SetParameter(physicskit::kParameterSleepAngularVelocitySquared, 0.0f);
    physicskit::Scene* scene = CreateSceneOnGround(sdk, 1.0f);
    UseBulletsContacts(sdk, *scene);
    // The raw bodies' mass, inertia and damping: Bullet's bodies have no angular damping.
    physicskit::BodyDescription body;
    body.mass = 1.0f;
    body.massSpaceInertia = physicskit::Vec3{1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};
    body.angularDamping = 0.0f;
    body.solverIterationCount = kSolverIterations;
    BuildPile(height,
              [&](float x, float y, float z)
              {
                  physicskit::ShapeDescription box;
                  physicskit::ActorDescription actor;
                  actor.body = &body;
                  actor.group = group;
                  actor.pose.position = physicskit::Vec3{x, y, z};
                  actor.shapes = &box;
                  actor.shapeCount = 1;
                  scene->CreateActor(actor);
              });
    return scene;
}

void StepKit(benchmark::State& state, physicskit::Scene& scene)
{
    for (int i = 0; i < kSettlingSteps; ++i)
    {
        scene.Simulate(kStep);
        scene.FetchResults(true);
    }
    for (auto _ : state)
    {
        scene.Simulate(kStep);
        scene.FlushStream();
        scene.FetchResults(true);
    }
    CheckPileStands(state,
                    [&](auto add)
                    {
                        for (int i = 0; i < scene.GetActorCount(); ++i)
                            if (scene.GetActor(i)->IsDynamic())
                                add(scene.GetActor(i)->GetGlobalPose().position.y);
                    });
}

void KitStep(benchmark::State& state)
{
    SystemMemory memory;
    QuietSink sink;
    physicskit::Sdk* sdk = physicskit::Sdk::Create(physicskit::kPhysicsKitVersion, memory, sink);
    StepKit(state, *BuildKitPile(*sdk, static_cast<int>(state.range(0)), 0));
    sdk->Release();
}

// Every body in the actor group that reports start, end and touching against every other.
void BM_StepPileReporting_Kit(benchmark::State& state)
{
    SystemMemory memory;
    QuietSink sink;
    physicskit::Sdk* sdk = physicskit::Sdk::Create(physicskit::kPhysicsKitVersion, memory, sink);
    physicskit::Scene* scene = BuildKitPile(*sdk, static_cast<int>(state.range(0)), 2);
    for (int group = 0; group < 3; ++group)
        scene->SetActorGroupPairFlags(group, 2,
                                      physicskit::kPairNotifyOnStartTouch |
                                          physicskit::kPairNotifyOnEndTouch |
                                          physicskit::kPairNotifyOnTouch);
    CountingReport report;
    scene->SetContactReport(&report);
    StepKit(state, *scene);
    benchmark::DoNotOptimize(report.points);
    scene->SetContactReport(nullptr);
    sdk->Release();
}

// The pile stepped by Bullet alone.
class RawBulletPile
{
public:
    explicit RawBulletPile(int height)
        : m_Dispatcher(&m_Configuration)
        , m_World(&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration)
    {
        m_World.setGravity(btVector3(0, -9.81f, 0));
        m_World.getSolverInfo().m_numIterations = kSolverIterations;
        m_World.getSolverInfo().m_solverMode |= kSolverMode;
        m_Bodies.emplace_back(
            new btRigidBody(0, nullptr, ActorLikeBox(m_Shapes, btVector3(100, 0.5f, 100))));
        m_Bodies.back()->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        m_World.addRigidBody(m_Bodies.back().get());
        const btVector3 half(0.5f, 0.5f, 0.5f);
        btVector3 inertia;
        btBoxShape(half).calculateLocalInertia(1, inertia);
        BuildPile(height,
                  [&](float x, float y, float z)
                  {
                      m_Bodies.emplace_back(
                          new btRigidBody(1, nullptr, ActorLikeBox(m_Shapes, half), inertia));
                      m_Bodies.back()->setWorldTransform(
                          btTransform(btQuaternion::getIdentity(), btVector3(x, y, z)));
                      m_Bodies.back()->setSleepingThresholds(0, 0);
                      m_World.addRigidBody(m_Bodies.back().get());
                  });
        for (int i = 0; i < kSettlingSteps; ++i)
            m_World.stepSimulation(kStep, 0);
    }

    ~RawBulletPile()
    {
        for (const std::unique_ptr<btRigidBody>& body : m_Bodies)
            m_World.removeRigidBody(body.get());
    }

    void Step() { m_World.stepSimulation(kStep, 0); }

    template <class Add>
    void VisitHeights(Add add) const
    {
        for (const std::unique_ptr<btRigidBody>& body : m_Bodies)
            if (body->getInvMass() > 0.0f)
                add(body->getWorldTransform().getOrigin().y());
    }

    // What a plain reader of contacts does: every manifold's points and impulses.
    float WalkManifolds()
    {
        float impulses = 0.0f;
        for (int m = 0; m < m_Dispatcher.getNumManifolds(); ++m)
        {
            const btPersistentManifold& manifold = *m_Dispatcher.getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold.getNumContacts(); ++p)
                impulses += manifold.getContactPoint(p).getAppliedImpulse();
        }
        return impulses;
    }

private:
    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btDiscreteDynamicsWorld m_World;
    std::vector<std::unique_ptr<btCollisionShape>> m_Shapes;
    std::vector<std::unique_ptr<btRigidBody>> m_Bodies;
};

void RawBulletStep(benchmark::State& state)
{
    RawBulletPile pile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        pile.Step();
    CheckPileStands(state, [&](auto add) { pile.VisitHeights(add); });
}

void BM_StepPileReporting_Bullet(benchmark::State& state)
{
    RawBulletPile pile(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        pile.Step();
        benchmark::DoNotOptimize(pile.WalkManifolds());
    }
    CheckPileStands(state, [&](auto add) { pile.VisitHeights(add); });
}
} // namespace

BENCHMARK(KitStep)->Name("BM_StepPile_Kit")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawBulletStep)->Name("BM_StepPile_Bullet")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepPileReporting_Kit)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepPileReporting_Bullet)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
VEKTU_BENCHMARK_MAIN()
