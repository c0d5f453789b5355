/*
 * Builds and tears down the world that legacy particle tests run in. Set-up creates a fresh scene,
 * puts it in the manager context and seeds the four random generators, so runs repeat. Objects
 * made through the fixture are remembered by instance ID and destroyed at the end, before the
 * scene. A frame sets the clock first, then runs the shared emitter update, which therefore sees
 * the new step.
 */
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

void ParticleTest::SetUpTestSuite()
{
    InitializeObjectModelForTests();
}

void ParticleTest::SetUp()
{
    m_Scene = static_cast<Vektu::Scene*>(
        Object::Produce(ClassID(Scene), 0, kMemBaseObject, kCreateOnMainThread));
    m_Scene->Reset();
    SetManagerPtrInContext(ManagerContext::kScene, m_Scene);
    gParticleAnimRand.SetSeed(2);
    gEllipsoidEmitterRand.SetSeed(3);
    gMeshEmitterRand.SetSeed(4);
    gEmitterRand.SetSeed(5);
    SetDeltaTime(0.02F);
}

void ParticleTest::TearDown()
{
    // IDs are kept instead of pointers because a test may already have destroyed an object; its ID
    // then resolves to null and is skipped.
    for (int instanceID : m_ObjectIDs)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObjectHighLevel(object);
    DestroySingleObject(m_Scene);
    SetManagerPtrInContext(ManagerContext::kScene, nullptr);
}

Vektu::GameObject& ParticleTest::MakeGameObject(const std::string& name, const char* first,
                                                const char* second)
{
    Vektu::GameObject& gameObject = CreateGameObject(name, "Transform", first, second, nullptr);
    m_ObjectIDs.push_back(gameObject.GetInstanceID());
    return gameObject;
}

void ParticleTest::SetDeltaTime(float deltaTime)
{
    // From a fixed whole time the step comes back exactly.
    const double start = 1000.0;
    GetTimeManager().SetTime(start);
    GetTimeManager().SetTime(start + static_cast<double>(deltaTime));
}

void ParticleTest::Frame(float deltaTime)
{
    SetDeltaTime(deltaTime);
    ParticleEmitter::UpdateAllParticleSystems();
}
