/*
 * Checks how joint settings are converted into the kit's descriptions, with no scene or bodies
 * involved. Angles given in degrees arrive in radians, while restitution, hardness, spring and
 * damping are copied unchanged. Paired limits must arrive with the lower angle first, whichever
 * way round they were given. Converted angles are compared with EXPECT_FLOAT_EQ to allow for
 * rounding, copied fields exactly.
 */
#include "Runtime/Dynamics/JointValues.h"

#include <gtest/gtest.h>

namespace
{
// When the ends are exchanged, each angle takes its restitution and hardness along: a low end of
// 30 with 0.2 and 0.3 becomes the kit's high end. Equal angles are not exchanged, which the
// differing restitutions 0.1 and 0.9 reveal.
TEST(JointValues, LimitsReachTheKitInRadiansAndExchangedWhenTheLowOneIsAbove)
{
    struct Case
    {
        const char* name;
        JointLimits limits;
        physicskit::JointLimitDescription low;
        physicskit::JointLimitDescription high;
    };
    const Case cases[] = {
        {"a door",
         {-45.0F, 0.0F, 0.0F, 90.0F, 0.0F, 0.0F},
         {-0.7853982F, 0.0F, 0.0F},
         {1.5707964F, 0.0F, 0.0F}},
        {"the wrong way round",
         {30.0F, 0.2F, 0.3F, -30.0F, 0.5F, 0.6F},
         {-0.5235988F, 0.5F, 0.6F},
         {0.5235988F, 0.2F, 0.3F}},
        {"equal",
         {10.0F, 0.1F, 0.0F, 10.0F, 0.9F, 0.0F},
         {0.17453292F, 0.1F, 0.0F},
         {0.17453292F, 0.9F, 0.0F}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const physicskit::JointLimitPairDescription pair = ToKit(c.limits);
        EXPECT_FLOAT_EQ(pair.low.value, c.low.value);
        EXPECT_EQ(pair.low.restitution, c.low.restitution);
        EXPECT_EQ(pair.low.hardness, c.low.hardness);
        EXPECT_FLOAT_EQ(pair.high.value, c.high.value);
        EXPECT_EQ(pair.high.restitution, c.high.restitution);
        EXPECT_EQ(pair.high.hardness, c.high.hardness);
    }
}

// A motor speed of 180 degrees a second becomes pi, and a spring target of -90 degrees becomes
// minus half pi; the force, spring and damper are not angles and stay as they are.
TEST(JointValues, MotorAndSpringReachTheKitInRadians)
{
    const physicskit::MotorDescription motor = ToKit(JointMotor{180.0F, 12.0F, 1});
    EXPECT_FLOAT_EQ(motor.velocityTarget, 3.1415927F);
    EXPECT_EQ(motor.maxForce, 12.0F);
    EXPECT_EQ(motor.freeSpin, 1);
    const physicskit::SpringDescription spring = ToKit(JointSpring{5.0F, 0.5F, -90.0F});
    EXPECT_EQ(spring.spring, 5.0F);
    EXPECT_EQ(spring.damper, 0.5F);
    EXPECT_FLOAT_EQ(spring.targetValue, -1.5707964F);
}
TEST(JointValues, SoftLimitsAndDrivesReachTheKitFieldForFieldWithAnglesInRadians)
{
    const SoftJointLimit linear{1.5F, 0.2F, 3.0F, 0.4F};
    const physicskit::SoftLimitDescription distance = ToKit(linear);
    EXPECT_EQ(distance.value, 1.5F);
    EXPECT_EQ(distance.restitution, 0.2F);
    EXPECT_EQ(distance.spring, 3.0F);
    EXPECT_EQ(distance.damping, 0.4F);
    // The same limit read as an angle: 1.5 degrees is 0.0262 radians, while the damping is not
    // converted.
    const physicskit::SoftLimitDescription angle = ToKitAngle(linear);
    EXPECT_FLOAT_EQ(angle.value, 0.02617994F);
    EXPECT_EQ(angle.damping, 0.4F);

    struct Case
    {
        const char* name;
        SoftJointLimit low;
        SoftJointLimit high;
        float kitLow;
        float kitLowSpring;
        float kitHigh;
    };
    const Case cases[] = {
        {"in order",
         {-20.0F, 0.0F, 1.0F, 0.0F},
         {70.0F, 0.0F, 2.0F, 0.0F},
         -0.34906584F,
         1.0F,
         1.2217305F},
        {"the wrong way round",
         {30.0F, 0.0F, 1.0F, 0.0F},
         {-30.0F, 0.0F, 2.0F, 0.0F},
         -0.5235988F,
         2.0F,
         0.5235988F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The spring tells which limit ended up low: with 30 and -30 exchanged, the kit's low end
        // carries the spring of 2 that came with -30.
        const physicskit::SoftLimitPairDescription pair = ToKitTwist(c.low, c.high);
        EXPECT_FLOAT_EQ(pair.low.value, c.kitLow);
        EXPECT_EQ(pair.low.spring, c.kitLowSpring);
        EXPECT_FLOAT_EQ(pair.high.value, c.kitHigh);
    }

    // Mode 3 must switch on both the position and the velocity drive.
    const physicskit::SixAxisDriveDescription drive = ToKit(JointDrive{3, 10.0F, 1.0F, 25.0F});
    EXPECT_EQ(drive.driveType,
              physicskit::kSixAxisDrivePosition | physicskit::kSixAxisDriveVelocity);
    EXPECT_EQ(drive.spring, 10.0F);
    EXPECT_EQ(drive.damping, 1.0F);
    EXPECT_EQ(drive.forceLimit, 25.0F);
}
} // namespace
