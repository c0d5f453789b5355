/*
 * Checks that a configurable joint hands its settings on to the kit's six-axis joint. The tests
 * set values on the joint and read them back with SixAxis as the kit's description, whose index 0
 * and 1 stand for the two actors with their anchors and axes. Some setters update the running kit
 * joint and keep its frames, while others make it anew or work out its frames again. The last
 * tests step the simulation and write and read the stored record.
 */
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/JointTestSupport.h"

#include <functional>
#include <iterator>
#include <limits>
#include <string>

using Vektu::ConfigurableJoint;

namespace
{
const float kLargestFloat = std::numeric_limits<float>::max();

class ConfigurableJointTest : public JointTest
{
protected:
    // Puts the joint on a new body with its anchor at the body's origin. With no connected body
    // the other side is the world, so the world anchor starts at the given position.
    ConfigurableJoint& MakeJoint(const Vector3f& position)
    {
        Rigidbody& body = MakeBody(position);
        ConfigurableJoint& joint = AddJoint<ConfigurableJoint>(body, "ConfigurableJoint");
        joint.SetAnchor(Vector3f::zero);
        return joint;
    }
};

TEST_F(ConfigurableJointTest, AfterResetTheKitGetsFreeMotionsZeroLimitsAndIdleDrives)
{
    ConfigurableJoint& joint = MakeJoint(Vector3f(0, 3, 0));
    const physicskit::SixAxisJointDescription kit = SixAxis(joint);
    for (int motion : {kit.xMotion, kit.yMotion, kit.zMotion, kit.twistMotion, kit.swing1Motion,
                       kit.swing2Motion})
        EXPECT_EQ(motion, physicskit::kSixAxisFree);
    for (const physicskit::SoftLimitDescription* limit :
         {&kit.linearLimit, &kit.swing1Limit, &kit.swing2Limit, &kit.twistLimit.low,
          &kit.twistLimit.high})
        EXPECT_EQ(limit->value + limit->restitution + limit->spring + limit->damping, 0.0F);
    for (const physicskit::SixAxisDriveDescription* drive :
         {&kit.xDrive, &kit.yDrive, &kit.zDrive, &kit.swingDrive, &kit.twistDrive, &kit.slerpDrive})
    {
        EXPECT_EQ(drive->driveType, 0);
        EXPECT_EQ(drive->forceLimit, kLargestFloat);
    }
    EXPECT_EQ(kit.projectionMode, physicskit::kJointProjectionNone);
    EXPECT_EQ(kit.projectionDistance, 0.1F);
    // Five degrees in radians: the joint's angles are in degrees and the kit's in radians.
    EXPECT_FLOAT_EQ(kit.projectionAngle, 0.0872665F);
    EXPECT_EQ(kit.flags, 0u);
    EXPECT_EQ(kit.driveOrientation.w, 1.0F);
}

TEST_F(ConfigurableJointTest, EveryFieldReachesItsPartOfTheKitJointKeepingItsFrames)
{
    ConfigurableJoint& joint = MakeJoint(Vector3f(0, 3, 0));
    // Kept to be compared after the setters, which must change this kit joint and not replace it.
    physicskit::SixAxisJoint* kit = static_cast<physicskit::SixAxisJoint*>(joint.GetKitJoint());
    physicskit::SixAxisJointDescription moved;
    kit->SaveToDescription(&moved);
    // Frames the kit holds stay as they are through every setting below.
    moved.localAnchor[1].x = 0.5F;
    // The anchor's x would be 0 if it were worked out from the body at (0, 3, 0). The 0.5 put here
    // is a mark that survives only if the setters leave the frames alone.
    ASSERT_TRUE(kit->LoadFromDescription(moved));

    joint.SetXMotion(0);
    joint.SetYMotion(1);
    joint.SetZMotion(2);
    joint.SetAngularXMotion(1);
    joint.SetAngularYMotion(0);
    joint.SetAngularZMotion(1);
    joint.SetLinearLimit(SoftJointLimit{1.5F, 0.1F, 2.0F, 0.2F});
    // The low limit of 50 is given above the high one of -20. The kit must get them in rising
    // order, so the two are exchanged on the way, each with its own restitution: low becomes -20
    // with 0.4 and high becomes 50. The joint itself still answers 50 for its low limit.
    joint.SetLowAngularXLimit(SoftJointLimit{50.0F, 0.3F, 0.0F, 0.0F});
    joint.SetHighAngularXLimit(SoftJointLimit{-20.0F, 0.4F, 0.0F, 0.0F});
    joint.SetAngularYLimit(SoftJointLimit{30.0F, 0.0F, 3.0F, 0.0F});
    joint.SetAngularZLimit(SoftJointLimit{45.0F, 0.0F, 0.0F, 4.0F});
    // The values are the mode, spring, damper and largest force, in that order. Each number occurs
    // in one drive, so a value that lands in the wrong place shows.
    joint.SetXDrive(JointDrive{1, 1.0F, 2.0F, 3.0F});
    joint.SetYDrive(JointDrive{2, 4.0F, 5.0F, 6.0F});
    joint.SetZDrive(JointDrive{3, 7.0F, 8.0F, 9.0F});
    joint.SetAngularXDrive(JointDrive{1, 10.0F, 11.0F, 12.0F});
    joint.SetAngularYZDrive(JointDrive{2, 13.0F, 14.0F, 15.0F});
    joint.SetSlerpDrive(JointDrive{3, 16.0F, 17.0F, 18.0F});
    joint.SetRotationDriveMode(2);
    joint.SetProjectionMode(1);
    joint.SetProjectionDistance(0.25F);
    joint.SetProjectionAngle(10.0F);
    ASSERT_EQ(joint.GetKitJoint(), kit) << "no new kit joint";

    const physicskit::SixAxisJointDescription d = SixAxis(joint);
    EXPECT_EQ(d.localAnchor[1].x, 0.5F);
    EXPECT_EQ(d.xMotion, 0);
    EXPECT_EQ(d.yMotion, 1);
    EXPECT_EQ(d.zMotion, 2);
    // The angular x axis is the kit's twist, y its first swing and z its second. The drives follow
    // the same split, with y and z sharing the swing drive.
    EXPECT_EQ(d.twistMotion, 1);
    EXPECT_EQ(d.swing1Motion, 0);
    EXPECT_EQ(d.swing2Motion, 1);
    EXPECT_EQ(d.linearLimit.value, 1.5F) << "a distance, not converted";
    EXPECT_EQ(d.linearLimit.damping, 0.2F);
    EXPECT_FLOAT_EQ(d.twistLimit.low.value, Deg2Rad(-20.0F));
    EXPECT_EQ(d.twistLimit.low.restitution, 0.4F) << "exchanged whole";
    EXPECT_FLOAT_EQ(d.twistLimit.high.value, Deg2Rad(50.0F));
    EXPECT_FLOAT_EQ(d.swing1Limit.value, Deg2Rad(30.0F));
    EXPECT_EQ(d.swing1Limit.spring, 3.0F);
    EXPECT_FLOAT_EQ(d.swing2Limit.value, Deg2Rad(45.0F));
    EXPECT_EQ(d.xDrive.driveType, 1);
    EXPECT_EQ(d.yDrive.damping, 5.0F);
    EXPECT_EQ(d.zDrive.forceLimit, 9.0F);
    EXPECT_EQ(d.twistDrive.spring, 10.0F);
    EXPECT_EQ(d.swingDrive.spring, 13.0F);
    EXPECT_EQ(d.slerpDrive.driveType, 3);
    EXPECT_EQ(d.flags, physicskit::kSixAxisSlerpDrive) << "any mode but 0";
    EXPECT_EQ(d.projectionMode, 1);
    EXPECT_EQ(d.projectionDistance, 0.25F);
    EXPECT_FLOAT_EQ(d.projectionAngle, Deg2Rad(10.0F));
    EXPECT_EQ(joint.GetLowAngularXLimit().limit, 50.0F) << "the joint keeps what was set";

    // The targets go straight to the kit joint, the rotation as it is given.
    joint.SetTargetPosition(Vector3f(1, 2, 3));
    // Not of unit length: 0.36 + 2.56 is 2.92, not 1. The kit must get the same numbers, so a
    // normalization on the way would fail the checks of z and w below.
    joint.SetTargetRotation(Quaternionf(0, 0, 0.6F, 1.6F));
    joint.SetTargetVelocity(Vector3f(4, 5, 6));
    joint.SetTargetAngularVelocity(Vector3f(7, 8, 9));
    const physicskit::SixAxisJointDescription targets = SixAxis(joint);
    EXPECT_TRUE(KitVectorNear(targets.drivePosition, Vector3f(1, 2, 3)));
    EXPECT_EQ(targets.driveOrientation.z, 0.6F);
    EXPECT_EQ(targets.driveOrientation.w, 1.6F);
    EXPECT_TRUE(KitVectorNear(targets.driveLinearVelocity, Vector3f(4, 5, 6)));
    EXPECT_TRUE(KitVectorNear(targets.driveAngularVelocity, Vector3f(7, 8, 9)));
    joint.SetRotationDriveMode(0);
    EXPECT_EQ(SixAxis(joint).flags, 0u);
}

TEST_F(ConfigurableJointTest, TheFrameTakesItsAxesFromLocalOrWorldSpaceAndItsAnchorFromLocal)
{
    ConfigurableJoint& joint = MakeJoint(Vector3f(0, 3, 0));
    // After this quarter turn about y, the body's x axis points along the world's -z and its z
    // axis along the world's x.
    TransformOf(joint).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 2.0F));
    joint.SetAnchor(Vector3f(1, 0, 0));
    // A zero axis is replaced by the x axis, which is what both cases below start from.
    joint.SetAxis(Vector3f::zero);
    joint.SetSecondaryAxis(Vector3f(0, 1, 0));
    struct Case
    {
        const char* name;
        bool world;
        // The axis in the own local space, and in the world's (the world's frame).
        Vector3f localAxis;
        Vector3f worldAxis;
    };
    // In the local case x is the body's own axis, seen in the world as -z. In the world case x is
    // the world's axis, which the turned body sees as its z.
    const Case cases[] = {
        {"local", false, Vector3f(1, 0, 0), Vector3f(0, 0, -1)},
        {"world", true, Vector3f(0, 0, 1), Vector3f(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        joint.SetConfiguredInWorldSpace(c.world);
        const physicskit::SixAxisJointDescription kit = SixAxis(joint);
        EXPECT_TRUE(KitVectorNear(kit.localAxis[0], c.localAxis));
        EXPECT_TRUE(KitVectorNear(kit.localAxis[1], c.worldAxis));
        // The anchor is read in local space in both cases: (1, 0, 0) turns to (0, 0, -1) and,
        // added to the body's position (0, 3, 0), gives (0, 3, -1).
        EXPECT_TRUE(KitVectorNear(kit.localAnchor[0], Vector3f(1, 0, 0)));
        EXPECT_TRUE(KitVectorNear(kit.localAnchor[1], Vector3f(0, 3, -1)));
    }
}

TEST_F(ConfigurableJointTest, SwappedBodiesPutTheConnectedBodyFirstWithEachFrameWithItsActor)
{
    ConfigurableJoint& joint = MakeJoint(Vector3f(0, 3, 0));
    Rigidbody& other = MakeBody(Vector3f(0, 6, 0));
    Rigidbody& own = *joint.GetGameObject()->QueryComponentT<Rigidbody>();
    joint.SetAnchor(Vector3f(0, 1, 0));
    joint.SetConnectedBody(&other);
    // Index 0 now belongs to the connected body. The anchor is at y = 3 + 1 = 4 in the world,
    // which is -2 seen from the other body at y = 6 and 1 from the own.
    joint.SetSwapBodies(true);
    physicskit::SixAxisJointDescription kit = SixAxis(joint);
    EXPECT_EQ(kit.actors[0], other.GetActor());
    EXPECT_EQ(kit.actors[1], own.GetActor());
    EXPECT_TRUE(KitVectorNear(kit.localAnchor[0], Vector3f(0, -2, 0)));
    EXPECT_TRUE(KitVectorNear(kit.localAnchor[1], Vector3f(0, 1, 0)));

    // A Create on the running joint keeps the frames in their order, and so does a new anchor.
    joint.Create();
    EXPECT_TRUE(KitVectorNear(SixAxis(joint).localAnchor[0], Vector3f(0, -2, 0)));
    // The new anchor is at y = 3.5 in the world, so the connected body's side has to become 3.5 -
    // 6 = -2.5 while staying at index 0.
    joint.SetAnchor(Vector3f(0, 0.5F, 0));
    joint.SetAxis(Vector3f(0, 0, 1));
    kit = SixAxis(joint);
    EXPECT_TRUE(KitVectorNear(kit.localAnchor[0], Vector3f(0, -2.5F, 0)));
    EXPECT_TRUE(KitVectorNear(kit.localAnchor[1], Vector3f(0, 0.5F, 0)));
    EXPECT_TRUE(KitVectorNear(kit.localAxis[1], Vector3f(0, 0, 1)));

    // Setting it again makes the kit joint anew: a frame changed in the kit is made again.
    physicskit::SixAxisJointDescription changed = kit;
    changed.localAnchor[0].x = 9.0F;
    ASSERT_TRUE(
        static_cast<physicskit::SixAxisJoint*>(joint.GetKitJoint())->LoadFromDescription(changed));
    // The value does not change, yet the kit joint is made again; the 9 written above is replaced
    // by a frame worked out from the bodies.
    joint.SetSwapBodies(true);
    EXPECT_TRUE(KitVectorNear(SixAxis(joint).localAnchor[0], Vector3f(0, -2.5F, 0)));
    joint.SetSwapBodies(false);
    EXPECT_EQ(SixAxis(joint).actors[0], own.GetActor());
    EXPECT_TRUE(KitVectorNear(SixAxis(joint).localAnchor[0], Vector3f(0, 0.5F, 0)));
}

TEST_F(ConfigurableJointTest, ARebuildWaitsForAnInactiveGameObject)
{
    ConfigurableJoint& joint = MakeJoint(Vector3f(0, 3, 0));
    joint.GetGameObject()->Deactivate(kDeactivateNormal);
    // Counted after the deactivation has released the kit joint, so that a setter which makes one
    // too early raises the count.
    const int joints = KitJointCount();
    joint.SetSwapBodies(true);
    joint.SetConfiguredInWorldSpace(true);
    joint.SetXMotion(0);
    EXPECT_EQ(joint.GetKitJoint(), nullptr);
    EXPECT_EQ(KitJointCount(), joints);
    joint.GetGameObject()->Activate();
    // Activate makes the kit joint from what was set in the meantime. With the bodies swapped and
    // none connected, the world takes index 0 and shows as a null actor.
    const physicskit::SixAxisJointDescription kit = SixAxis(joint);
    EXPECT_EQ(kit.actors[0], nullptr) << "the world first";
    EXPECT_EQ(kit.xMotion, 0);
}

TEST_F(ConfigurableJointTest, ADrivenJointTurnsTheBodyToItsTargetRotation)
{
    ConfigurableJoint& joint = MakeJoint(Vector3f(0, 3, 0));
    joint.SetXMotion(0);
    joint.SetYMotion(0);
    joint.SetZMotion(0);
    // The largest float as force limit keeps the limit from holding the spring back.
    joint.SetSlerpDrive(JointDrive{1, 100.0F, 10.0F, kLargestFloat});
    joint.SetRotationDriveMode(1);
    // The target is the turn of the world's frame in the body's: the body turns the other way.
    joint.SetTargetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), -0.5F));
    StepSeconds(3.0F);
    const Quaternionf rotation = TransformOf(joint).GetRotation();
    const Quaternionf expected = AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5F);
    // The absolute dot product of two unit quaternions is the cosine of half the angle between
    // them, and the sign drops out because both signs mean the same rotation. A tolerance of 1e-3
    // allows about 0.09 radians. A body turned the wrong way would be 1 radian off and give
    // cos(0.5), about 0.88.
    EXPECT_NEAR(std::fabs(rotation.x * expected.x + rotation.y * expected.y +
                          rotation.z * expected.z + rotation.w * expected.w),
                1.0F, 1e-3F);
}

