/*
 * Builds small physics scenes in which boxes and spheres hang on hinge, distance and six-axis
 * joints, steps them and compares poses, velocities and error reports with values worked out by
 * hand. A test usually has ToWorld fill a description, alters a few fields, hands it to
 * CreateJoint, runs some steps and measures the body. Most bodies are tied to the world by leaving
 * the second actor null, so that joint's second frame is in world coordinates. Many tests loop
 * over a table of cases in one shared scene, so the loops that create bodies release them before
 * the next case.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace physicskit;

namespace
{
const Vec3 kUp{0.0f, 1.0f, 0.0f};
const Vec3 kAcross{1.0f, 0.0f, 0.0f};

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    // The order of the operands sets the sign. With this right-handed product, y cross x is -z,
    // which is why the joint frames built from kUp and kAcross have their third axis along world
    // -z.
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Scaled(const Vec3& v, float s)
{
    return Vec3{v.x * s, v.y * s, v.z * s};
}

Vec3 Rotate(const Quat& q, const Vec3& v)
{
    // Works only for a unit quaternion. With u the vector part and t twice u cross v, the turned
    // vector is v + w t + u cross t, which avoids building a matrix.
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = Scaled(Cross(u, v), 2.0f);
    const Vec3 turned = Cross(u, t);
    return Vec3{v.x + q.w * t.x + turned.x, v.y + q.w * t.y + turned.y, v.z + q.w * t.z + turned.z};
}

Quat Inverse(const Quat& q)
{
    // This is the conjugate, which equals the inverse only for a quaternion of unit length. The
    // weld test uses it to bring world directions into a body's own frame.
    return Quat{-q.x, -q.y, -q.z, q.w};
}

Vec3 Add(const Vec3& a, const Vec3& b)
{
    return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}

// Every break the kit reports, answering as told.
class RecordingBreaks : public JointBreakReport
{
public:
    // The returned value decides the joint's fate: true lets the scene release it, false leaves it
    // in the scene as broken. It is read at the moment of the break, so a test must set it before
    // stepping.
    bool OnJointBreak(float load, Joint& joint) override
    {
        loads.push_back(load);
        joints.push_back(&joint);
        return release;
    }

    bool release = true;
    std::vector<float> loads;
    // Kept for comparing addresses only. When release is true the joint is gone once the step is
    // over, so these pointers must not be followed afterwards.
    std::vector<Joint*> joints;
};
} // namespace

// Holds the helpers the joint tests share. They place bodies without turning them and work out
// local frames from that, so a body that is turned needs its frames set by hand, as the weld test
// does.
class PhysicsKitJoint : public KitTest
{
protected:
    // A unit box of 1 kg, or a box of the half extents.
    Actor* Box(const Vec3& position, const Vec3& halfExtents = Vec3{0.5f, 0.5f, 0.5f})
    {
        return AddBox(position, halfExtents);
    }

    // Ties the actor (not turned) to the world at the world anchor, about the world axis, with
    // the normal given.
    template <class Description>
    static Description ToWorld(Actor* actor, const Vec3& anchor, const Vec3& axis = kUp,
                               const Vec3& normal = kAcross)
    {
        Description description;
        description.actors[0] = actor;
        // A plain difference of positions is the anchor in the actor's own frame only while the
        // actor is unturned. For the door at (0.5, 1, 0) and the anchor (0, 1, 0) it gives (-0.5,
        // 0, 0), the middle of its left edge.
        description.localAnchor[0] = anchor - actor->GetGlobalPose().position;
        // The second actor is left null, which means the world, so this anchor is given in world
        // coordinates. A test that sets actors[1] afterwards must also replace this with an anchor
        // local to that actor, unless it expects a refusal.
        description.localAnchor[1] = anchor;
        for (int i = 0; i < 2; ++i)
        {
            description.localAxis[i] = axis;
            description.localNormal[i] = normal;
        }
        return description;
    }

    // A door 1 wide, 2 high and 0.1 thick whose left edge at x = 0 hangs on the world about y.
    RevoluteJoint* Door(RevoluteJointDescription description)
    {
        // Half extents of 0.5, 1 and 0.05 about this centre put the left edge on the line x = 0, z
        // = 0, which is the hinge.
        Actor* door = Box(Vec3{0.5f, 1.0f, 0.0f}, Vec3{0.5f, 1.0f, 0.05f});
        RevoluteJointDescription hinge =
            ToWorld<RevoluteJointDescription>(door, Vec3{0.0f, 1.0f, 0.0f});
        // Only the limit, motor, spring and flags of the caller's description are carried over.
        // Its actors, frames, break loads and other fields are dropped, so setting them before
        // calling Door has no effect.
        hinge.limit = description.limit;
        hinge.motor = description.motor;
        hinge.spring = description.spring;
        hinge.flags = description.flags;
        return scene->CreateJoint(hinge);
    }

    // The largest and smallest angle of the steps.
    void Swing(const RevoluteJoint& joint, int steps, float* lowest, float* highest)
    {
        *lowest = *highest = joint.GetAngle();
        // Samples after every single step, because the extreme angle may last only one step when
        // the door bounces. The starting angle counts too, so the results are defined even for no
        // steps.
        for (int i = 0; i < steps; ++i)
        {
            Run(1);
            *lowest = std::min(*lowest, joint.GetAngle());
            *highest = std::max(*highest, joint.GetAngle());
        }
    }

    // Sets the door turning about its hinge undamped, its centre circling at the door's speed.
    static void Spin(Actor& door, float velocity)
    {
        door.SetAngularDamping(0.0f);
        door.SetLinearDamping(0.0f);
        door.SetAngularVelocity(Vec3{0.0f, velocity, 0.0f});
        // The hinge is 0.5 to the left of the centre, so the centre's velocity is (0, w, 0) cross
        // (0.5, 0, 0) = (0, 0, -0.5 w). A spin of 4 needs -2 along z. Without it the two
        // velocities would contradict the hinge and the solver would change the spin on the first
        // step. The formula holds only while the door is in its starting position.
        door.SetLinearVelocity(Vec3{0.0f, 0.0f, -0.5f * velocity});
    }

    static float Distance(const Actor& a, const Vec3& point)
    {
        return Length(a.GetGlobalPose().position - point);
    }
};

// Each case starts from a description that differs from a valid one in a single respect, so the
// refusal can be put down to that respect. Both null and an error report are expected, and the
// joint count at the end shows that refused joints leave nothing in the scene.
TEST_F(PhysicsKitJoint, DescriptionsThatAreNotValidAreRefusedWithAReport)
{
    Actor* body = Box(Vec3{0.0f, 2.0f, 0.0f});
    Actor* other = Box(Vec3{2.0f, 2.0f, 0.0f});
    Actor* ground = AddGround();
    struct Case
    {
        const char* name;
        std::function<void(RevoluteJointDescription&)> spoil;
    };
    // The lambdas that name body or ground capture those locals by reference, so the table must
    // not outlive this test.
    const Case cases[] = {
        {"no actor", [](RevoluteJointDescription& d) { d.actors[0] = d.actors[1] = nullptr; }},
        {"one actor twice", [&](RevoluteJointDescription& d) { d.actors[1] = body; }},
        {"only a static actor",
         [&](RevoluteJointDescription& d)
         {
             d.actors[0] = ground;
             d.actors[1] = nullptr;
         }},
        {"an axis of no length", [](RevoluteJointDescription& d) { d.localAxis[1] = Vec3(); }},
        {"a normal along the axis", [](RevoluteJointDescription& d) { d.localNormal[0] = kUp; }},
        {"an anchor not finite", [](RevoluteJointDescription& d) { d.localAnchor[0].x = kNaN; }},
        {"no force to break", [](RevoluteJointDescription& d) { d.maxForce = 0.0f; }},
        {"a torque not a number", [](RevoluteJointDescription& d) { d.maxTorque = kNaN; }},
        {"a bounce above 1", [](RevoluteJointDescription& d) { d.limit.low.restitution = 1.5f; }},
        {"a hardness below 0", [](RevoluteJointDescription& d) { d.limit.high.hardness = -0.1f; }},
        {"low above high", [](RevoluteJointDescription& d) { d.limit.low.value = 1.0f; }},
        {"a motor force below 0", [](RevoluteJointDescription& d) { d.motor.maxForce = -1.0f; }},
        {"a spring below 0", [](RevoluteJointDescription& d) { d.spring.spring = -2.0f; }},
        {"a damper below 0", [](RevoluteJointDescription& d) { d.spring.damper = -0.2f; }},
        {"a projection distance below 0",
         [](RevoluteJointDescription& d) { d.projectionDistance = -1.0f; }},
        {"a projection angle below 0.02",
         [](RevoluteJointDescription& d) { d.projectionAngle = 0.019f; }},
        {"a projection", [](RevoluteJointDescription& d) { d.projectionMode = 1; }},
        {"an unknown flag", [](RevoluteJointDescription& d) { d.flags = 8; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RevoluteJointDescription description =
            ToWorld<RevoluteJointDescription>(body, Vec3{0.0f, 3.0f, 0.0f});
        description.actors[1] = other;
        c.spoil(description);
        // Clears the reports of the case before, or an old error with the same text would satisfy
        // the check below.
        sink.Clear();
        EXPECT_EQ(scene->CreateJoint(description), nullptr);
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "revolute joint description"));
    }
    EXPECT_EQ(scene->GetJointCount(), 0);

    DistanceJointDescription distance = ToWorld<DistanceJointDescription>(body, Vec3());
    // Walks over pointers into the description so that one field at a time is negative. Each is
    // put back to 0 before the next, which keeps the earlier fields from causing the later
    // refusals and leaves the description usable for the other scene below.
    for (float* value : {&distance.minDistance, &distance.maxDistance, &distance.spring.damper})
    {
        *value = -0.5f;
        EXPECT_EQ(scene->CreateJoint(distance), nullptr);
        *value = 0.0f;
    }
    SixAxisJointDescription sixAxis = ToWorld<SixAxisJointDescription>(body, Vec3());
    sixAxis.twistMotion = 3;
    EXPECT_EQ(scene->CreateJoint(sixAxis), nullptr);

    // The body belongs to the fixture's scene, so a joint in a second scene must be refused for
    // that reason alone. The message is checked because the null result would not tell this
    // refusal from one for a bad field.
    Scene* elsewhere = sdk->CreateScene(SceneDescription());
    ASSERT_NE(elsewhere, nullptr);
    sink.Clear();
    EXPECT_EQ(elsewhere->CreateJoint(distance), nullptr);
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "actors of its own scene"));
    sdk->ReleaseScene(*elsewhere);
}

// Covers the round trip of a live joint: create, save, change, load back. A load that succeeds
// changes the same joint, so the count stays at 1, and a load or setter that is refused leaves the
// earlier values in force.
TEST_F(PhysicsKitJoint, ARunningJointSavesItsDescriptionAndLoadsAChangedOneInPlace)
{
    Actor* body = Box(Vec3{0.0f, 2.0f, 0.0f});
    // The axis has length 2 and the normal length √2 on purpose, to show that input frames need
    // not be of unit length. They are expected back as (0, 0, 1) and (0.707, 0.707, 0).
    RevoluteJointDescription description = ToWorld<RevoluteJointDescription>(
        body, Vec3{0.0f, 3.0f, 0.0f}, Vec3{0.0f, 0.0f, 2.0f}, Vec3{1.0f, 1.0f, 0.0f});
    // The three values are the limit's angle, its restitution and its hardness. Below, a motor
    // takes target velocity, greatest force and free spin, and a spring takes stiffness, damper
    // and target.
    description.limit.low = JointLimitDescription{-0.5f, 0.2f, 0.0f};
    description.limit.high = JointLimitDescription{0.75f, 0.4f, 1.0f};
    description.motor = MotorDescription{3.0f, 10.0f, 1};
    description.spring = SpringDescription{2.0f, 0.5f, 0.25f};
    description.maxForce = 100.0f;
    description.flags = kRevoluteLimitEnabled | kRevoluteSpringEnabled;
    int owner = 0;
    description.userData = &owner;
    RevoluteJoint* joint = scene->CreateJoint(description);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetState(), kJointSimulating);
    EXPECT_EQ(scene->GetJointCount(), 1);

    RevoluteJointDescription saved;
    joint->SaveToDescription(&saved);
    EXPECT_EQ(saved.actors[0], body);
    EXPECT_EQ(saved.actors[1], nullptr);
    // The anchor at height 3 less the body's height of 2 gives 1 in the body's frame.
    EXPECT_NEAR(saved.localAnchor[0].y, 1.0f, 1e-5f);
    // The frames come back of unit length, the normal at right angles to the axis.
    EXPECT_NEAR(saved.localAxis[1].z, 1.0f, 1e-5f);
    EXPECT_NEAR(saved.localNormal[1].x, 1.0f / std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(saved.localNormal[1].y, 1.0f / std::sqrt(2.0f), 1e-5f);
    EXPECT_EQ(saved.limit.high.value, 0.75f);
    EXPECT_EQ(saved.limit.low.hardness, 0.0f);
    EXPECT_EQ(saved.motor.freeSpin, 1);
    EXPECT_EQ(saved.spring.targetValue, 0.25f);
    EXPECT_EQ(saved.maxForce, 100.0f);
    EXPECT_EQ(saved.maxTorque, kUnbreakable);
    EXPECT_EQ(saved.userData, &owner);
    EXPECT_EQ(saved.flags, description.flags);

    saved.flags = kRevoluteMotorEnabled;
    saved.motor.velocityTarget = -1.0f;
    EXPECT_TRUE(joint->LoadFromDescription(saved));
    EXPECT_EQ(joint->GetFlags(), kRevoluteMotorEnabled);
    EXPECT_EQ(joint->GetMotor().velocityTarget, -1.0f);
    // One bad field refuses the whole load, so the damper stays at the 0.5 that was set at
    // creation.
    saved.spring.damper = -1.0f;
    EXPECT_FALSE(joint->LoadFromDescription(saved));
    EXPECT_EQ(joint->GetSpring().damper, 0.5f);
    EXPECT_EQ(scene->GetJointCount(), 1);

    joint->SetSpring(SpringDescription{-1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "spring"));
    EXPECT_EQ(joint->GetSpring().spring, 2.0f);
    // A breaking force of 0 is refused just as it is in a description, so the old maximum of 100
    // stays.
    joint->SetBreakable(0.0f, 1.0f);
    EXPECT_EQ(joint->GetMaxForce(), 100.0f);
    scene->ReleaseJoint(*joint);
    EXPECT_EQ(scene->GetJointCount(), 0);
}

TEST_F(PhysicsKitJoint, AHingedDoorSwingsWithinItsLimitsAndBouncesByItsRestitution)
{
    struct Case
    {
        const char* name;
        float spin;
        float restitution;
        float expectedLimit;
    };
    const Case cases[] = {
        {"opening to the high limit", 4.0f, 0.0f, kPi / 2.0f},
        {"closing to the low limit", -4.0f, 0.0f, -kPi / 4.0f},
        {"bouncing off the high limit", 4.0f, 0.5f, kPi / 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RevoluteJointDescription settings;
        settings.limit.low = JointLimitDescription{-kPi / 4.0f, c.restitution, 0.0f};
        settings.limit.high = JointLimitDescription{kPi / 2.0f, c.restitution, 0.0f};
        settings.flags = kRevoluteLimitEnabled;
        RevoluteJoint* door = Door(settings);
        ASSERT_NE(door, nullptr);
        Spin(*door->GetActor(0), c.spin);
        float lowest = 0.0f;
        float highest = 0.0f;
        Swing(*door, 50, &lowest, &highest);
        // The spin's sign says which limit the case is about: a positive spin is judged by the
        // largest angle and a negative one by the smallest.
        const float reached = c.spin > 0.0f ? highest : lowest;
        EXPECT_NEAR(reached, c.expectedLimit, 0.03f);
        EXPECT_GE(lowest, -kPi / 4.0f - 0.03f);
        EXPECT_LE(highest, kPi / 2.0f + 0.03f);
        // With restitution 0.5 the door leaves the limit at about 2 radians a second, so by the
        // last step it must be well short of its furthest angle. With restitution 0 and nothing to
        // drive it back, it stays at the limit.
        if (c.restitution > 0.0f)
            EXPECT_LT(door->GetAngle(), highest - 0.3f) << "the door bounced back from the limit";
        else
            EXPECT_NEAR(door->GetAngle(), c.expectedLimit, 0.03f);
        // The actor goes first because it is found through the joint, which could not be used once
        // released. Releasing the actor only unbinds the joint, so the joint needs its own release
        // or it would stay in the scene for the next case.
        scene->ReleaseActor(*door->GetActor(0));
        scene->ReleaseJoint(*door);
    }
}

// Each case gives a starting spin and a motor. A motor with free spin off pulls the door to its
// target from either side, 5 down to 2 as well as 0 up to 2, while one with free spin on only
// speeds it up, so 5 stays near 5.
TEST_F(PhysicsKitJoint, AHingeMotorDrivesTheDoorToItsTargetVelocityAndAFreeSpinningOneNeverBrakes)
{
    struct Case
    {
        const char* name;
        float startSpin;
        MotorDescription motor;
        float expectedVelocity;
        float tolerance;
    };
    // Unbraked, a door spinning fast loses a little speed to the solver within the second.
    const Case cases[] = {
        {"from rest", 0.0f, MotorDescription{2.0f, 100.0f, 0}, 2.0f, 0.02f},
        {"braking", 5.0f, MotorDescription{2.0f, 100.0f, 0}, 2.0f, 0.02f},
        {"backwards", 0.0f, MotorDescription{-3.0f, 100.0f, 0}, -3.0f, 0.02f},
        {"free spinning faster", 5.0f, MotorDescription{2.0f, 100.0f, 1}, 5.0f, 0.4f},
        {"free spinning from rest", 0.0f, MotorDescription{2.0f, 100.0f, 1}, 2.0f, 0.02f},
        {"without force", 0.0f, MotorDescription{2.0f, 0.0f, 0}, 0.0f, 0.02f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RevoluteJointDescription settings;
        settings.motor = c.motor;
        settings.flags = kRevoluteMotorEnabled;
        RevoluteJoint* door = Door(settings);
        ASSERT_NE(door, nullptr);
        Actor& actor = *door->GetActor(0);
        Spin(actor, c.startSpin);
        RunSeconds(1.0f);
        EXPECT_NEAR(door->GetVelocity(), c.expectedVelocity, c.tolerance);
        // The hinge's other side is the world, which does not turn, so the joint's velocity and
        // the door's spin about y must agree. Checking both also covers the sign convention of
        // GetVelocity.
        EXPECT_NEAR(actor.GetAngularVelocity().y, c.expectedVelocity, c.tolerance);
        scene->ReleaseActor(actor);
        scene->ReleaseJoint(*door);
    }
}

TEST_F(PhysicsKitJoint, AHingeSpringPullsTheDoorToItsTargetAngle)
{
    RevoluteJointDescription settings;
    settings.spring = SpringDescription{40.0f, 4.0f, 0.5f};
    settings.flags = kRevoluteSpringEnabled;
    RevoluteJoint* door = Door(settings);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetAngle(), 0.0f);
    RunSeconds(4.0f);
    EXPECT_NEAR(door->GetAngle(), 0.5f, 0.02f);
    EXPECT_NEAR(door->GetVelocity(), 0.0f, 0.02f);
    // The anchor stays on the hinge line throughout.
    const Pose pose = door->GetActor(0)->GetGlobalPose();
    EXPECT_NEAR(pose.position.y, 1.0f, 0.01f);
    // The door's centre must stay 0.5 from the hinge line whatever its angle, so the distance in
    // the x-z plane shows whether the hinge has held.
    EXPECT_NEAR(std::hypot(pose.position.x, pose.position.z), 0.5f, 0.01f);
}

// Covers two welds in one run. The first body must not move under gravity, while the second pair
// is free to fall and tumble but must keep its distance and relative turn.
TEST_F(PhysicsKitJoint, ALockedSixAxisJointWeldsABodyToTheWorldOrToAnotherBody)
{
    Actor* welded = Box(Vec3{0.0f, 3.0f, 0.0f});
    SixAxisJointDescription toWorld =
        ToWorld<SixAxisJointDescription>(welded, Vec3{0.0f, 4.0f, 0.0f});
    toWorld.xMotion = toWorld.yMotion = toWorld.zMotion = kSixAxisLocked;
    toWorld.twistMotion = toWorld.swing1Motion = toWorld.swing2Motion = kSixAxisLocked;
    ASSERT_NE(scene->CreateJoint(toWorld), nullptr);

    Actor* first = Box(Vec3{5.0f, 10.0f, 0.0f});
    Actor* second = Box(Vec3{6.5f, 10.5f, 0.0f});
    second->SetGlobalOrientation(RotationY(0.7f));
    // The second body is turned by 0.7 before it is joined, so world directions must be turned
    // back by its rotation to be given in its own frame. ToWorld does not do this.
    const Quat toSecond = Inverse(second->GetGlobalPose().rotation);
    SixAxisJointDescription pair = toWorld;
    pair.actors[0] = first;
    pair.actors[1] = second;
    // Both anchors name the world point (5.75, 10.25, 0), halfway between the centres: (5, 10) +
    // (0.75, 0.25) and (6.5, 10.5) - (0.75, 0.25). If the two differed, the joint would start out
    // of place and pull the bodies together.
    pair.localAnchor[0] = Vec3{0.75f, 0.25f, 0.0f};
    pair.localAnchor[1] = Rotate(toSecond, Vec3{-0.75f, -0.25f, 0.0f});
    pair.localAxis[1] = Rotate(toSecond, kUp);
    pair.localNormal[1] = Rotate(toSecond, kAcross);
    ASSERT_NE(scene->CreateJoint(pair), nullptr);
    // Only the first body is spun, so the second can turn with it only through the joint.
    first->SetAngularVelocity(Vec3{0.0f, 0.0f, 2.0f});

    RunSeconds(1.0f);
    EXPECT_LT(Distance(*welded, Vec3{0.0f, 3.0f, 0.0f}), 0.01f);
    EXPECT_NEAR(welded->GetGlobalPose().rotation.w, 1.0f, 1e-4f);
    // The pair tumbles and falls as one.
    EXPECT_LT(first->GetGlobalPose().position.y, 6.0f);
    const Vec3 apart = second->GetGlobalPose().position - first->GetGlobalPose().position;
    // The centres start 1.5 apart in x and 0.5 in y, which is a distance of about 1.58.
    EXPECT_NEAR(Length(apart), std::sqrt(1.5f * 1.5f + 0.5f * 0.5f), 0.01f);
    const Quat a = first->GetGlobalPose().rotation;
    const Quat b = second->GetGlobalPose().rotation;
    // The angle between the rotations is what it was.
    EXPECT_NEAR(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), std::cos(0.35f), 1e-3f);
}

// All results are distances from the anchor, so the highest value is the body's lowest place in
// the scene. Every case sets both distances and the spring, and the flags alone decide which of
// them act.
TEST_F(PhysicsKitJoint, ADistanceJointKeepsAHangingBodyWithinItsBandRigidlyOrOnItsSpring)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        float start;
        float upwards;
        float expectedLowest;
        float expectedHighest;
        float expectedEnd;
    };
    const Vec3 anchor{0.0f, 8.0f, 0.0f};
    // A body of 1 kg on a spring of 200 hangs 9.81 / 200 below the maximum.
    const Case cases[] = {
        {"hanging at the maximum", kDistanceMaxEnabled, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f},
        {"hanging on the spring", kDistanceMaxEnabled | kDistanceSpringEnabled, 1.0f, 0.0f, 1.0f,
         1.12f, 1.049f},
        {"thrown up against the minimum", kDistanceMinEnabled | kDistanceMaxEnabled, 1.0f, 6.0f,
         0.4f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Actor* body = Box(Vec3{0.0f, anchor.y - c.start, 0.0f}, Vec3{0.1f, 0.1f, 0.1f});
        DistanceJointDescription description = ToWorld<DistanceJointDescription>(body, anchor);
        // Moves the anchor from the world point to the body's centre. ToWorld's value would make
        // the joint hold that offset point at the anchor, and the distance to the centre measured
        // below would not be the joint's.
        description.localAnchor[0] = Vec3();
        description.minDistance = 0.4f;
        description.maxDistance = 1.0f;
        description.spring = SpringDescription{200.0f, 20.0f, 0.0f};
        description.flags = c.flags;
        DistanceJoint* joint = scene->CreateJoint(description);
        ASSERT_NE(joint, nullptr);
        // In the case thrown up at 6, the body still has about 4.9 of speed after rising the 0.6
        // to the minimum (36 - 2 * 9.81 * 0.6 = 24.2, whose root is 4.9). It therefore really
        // strikes the limit rather than turning back short of it.
        body->SetLinearVelocity(Vec3{0.0f, c.upwards, 0.0f});
        float lowest = Distance(*body, anchor);
        float highest = lowest;
        for (int i = 0; i < 150; ++i)
        {
            Run(1);
            lowest = std::min(lowest, Distance(*body, anchor));
            highest = std::max(highest, Distance(*body, anchor));
        }
        EXPECT_GE(lowest, c.expectedLowest - 0.02f);
        EXPECT_LE(highest, c.expectedHighest + 0.02f);
        EXPECT_NEAR(Distance(*body, anchor), c.expectedEnd, 0.02f);
        scene->ReleaseActor(*body);
        scene->ReleaseJoint(*joint);
    }
}

// Welds a box to the world by its side and lets gravity load the weld. The report's answer then
// decides whether the broken joint is released or kept, which also decides who must release it
// here.
TEST_F(PhysicsKitJoint, AJointBreaksUnderAForceOrATorqueAboveItsMaximumAndIsReported)
{
    RecordingBreaks breaks;
    scene->SetJointBreakReport(&breaks);
    struct Case
    {
        const char* name;
        float maxForce;
        float maxTorque;
        bool release;
        bool breaks;
        float expectedLoad;
    };
    // A unit box of 1 kg held by the middle of its side: 9.81 of force, 4.9 of torque.
    const Case cases[] = {
        {"strong enough", 20.0f, 20.0f, true, false, 0.0f},
        {"by its force, released", 5.0f, kUnbreakable, true, true, 9.81f},
        {"by its torque, kept broken", kUnbreakable, 3.0f, false, true, 4.905f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Assigning a fresh value empties the records but leaves the object at the same address,
        // which is the one the scene was given.
        breaks = RecordingBreaks();
        breaks.release = c.release;
        Actor* body = Box(Vec3{0.5f, 5.0f, 0.0f});
        SixAxisJointDescription description =
            ToWorld<SixAxisJointDescription>(body, Vec3{0.0f, 5.0f, 0.0f});
        description.xMotion = description.yMotion = description.zMotion = kSixAxisLocked;
        description.twistMotion = description.swing1Motion = kSixAxisLocked;
        description.swing2Motion = kSixAxisLocked;
        description.maxForce = c.maxForce;
        description.maxTorque = c.maxTorque;
        SixAxisJoint* joint = scene->CreateJoint(description);
        ASSERT_NE(joint, nullptr);
        RunSeconds(0.2f);
        if (!c.breaks)
        {
            EXPECT_TRUE(breaks.loads.empty());
            EXPECT_EQ(joint->GetState(), kJointSimulating);
            EXPECT_LT(Distance(*body, Vec3{0.5f, 5.0f, 0.0f}), 0.01f);
            scene->ReleaseJoint(*joint);
        }
        else
        {
            ASSERT_EQ(breaks.loads.size(), 1u);
            // Compares addresses only. In the released case the joint no longer exists by now, so
            // nothing below may use it unless release is false.
            EXPECT_EQ(breaks.joints[0], joint);
            // It breaks as soon as the load passes its maximum, on the way to the holding load.
            EXPECT_GT(breaks.loads[0], std::min(c.maxForce, c.maxTorque));
            EXPECT_LT(breaks.loads[0], c.expectedLoad + 0.5f);
            // Unheld, the body falls.
            EXPECT_LT(body->GetGlobalPose().position.y, 4.9f);
            EXPECT_EQ(scene->GetJointCount(), c.release ? 0 : 1);
            if (!c.release)
            {
                EXPECT_EQ(joint->GetState(), kJointBroken);
                // A joint kept broken still belongs to the scene and still counts, so it has to be
                // released by hand.
                scene->ReleaseJoint(*joint);
            }
        }
        scene->ReleaseActor(*body);
    }
    // The report is a local object, so the scene must let go of it before it goes out of scope.
    scene->SetJointBreakReport(nullptr);
}

// Follows one hinge from simulating to unbound, back to simulating and to unbound again. An
// unbound joint remains valid and counted, keeps its user data, and needs its own release at the
// end.
TEST_F(PhysicsKitJoint, ReleasingAnActorUnbindsItsJointsWhichBindAgainFromADescription)
{
    Actor* door = Box(Vec3{0.5f, 3.0f, 0.0f});
    ShapeDescription post;
    ActorDescription still;
    still.pose.position = Vec3{-0.5f, 3.0f, 0.0f};
    // The description only points at the shape, so the shape must stay alive until CreateActor has
    // run.
    still.shapes = &post;
    still.shapeCount = 1;
    Actor* frame = scene->CreateActor(still);
    ASSERT_NE(frame, nullptr);
    RevoluteJointDescription description =
        ToWorld<RevoluteJointDescription>(door, Vec3{0.0f, 3.0f, 0.0f});
    description.actors[1] = frame;
    // The frame stands at x = -0.5, so this local anchor is the world point (0, 3, 0), the same as
    // the door's.
    description.localAnchor[1] = Vec3{0.5f, 0.0f, 0.0f};
    int owner = 0;
    description.userData = &owner;
    RevoluteJoint* hinge = scene->CreateJoint(description);
    ASSERT_NE(hinge, nullptr);
    Run(5);

    scene->ReleaseActor(*frame);
    // Losing one actor unbinds both sides: the door's slot is null as well, though the door itself
    // still exists.
    EXPECT_EQ(hinge->GetState(), kJointUnbound);
    EXPECT_EQ(hinge->GetActor(0), nullptr);
    EXPECT_EQ(hinge->GetActor(1), nullptr);
    EXPECT_EQ(hinge->GetUserData(), &owner);
    EXPECT_EQ(hinge->GetAngle(), 0.0f);
    // Its settings still take values; nothing holds the door.
    hinge->SetFlags(kRevoluteLimitEnabled);
    hinge->SetBreakable(10.0f, 10.0f);
    Run(10);
    EXPECT_LT(door->GetGlobalPose().position.y, 2.9f);

    RevoluteJointDescription saved;
    hinge->SaveToDescription(&saved);
    EXPECT_EQ(saved.actors[0], nullptr);
    // The saved description names no actor, and a joint needs at least one, so the door must be
    // put back before loading. No step runs after the load; only the binding is checked, not a
    // motion.
    saved.actors[0] = door;
    EXPECT_TRUE(hinge->LoadFromDescription(saved));
    EXPECT_EQ(hinge->GetState(), kJointSimulating);
    EXPECT_EQ(hinge->GetActor(0), door);
    // Releases the last actor on a hinge bound a second time, to show that loading ties the joint
    // to the actor's release again.
    scene->ReleaseActor(*door);
    EXPECT_EQ(hinge->GetState(), kJointUnbound);
    scene->ReleaseJoint(*hinge);
    EXPECT_EQ(scene->GetJointCount(), 0);
}

TEST_F(PhysicsKitJoint, AJointFollowsItsActorsCentreOfMassAndKeepsTheTwoActorsFromTouching)
{
    // A pendulum whose centre of mass moves within it keeps its pivot.
    Actor* pendulum = Box(Vec3{0.0f, 5.0f, 0.0f});
    const Vec3 pivot{0.0f, 6.0f, 0.0f};
    RevoluteJointDescription hinge = ToWorld<RevoluteJointDescription>(
        pendulum, pivot, Vec3{0.0f, 0.0f, 1.0f}, Vec3{1.0f, 0.0f, 0.0f});
    ASSERT_NE(scene->CreateJoint(hinge), nullptr);
    // Moves the mass after the joint exists. The joint must hold the same point of the box, though
    // its distance from the centre of mass has changed.
    pendulum->SetCMassOffsetLocalPosition(Vec3{0.4f, 0.0f, 0.0f});
    RunSeconds(1.0f);
    const Pose pose = pendulum->GetGlobalPose();
    // The pivot was 1 above the box's origin, so that local point, turned and placed by the pose,
    // must still be at the pivot.
    EXPECT_LT(Length(Add(pose.position, Rotate(pose.rotation, kUp)) - pivot), 0.01f);
    EXPECT_GT(std::fabs(pose.rotation.z), 0.05f) << "the moved mass swung it";

    // Two overlapping boxes in no gravity stay as they are while a joint ties them.
    scene->SetGravity(Vec3());
    Actor* a = Box(Vec3{10.0f, 2.0f, 0.0f});
    Actor* b = Box(Vec3{10.5f, 2.0f, 0.0f});
    DistanceJointDescription band = ToWorld<DistanceJointDescription>(a, Vec3{10.0f, 2.0f, 0.0f});
    band.actors[1] = b;
    band.localAnchor[1] = Vec3();
    // The centres are 0.5 apart and the band allows 5, so the joint itself applies no force. If
    // the boxes stay still, it is because the joint keeps them from colliding, and they push apart
    // once it is released.
    band.maxDistance = 5.0f;
    band.flags = kDistanceMaxEnabled;
    DistanceJoint* joint = scene->CreateJoint(band);
    ASSERT_NE(joint, nullptr);
    Run(10);
    EXPECT_NEAR(b->GetGlobalPose().position.x - a->GetGlobalPose().position.x, 0.5f, 1e-4f);
    scene->ReleaseJoint(*joint);
    Run(10);
    EXPECT_GT(b->GetGlobalPose().position.x - a->GetGlobalPose().position.x, 0.6f);
}

namespace
{
// The frames ToWorld gives: x along world y (the axis), y along world x (the normal), z along -z.
Vec3 FrameToWorld(const Vec3& v)
{
    // The third frame axis is x cross y, here world y cross world x, which is -z. The mapping is a
    // pure turn without mirroring, so the sign of an angle about a mapped axis is kept.
    return Vec3{v.y, v.x, -v.z};
}

// The turn by the angle about a unit axis.
Quat AxisAngle(const Vec3& axis, float angle)
{
    const float s = std::sin(0.5f * angle);
    return Quat{axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle)};
}

// The angle between two turns.
float AngleBetween(const Quat& a, const Quat& b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // Rounding can take the dot product slightly above 1, for which acos gives NaN, so it is
    // capped. The result lies between 0 and pi.
    return 2.0f * std::acos(std::min(dot, 1.0f));
}

// The angle of a turn about one world axis (0 x, 1 y, 2 z), for turns about that axis alone.
float AngleAbout(const Quat& q, int axis)
{
    const float parts[3] = {q.x, q.y, q.z};
    // Keeps the sign of the turn, which AngleBetween loses: a turn of -0.3 about y has q.y =
    // sin(-0.15) and q.w = cos(-0.15), and gives -0.3 back. It relies on q.w being positive, since
    // the negated quaternion would give an angle a full turn away.
    return 2.0f * std::atan2(parts[axis], q.w);
}
} // namespace

// Adds a joint that holds a box by its centre. Gravity then has no lever to turn the box, and the
// angular motions stay free until a test limits, locks or drives them.
class PhysicsKitSixAxisJoint : public PhysicsKitJoint
{
protected:
    // A unit box turning about its centre, held there on the world with its motions and limits.
    SixAxisJointDescription Pivot(Actor* box)
    {
        SixAxisJointDescription description =
            ToWorld<SixAxisJointDescription>(box, box->GetGlobalPose().position);
        description.xMotion = description.yMotion = description.zMotion = kSixAxisLocked;
        return description;
    }
};

TEST_F(PhysicsKitSixAxisJoint, SettingsThatAreNotValidAreRefusedAndValidOnesReadBackExactly)
{
    Actor* body = Box(Vec3{0.0f, 2.0f, 0.0f});
    struct Case
    {
        const char* name;
        std::function<void(SixAxisJointDescription&)> spoil;
    };
    const Case cases[] = {
        {"an unknown motion", [](SixAxisJointDescription& d) { d.swing2Motion = 3; }},
        {"a linear limit below 0", [](SixAxisJointDescription& d) { d.linearLimit.value = -1.0f; }},
        {"a swing limit above pi", [](SixAxisJointDescription& d) { d.swing1Limit.value = 3.2f; }},
        {"twist low above high", [](SixAxisJointDescription& d) { d.twistLimit.low.value = 0.5f; }},
        {"a restitution above 1",
         [](SixAxisJointDescription& d) { d.twistLimit.high.restitution = 1.5f; }},
        {"a limit spring below 0",
         [](SixAxisJointDescription& d) { d.swing2Limit.spring = -1.0f; }},
        {"an unknown drive type", [](SixAxisJointDescription& d) { d.slerpDrive.driveType = 4; }},
        {"a drive damping below 0", [](SixAxisJointDescription& d) { d.xDrive.damping = -1.0f; }},
        {"a force limit below 0",
         [](SixAxisJointDescription& d) { d.twistDrive.forceLimit = -1.0f; }},
        {"a target not finite", [](SixAxisJointDescription& d) { d.drivePosition.y = kNaN; }},
        {"an orientation of no length",
         [](SixAxisJointDescription& d) {
             d.driveOrientation = Quat{0.0f, 0.0f, 0.0f, 0.0f};
         }},
        {"an unknown projection", [](SixAxisJointDescription& d) { d.projectionMode = 3; }},
        {"a projection angle below 0",
         [](SixAxisJointDescription& d) { d.projectionAngle = -0.1f; }},
        {"an unknown flag", [](SixAxisJointDescription& d) { d.flags = 2; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SixAxisJointDescription description = Pivot(body);
        // Gives the twist range a known top of 0.2, so that the case which sets the low limit to
        // 0.5 has the two in the wrong order and the others do not.
        description.twistLimit.high.value = 0.2f;
        c.spoil(description);
        sink.Clear();
        EXPECT_EQ(scene->CreateJoint(description), nullptr);
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "six-axis joint description"));
    }

    SixAxisJointDescription description = Pivot(body);
    description.twistMotion = kSixAxisLimited;
    // The four values are the limit, its restitution, its spring and its damping. A drive, below,
    // takes its type, spring, damping and force limit.
    description.twistLimit.low = SoftLimitDescription{-0.3f, 0.1f, 2.0f, 0.5f};
    description.twistLimit.high = SoftLimitDescription{0.5f, 0.2f, 0.0f, 0.0f};
    description.swing1Motion = kSixAxisLimited;
    description.swing1Limit = SoftLimitDescription{0.7f, 0.0f, 0.0f, 0.0f};
    description.linearLimit = SoftLimitDescription{1.5f, 0.3f, 4.0f, 1.0f};
    description.slerpDrive = SixAxisDriveDescription{3, 10.0f, 1.0f, 20.0f};
    description.yDrive = SixAxisDriveDescription{kSixAxisDriveVelocity, 0.0f, 5.0f, 7.0f};
    // Already of unit length, as 0.36 + 0.64 = 1, so the check below can ask for the same numbers
    // back.
    description.driveOrientation = Quat{0.0f, 0.6f, 0.0f, 0.8f};
    description.driveAngularVelocity = Vec3{1.0f, 2.0f, 3.0f};
    description.projectionMode = kJointProjectionDistanceAndAngle;
    description.projectionDistance = 0.25f;
    description.projectionAngle = 0.1f;
    description.flags = kSixAxisSlerpDrive;
    SixAxisJoint* joint = scene->CreateJoint(description);
    ASSERT_NE(joint, nullptr);
    joint->SetDrivePosition(Vec3{0.0f, 0.4f, 0.0f});
    // Both setters below are refused and each must leave its own report, so the sink is cleared
    // once before the pair and not between them.
    sink.Clear();
    joint->SetDriveOrientation(Quat{0.0f, 0.0f, 0.0f, 0.0f});
    joint->SetDriveLinearVelocity(Vec3{kNaN, 0.0f, 0.0f});
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "orientation target"));
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "linear velocity target"));
    // Steps the joint before saving, so the checks also show that simulating does not alter the
    // settings.
    Run(3);

    SixAxisJointDescription saved;
    joint->SaveToDescription(&saved);
    EXPECT_EQ(saved.twistMotion, kSixAxisLimited);
    EXPECT_EQ(saved.swing2Motion, kSixAxisFree);
    EXPECT_EQ(saved.twistLimit.low.spring, 2.0f);
    EXPECT_EQ(saved.twistLimit.high.restitution, 0.2f);
    EXPECT_EQ(saved.linearLimit.damping, 1.0f);
    EXPECT_EQ(saved.slerpDrive.driveType, 3);
    EXPECT_EQ(saved.yDrive.forceLimit, 7.0f);
    EXPECT_EQ(saved.xDrive.forceLimit, kUnbreakable);
    EXPECT_EQ(saved.drivePosition.y, 0.4f);
    EXPECT_EQ(saved.driveOrientation.y, 0.6f) << "a refused target leaves the last one";
    EXPECT_EQ(saved.driveLinearVelocity.x, 0.0f);
    EXPECT_EQ(saved.driveAngularVelocity.z, 3.0f);
    EXPECT_EQ(saved.projectionMode, kJointProjectionDistanceAndAngle);
    EXPECT_EQ(saved.projectionAngle, 0.1f);
    EXPECT_EQ(saved.flags, kSixAxisSlerpDrive);
}

// Spins a box about one axis at a time and follows its angle for 100 steps. The twist has separate
// low and high limits of -0.3 and 0.5, while a swing has a single value that holds both ways. Hard
// limits must stop the box at the limit; soft ones must let it pass a little and push it back.
TEST_F(PhysicsKitSixAxisJoint, LimitedTurnsStayWithinTheirTwistAndSwingLimits)
{
    struct Case
    {
        const char* name;
        // The spin about world y (the twist), x (swing 1) or z (swing 2).
        int worldAxis;
        float spin;
        SoftLimitDescription limit;
        bool ellipse;
        float expectedLimit;
        // How far a soft limit lets the turn pass.
        float overshoot;
    };
    const SoftLimitDescription hard{0.0f, 0.0f, 0.0f, 0.0f};
    // Damped beyond the critical; the limit only pushes, so the turn leaves it slowly.
    const SoftLimitDescription soft{0.0f, 0.0f, 30.0f, 6.0f};
    const Case cases[] = {
        {"twisting to the high limit", 1, 4.0f, hard, false, 0.5f, 0.0f},
        {"twisting to the low limit", 1, -4.0f, hard, false, -0.3f, 0.0f},
        {"twisting into a soft limit", 1, 4.0f, soft, false, 0.5f, 0.3f},
        {"swinging to its limit", 0, -4.0f, hard, false, -0.4f, 0.0f},
        {"swinging to the ellipse", 0, 4.0f, hard, true, 0.4f, 0.0f},
        {"swinging the other way to the ellipse", 2, 4.0f, hard, true, 0.2f, 0.0f},
        {"swinging into a soft limit", 0, 4.0f, soft, false, 0.4f, 0.3f},
    };
    // The box must meet its limits by its spin alone, with no pull on the joint.
    scene->SetGravity(Vec3());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Actor* box = Box(Vec3{0.0f, 3.0f, 0.0f});
        box->SetAngularDamping(0.0f);
        SixAxisJointDescription description = Pivot(box);
        description.twistMotion = kSixAxisLimited;
        description.twistLimit.low = c.limit;
        // The limit copied in the line before carries the stiffness and damping but a value of 0,
        // so the value must be set after the copy. The same order holds for the other limits
        // below.
        description.twistLimit.low.value = -0.3f;
        description.twistLimit.high = c.limit;
        description.twistLimit.high.value = 0.5f;
        description.swing1Motion = kSixAxisLimited;
        description.swing1Limit = c.limit;
        description.swing1Limit.value = 0.4f;
        // When both swings are limited, the two values are the half axes of an ellipse. A swing
        // about one axis alone meets it at that axis' end, 0.4 or 0.2.
        description.swing2Motion = c.ellipse ? kSixAxisLimited : kSixAxisLocked;
        description.swing2Limit = c.limit;
        description.swing2Limit.value = 0.2f;
        SixAxisJoint* joint = scene->CreateJoint(description);
        ASSERT_NE(joint, nullptr);
        // The choice in the next line yields the member itself, not a copy, so the assignment sets
        // one part of the spin and leaves the others 0.
        Vec3 spin;
        (c.worldAxis == 0 ? spin.x : c.worldAxis == 1 ? spin.y : spin.z) = c.spin;
        box->SetAngularVelocity(spin);
        float furthest = 0.0f;
        for (int i = 0; i < 100; ++i)
        {
            Run(1);
            const float angle = AngleAbout(box->GetGlobalPose().rotation, c.worldAxis);
            if (std::fabs(angle) > std::fabs(furthest))
                furthest = angle;
        }
        // Folds both directions into one comparison. For the low twist limit, a furthest angle of
        // -0.3 times -1 gives 0.3, which must lie between 0.27 and 0.33.
        const float sign = c.expectedLimit > 0.0f ? 1.0f : -1.0f;
        EXPECT_GT(sign * furthest, std::fabs(c.expectedLimit) - 0.03f);
        EXPECT_LT(sign * furthest, std::fabs(c.expectedLimit) + c.overshoot + 0.03f);
        const float end = AngleAbout(box->GetGlobalPose().rotation, c.worldAxis);
        if (c.overshoot > 0.0f)
        {
            EXPECT_GT(sign * furthest, std::fabs(c.expectedLimit) + 0.03f) << "a soft limit gives";
            EXPECT_LT(Length(box->GetAngularVelocity()), 0.2f * std::fabs(c.spin));
            // After the soft limit has pushed it back, the box may drift as far as the opposite
            // limit, which is -0.3 for the twist and -0.4 for the swing, and is soft as well.
            const float lowest = c.worldAxis == 1 ? -0.3f : -0.4f;
            EXPECT_GE(end, lowest - 0.3f);
            EXPECT_LE(end, c.expectedLimit + 0.03f);
        }
        else
        {
            EXPECT_NEAR(end, c.expectedLimit, 0.03f);
        }
        EXPECT_LT(Distance(*box, Vec3{0.0f, 3.0f, 0.0f}), 0.01f);
        scene->ReleaseJoint(*joint);
        scene->ReleaseActor(*box);
    }
}

// The three linear motions share one limit, which bounds the distance between the anchors and so
// forms a sphere, not a box. The ball starts at its centre, falls to the bottom at height 5 and
// then swings along it.
TEST_F(PhysicsKitSixAxisJoint, ALimitedLinearMotionKeepsTheAnchorsWithinTheLimitsDistance)
{
    const Vec3 anchor{0.0f, 6.0f, 0.0f};
    Actor* ball = AddSphere(anchor, 0.1f);
    SixAxisJointDescription description = ToWorld<SixAxisJointDescription>(ball, anchor);
    description.xMotion = description.yMotion = description.zMotion = kSixAxisLimited;
    description.linearLimit.value = 1.0f;
    ASSERT_NE(scene->CreateJoint(description), nullptr);
    RunSeconds(1.0f);
    EXPECT_NEAR(Distance(*ball, anchor), 1.0f, 0.02f);
    EXPECT_NEAR(ball->GetGlobalPose().position.y, 5.0f, 0.02f);
    // Thrown sideways it swings on the sphere of the limit.
    ball->SetLinearVelocity(Vec3{3.0f, 0.0f, 1.0f});
    float furthest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        Run(1);
        furthest = std::max(furthest, Distance(*ball, anchor));
    }
    EXPECT_LT(furthest, 1.03f);
    // Shows that the ball has left its resting place, so the bound above was tested on a moving
    // ball.
    EXPECT_GT(Length(ball->GetGlobalPose().position - Vec3{0.0f, 5.0f, 0.0f}), 0.05f);
}

// Drives a free box to a turn given in the joint's frames and compares it with the same turn
// worked out in world axes. Gravity is off, so no sag is left against the springs.
TEST_F(PhysicsKitSixAxisJoint, DrivenJointsReachTheirTargets)
{
    struct Case
    {
        const char* name;
        bool slerp;
        // The turn the target asks of the box, about an axis of the frames.
        Vec3 frameAxis;
        float angle;
    };
    const float third = 1.0f / std::sqrt(3.0f);
    const Case cases[] = {
        {"a twist by the twist drive", false, Vec3{1.0f, 0.0f, 0.0f}, 0.6f},
        {"a swing by the swing drive", false, Vec3{0.0f, 0.0f, 1.0f}, -0.5f},
        {"a twist and swings by the two", false, Vec3{third, third, third}, 0.8f},
        {"a turn by the slerp drive", true, Vec3{third, -third, third}, 2.0f},
    };
    scene->SetGravity(Vec3());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Actor* box = Box(Vec3{0.0f, 3.0f, 0.0f});
        SixAxisJointDescription description = Pivot(box);
        // For an inertia of 1/6 the critical damping is 2 * √(60 / 6), about 6.3. A damping of 8
        // is above it, so the box settles without swinging and is at rest long before the 4
        // seconds end.
        const SixAxisDriveDescription drive{kSixAxisDrivePosition, 60.0f, 8.0f, kUnbreakable};
        (c.slerp ? description.slerpDrive : description.twistDrive) = drive;
        description.swingDrive = drive;
        description.flags = c.slerp ? uint32_t(kSixAxisSlerpDrive) : 0u;
        // The target is frame 1's turn in frame 0.
        description.driveOrientation = AxisAngle(c.frameAxis, -c.angle);
        SixAxisJoint* joint = scene->CreateJoint(description);
        ASSERT_NE(joint, nullptr);
        RunSeconds(4.0f);
        const Quat expected = AxisAngle(FrameToWorld(c.frameAxis), c.angle);
        EXPECT_LT(AngleBetween(box->GetGlobalPose().rotation, expected), 0.02f);
        EXPECT_LT(Length(box->GetAngularVelocity()), 0.02f);

        // A new target on the live joint, and back to the start.
        joint->SetDriveOrientation(Quat());
        RunSeconds(4.0f);
        EXPECT_LT(AngleBetween(box->GetGlobalPose().rotation, Quat()), 0.02f);
        scene->ReleaseJoint(*joint);
        scene->ReleaseActor(*box);
    }
}

// Covers drives that act on velocity, on a limited torque and on position along a line. The
// targets describe the world's frame as seen from the box, so the box moves with the opposite
// sign.
TEST_F(PhysicsKitSixAxisJoint, VelocityAndLinearDrivesFollowTheirTargetsWithinTheirForceLimits)
{
    scene->SetGravity(Vec3());
    Actor* wheel = Box(Vec3{0.0f, 3.0f, 0.0f});
    SixAxisJointDescription spin = Pivot(wheel);
    spin.swing1Motion = spin.swing2Motion = kSixAxisLocked;
    spin.twistDrive = SixAxisDriveDescription{kSixAxisDriveVelocity, 0.0f, 100.0f, kUnbreakable};
    // The rate of frame 1 in frame 0: the box turns the other way.
    spin.driveAngularVelocity = Vec3{-2.0f, 0.0f, 0.0f};
    SixAxisJoint* spinning = scene->CreateJoint(spin);
    ASSERT_NE(spinning, nullptr);
    RunSeconds(1.0f);
    EXPECT_NEAR(wheel->GetAngularVelocity().y, 2.0f, 0.02f);
    // A torque limit of 1 on a box of inertia 1/6 reaches 3 more in half a second.
    spin.twistDrive.forceLimit = 1.0f;
    spin.driveAngularVelocity = Vec3{-5.0f, 0.0f, 0.0f};
    ASSERT_TRUE(spinning->LoadFromDescription(spin));
    RunSeconds(0.5f);
    EXPECT_NEAR(wheel->GetAngularVelocity().y, 5.0f, 0.1f);

    Actor* slider = Box(Vec3{5.0f, 3.0f, 0.0f});
    SixAxisJointDescription slide =
        ToWorld<SixAxisJointDescription>(slider, slider->GetGlobalPose().position);
    // The y motion is left free for the drive. Frame y is the normal, world x, so the box can only
    // slide sideways, and the locked x motion carries its weight if there is any.
    slide.xMotion = slide.zMotion = kSixAxisLocked;
    slide.twistMotion = slide.swing1Motion = slide.swing2Motion = kSixAxisLocked;
    // For a mass of 1 and a spring of 100 the critical damping is 2 * √100 = 20, so the box
    // reaches its target quickly without passing it.
    slide.yDrive = SixAxisDriveDescription{kSixAxisDrivePosition, 100.0f, 20.0f, kUnbreakable};
    // Frame 1's anchor 0.5 along frame 0's y (world x): the box stands 0.5 before it.
    slide.drivePosition = Vec3{0.0f, 0.5f, 0.0f};
    SixAxisJoint* sliding = scene->CreateJoint(slide);
    ASSERT_NE(sliding, nullptr);
    RunSeconds(3.0f);
    EXPECT_NEAR(slider->GetGlobalPose().position.x, 4.5f, 0.01f);
    EXPECT_NEAR(slider->GetGlobalPose().position.y, 3.0f, 0.01f);
    // The target is measured from the anchors and not from where the box now stands, so it ends at
    // 5 + 0.25 = 5.25, not 4.5 + 0.25.
    sliding->SetDrivePosition(Vec3{0.0f, -0.25f, 0.0f});
    RunSeconds(3.0f);
    EXPECT_NEAR(slider->GetGlobalPose().position.x, 5.25f, 0.01f);
}

// Puts a locked box out of place by hand and takes one step. Projection moves it back at once if
// the error is above the 0.1 allowed and the mode covers that kind of error; otherwise most of the
// error must still be there.
TEST_F(PhysicsKitSixAxisJoint, ProjectionPutsAJointThatDriftedTooFarBack)
{
    struct Case
    {
        const char* name;
        int mode;
        Vec3 shift;
        float turn;
        bool projected;
    };
    const Case cases[] = {
        {"no projection", kJointProjectionNone, Vec3{1.0f, 0.0f, 0.0f}, 0.0f, false},
        {"by distance", kJointProjectionDistance, Vec3{1.0f, 0.0f, 0.0f}, 0.0f, true},
        {"within the distance", kJointProjectionDistance, Vec3{0.05f, 0.0f, 0.0f}, 0.0f, false},
        {"a turn, by distance only", kJointProjectionDistance, Vec3(), 1.0f, false},
        {"a turn, by distance and angle", kJointProjectionDistanceAndAngle, Vec3(), 1.0f, true},
    };
    scene->SetGravity(Vec3());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vec3 home{0.0f, 3.0f, 0.0f};
        Actor* box = Box(home);
        SixAxisJointDescription description = Pivot(box);
        description.twistMotion = description.swing1Motion = description.swing2Motion =
            kSixAxisLocked;
        description.projectionMode = c.mode;
        description.projectionDistance = 0.1f;
        description.projectionAngle = 0.1f;
        SixAxisJoint* joint = scene->CreateJoint(description);
        ASSERT_NE(joint, nullptr);
        // Setting the pose moves the box past the joint, which makes an error far larger than the
        // solver would leave in normal running.
        box->SetGlobalPose(Pose{Add(home, c.shift), RotationY(c.turn)});
        Run(1);
        const float apart = Distance(*box, home);
        const float turned = AngleBetween(box->GetGlobalPose().rotation, Quat());
        if (c.projected)
        {
            EXPECT_LT(apart, 0.01f);
            EXPECT_LT(turned, 0.01f);
        }
        else
        {
            // Each case either shifts or turns the box, so adding the two errors compares like
            // with like. For the shift of 0.05, more than 0.025 must remain after the step, which
            // leaves room for the solver's own correction.
            EXPECT_GT(apart + turned, 0.5f * (Length(c.shift) + c.turn));
        }
        scene->ReleaseJoint(*joint);
        scene->ReleaseActor(*box);
    }
}
