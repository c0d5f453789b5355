/*
 * Checks fixed and spring joints on three levels: the fields they store, the description they hand
 * the physics kit, and the motion of jointed bodies. Descriptions are read back from the live kit
 * joint after the setters have run, so a test sees what the kit holds and not just what the
 * component remembers. The motion tests step the scene and compare distances with values worked
 * out by hand.
 */
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/JointTestSupport.h"

#include <cmath>
#include <string>

using Vektu::FixedJoint;
using Vektu::SpringJoint;

namespace
{
class FixedAndSpringJointTest : public JointTest
{
protected:
    static std::string FieldNames(Object& object)
    {
        // A space follows every name, the last one too, so the expected strings end in a space. As
        // one string, the comparison covers the order of the fields as well as their presence.
        std::string names;
        for (const TypeTree& field : DescribeObject(object).m_Children)
            names += field.m_FieldName + " ";
        return names;
    }
};

TEST_F(FixedAndSpringJointTest, TheFixedJointStoresNoAnchorOrAxisAndTheSpringJointNoAxis)
{
    Rigidbody& body = MakeBody(Vector3f::zero, false);
    FixedJoint& fixed = AddJoint<FixedJoint>(body, "FixedJoint");
    SpringJoint& spring = AddJoint<SpringJoint>(body, "SpringJoint");
    EXPECT_EQ(FieldNames(fixed), "m_GameObject m_ConnectedBody m_BreakForce m_BreakTorque ");
    EXPECT_EQ(FieldNames(spring), "m_GameObject m_ConnectedBody m_Anchor m_Spring m_Damper "
                                  "m_MinDistance m_MaxDistance m_BreakForce m_BreakTorque ");
}

TEST_F(FixedAndSpringJointTest, ANewSpringJointHandsTheKitItsBandSpringAndEveryFlag)
{
    Rigidbody& body = MakeBody(Vector3f::zero, false);
    SpringJoint& spring = AddJoint<SpringJoint>(body, "SpringJoint");
    EXPECT_EQ(spring.GetMaxDistance(), 0.5F);
    // The description is a copy of the joint's state at this moment. It has to be fetched again
    // after a setter, as the loop below does.
    physicskit::DistanceJointDescription kit = Distance(spring);
    EXPECT_EQ(kit.maxDistance, 0.5F);
    EXPECT_EQ(kit.minDistance, 0.0F);
    EXPECT_EQ(kit.spring.spring, 2.0F);
    EXPECT_EQ(kit.spring.damper, 0.2F);
    EXPECT_EQ(kit.flags, physicskit::kDistanceKnownFlags);

    struct Case
    {
        const char* name;
        float minimum;
        float maximum;
        float kitMinimum;
        float kitMaximum;
    };
    const Case cases[] = {
        {"in order", 1.0F, 2.0F, 1.0F, 2.0F},
        {"the wrong way round", 2.0F, 1.0F, 1.0F, 2.0F},
        {"equal", 1.5F, 1.5F, 1.5F, 1.5F},
    };
    spring.SetAnchor(Vector3f(0.0F, 0.25F, 0.0F));
    // The kit's anchor is noted before the band and the spring change, to be compared at the end
    // of the test.
    const physicskit::Vec3 anchor = Distance(spring).localAnchor[0];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Between the two setters the band may be the wrong way round for a moment: after the
        // first case, minimum 2 is set while the maximum is still 2, then the maximum drops to 1.
        // The kit is checked only once both are in.
        spring.SetMinDistance(c.minimum);
        spring.SetMaxDistance(c.maximum);
        kit = Distance(spring);
        EXPECT_EQ(kit.minDistance, c.kitMinimum);
        EXPECT_EQ(kit.maxDistance, c.kitMaximum);
    }
    // A new spring keeps the band, the flags and the frames of the live joint.
    spring.SetSpring(40.0F);
    spring.SetDamper(3.0F);
    kit = Distance(spring);
    EXPECT_EQ(kit.spring.spring, 40.0F);
    EXPECT_EQ(kit.spring.damper, 3.0F);
    // The last case left the band at 1.5 to 1.5, so this value depends on the order of the cases.
    EXPECT_EQ(kit.maxDistance, 1.5F);
    EXPECT_EQ(kit.flags, physicskit::kDistanceKnownFlags);
    EXPECT_TRUE(KitVectorNear(kit.localAnchor[0], FromKit(anchor)));
}

