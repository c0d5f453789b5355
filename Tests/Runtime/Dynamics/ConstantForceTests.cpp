/*
 * Runs a body under a constant push and checks the motion that comes out. The fixture switches
 * gravity off and MakePushed hands out a body without angular drag, so the speed and spin read
 * after stepping come from the push alone. The tests cover world and body-relative vectors, the
 * disabled and kinematic states, and a trip of the stored vectors through a byte record.
 */
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/RigidbodyTestSupport.h"

namespace
{
class ConstantForceTest : public RigidbodyTest
{
protected:
    void SetUp() override
    {
        RigidbodyTest::SetUp();
        // This must follow the base SetUp. Gravity left on would add to the y velocity that the
        // tests compare with zero or with the push.
        manager->SetGravity(Vector3f::zero);
    }

    // A body in weightlessness with a constant force.
    ConstantForce& MakePushed(Rigidbody** body)
    {
        *body = &MakeBody(Vector3f::zero);
        (*body)->SetAngularDrag(0.0F);
        return *static_cast<ConstantForce*>(
            AddComponent(*(*body)->GetGameObject(), "ConstantForce", nullptr));
    }
};

TEST_F(ConstantForceTest, ItPushesEveryStepWithItsFourVectors)
{
    Rigidbody* body = nullptr;
    ConstantForce& push = MakePushed(&body);
    body->SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 3.14159265F / 2.0F));
    push.SetForce(Vector3f(1.0F, 0.0F, 0.0F));
    push.SetRelativeForce(Vector3f(1.0F, 0.0F, 0.0F));
    // Fifty steps make up the second, so a step is 0.02 s.
    Step(50);
    // A second of a unit force each way on a unit mass; the relative one turned by the body's
    // quarter turn about y (its own x is the world's -z).
    EXPECT_TRUE(VectorNear(body->GetVelocity(), Vector3f(1.0F, 0.0F, -1.0F), 0.02F));

    // Both forces go to zero so that the single step below adds nothing but the relative torque.
    push.SetForce(Vector3f::zero);
    push.SetRelativeForce(Vector3f::zero);
    push.SetRelativeTorque(Vector3f(0.0F, 0.0F, 1.0F));
    Step(1);
    const Vector3f spin = body->GetAngularVelocity();
    EXPECT_GT(spin.x, 0.0F) << "the body's own z is the world's x";
    EXPECT_NEAR(spin.z, 0.0F, 1e-5F);
    // With the relative torque cleared, spin about the world's z can only come from the world
    // torque set next.
    push.SetRelativeTorque(Vector3f::zero);
    push.SetTorque(Vector3f(0.0F, 0.0F, 1.0F));
    Step(1);
    EXPECT_GT(body->GetAngularVelocity().z, 0.0F);
}

TEST_F(ConstantForceTest, NothingMovesWhileItIsDisabledOrTheBodyIsKinematic)
{
    Rigidbody* body = nullptr;
    ConstantForce& push = MakePushed(&body);
    push.SetForce(Vector3f(0.0F, 10.0F, 0.0F));
    push.SetEnabled(false);
    Step(5);
    EXPECT_TRUE(VectorNear(body->GetVelocity(), Vector3f::zero));
    EXPECT_TRUE(VectorNear(push.GetForce(), Vector3f(0.0F, 10.0F, 0.0F))) << "kept while off";

    // The body turns kinematic before the push is enabled, so no step runs with a live push on a
    // movable body.
    body->SetIsKinematic(true);
    push.SetEnabled(true);
    Step(5);
    EXPECT_TRUE(VectorNear(body->GetPosition(), Vector3f::zero));
    body->SetIsKinematic(false);
    // Five steps of 0.02 s at force 10 on a unit mass give about 1.0, well over the 0.5 asked for.
    Step(5);
    EXPECT_GT(body->GetVelocity().y, 0.5F) << "the push resumes";
}

TEST_F(ConstantForceTest, ItRunsBeforeTheFixedUpdatesOfOrderZeroAndStoresItsVectors)
{
    Rigidbody* body = nullptr;
    ConstantForce& push = MakePushed(&body);
    EXPECT_EQ(ConstantForce::kExecutionOrder, -1);
    push.SetForce(Vector3f(1.0F, 2.0F, 3.0F));
    push.SetRelativeTorque(Vector3f(4.0F, 5.0F, 6.0F));
    dynamic_array<unsigned char> bytes = WriteObject(push);
    Rigidbody* other = nullptr;
    ConstantForce& copy = MakePushed(&other);
    // Reading the record overwrites the game object pointer, so the copy's own is saved first and
    // put back afterwards.
    Vektu::GameObject* own = copy.GetGameObject();
    ReadObject(copy, bytes);
    copy.GetGameObjectPtrInternal() = own;
    EXPECT_TRUE(VectorNear(copy.GetForce(), Vector3f(1.0F, 2.0F, 3.0F)));
    EXPECT_TRUE(VectorNear(copy.GetRelativeTorque(), Vector3f(4.0F, 5.0F, 6.0F)));
    // The source never set its torque, so zero here shows that the vectors are not mixed up in the
    // record.
    EXPECT_TRUE(VectorNear(copy.GetTorque(), Vector3f::zero));
    copy.Reset();
    EXPECT_TRUE(VectorNear(copy.GetForce(), Vector3f::zero));
}
} // namespace
