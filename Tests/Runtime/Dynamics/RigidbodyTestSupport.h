#pragma once

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Tests/Runtime/Dynamics/ColliderTestSupport.h"

// Bodies on game objects made as code makes them, a static ground whose top is at y = 0, and
// fixed steps of 0.02 s driven as the player loop drives them. The time manager starts each test
// at time 0.
class RigidbodyTest : public ColliderTest
{
protected:
    static constexpr float kStep = 0.02F;

    void SetUp() override;
    void TearDown() override;

    // An active game object with a transform, a rigid body and, when asked, a unit box collider.
    Rigidbody& MakeBody(const Vector3f& position, bool withBox = true);
    BoxCollider& MakeGround();
    // A child game object of the parent at the local position.
    Vektu::GameObject& MakeChild(Vektu::GameObject& parent, const Vector3f& localPosition,
                                 const char* component = nullptr);
    // Fixed steps as the loop runs them: the fixed behaviours, then the physics step.
    void Step(int steps);
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5F)); }
    // One frame at the time: its due fixed steps (the first one resetting interpolated poses),
    // then the frame update.
    void Frame(double time);

    static Transform& TransformOf(Vektu::Component& component);
};