TEST_F(FixedAndSpringJointTest, ANegativeSpringLeavesTheSpringJointWithoutAKitJointUntilMended)
{
    Rigidbody& body = MakeBody(Vector3f::zero, false);
    // The object is inactive while the joint is added and given its bad spring. The kit therefore
    // first sees the joint on activation, which gives exactly one error.
    body.GetGameObject()->Deactivate(kDeactivateNormal);
    SpringJoint& spring = AddJoint<SpringJoint>(body, "SpringJoint");
    spring.SetSpring(-1.0F);
    {
        ErrorRecorder errors;
        body.GetGameObject()->Activate();
        // An assertion that ends the test, since the next line reads element 0.
        ASSERT_EQ(errors.Errors().size(), 1u);
        EXPECT_EQ(errors.Errors()[0].first, "the distance joint description is not valid");
    }
    EXPECT_EQ(spring.GetKitJoint(), nullptr);
    EXPECT_EQ(spring.GetSpring(), -1.0F);
    spring.SetSpring(1.0F);
    // Create builds the kit joint from the stored settings, which now hold a spring the kit
    // accepts.
    spring.Create();
    EXPECT_NE(spring.GetKitJoint(), nullptr);
}

TEST_F(FixedAndSpringJointTest, ASpringJointKeepsABodyWithinItsBand)
{
    // A weight on a stiff spring from the point it starts at, the band 0 to 1 given the wrong way
    // round.
    Rigidbody& weight = MakeBody(Vector3f(0.0F, 3.0F, 0.0F));
    SpringJoint& spring = AddJoint<SpringJoint>(weight, "SpringJoint");
    spring.SetAnchor(Vector3f::zero);
    spring.SetMinDistance(1.0F);
    spring.SetMaxDistance(0.0F);
    spring.SetSpring(500.0F);
    spring.SetDamper(30.0F);
    // The anchor is the body's own origin, so the point it hangs from is where the body starts.
    const Vector3f hook(0.0F, 3.0F, 0.0F);
    float farthest = 0.0F;
    for (int i = 0; i < 100; ++i)
    {
        Step(1);
        // The greatest distance is kept over all steps because the overshoot is gone by the time
        // the weight rests.
        farthest = std::max(farthest, Magnitude(TransformOf(weight).GetPosition() - hook));
    }
    // It leaves the band by what stretches the spring (9.81 / 500); arriving at 4.4 after its
    // free fall through the band, the damped spring stops it some 0.14 beyond.
    EXPECT_GT(farthest, 1.05F);
    EXPECT_LT(farthest, 1.2F);
    // At rest the weight hangs at 1 + 9.81 / 500, about 1.02. A band whose larger end was taken as
    // 0 would leave it near 0.02 instead.
    EXPECT_NEAR(Magnitude(TransformOf(weight).GetPosition() - hook), 1.02F, 0.01F);
}

TEST_F(FixedAndSpringJointTest, AFixedJointHoldsItsBodyInTheWorldOrInItsPoseToAnotherBody)
{
    Rigidbody& welded = MakeBody(Vector3f(0.0F, 4.0F, 0.0F));
    // No connected body is set, so this joint holds its body to the world.
    AddJoint<FixedJoint>(welded, "FixedJoint");

    // A joint read from a stored record locks the two bodies in the pose they have at load.
    Rigidbody& first = MakeBody(Vector3f(5.0F, 10.0F, 0.0F));
    Rigidbody& second = MakeBody(Vector3f(6.0F, 11.0F, 0.0F));
    FixedJoint& source = AddJoint<FixedJoint>(first, "FixedJoint");
    source.SetConnectedBody(&second);
    const dynamic_array<unsigned char> bytes = WriteObject(source);
    // The source joint goes before the bodies are moved, so that only the loaded joint ties the
    // pair together.
    DestroyObjectHighLevel(&source);
    // The record was written with the bodies about 1.41 apart (1 in x, 1 in y). Now they are 1.5
    // apart, so the final distance tells the pose at load from the pose at writing. Both the
    // transform and the body are moved, to keep them in agreement.
    TransformOf(second).SetPosition(Vector3f(6.5F, 10.0F, 0.0F));
    second.SetPosition(Vector3f(6.5F, 10.0F, 0.0F));
    FixedJoint& loaded = AddJoint<FixedJoint>(first, "FixedJoint");
    ReadObject(loaded, bytes);
    // The record carries the source's game object reference, so the pointer is set again before
    // the joint awakes.
    loaded.GetGameObjectPtrInternal() = first.GetGameObject();
    loaded.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(SixAxis(loaded).actors[1], second.GetActor());
    // Spin on one body alone would change the distance between the two if the joint did not lock
    // them.
    first.SetAngularVelocity(Vector3f(0.0F, 0.0F, 3.0F));

    StepSeconds(1.0F);
    EXPECT_TRUE(VectorNear(TransformOf(welded).GetPosition(), Vector3f(0.0F, 4.0F, 0.0F), 0.01F));
    // A second of free fall is about 4.9, which puts the middle of the pair near 5.1. The first
    // body is at most 0.75 above that, so it stays under 6.
    EXPECT_LT(TransformOf(first).GetPosition().y, 6.0F) << "the pair falls as one";
    const Vector3f apart = TransformOf(second).GetPosition() - TransformOf(first).GetPosition();
    EXPECT_NEAR(Magnitude(apart), 1.5F, 0.01F);
}
} // namespace
