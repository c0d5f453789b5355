/*
 * Hangs a door on the world by a hinge about y and checks the hinge from its settings to its
 * motion. Hinge settings and readings are in degrees while the kit and the body's angular velocity
 * use radians, so many expected values are conversions. The tests look at the live kit joint after
 * Create and after single setters, at the door's swing against limits and under a motor, and at
 * the stored record.
 */
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/JointTestSupport.h"

#include <cmath>
#include <string>

using Vektu::HingeJoint;

namespace
{
class HingeJointTest : public JointTest
{
protected:
    // A door 1 wide, 2 high and 0.1 thick standing on nothing, whose left edge at x = 0 hangs on
    // the world about y; gravity does not turn it.
    HingeJoint& MakeDoor()
    {
        Rigidbody& door = MakeBody(Vector3f(0.5F, 1.0F, 0.0F));
        TransformOf(door).SetLocalScale(Vector3f(1.0F, 2.0F, 0.1F));
        door.SetAngularDrag(0.0F);
        HingeJoint& hinge = AddJoint<HingeJoint>(door, "HingeJoint");
        // The anchor is in the door's own scaled space: 0.5 - 0.5 * 1 puts the hinge line at x =
        // 0.
        hinge.SetAnchor(Vector3f(-0.5F, 0.0F, 0.0F));
        hinge.SetAxis(Vector3f(0.0F, 1.0F, 0.0F));
        return hinge;
    }

    static Rigidbody& BodyOf(HingeJoint& hinge)
    {
        return *hinge.GetGameObject()->QueryComponentT<Rigidbody>();
    }

