#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Particle systems on game objects of a scene of the test's own, destroyed at the end of the
// test; a fixed step of 0.02 s. Each system is made playing, as a component added while the world
// plays, and is then stopped and cleared so that tests start from a stopped, empty system.
class ParticleSystemFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    void SetUp() override
    {
        m_Scene = static_cast<Vektu::Scene*>(
            Object::Produce(ClassID(Scene), 0, kMemBaseObject, kCreateOnMainThread));
        m_Scene->Reset();
        SetManagerPtrInContext(ManagerContext::kScene, m_Scene);
        GetTimeManager().SetFixedDeltaTime(0.02F);
    }

    void TearDown() override
    {
        for (int instanceID : m_ObjectIDs)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroyObjectHighLevel(object);
        DestroySingleObject(m_Scene);
        SetManagerPtrInContext(ManagerContext::kScene, nullptr);
    }

    // A stopped system without particles, still linked as an awoken active component is.
    ParticleSystem& MakeSystem(const std::string& name = "System")
    {
        Vektu::GameObject& gameObject =
            CreateGameObject(name, "Transform", "ParticleSystem", nullptr);
        m_ObjectIDs.push_back(gameObject.GetInstanceID());
        ParticleSystem& system = gameObject.GetComponentT<ParticleSystem>();
        system.Stop();
        system.Clear();
        system.GetState().playing = false;
        return system;
    }

    static Transform& TransformOf(ParticleSystem& system)
    {
        return system.GetGameObject()->GetComponentT<Transform>();
    }

    // Every system of the update list by one frame of dt, all jobs on the main thread.
    static void Frame(float dt)
    {
        JobScheduler scheduler(0, 4, -1);
        ParticleSystem::UpdateList(ParticleSystem::GetUpdateList(), dt, false, scheduler);
    }

    // A constant emission of rate per second without bursts.
    static void SetRate(ParticleSystem& system, float rate)
    {
        system.GetEmissionModule().GetEmissionData().burstCount = 0;
        system.SetEmissionRate(rate);
    }

private:
    Vektu::Scene* m_Scene = nullptr;
    std::vector<int> m_ObjectIDs;
};
