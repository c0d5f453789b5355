#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"

#include <string>
#include <utility>
#include <vector>

// Game objects with colliders made as code makes them; those still there are destroyed after
// each test, with the physics manager of PhysicsTest.
class ColliderTest : public PhysicsTest
{
protected:
    void TearDown() override;

    // An active game object with a transform and the collider class.
    template <class T>
    T& Make(const char* className, const Vector3f& position = Vector3f::zero)
    {
        Vektu::GameObject& gameObject = MakeGameObject(className);
        gameObject.GetComponentT<Transform>().SetPosition(position);
        return *gameObject.QueryComponentT<T>();
    }
    // With a transform and the component, if one is named.
    Vektu::GameObject& MakeGameObject(const char* component = nullptr);

    static Transform& TransformOf(Collider& collider);
    // The shape's pose in the world.
    static physicskit::Pose KitPose(const Collider& collider);
    // The world direction of the kit shape's own y axis.
    static Vector3f KitUp(const Collider& collider);
    static int ActorCount() { return GetDynamicsScene()->GetActorCount(); }

    std::vector<PPtr<Vektu::GameObject>> made;
};

// Every error logged while it lives, with the instance ID it names (0 for none).
class ErrorRecorder
{
public:
    ErrorRecorder();
    ~ErrorRecorder();
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    const std::vector<std::pair<std::string, int>>& Errors() const;
    // The instance ID the first error of that text named, or -1 when there was none.
    int ObjectIDOf(const std::string& text) const;
    void Clear();
};

::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected,
                                      float tolerance = 1e-4F);
