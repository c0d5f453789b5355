// Unit boxes dropped onto a static ground until they settle, stepped at 0.02 s through the
// physics kit beside the same world made and stepped with Bullet directly, with the same solver
// (iterations, friction directions), the same sleep velocities and time, and one sub-step a
// step. Each iteration is one whole drop of a fresh world: the boxes fall, land, settle and
// fall asleep, so the ratio is the price of the kit's bodies over the simulation's own. Bullet's
// bodies are compounds of a box of their own, as the kit's actors must be.
#include "Bench/Platform/PhysicsKit/KitBenchSupport.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <memory>
#include <vector>

namespace
{
const float kStep = 0.02f;
const int kStepsADrop = 100;
const int kSolverIterations = 4;
const float kSleepLinearVelocity = 0.15f;
const float kSleepAngularVelocity = 0.14f;
const float kWakeUpTime = 0.4f;
const int kSolverMode = SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;

// The boxes on a grid 1.5 apart, in three staggered heights, so that they land at different
// times and some tip over their neighbours' edges.
template <class AddBox>
void DropBoxes(int count, AddBox addBox)
{
    const int columns = 32;
    for (int i = 0; i < count; ++i)
        addBox(static_cast<float>(i % columns) * 1.5f, 1.0f + static_cast<float>(i % 3) * 0.7f,
               static_cast<float>(i / columns) * 1.5f);
}

void BM_StepFallingBoxes_Kit(benchmark::State& state)
{
    SystemMemory memory;
    QuietSink sink;
    physicskit::Sdk* sdk = physicskit::Sdk::Create(physicskit::kPhysicsKitVersion, memory, sink);
    sdk->SetParameter(physicskit::kParameterSleepLinearVelocitySquared,
                      kSleepLinearVelocity * kSleepLinearVelocity);
    sdk->SetParameter(physicskit::kParameterSleepAngularVelocitySquared,
                      kSleepAngularVelocity * kSleepAngularVelocity);
    for (auto _ : state)
    {
        state.PauseTiming();
        physicskit::Scene* scene = CreateSceneOnGround(*sdk, kStep);
        UseBulletsContacts(*sdk, *scene);
        physicskit::BodyDescription body;
        body.mass = 1.0f;
        body.massSpaceInertia = physicskit::Vec3{1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};
        body.angularDamping = 0.0f;
        body.solverIterationCount = kSolverIterations;
        DropBoxes(static_cast<int>(state.range(0)),
                  [&](float x, float y, float z)
                  {
                      physicskit::ShapeDescription box;
                      physicskit::ActorDescription actor;
                      actor.body = &body;
                      actor.pose.position = physicskit::Vec3{x, y, z};
                      actor.shapes = &box;
                      actor.shapeCount = 1;
                      scene->CreateActor(actor);
                  });
        state.ResumeTiming();
        for (int i = 0; i < kStepsADrop; ++i)
        {
            scene->Simulate(kStep);
            scene->FlushStream();
            scene->FetchResults(true);
        }
        state.PauseTiming();
        sdk->ReleaseScene(*scene);
        state.ResumeTiming();
    }
    sdk->Release();
}

void BM_StepFallingBoxes_Bullet(benchmark::State& state)
{
    const btScalar deactivationTime = gDeactivationTime;
    gDeactivationTime = kWakeUpTime;
    const btVector3 half(0.5f, 0.5f, 0.5f);
    btVector3 inertia;
    btBoxShape(half).calculateLocalInertia(1, inertia);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto configuration = std::make_unique<btDefaultCollisionConfiguration>();
        auto dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
        auto broadphase = std::make_unique<btDbvtBroadphase>();
        auto solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        auto world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                               solver.get(), configuration.get());
        world->setGravity(btVector3(0, -9.81f, 0));
        world->getSolverInfo().m_numIterations = kSolverIterations;
        world->getSolverInfo().m_solverMode |= kSolverMode;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        bodies.emplace_back(
            new btRigidBody(0, nullptr, ActorLikeBox(shapes, btVector3(100, 0.5f, 100))));
        bodies.back()->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world->addRigidBody(bodies.back().get());
        DropBoxes(static_cast<int>(state.range(0)),
                  [&](float x, float y, float z)
                  {
                      bodies.emplace_back(
                          new btRigidBody(1, nullptr, ActorLikeBox(shapes, half), inertia));
                      bodies.back()->setWorldTransform(
                          btTransform(btQuaternion::getIdentity(), btVector3(x, y, z)));
                      bodies.back()->setSleepingThresholds(kSleepLinearVelocity,
                                                           kSleepAngularVelocity);
                      world->addRigidBody(bodies.back().get());
                  });
        state.ResumeTiming();
        for (int i = 0; i < kStepsADrop; ++i)
            world->stepSimulation(kStep, 0);
        state.PauseTiming();
        for (const std::unique_ptr<btRigidBody>& body : bodies)
            world->removeRigidBody(body.get());
        state.ResumeTiming();
    }
    gDeactivationTime = deactivationTime;
}
} // namespace

BENCHMARK(BM_StepFallingBoxes_Kit)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepFallingBoxes_Bullet)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
VEKTU_BENCHMARK_MAIN()
