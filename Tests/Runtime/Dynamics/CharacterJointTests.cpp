/*
 * Checks how a CharacterJoint's settings reach the kit's six-axis joint and how the joined bodies
 * then move. Most tests change the component and read the kit joint's description back to compare
 * the two. Setters rewrite a live kit joint, while an inactive component has none: an axis or
 * limit is stored until the next creation, but a target rotation is lost. Creating a joint takes
 * the body's rotation at that moment as its starting point, so the order of turning, creating and
 * setting a target matters. The last tests run the simulation and judge the result by transforms.
 */
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/JointTestSupport.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using Vektu::CharacterJoint;

namespace
{
// Builds joints whose anchor is the body's own centre, so that a body can turn without its
// position changing.
class CharacterJointTest : public JointTest
{
protected:
    // A unit box turning about its centre on a character joint to the world.
    CharacterJoint& MakeJoint(const Vector3f& position)
    {
        Rigidbody& body = MakeBody(position);
        CharacterJoint& joint = AddJoint<CharacterJoint>(body, "CharacterJoint");
        joint.SetAnchor(Vector3f::zero);
        return joint;
    }

    static Rigidbody& BodyOf(CharacterJoint& joint)
    {
        return *joint.GetGameObject()->QueryComponentT<Rigidbody>();
    }
};

// Takes the dot's absolute value because q and -q are the same rotation. The minimum keeps
// rounding from pushing it above 1, where acos gives no number. Against the identity, a turn of
// 0.6 has a dot of cos 0.3, which comes back as 0.6.
float AngleBetween(const Quaternionf& a, const Quaternionf& b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0F * std::acos(std::min(dot, 1.0F));
}

// The length is checked as well, since the clamped angle misses it: (0, 0, 0, 2) against the
// identity gives a dot of 2, held at 1, and so an angle of 0.
bool QuaternionNear(const Quaternionf& a, const Quaternionf& b)
{
    return AngleBetween(a, b) < 1e-3F && std::fabs(Magnitude(a) - 1.0F) < 1e-4F;
}

TEST_F(CharacterJointTest, CreateLocksTheAnchorAndLimitsTheTurnsInRadiansWithASlerpDrive)
{
    CharacterJoint& joint = MakeJoint(Vector3f(0, 3, 0));
    physicskit::SixAxisJointDescription kit = SixAxis(joint);
    EXPECT_EQ(kit.xMotion, physicskit::kSixAxisLocked);
    EXPECT_EQ(kit.yMotion, physicskit::kSixAxisLocked);
    EXPECT_EQ(kit.zMotion, physicskit::kSixAxisLocked);
    EXPECT_EQ(kit.twistMotion, physicskit::kSixAxisLimited);
    EXPECT_EQ(kit.swing1Motion, physicskit::kSixAxisLimited);
    EXPECT_EQ(kit.swing2Motion, physicskit::kSixAxisLimited) << "a swing limit of 0 stays limited";
    // The component keeps its limits in degrees and the kit in radians. These are the defaults:
    // twist from -20 to 70, swing 40 and 0.
    EXPECT_FLOAT_EQ(kit.twistLimit.low.value, Deg2Rad(-20.0F));
    EXPECT_FLOAT_EQ(kit.twistLimit.high.value, Deg2Rad(70.0F));
    EXPECT_FLOAT_EQ(kit.swing1Limit.value, Deg2Rad(40.0F));
    EXPECT_EQ(kit.swing2Limit.value, 0.0F);
    // The slerp flag selects one drive for the whole rotation; the swing and twist drives receive
    // the same values all the same.
    EXPECT_EQ(kit.flags, physicskit::kSixAxisSlerpDrive);
    for (const physicskit::SixAxisDriveDescription* drive :
         {&kit.swingDrive, &kit.twistDrive, &kit.slerpDrive})
    {
        EXPECT_EQ(drive->driveType, 0);
        EXPECT_EQ(drive->spring, 50.0F);
        EXPECT_EQ(drive->damping, 5.0F);
        EXPECT_EQ(drive->forceLimit, 20.0F);
    }
    // The kit's own defaults stand where the joint says nothing.
    EXPECT_EQ(kit.xDrive.driveType, 0);
    EXPECT_EQ(kit.projectionMode, physicskit::kJointProjectionNone);

    // The twist range goes over exchanged; the joint keeps what was set.
    joint.SetLowTwistLimit(SoftJointLimit{30.0F, 0.1F, 0.0F, 0.0F});
    joint.SetHighTwistLimit(SoftJointLimit{-30.0F, 0.2F, 0.0F, 0.0F});
    kit = SixAxis(joint);
    EXPECT_FLOAT_EQ(kit.twistLimit.low.value, Deg2Rad(-30.0F));
    EXPECT_EQ(kit.twistLimit.low.restitution, 0.2F);
    EXPECT_FLOAT_EQ(kit.twistLimit.high.value, Deg2Rad(30.0F));
    EXPECT_EQ(kit.twistLimit.high.restitution, 0.1F);
    EXPECT_EQ(joint.GetLowTwistLimit().limit, 30.0F);
    EXPECT_EQ(joint.GetHighTwistLimit().limit, -30.0F);
}

// A setter on a live joint must read the kit's description, change its own part and write it back.
// Building the description afresh from the component would lose whatever else the kit joint holds.
TEST_F(CharacterJointTest, EachLiveSetterRewritesOnlyItsPartOfTheKitJoint)
{
    CharacterJoint& joint = MakeJoint(Vector3f(0, 3, 0));
    // Taken once for all cases: each one checks that its setter kept this kit joint.
    physicskit::SixAxisJoint& kit = *static_cast<physicskit::SixAxisJoint*>(joint.GetKitJoint());
    struct Case
    {
        const char* name;
        std::function<void(CharacterJoint&)> set;
        std::function<void(const physicskit::SixAxisJointDescription&)> check;
    };
    // The cases share one joint, so their changes add up. Each check therefore looks only at the
    // part its own setter writes.
    const Case cases[] = {
        {"the low twist",
         [](CharacterJoint& j) {
             j.SetLowTwistLimit(SoftJointLimit{-10.0F, 0.0F, 5.0F, 1.0F});
         },
         [](const physicskit::SixAxisJointDescription& d)
         {
             EXPECT_FLOAT_EQ(d.twistLimit.low.value, Deg2Rad(-10.0F));
             EXPECT_EQ(d.twistLimit.low.spring, 5.0F);
         }},
        {"swing 1",
         [](CharacterJoint& j) {
             j.SetSwing1Limit(SoftJointLimit{25.0F, 0.3F, 0.0F, 0.0F});
         },
         [](const physicskit::SixAxisJointDescription& d)
         {
             EXPECT_FLOAT_EQ(d.swing1Limit.value, Deg2Rad(25.0F));
             EXPECT_EQ(d.swing1Limit.restitution, 0.3F);
         }},
        {"swing 2",
         [](CharacterJoint& j) {
             j.SetSwing2Limit(SoftJointLimit{15.0F, 0.0F, 0.0F, 0.0F});
         },
         [](const physicskit::SixAxisJointDescription& d)
         { EXPECT_FLOAT_EQ(d.swing2Limit.value, Deg2Rad(15.0F)); }},
        {"the rotation drive",
         [](CharacterJoint& j) {
             j.SetRotationDrive(JointDrive{1, 80.0F, 8.0F, 40.0F});
         },
         [](const physicskit::SixAxisJointDescription& d)
         {
             // The mode chooses the drive type, as the configurable joint's drives do.
             EXPECT_EQ(d.slerpDrive.driveType, physicskit::kSixAxisDrivePosition);
             EXPECT_EQ(d.twistDrive.spring, 80.0F);
             EXPECT_EQ(d.swingDrive.forceLimit, 40.0F);
         }},
        {"the angular velocity",
         [](CharacterJoint& j) { j.SetTargetAngularVelocity(Vector3f(0.5F, 0, 0)); },
         [](const physicskit::SixAxisJointDescription& d)
         { EXPECT_EQ(d.driveAngularVelocity.x, 0.5F); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // What the kit holds besides: a changed linear limit and drive target and no slerp flag.
        physicskit::SixAxisJointDescription before;
        // Starts from the kit's present state and changes three values the component knows nothing
        // of, bypassing it. They serve as markers that a full rewrite would wipe out.
        kit.SaveToDescription(&before);
        before.linearLimit.value = 2.0F;
        before.drivePosition.y = 0.75F;
        before.flags = 0;
        ASSERT_TRUE(kit.LoadFromDescription(before));
        c.set(joint);
        ASSERT_EQ(joint.GetKitJoint(), &kit) << "no new kit joint";
        physicskit::SixAxisJointDescription after;
        kit.SaveToDescription(&after);
        c.check(after);
        // The three markers are still there, so only the setter's own part was rewritten.
        EXPECT_EQ(after.linearLimit.value, 2.0F);
        EXPECT_EQ(after.drivePosition.y, 0.75F);
        EXPECT_EQ(after.flags, 0u);
        EXPECT_EQ(after.twistMotion, physicskit::kSixAxisLimited);
    }
}

TEST_F(CharacterJointTest, TheTargetRotationIsTheBodysRotationAtCreationAndIsLostWithoutAKitJoint)
{
    CharacterJoint& joint = MakeJoint(Vector3f(0, 3, 0));
    Rigidbody& body = BodyOf(joint);
    body.GetGameObject()->Deactivate(kDeactivateNormal);
    const Quaternionf turned = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5F);
    // There is no kit joint to take the target while inactive and the component keeps no copy, so
    // it reads back as the identity.
    joint.SetTargetRotation(turned);
    EXPECT_TRUE(QuaternionNear(joint.GetTargetRotation(), Quaternionf::identity)) << "lost";
    // Turned while inactive, so that the activation below creates the kit joint from this
    // rotation.
    TransformOf(body).SetRotation(turned);
    body.GetGameObject()->Activate();
    EXPECT_TRUE(QuaternionNear(joint.GetTargetRotation(), turned));

    // A zero quaternion has no direction to normalise and becomes the identity. The target was the
    // turned rotation until now, so the change is visible.
    joint.SetTargetRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_TRUE(QuaternionNear(joint.GetTargetRotation(), Quaternionf::identity));
    joint.SetTargetRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_TRUE(QuaternionNear(joint.GetTargetRotation(), Quaternionf::identity)) << "normalised";

    // A new connection makes the joint anew, from where the body stands.
    const Quaternionf later = AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.3F);
    // Turning the body alone does not make a new joint; connecting another body does, and the
    // target then follows the body's rotation at that time.
    TransformOf(body).SetRotation(later);
    Rigidbody& other = MakeBody(Vector3f(0, 5, 0), false);
    joint.SetConnectedBody(&other);
    EXPECT_TRUE(QuaternionNear(joint.GetTargetRotation(), later));
}

// The target is given in world space, whereas the kit's drive works in the joint's own frame, so
// the cases start both from the world's axes and from a turned body.
TEST_F(CharacterJointTest, ItsDriveTurnsTheBodyToTheTargetWorldRotation)
{
    struct Case
    {
        const char* name;
        Quaternionf start;
        Vector3f axis;
        float angle;
    };
    const Case cases[] = {
        {"from the world's axes, a twist", Quaternionf::identity, Vector3f(1, 0, 0), 0.6F},
        {"from the world's axes, a swing", Quaternionf::identity, Vector3f(0, 0, 1), -0.4F},
        {"from a turned body", AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 0)), 0.9F),
         Normalize(Vector3f(1, 1, 1)), 0.5F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CharacterJoint& joint = MakeJoint(Vector3f(0, 3, 0));
        TransformOf(joint).SetRotation(c.start);
        // Opens all the limits to 90 degrees, the low twist to -90, so they never stop the drive.
        // The largest turn asked for, 0.6, is about 34 degrees.
        for (auto set : {&CharacterJoint::SetLowTwistLimit, &CharacterJoint::SetHighTwistLimit,
                         &CharacterJoint::SetSwing1Limit, &CharacterJoint::SetSwing2Limit})
            (joint.*set)(SoftJointLimit{set == &CharacterJoint::SetLowTwistLimit ? -90.0F : 90.0F,
                                        0.0F, 0.0F, 0.0F});
        // Mode 1 is needed for the drive to pull towards a target rotation.
        joint.SetRotationDrive(JointDrive{1, 100.0F, 10.0F, 1000.0F});
        // Makes the kit joint again with the body already at its starting rotation, so that the
        // joint's frame belongs to that pose.
        joint.Create();
        // The turn stands on the left, so its axis is one of the world's and not of the turned
        // body.
        const Quaternionf target = AxisAngleToQuaternion(c.axis, c.angle) * c.start;
        joint.SetTargetRotation(target);
        StepSeconds(3.0F);
        EXPECT_LT(AngleBetween(TransformOf(joint).GetRotation(), target), 0.03F);
        // The anchor is at the body's centre and locked, so only the rotation may have changed.
        EXPECT_TRUE(VectorNear(TransformOf(joint).GetPosition(), Vector3f(0, 3, 0), 0.01F));
        // Clears the spot, as the next case puts its body at the same position.
        DestroyObjectHighLevel(joint.GetGameObject());
    }
}

