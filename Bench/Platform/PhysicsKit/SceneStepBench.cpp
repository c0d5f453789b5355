// One fixed step of piles of resting boxes through the physics kit, beside the same world made
// and stepped with Bullet directly: the ratio is the price of the kit's per-shape filtering and
// contact materials (every actor a compound, the contact hook, the refresh before each solve,
// two friction directions). No body falls asleep, so every step does the whole work.
#include "Bench/Platform/PhysicsKit/KitBenchSupport.h"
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

void KitStep(benchmark::State& state)
{
    SystemMemory memory;
    QuietSink sink;
    physicskit::Sdk* sdk = physicskit::Sdk::Create(physicskit::kPhysicsKitVersion, memory, sink);
    sdk->SetParameter(physicskit::kParameterSleepLinearVelocitySquared, 0.0f);
    sdk->SetParameter(physicskit::kParameterSleepAngularVelocitySquared, 0.0f);
    physicskit::SceneDescription description;
    description.gravity = physicskit::Vec3{0.0f, -9.81f, 0.0f};
    description.maxTimestep = 1.0f;
    physicskit::Scene* scene = sdk->CreateScene(description);
    physicskit::ShapeDescription ground;
    ground.halfExtents = physicskit::Vec3{100.0f, 0.5f, 100.0f};
    physicskit::ActorDescription groundActor;
    groundActor.pose.position.y = -0.5f;
    groundActor.shapes = &ground;
    groundActor.shapeCount = 1;
    scene->CreateActor(groundActor);
    BuildPile(static_cast<int>(state.range(0)),
              [&](float x, float y, float z)
              {
                  physicskit::ShapeDescription box;
                  physicskit::ActorDescription actor;
                  actor.dynamic = true;
                  actor.pose.position = physicskit::Vec3{x, y, z};
                  actor.shapes = &box;
                  actor.shapeCount = 1;
                  scene->CreateActor(actor);
              });
    for (int i = 0; i < kSettlingSteps; ++i)
    {
        scene->Simulate(kStep);
        scene->FetchResults(true);
    }
    for (auto _ : state)
    {
        scene->Simulate(kStep);
        scene->FlushStream();
        scene->FetchResults(true);
    }
    sdk->Release();
}

void RawBulletStep(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    shapes.emplace_back(new btBoxShape(btVector3(100, 0.5f, 100)));
    bodies.emplace_back(new btRigidBody(0, nullptr, shapes.back().get()));
    bodies.back()->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(bodies.back().get());
    shapes.emplace_back(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)));
    btCollisionShape* box = shapes.back().get();
    btVector3 inertia;
    box->calculateLocalInertia(1, inertia);
    BuildPile(static_cast<int>(state.range(0)),
              [&](float x, float y, float z)
              {
                  bodies.emplace_back(new btRigidBody(1, nullptr, box, inertia));
                  bodies.back()->setWorldTransform(
                      btTransform(btQuaternion::getIdentity(), btVector3(x, y, z)));
                  bodies.back()->setSleepingThresholds(0, 0);
                  world.addRigidBody(bodies.back().get());
              });
    for (int i = 0; i < kSettlingSteps; ++i)
        world.stepSimulation(kStep, 0);
    for (auto _ : state)
        world.stepSimulation(kStep, 0);
    for (const std::unique_ptr<btRigidBody>& body : bodies)
        world.removeRigidBody(body.get());
}
} // namespace

BENCHMARK(KitStep)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawBulletStep)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
