#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Legacy particle objects of a test in a scene of their own, destroyed at the end of the test;
// every generator starts from its level seed and frames advance the time manager by a given step.
class ParticleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // An active game object with those components beside its transform.
    Vektu::GameObject& MakeGameObject(const std::string& name, const char* first,
                                      const char* second = nullptr);
    template <class T>
    T& Make(const std::string& name, const char* second = nullptr)
    {
        return MakeGameObject(name, T::GetClassStringStatic(), second).template GetComponentT<T>();
    }
    static Transform& TransformOf(Vektu::Component& component)
    {
        return component.GetGameObject()->GetComponentT<Transform>();
    }
    // Moves the frame clock by the step, then runs the per-frame update of every emitter.
    static void Frame(float deltaTime);
    static void SetDeltaTime(float deltaTime);

private:
    Vektu::Scene* m_Scene = nullptr;
    std::vector<int> m_ObjectIDs;
};