    // Sets the door turning about its hinge line (x = z = 0), its centre moving along.
    static void Spin(HingeJoint& hinge, float velocity)
    {
        Rigidbody& door = BodyOf(hinge);
        const Vector3f turn(0.0F, velocity, 0.0F);
        Vector3f arm = door.GetPosition();
        arm.y = 0.0F;
        door.SetAngularVelocity(turn);
        // The centre's velocity is the turn crossed with the arm, so it already fits the hinge:
        // with arm (0.5, 0, 0) and 4 rad/s it is (0, 0, -2). With the spin alone, the joint would
        // first have to pull the two into agreement and the door would not start at the asked
        // speed.
        door.SetVelocity(Cross(turn, arm));
    }
};

// Names the stored fields in order, with the members of nested records in brackets, as in
// m_Motor(targetVelocity force freeSpin). Vectors and object references have children too, but
// those are left out.
std::string StoredFields(Object& object)
{
    const TypeTree tree = DescribeObject(object);
    std::string names;
    for (const TypeTree& field : tree.m_Children)
    {
        names += field.m_FieldName;
        if (!field.m_Children.empty() && field.m_TypeName != "Vector3f" &&
            field.m_TypeName.compare(0, 4, "PPtr") != 0)
        {
            names += "(";
            for (const TypeTree& inner : field.m_Children)
                names += inner.m_FieldName + " ";
            // The space after the last inner name is turned into the closing bracket.
            names.back() = ')';
        }
        names += " ";
    }
    return names;
}

TEST_F(HingeJointTest, CreateHandsTheKitItsSettingsInRadiansWithTheSwitchesAsFlags)
{
    HingeJoint& hinge = MakeDoor();
    JointLimits limits;
    limits.min = -45.0F;
    limits.max = 90.0F;
    limits.maxBounce = 0.25F;
    hinge.SetLimits(limits);
    hinge.SetMotor(JointMotor{180.0F, 7.0F, 1});
    hinge.SetSpring(JointSpring{3.0F, 0.5F, 90.0F});
    // Only the limits are switched on. The motor and spring values still reach the kit, but their
    // flags must stay off.
    hinge.SetUseLimits(true);
    hinge.Create();
    physicskit::RevoluteJointDescription kit = Revolute(hinge);
    EXPECT_FLOAT_EQ(kit.limit.low.value, -0.7853982F);
    EXPECT_FLOAT_EQ(kit.limit.high.value, 1.5707964F);
    EXPECT_EQ(kit.limit.high.restitution, 0.25F);
    EXPECT_FLOAT_EQ(kit.motor.velocityTarget, 3.1415927F);
    EXPECT_EQ(kit.motor.maxForce, 7.0F);
    EXPECT_EQ(kit.motor.freeSpin, 1);
    EXPECT_FLOAT_EQ(kit.spring.targetValue, 1.5707964F);
    EXPECT_EQ(kit.flags, physicskit::kRevoluteLimitEnabled);
    // The kit's own defaults stand where the hinge says nothing.
    EXPECT_EQ(kit.projectionMode, physicskit::kJointProjectionNone);
    EXPECT_FLOAT_EQ(kit.projectionDistance, 1.0F);

    struct Case
    {
        const char* name;
        void (HingeJoint::*set)(bool);
        bool value;
        uint32_t flags;
    };
    // Each switch leaves the others as the kit joint has them.
    const Case cases[] = {
        {"motor on", &HingeJoint::SetUseMotor, true,
         physicskit::kRevoluteLimitEnabled | physicskit::kRevoluteMotorEnabled},
        {"spring on", &HingeJoint::SetUseSpring, true, physicskit::kRevoluteKnownFlags},
        {"limits off", &HingeJoint::SetUseLimits, false,
         physicskit::kRevoluteMotorEnabled | physicskit::kRevoluteSpringEnabled},
        {"motor off", &HingeJoint::SetUseMotor, false, physicskit::kRevoluteSpringEnabled},
    };
    // The cases share one hinge and build on each other: limits, then limits and motor, then all
    // three, then motor and spring, then spring alone. Changing their order would change the
    // expected flags.
    for (const Case& c : cases)
    {
        (hinge.*c.set)(c.value);
        EXPECT_EQ(Revolute(hinge).flags, c.flags) << c.name;
    }
}

TEST_F(HingeJointTest, NewLimitsSendTheStoredMotorAgainAndTheLiveSettersReachTheKit)
{
    HingeJoint& hinge = MakeDoor();
    hinge.SetMotor(JointMotor{90.0F, 2.0F, 0});
    // The reference is used across the setters below, so they have to change the live kit joint
    // and must not replace it.
    physicskit::RevoluteJoint& kit = *static_cast<physicskit::RevoluteJoint*>(hinge.GetKitJoint());
    // The kit's motor is changed behind the hinge's back. If SetLimits did not send the stored
    // motor again, 9 would still stand here afterwards.
    kit.SetMotor(physicskit::MotorDescription{9.0F, 9.0F, 1});
    JointLimits limits;
    limits.min = 30.0F;
    limits.max = -30.0F;
    hinge.SetLimits(limits);
    EXPECT_FLOAT_EQ(kit.GetMotor().velocityTarget, Deg2Rad(90.0F));
    EXPECT_EQ(kit.GetMotor().freeSpin, 0);
    EXPECT_FLOAT_EQ(kit.GetLimits().low.value, Deg2Rad(-30.0F)) << "handed over exchanged";
    hinge.SetSpring(JointSpring{4.0F, 1.0F, -45.0F});
    EXPECT_FLOAT_EQ(kit.GetSpring().targetValue, Deg2Rad(-45.0F));
    EXPECT_EQ(kit.GetSpring().spring, 4.0F);
}

TEST_F(HingeJointTest, ASettingTheKitRefusesLeavesTheHingeWithoutAKitJointUntilItIsMended)
{
    HingeJoint& hinge = MakeDoor();
    // The bad motor is set while the object is inactive, so the kit meets it when activation
    // builds the joint.
    hinge.GetGameObject()->Deactivate(kDeactivateNormal);
    hinge.SetMotor(JointMotor{10.0F, -1.0F, 0});
    {
        ErrorRecorder errors;
        hinge.GetGameObject()->Activate();
        EXPECT_FALSE(errors.Errors().empty()) << "the kit says why";
    }
    EXPECT_EQ(hinge.GetKitJoint(), nullptr);
    EXPECT_EQ(hinge.GetMotor().force, -1.0F) << "the hinge keeps its settings";
    // Without a kit joint there is no angle to ask for, and the hinge answers 0.
    EXPECT_EQ(hinge.GetAngle(), 0.0F);
    hinge.SetMotor(JointMotor{10.0F, 1.0F, 0});
    hinge.Create();
    EXPECT_NE(hinge.GetKitJoint(), nullptr);
}

TEST_F(HingeJointTest, ADoorWithLimitsSwingsNoFurtherThanThem)
{
    HingeJoint& hinge = MakeDoor();
    JointLimits limits;
    limits.min = -45.0F;
    limits.max = 90.0F;
    hinge.SetLimits(limits);
    hinge.SetUseLimits(true);
    // The second pass starts with the door resting at its upper limit, so it swings the whole 135
    // degrees down to -45.
    for (const float spin : {4.0F, -4.0F})
    {
        Spin(hinge, spin);
        float lowest = 0.0F;
        float highest = 0.0F;
        // Sixty steps are 1.2 s. At 4 rad/s a free door would turn about 275 degrees, so it has
        // ample time to meet the stop, and the extremes show whether it passes it.
        for (int i = 0; i < 60; ++i)
        {
            Step(1);
            lowest = std::min(lowest, hinge.GetAngle());
            highest = std::max(highest, hinge.GetAngle());
        }
        EXPECT_LE(highest, 92.0F) << spin;
        EXPECT_GE(lowest, -47.0F) << spin;
        EXPECT_NEAR(hinge.GetAngle(), spin > 0.0F ? 90.0F : -45.0F, 2.0F);
    }
    // The door's own frame turned as far as the hinge says: a quarter turn back to -45 degrees.
    const Quaternionf rotation = TransformOf(BodyOf(hinge)).GetRotation();
    // The w of a rotation is the cosine of half its angle, here cos(22.5 degrees), about 0.924.
    // The absolute value is taken because a quaternion and its negative are the same rotation. The
    // sign of the angle is lost this way; the check in the loop covers it.
    EXPECT_NEAR(std::fabs(rotation.w), std::cos(Deg2Rad(-45.0F) / 2.0F), 0.02F);
}

TEST_F(HingeJointTest, AMotorTurnsTheDoorAtItsTargetSpeed)
{
    HingeJoint& hinge = MakeDoor();
    hinge.SetMotor(JointMotor{120.0F, 50.0F, 0});
    hinge.SetUseMotor(true);
    StepSeconds(1.0F);
    EXPECT_NEAR(hinge.GetVelocity(), 120.0F, 3.0F);
    // The same speed is read twice, in degrees from the hinge and in radians from the body: 120
    // degrees is about 2.094.
    EXPECT_NEAR(BodyOf(hinge).GetAngularVelocity().y, Deg2Rad(120.0F), 0.05F);
}

TEST_F(HingeJointTest, TheStoredRecordHoldsTheSwitchesAndRecordsButNoHardness)
{
    HingeJoint& hinge = MakeDoor();
    EXPECT_EQ(StoredFields(hinge),
              "m_GameObject m_ConnectedBody m_Anchor m_Axis m_UseSpring "
              "m_Spring(spring damper targetPosition) m_UseMotor "
              "m_Motor(targetVelocity force freeSpin) m_UseLimits "
              "m_Limits(min max minBounce maxBounce) m_BreakForce m_BreakTorque ");
    JointLimits limits;
    limits.min = -10.0F;
    limits.max = 20.0F;
    limits.minBounce = 0.1F;
    // Hardness is given a value other than 0 so that its loss in the record can be seen below.
    limits.minHardness = 0.7F;
    hinge.SetLimits(limits);
    hinge.SetUseLimits(true);
    hinge.SetMotor(JointMotor{5.0F, 6.0F, 1});
    hinge.SetBreakTorque(33.0F);
    const dynamic_array<unsigned char> bytes = WriteObject(hinge);

    Rigidbody& body = MakeBody(Vector3f(5.0F, 0.0F, 0.0F), false);
    HingeJoint& copy = AddJoint<HingeJoint>(body, "HingeJoint");
    ReadObject(copy, bytes);
    // The reading replaced the game object pointer. It must name the copy's own object before
    // AwakeFromLoad.
    copy.GetGameObjectPtrInternal() = body.GetGameObject();
    copy.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(copy.GetUseLimits());
    EXPECT_EQ(copy.GetLimits().max, 20.0F);
    EXPECT_EQ(copy.GetLimits().minBounce, 0.1F);
    EXPECT_EQ(copy.GetLimits().minHardness, 0.0F) << "hardness is never stored";
    EXPECT_EQ(copy.GetMotor().freeSpin, 1);
    EXPECT_EQ(copy.GetBreakTorque(), 33.0F);
    EXPECT_TRUE(VectorNear(copy.GetAxis(), Vector3f(0.0F, 1.0F, 0.0F)));
    // The motor's values were stored but its switch was off, so the limit flag stands alone.
    EXPECT_EQ(Revolute(copy).flags, physicskit::kRevoluteLimitEnabled);
}
} // namespace
