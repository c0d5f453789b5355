/*
 * Gives the collider tests their game objects and a record of the errors that get logged.
 * MakeGameObject notes each object in made, and TearDown destroys those still there before the
 * base fixture's TearDown runs. ErrorRecorder hooks RecordError into the log from its constructor
 * to its destructor. The hook is a plain function, so the list lives in RecordedErrors and is
 * shared: recorders must not overlap in time.
 */
#include "Tests/Runtime/Dynamics/ColliderTestSupport.h"

#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

namespace
{
std::vector<std::pair<std::string, int>>& RecordedErrors()
{
    static std::vector<std::pair<std::string, int>> errors;
    return errors;
}

void RecordError(const std::string& message, std::string&, std::string&, int, std::string&, int*,
                 int mode, int objectID)
{
    // Messages without any of the kErrorModes bits are left out of the list.
    if ((mode & kErrorModes) != 0)
        RecordedErrors().emplace_back(message, objectID);
}
} // namespace

void ColliderTest::TearDown()
{
    // An object the test destroyed itself reads as null through its PPtr and is skipped.
    for (const PPtr<Vektu::GameObject>& gameObject : made)
        if (Vektu::GameObject* alive = gameObject)
            DestroyObjectHighLevel(alive);
    made.clear();
    PhysicsTest::TearDown();
}

Vektu::GameObject& ColliderTest::MakeGameObject(const char* component)
{
    // A null component ends the list of names right after "Transform".
    Vektu::GameObject& gameObject = CreateGameObject(component != nullptr ? component : "Empty",
                                                     "Transform", component, nullptr);
    made.push_back(&gameObject);
    return gameObject;
}

Transform& ColliderTest::TransformOf(Collider& collider)
{
    return collider.GetGameObject()->GetComponentT<Transform>();
}

physicskit::Pose ColliderTest::KitPose(const Collider& collider)
{
    return collider.GetShape()->GetGlobalPose();
}

Vector3f ColliderTest::KitUp(const Collider& collider)
{
    return RotateVectorByQuat(FromKit(KitPose(collider).rotation), Vector3f::yAxis);
}

ErrorRecorder::ErrorRecorder()
{
    // Errors left by an earlier recorder would otherwise be found by this one.
    RecordedErrors().clear();
    RegisterLogPreprocessor(RecordError);
}

ErrorRecorder::~ErrorRecorder()
{
    RegisterLogPreprocessor(nullptr);
}

const std::vector<std::pair<std::string, int>>& ErrorRecorder::Errors() const
{
    return RecordedErrors();
}

int ErrorRecorder::ObjectIDOf(const std::string& text) const
{
    for (const std::pair<std::string, int>& error : RecordedErrors())
        if (error.first == text)
            return error.second;
    return -1;
}

void ErrorRecorder::Clear()
{
    RecordedErrors().clear();
}

::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected,
                                      float tolerance)
{
    // A NaN component fails, since any comparison with NaN is false.
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}