TEST_F(CharacterJointTest, TheFrameComesFromTheAxisAndTheSwingAxisAtRightAnglesToIt)
{
    struct Case
    {
        const char* name;
        Vector3f axis;
        Vector3f swingAxis;
        Vector3f kitAxis;
    };
    // The axis is normalised, (0, 0, 2) becoming (0, 0, 1), and a zero axis falls back to x. A
    // swing axis parallel to the axis gives no direction of its own, so another normal has to be
    // found.
    const Case cases[] = {
        {"as set", Vector3f(0, 0, 2), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
        {"no axis: the object's x", Vector3f::zero, Vector3f(0, 1, 0), Vector3f(1, 0, 0)},
        {"a swing axis along the axis", Vector3f(0, 1, 0), Vector3f(0, 3, 0), Vector3f(0, 1, 0)},
    };
    CharacterJoint& joint = MakeJoint(Vector3f(0, 3, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        joint.SetAxis(c.axis);
        joint.SetSwingAxis(c.swingAxis);
        const physicskit::SixAxisJointDescription kit = SixAxis(joint);
        EXPECT_TRUE(KitVectorNear(kit.localAxis[0], c.kitAxis));
        // Only its unit length and the right angle are checked, because which normal is taken in
        // the parallel case is left open.
        const Vector3f normal = FromKit(kit.localNormal[0]);
        EXPECT_NEAR(Magnitude(normal), 1.0F, 1e-4F);
        EXPECT_NEAR(Dot(normal, c.kitAxis), 0.0F, 1e-4F);
    }
    // Inactive, the axis is only stored; the next Create takes it.
    joint.GetGameObject()->Deactivate(kDeactivateNormal);
    joint.SetAxis(Vector3f(0, 0, 1));
    EXPECT_EQ(joint.GetKitJoint(), nullptr);
    joint.GetGameObject()->Activate();
    EXPECT_TRUE(KitVectorNear(SixAxis(joint).localAxis[0], Vector3f(0, 0, 1)));
}

TEST_F(CharacterJointTest, CheckConsistencyClampsTheLimitsAndTheStoredRecordHoldsNoDrive)
{
    CharacterJoint& joint = MakeJoint(Vector3f(0, 3, 0));
    const TypeTree tree = DescribeObject(joint);
    std::string names;
    for (const TypeTree& field : tree.m_Children)
        names += field.m_FieldName + " ";
    EXPECT_EQ(names, "m_GameObject m_ConnectedBody m_Anchor m_Axis m_SwingAxis m_LowTwistLimit "
                     "m_HighTwistLimit m_Swing1Limit m_Swing2Limit m_BreakForce m_BreakTorque ");
    EXPECT_EQ(tree.m_TypeName, "CharacterJoint");
    // The sixth field, m_LowTwistLimit.
    const TypeTree& limit = *std::next(tree.m_Children.begin(), 5);
    EXPECT_EQ(limit.m_TypeName, "SoftJointLimit");
    EXPECT_EQ(limit.m_MetaFlags, kNoTransferFlags);
    ASSERT_EQ(limit.m_Children.size(), 4u);
    std::string inner;
    for (const TypeTree& field : limit.m_Children)
    {
        inner += field.m_FieldName + " ";
        EXPECT_EQ(field.m_MetaFlags, kMetaSimpleView);
    }
    EXPECT_EQ(inner, "limit bounciness spring damper ");

    // Each limit is just outside its range: twist is held within -180 and 180, swing within 0 and
    // 180. The -200 becomes -180 and the -5 becomes 0, while the bounciness of 0.5 is kept.
    joint.SetLowTwistLimit(SoftJointLimit{-200.0F, 0.5F, 0.0F, 0.0F});
    joint.SetHighTwistLimit(SoftJointLimit{190.0F, 0.0F, 0.0F, 0.0F});
    joint.SetSwing1Limit(SoftJointLimit{-5.0F, 0.0F, 0.0F, 0.0F});
    joint.SetSwing2Limit(SoftJointLimit{181.0F, 0.0F, 0.0F, 0.0F});
    joint.SetSwingAxis(Vector3f(0, 0, 1));
    // Values unlike the defaults, so that the copy below would show it if the drive were stored.
    joint.SetRotationDrive(JointDrive{3, 1.0F, 2.0F, 3.0F});
    joint.CheckConsistency();
    EXPECT_EQ(joint.GetLowTwistLimit().limit, -180.0F);
    EXPECT_EQ(joint.GetLowTwistLimit().bounciness, 0.5F);
    EXPECT_EQ(joint.GetHighTwistLimit().limit, 180.0F);
    EXPECT_EQ(joint.GetSwing1Limit().limit, 0.0F);
    EXPECT_EQ(joint.GetSwing2Limit().limit, 180.0F);
    // The clamped limits are ones the kit takes.
    joint.Create();
    EXPECT_FLOAT_EQ(SixAxis(joint).swing2Limit.value, Deg2Rad(180.0F));

    const dynamic_array<unsigned char> bytes = WriteObject(joint);
    Rigidbody& body = MakeBody(Vector3f(5, 3, 0));
    CharacterJoint& copy = AddJoint<CharacterJoint>(body, "CharacterJoint");
    ReadObject(copy, bytes);
    // The bytes carry the first joint's game object. The copy must point to its own before it
    // awakes, because that is where its kit joint is made.
    copy.GetGameObjectPtrInternal() = body.GetGameObject();
    copy.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(copy.GetLowTwistLimit().limit, -180.0F);
    EXPECT_TRUE(VectorNear(copy.GetSwingAxis(), Vector3f(0, 0, 1)));
    // The drive is not stored: the copy keeps the reset values.
    EXPECT_EQ(copy.GetRotationDrive().mode, 0);
    EXPECT_EQ(copy.GetRotationDrive().positionSpring, 50.0F);
    // The copy's kit joint is built from the reset drive too, with a damping of 5 and not the 2
    // set on the original.
    EXPECT_EQ(SixAxis(copy).slerpDrive.damping, 5.0F);
}
// How far a body turned against the one above it: the twist about the chain's y and the swing
// of the rest, in degrees.
void TwistAndSwing(const Quaternionf& above, const Quaternionf& below, float* twist, float* swing)
{
    // The lower body's rotation as seen from the upper one, so that turns of the whole chain
    // cancel out.
    const Quaternionf turn = Inverse(above) * below;
    // For a pure turn about y, the y and w parts are the sine and cosine of half its angle, so
    // atan2 gives that half angle back.
    const float halfTwist = std::atan2(turn.y, turn.w);
    *twist = Rad2Deg(2.0F * halfTwist);
    // Taking the twist off on the right leaves the swing, a turn about an axis at right angles to
    // y. A pure twist leaves the identity, a swing of 0.
    const Quaternionf rest =
        turn * Inverse(AxisAngleToQuaternion(Vector3f(0, 1, 0), 2.0F * halfTwist));
    *swing = Rad2Deg(AngleBetween(rest, Quaternionf::identity));
}

TEST_F(CharacterJointTest, ARagdollChainDroppedOnTheFloorStaysWithinItsLimitsAndComesToRest)
{
    MakeGround();
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 4; ++i)
    {
        // The bodies hang one below another, 0.6 apart, from a height of 3 down to 1.2.
        Rigidbody& body = MakeBody(Vector3f(0, 3.0F - 0.6F * static_cast<float>(i), 0));
        TransformOf(body).SetLocalScale(Vector3f(0.3F, 0.5F, 0.3F));
        bodies.push_back(&body);
        // The top body has none above it to be joined to.
        if (i == 0)
            continue;
        CharacterJoint& joint = AddJoint<CharacterJoint>(body, "CharacterJoint");
        joint.SetAnchor(Vector3f(0, 0.6F, 0));
        // The twist axis runs along the chain, which is the y that TwistAndSwing measures about.
        joint.SetAxis(Vector3f(0, 1, 0));
        joint.SetSwingAxis(Vector3f(1, 0, 0));
        joint.SetLowTwistLimit(SoftJointLimit{-20.0F, 0.0F, 0.0F, 0.0F});
        joint.SetHighTwistLimit(SoftJointLimit{20.0F, 0.0F, 0.0F, 0.0F});
        joint.SetSwing1Limit(SoftJointLimit{30.0F, 0.0F, 0.0F, 0.0F});
        joint.SetSwing2Limit(SoftJointLimit{30.0F, 0.0F, 0.0F, 0.0F});
        // Connected last: this makes the kit joint anew, with the axes and limits already set, to
        // the body above.
        joint.SetConnectedBody(bodies[i - 1]);
    }
    // A spin at the top and a push at the bottom make the chain bend and twist instead of dropping
    // straight down.
    bodies[0]->SetAngularVelocity(Vector3f(3, 2, 1));
    bodies[3]->SetVelocity(Vector3f(2, 0, 0));
    float furthestTwist = 0.0F;
    float furthestSwing = 0.0F;
    for (int step = 0; step < 250; ++step)
    {
        // Measured after every single step, so that a brief overshoot during the fall or the
        // impact counts too and not just the final pose.
        Step(1);
        for (int i = 1; i < 4; ++i)
        {
            float twist = 0.0F;
            float swing = 0.0F;
            TwistAndSwing(TransformOf(*bodies[i - 1]).GetRotation(),
                          TransformOf(*bodies[i]).GetRotation(), &twist, &swing);
            furthestTwist = std::max(furthestTwist, std::fabs(twist));
            furthestSwing = std::max(furthestSwing, swing);
        }
    }
    // The limits are 20 and 30 degrees; three more are allowed for what the solver lets through.
    EXPECT_LT(furthestTwist, 23.0F);
    EXPECT_LT(furthestSwing, 33.0F);
    // Without this, a chain that stayed rigid would pass the two checks above.
    EXPECT_GT(furthestSwing, 5.0F) << "the chain bent";
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // Near rest rather than at rest, since a settled pile may keep a little speed.
        EXPECT_LT(Magnitude(bodies[i]->GetVelocity()), 0.05F);
        EXPECT_LT(Magnitude(bodies[i]->GetAngularVelocity()), 0.1F);
        const Vector3f position = TransformOf(*bodies[i]).GetPosition();
        EXPECT_GT(position.y, 0.0F);
        EXPECT_LT(position.y, 0.6F) << "lying on the floor";
        if (i > 0)
        {
            // Neighbours still lie about as far apart as they started, so no joint was pulled
            // open.
            EXPECT_NEAR(Magnitude(position - TransformOf(*bodies[i - 1]).GetPosition()), 0.6F,
                        0.02F);
        }
    }
}
} // namespace