TEST_F(ConfigurableJointTest, TheStoredRecordKeepsItsOwnOrderAndReadsBack)
{
    ConfigurableJoint& joint = MakeJoint(Vector3f(0, 3, 0));
    const TypeTree tree = DescribeObject(joint);
    std::string names;
    for (const TypeTree& field : tree.m_Children)
        names += field.m_FieldName + " ";
    // The record is read back by position, so this order is part of the stored format; adding or
    // moving a field means changing this list with it.
    EXPECT_EQ(names, "m_GameObject m_ConnectedBody m_Anchor m_Axis m_SecondaryAxis m_XMotion "
                     "m_YMotion m_ZMotion m_AngularXMotion m_AngularYMotion m_AngularZMotion "
                     "m_LinearLimit m_LowAngularXLimit m_HighAngularXLimit m_AngularYLimit "
                     "m_AngularZLimit m_TargetPosition m_TargetVelocity m_XDrive m_YDrive "
                     "m_ZDrive m_TargetRotation m_TargetAngularVelocity m_RotationDriveMode "
                     "m_AngularXDrive m_AngularYZDrive m_SlerpDrive m_ProjectionMode "
                     "m_ProjectionDistance m_ProjectionAngle m_ConfiguredInWorldSpace "
                     "m_SwapBodies m_BreakForce m_BreakTorque ");
    // Counted from 0 in the list above, 18 is m_XDrive, and 31 further down is m_SwapBodies. Both
    // numbers have to be moved along when a field is put in before them.
    const TypeTree& drive = *std::next(tree.m_Children.begin(), 18);
    EXPECT_EQ(drive.m_TypeName, "JointDrive");
    EXPECT_EQ(drive.m_Version, 2);
    std::string inner;
    for (const TypeTree& field : drive.m_Children)
    {
        inner += field.m_TypeName + " " + field.m_FieldName + " ";
        EXPECT_EQ(field.m_MetaFlags, kMetaSimpleView);
    }
    EXPECT_EQ(inner, "int mode float positionSpring float positionDamper float maximumForce ");
    EXPECT_EQ(std::next(tree.m_Children.begin(), 31)->m_ByteSize, 1);

    // The two angular drives lie next to each other in the record and get different values, so an
    // exchange of the two would show in the copy.
    joint.SetAngularXDrive(JointDrive{2, 1.0F, 2.0F, 3.0F});
    joint.SetAngularYZDrive(JointDrive{1, 4.0F, 5.0F, 6.0F});
    joint.SetTargetRotation(Quaternionf(0, 1, 0, 0));
    joint.SetSwapBodies(true);
    // Lies near the record's end, after the one-byte flags, so it reads back right only if the
    // padding after them is the same on both ways.
    joint.SetBreakForce(77.0F);
    const dynamic_array<unsigned char> bytes = WriteObject(joint);
    // The one-byte flags must be padded, or the size would not be a multiple of four.
    EXPECT_EQ(bytes.size() % 4, 0u);
    Rigidbody& body = MakeBody(Vector3f(5, 3, 0));
    ConfigurableJoint& copy = AddJoint<ConfigurableJoint>(body, "ConfigurableJoint");
    // The count of bytes read has to equal the whole record, which shows that reading neither
    // stops short nor runs past what was written.
    EXPECT_EQ(ReadObject(copy, bytes), bytes.size());
    EXPECT_EQ(copy.GetAngularXDrive().mode, 2);
    EXPECT_EQ(copy.GetAngularYZDrive().maximumForce, 6.0F);
    EXPECT_EQ(copy.GetTargetRotation().y, 1.0F);
    EXPECT_TRUE(copy.GetSwapBodies());
    EXPECT_EQ(copy.GetBreakForce(), 77.0F);
}
} // namespace
