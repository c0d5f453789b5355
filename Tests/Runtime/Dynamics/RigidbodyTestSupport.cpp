/*
 * Sets up bodies and drives the physics clock for rigid body tests. SetUp needs the base fixture
 * first, then sets the fixed step and restarts time; TearDown restarts it again so that no test
 * inherits a moved clock. Step runs bare fixed steps, while Frame lets the time manager decide how
 * many are due.
 */
#include "Tests/Runtime/Dynamics/RigidbodyTestSupport.h"

#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"

void RigidbodyTest::SetUp()
{
    ColliderTest::SetUp();
    GetTimeManager().SetFixedDeltaTime(kStep);
    GetTimeManager().ResetTime();
}

void RigidbodyTest::TearDown()
{
    ColliderTest::TearDown();
    GetTimeManager().ResetTime();
}

Transform& RigidbodyTest::TransformOf(Vektu::Component& component)
{
    return component.GetGameObject()->GetComponentT<Transform>();
}

Rigidbody& RigidbodyTest::MakeBody(const Vector3f& position, bool withBox)
{
    Vektu::GameObject& gameObject = MakeGameObject("Rigidbody");
    gameObject.GetComponentT<Transform>().SetPosition(position);
    if (withBox)
        AddComponent(gameObject, "BoxCollider", nullptr);
    // The body was added by MakeGameObject through its component name, so it is only looked up
    // here.
    return *gameObject.QueryComponentT<Rigidbody>();
}

BoxCollider& RigidbodyTest::MakeGround()
{
    // A unit box centred at -0.5 has its top at 0; the scale widens it to 20 each way.
    BoxCollider& ground = Make<BoxCollider>("BoxCollider", Vector3f(0.0F, -0.5F, 0.0F));
    TransformOf(ground).SetLocalScale(Vector3f(40.0F, 1.0F, 40.0F));
    return ground;
}

Vektu::GameObject& RigidbodyTest::MakeChild(Vektu::GameObject& parent,
                                            const Vector3f& localPosition, const char* component)
{
    Vektu::GameObject& child = MakeGameObject(component);
    Transform& transform = child.GetComponentT<Transform>();
    transform.SetParent(&parent.GetComponentT<Transform>(), 0);
    // Set after parenting, so the value counts from the parent.
    transform.SetLocalPosition(localPosition);
    return child;
}

void RigidbodyTest::Step(int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        GetFixedBehaviourManager().Update();
        manager->PhysicsFixedUpdate();
    }
}

void RigidbodyTest::Frame(double time)
{
    TimeManager& clock = GetTimeManager();
    clock.SetTime(time);
    bool first = true;
    // When no step is due, the loop is skipped and only the frame update runs.
    while (clock.StepFixedTime())
    {
        if (first)
            manager->PhysicsResetInterpolatedTransformPosition();
        first = false;
        Step(1);
    }
    manager->PhysicsDynamicUpdate();
}
