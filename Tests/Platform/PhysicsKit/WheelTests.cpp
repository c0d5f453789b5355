/*
 * Puts a box body on four wheels over a ground and compares what the wheels report with simple
 * mechanics. AddCar builds the body, keeps the four Wheel pointers and sets the mass; the tests
 * then change settings, step the scene with Run or RunSeconds, and read contacts, axle speeds and
 * the body's pose. After a change of collision filter they run a step before reading the contact
 * again. Releasing the ground is different: the contact must be gone at once. Refused settings are
 * counted through the error sink.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <cmath>
#include <limits>

using namespace physicskit;

namespace
{
const float kMass = 1000.0f;
const float kRadius = 0.4f;
const float kTravel = 0.3f;
// Under a quarter of the weight, 1000 * 9.81 / 4 = 2452.5, this spring gives way by 2452.5 / 40000
// = 0.061, so the rest height below is 0.7 - 0.061 = 0.639.
const float kSpring = 40000.0f;
// Where the body's centre rests: each wheel carries a quarter of the weight.
const float kRestHeight = kRadius + kTravel - kMass * 9.81f / 4.0f / kSpring;

WheelDescription CarWheel()
{
    WheelDescription wheel;
    wheel.radius = kRadius;
    wheel.suspensionTravel = kTravel;
    wheel.suspension = SpringDescription{kSpring, 4000.0f, 0.0f};
    // With an inverse mass of 1 the axle gains speed at the rate of the torque on it, which keeps
    // the sums in the free-spinning test simple.
    wheel.inverseWheelMass = 1.0f;
    wheel.wheelFlags = kWheelLateralSlipVelocity | kWheelLongitudinalSlipVelocity;
    // Stiffness 1 leaves the values as forces: 20000 at slip 1, falling to 10000 from slip 2 on.
    wheel.longitudinalTireFunction = TireFunctionDescription{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};
    wheel.lateralTireFunction = wheel.longitudinalTireFunction;
    return wheel;
}

ShapeDescription WheelShape(const WheelDescription& wheel, const Vec3& position)
{
    ShapeDescription shape;
    shape.kind = kShapeWheel;
    // The shape description only points at the wheel description, so the latter must outlive its
    // use. In AddCar the default argument lives until the call returns, which covers the
    // CreateShape calls.
    shape.wheel = &wheel;
    shape.localPose.position = position;
    return shape;
}

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The body's forward axis (its z) in the world.
Vec3 Heading(const Actor& actor)
{
    // The result is the z column of the rotation matrix. No rotation gives (0, 0, 1); a turn by a
    // about +y gives (sin a, 0, cos a), so atan2(x, z) of the heading is the turning angle.
    const Quat q = actor.GetGlobalPose().rotation;
    return Vec3{2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}
} // namespace

// A box body on four wheels, front wheels at +z, on a wide ground.
class PhysicsKitWheel : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        ground = AddGround();
    }

    // The ASSERT_ macros need a function that returns void, so the body and its wheels are handed
    // over in car and wheels.
    void AddCar(const Vec3& position, const WheelDescription& wheel = CarWheel())
    {
        car = AddBox(position, Vec3{1.0f, 0.25f, 2.0f});
        ASSERT_NE(car, nullptr);
        // Indices 0 and 1 are the front pair and 2 and 3 the rear pair. Tests that steer or drive
        // one axle rely on this order.
        const Vec3 corners[4] = {
            {-0.9f, 0.0f, 1.5f}, {0.9f, 0.0f, 1.5f}, {-0.9f, 0.0f, -1.5f}, {0.9f, 0.0f, -1.5f}};
        for (int i = 0; i < 4; ++i)
        {
            Shape* shape = car->CreateShape(WheelShape(wheel, corners[i]));
            ASSERT_NE(shape, nullptr);
            ASSERT_NE(shape->GetWheel(), nullptr);
            wheels[i] = shape->GetWheel();
        }
        // The mass is set once the shapes exist, because it is spread over them. The wheels add
        // nothing to it, as a test below shows.
        car->UpdateMassFromShapes(0.0f, kMass);
    }

    // As the engine does, the body is woken with each change.
    void ForEachWheel(void (Wheel::*set)(float), float value, int first = 0, int count = 4)
    {
        // The range first to first + count must stay within the four wheels: 0, 2 is the front
        // axle and 2, 2 the rear one.
        for (int i = first; i < first + count; ++i)
            (wheels[i]->*set)(value);
        car->WakeUp();
    }

    // The speed is signed and negative when the body rolls backwards, so checks for standstill
    // take its absolute value.
    float ForwardSpeed() const { return Dot(car->GetLinearVelocity(), Heading(*car)); }

    Actor* ground = nullptr;
    Actor* car = nullptr;
    // Filled by AddCar in the order of its corners. A pointer is dead once its wheel shape is
    // released.
    Wheel* wheels[4] = {};
};

TEST_F(PhysicsKitWheel, DescriptionsAndSettingsThatDoNotHoldAreRefused)
{
    struct Case
    {
        const char* what;
        void (*spoil)(WheelDescription&);
    };
    // Each entry spoils one field of an otherwise valid description, so a refusal can be put down
    // to that field. Lambdas without captures convert to the plain function pointer.
    const Case cases[] = {
        {"radius", [](WheelDescription& w) { w.radius = -1.0f; }},
        {"travel", [](WheelDescription& w) { w.suspensionTravel = kNaN; }},
        {"spring", [](WheelDescription& w) { w.suspension.spring = -1.0f; }},
        {"inverse mass", [](WheelDescription& w) { w.inverseWheelMass = -1.0f; }},
        {"tire", [](WheelDescription& w) { w.lateralTireFunction.stiffnessFactor = kNaN; }},
        {"motor", [](WheelDescription& w) { w.motorTorque = kNaN; }},
        {"brake", [](WheelDescription& w) { w.brakeTorque = -1.0f; }},
        {"steer", [](WheelDescription& w) { w.steerAngle = kNaN; }},
    };
    AddCar(Vec3{0.0f, 2.0f, 0.0f});
    for (const Case& c : cases)
    {
        WheelDescription wheel = CarWheel();
        c.spoil(wheel);
        EXPECT_FALSE(wheel.IsValid()) << c.what;
        EXPECT_EQ(car->CreateShape(WheelShape(wheel, Vec3())), nullptr) << c.what;
    }
    // A wheel shape without a wheel description is invalid whatever else it holds.
    ShapeDescription missing;
    missing.kind = kShapeWheel;
    EXPECT_FALSE(missing.IsValid());

    // Drops what came in before, so that the count below covers just the ten setter calls that
    // follow, one error for each.
    sink.Clear();
    Wheel& wheel = *wheels[0];
    wheel.SetRadius(-1.0f);
    wheel.SetSuspensionTravel(kNaN);
    wheel.SetSuspension(SpringDescription{1.0f, -1.0f, 0.0f});
    wheel.SetInverseWheelMass(-2.0f);
    wheel.SetLongitudinalTireFunction(TireFunctionDescription{kNaN, 1, 2, 1, 1});
    wheel.SetLateralTireFunction(TireFunctionDescription{1, 1, 2, 1, kNaN});
    wheel.SetMotorTorque(kNaN);
    wheel.SetBrakeTorque(-5.0f);
    wheel.SetSteerAngle(kNaN);
    wheel.SetAxleSpeed(kNaN);
    EXPECT_EQ(sink.errors.size(), 10u);
    // A refused setter must leave the old value in place, so the saved description still matches
    // CarWheel, with the torques and the angle at 0.
    WheelDescription kept;
    wheel.SaveToDescription(&kept);
    const WheelDescription original = CarWheel();
    EXPECT_EQ(kept.radius, original.radius);
    EXPECT_EQ(kept.suspensionTravel, original.suspensionTravel);
    EXPECT_EQ(kept.suspension.damper, original.suspension.damper);
    EXPECT_EQ(kept.inverseWheelMass, original.inverseWheelMass);
    EXPECT_EQ(kept.longitudinalTireFunction.extremumSlip, 1.0f);
    EXPECT_EQ(kept.lateralTireFunction.stiffnessFactor, 1.0f);
    EXPECT_EQ(kept.motorTorque, 0.0f);
    EXPECT_EQ(kept.brakeTorque, 0.0f);
    EXPECT_EQ(kept.steerAngle, 0.0f);
    EXPECT_EQ(wheel.GetAxleSpeed(), 0.0f);
}

TEST_F(PhysicsKitWheel, SettingsReadBackAsSet)
{
    AddCar(Vec3{0.0f, 2.0f, 0.0f});
    Wheel& wheel = *wheels[0];
    // The values differ from those of CarWheel, so a setter that did nothing would show. The two
    // tire functions also get different numbers, which would reveal a mix-up between them.
    wheel.SetRadius(0.7f);
    wheel.SetSuspensionTravel(0.2f);
    wheel.SetSuspension(SpringDescription{10.0f, 2.0f, 0.5f});
    wheel.SetInverseWheelMass(100000.0f);
    wheel.SetWheelFlags(kWheelLateralSlipVelocity);
    wheel.SetLongitudinalTireFunction(TireFunctionDescription{1, 2, 3, 4, 5});
    wheel.SetLateralTireFunction(TireFunctionDescription{6, 7, 8, 9, 10});
    // Motor torque may be negative, to drive backwards, while a negative brake torque is refused.
    wheel.SetMotorTorque(-3.0f);
    wheel.SetBrakeTorque(4.0f);
    wheel.SetSteerAngle(0.5235988f);
    EXPECT_EQ(wheel.GetRadius(), 0.7f);
    EXPECT_EQ(wheel.GetSuspensionTravel(), 0.2f);
    EXPECT_EQ(wheel.GetSuspension().targetValue, 0.5f);
    EXPECT_EQ(wheel.GetInverseWheelMass(), 100000.0f);
    EXPECT_EQ(wheel.GetWheelFlags(), static_cast<uint32_t>(kWheelLateralSlipVelocity));
    EXPECT_EQ(wheel.GetLongitudinalTireFunction().stiffnessFactor, 5.0f);
    EXPECT_EQ(wheel.GetLateralTireFunction().extremumSlip, 6.0f);
    EXPECT_EQ(wheel.GetMotorTorque(), -3.0f);
    EXPECT_EQ(wheel.GetBrakeTorque(), 4.0f);
    EXPECT_EQ(wheel.GetSteerAngle(), 0.5235988f);
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(PhysicsKitWheel, AWheelWeighsNothingAndNoRayOrQueryMeetsIt)
{
    AddCar(Vec3{0.0f, 5.0f, 0.0f});
    // The same box with the same mass but no wheels, placed out of the way. Equal inertia and a
    // centre of mass still at the box's centre show that the wheels were left out of the sums.
    Actor* plain = AddBox(Vec3{10.0f, 5.0f, 0.0f}, Vec3{1.0f, 0.25f, 2.0f});
    plain->UpdateMassFromShapes(0.0f, kMass);
    const Vec3 wheelInertia = car->GetMassSpaceInertiaTensor();
    const Vec3 boxInertia = plain->GetMassSpaceInertiaTensor();
    EXPECT_NEAR(wheelInertia.x, boxInertia.x, 1e-2f);
    EXPECT_NEAR(wheelInertia.y, boxInertia.y, 1e-2f);
    EXPECT_NEAR(wheelInertia.z, boxInertia.z, 1e-2f);
    EXPECT_NEAR(car->GetCMassLocalPose().position.y, 0.0f, 1e-5f);

    // A ray straight down through a wheel's place, beside the box, meets only the ground.
    RaycastHit hit;
    // The box reaches 2.0 along z from its centre, so the ray at 1.5 + 0.6 = 2.1 passes it.
    Shape* first = scene->RaycastClosestShape(Vec3{-0.9f, 10.0f, 1.5f + 0.6f}, Vec3{0, -1, 0},
                                              kAllShapes, &hit, 0xFFFFFFFFu, 100.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->GetActor(), ground);
    // Asked directly, the wheel shape must miss too, although the ray runs through its centre and
    // the sphere surrounds that centre.
    Shape& wheelShape = wheels[0]->GetShape();
    EXPECT_FALSE(wheelShape.Raycast(Vec3{-0.9f, 10.0f, 1.5f}, Vec3{0, -1, 0}, 100.0f, &hit));
    EXPECT_FALSE(wheelShape.CheckOverlapSphere(Vec3{-0.9f, 5.0f, 1.5f}, 1.0f));
}

TEST_F(PhysicsKitWheel, ABodyOnFourWheelsSettlesOnItsSuspension)
{
    // The body starts about 0.36 above its rest height, so it has to drop onto the springs and the
    // dampers have to calm it within the four seconds.
    AddCar(Vec3{0.0f, 1.0f, 0.0f});
    RunSeconds(4.0f);
    EXPECT_NEAR(car->GetGlobalPose().position.y, kRestHeight, 0.02f);
    EXPECT_LT(Length(car->GetLinearVelocity()), 0.05f);
    EXPECT_NEAR(car->GetGlobalPose().position.x, 0.0f, 0.02f);
    EXPECT_NEAR(car->GetGlobalPose().position.z, 0.0f, 0.02f);
    for (Wheel* wheel : wheels)
    {
        WheelContact contact;
        ASSERT_EQ(wheel->GetContact(&contact), ground->GetShape(0));
        // In balance each wheel bears a quarter of the weight, 2452.5, give or take a tenth.
        EXPECT_NEAR(contact.contactForce, kMass * 9.81f / 4.0f, 0.1f * kMass * 9.81f / 4.0f);
        EXPECT_NEAR(contact.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(contact.point.y, 0.0f, 1e-3f);
        EXPECT_NEAR(contact.longitudinalDirection.z, 1.0f, 1e-3f);
        EXPECT_NEAR(contact.lateralDirection.x, 1.0f, 1e-3f);
        EXPECT_NEAR(contact.longitudinalSlip, 0.0f, 0.05f);
        EXPECT_NEAR(contact.lateralSlip, 0.0f, 0.05f);
        EXPECT_NEAR(wheel->GetAxleSpeed(), 0.0f, 0.1f);
    }
}

TEST_F(PhysicsKitWheel, MotorTorqueDrivesTheBodyForwardAndBrakeTorqueStopsIt)
{
    AddCar(Vec3{0.0f, kRestHeight, 0.0f});
    // Lets the suspension settle first, so that the drive is measured from rest.
    RunSeconds(1.0f);
    ForEachWheel(&Wheel::SetMotorTorque, 500.0f);
    RunSeconds(2.0f);
    const float driven = ForwardSpeed();
    // Without losses the push is 4 * 500 / 0.4 = 5000, which brings a mass of 1000 to a speed of
    // 10 in two seconds. The bound leaves ample room for slip and for spinning up the wheels.
    EXPECT_GT(driven, 4.0f);
    EXPECT_GT(car->GetGlobalPose().position.z, 3.0f);
    EXPECT_NEAR(car->GetGlobalPose().position.x, 0.0f, 0.1f);
    // The wheels roll with the ground: axle speed times radius is the body's speed.
    for (Wheel* wheel : wheels)
    {
        EXPECT_NEAR(wheel->GetAxleSpeed() * kRadius, driven, 0.1f * driven);
        WheelContact contact;
        ASSERT_NE(wheel->GetContact(&contact), nullptr);
        // A driven wheel turns a little faster than the ground passes, and that slip, positive
        // when driving forward, is what yields the force.
        EXPECT_GT(contact.longitudinalSlip, 0.0f);
    }

    // The motor is taken off first, so the brakes work against the body's motion alone.
    ForEachWheel(&Wheel::SetMotorTorque, 0.0f);
    ForEachWheel(&Wheel::SetBrakeTorque, 3000.0f);
    RunSeconds(3.0f);
    EXPECT_LT(std::fabs(ForwardSpeed()), 0.05f);
    for (Wheel* wheel : wheels)
        EXPECT_NEAR(wheel->GetAxleSpeed(), 0.0f, 1e-3f);
}

TEST_F(PhysicsKitWheel, AFreeWheelRollsAlongWhileALockedOneHoldsTheBody)
{
    AddCar(Vec3{0.0f, kRestHeight, 0.0f});
    RunSeconds(1.0f);
    // Just the body gets a speed; the wheels still stand and must be spun up by the tires, which
    // costs some of it.
    car->SetLinearVelocity(Vec3{0.0f, 0.0f, 5.0f});
    RunSeconds(1.0f);
    // Rolling wheels keep most of the speed.
    EXPECT_GT(ForwardSpeed(), 4.0f);
    EXPECT_NEAR(wheels[0]->GetAxleSpeed() * kRadius, ForwardSpeed(), 0.2f);

    ForEachWheel(&Wheel::SetBrakeTorque, 100000.0f);
    RunSeconds(2.0f);
    EXPECT_LT(std::fabs(ForwardSpeed()), 0.05f);
    const float stopped = car->GetGlobalPose().position.z;
    // Pushed, a braked body slides only while the push is larger than the tires hold.
    car->SetLinearVelocity(Vec3{0.0f, 0.0f, 0.5f});
    RunSeconds(1.0f);
    // At a speed of 0.5 a freely rolling body would cover about 0.5 in this second, so staying
    // under 0.1 means the locked wheels held it.
    EXPECT_LT(car->GetGlobalPose().position.z - stopped, 0.1f);
}

TEST_F(PhysicsKitWheel, ASteerAngleTurnsTheBodyTowardsIt)
{
    AddCar(Vec3{0.0f, kRestHeight, 0.0f});
    RunSeconds(1.0f);
    // The front pair steers and the rear pair drives.
    ForEachWheel(&Wheel::SetSteerAngle, 0.4f, 0, 2);
    ForEachWheel(&Wheel::SetMotorTorque, 300.0f, 2, 2);
    RunSeconds(4.0f);
    WheelContact contact;
    ASSERT_NE(wheels[0]->GetContact(&contact), nullptr);
    const Vec3 heading = Heading(*car);
    // Turned about +y towards +x, and moved there.
    EXPECT_GT(heading.x, 0.3f);
    EXPECT_GT(car->GetGlobalPose().position.x, 1.0f);
    EXPECT_GT(car->GetAngularVelocity().y, 0.1f);
    // The front tires roll along their steered direction.
    const float steered =
        std::atan2(contact.longitudinalDirection.x, contact.longitudinalDirection.z);
    // The steer angle is measured from the body's own heading, so in the world the wheel's
    // direction is the heading's angle plus 0.4.
    EXPECT_NEAR(steered, std::atan2(heading.x, heading.z) + 0.4f, 0.05f);
}

TEST_F(PhysicsKitWheel, AWheelOffTheGroundHasNoContactAndItsMotorSpinsTheAxleFreely)
{
    AddCar(Vec3{0.0f, 20.0f, 0.0f});
    wheels[0]->SetMotorTorque(2.0f);
    Run(1);
    for (Wheel* wheel : wheels)
    {
        WheelContact contact;
        // Filled with a wrong value beforehand, to show that GetContact clears the contact when
        // there is none and does not just leave it untouched.
        contact.contactForce = 1.0f;
        EXPECT_EQ(wheel->GetContact(&contact), nullptr);
        EXPECT_EQ(contact.ground, nullptr);
        EXPECT_EQ(contact.contactForce, 0.0f);
    }
    Run(9);
    // Torque over wheel inertia, for 0.2 s.
    EXPECT_NEAR(wheels[0]->GetAxleSpeed(), 2.0f * 0.2f, 1e-4f);
    // The motor still pulls with 2 against a brake of 1, so the remaining 1 adds 0.2 in another
    // ten steps: 0.4 + 0.2 = 0.6.
    wheels[0]->SetBrakeTorque(1.0f);
    Run(10);
    EXPECT_NEAR(wheels[0]->GetAxleSpeed(), 0.6f, 1e-4f);
    wheels[0]->SetBrakeTorque(100.0f);
    Run(1);
    // Exactly 0: a brake stronger than the motor stops the axle and must not turn it backwards.
    // Uncapped, one step of 0.02 s would take away 98 * 0.02 = 1.96 from a speed of 0.6.
    EXPECT_EQ(wheels[0]->GetAxleSpeed(), 0.0f);
}

TEST_F(PhysicsKitWheel, TheRayMeetsOnlyWhatTheWheelCollidesWith)
{
    AddCar(Vec3{0.0f, kRestHeight, 0.0f});
    Run(1);
    ASSERT_NE(wheels[0]->GetContact(nullptr), nullptr);
    // The ground's group no longer collides with the wheels': they find nothing under them.
    ground->GetShape(0)->SetGroup(3);
    scene->SetGroupCollisionFlag(0, 3, false);
    Run(1);
    EXPECT_EQ(wheels[0]->GetContact(nullptr), nullptr);
    scene->SetGroupCollisionFlag(0, 3, true);
    Run(1);
    ASSERT_NE(wheels[0]->GetContact(nullptr), nullptr);
    // Ignoring one pair of shapes affects that wheel alone; wheel 1 still finds the same ground.
    scene->SetShapePairFlags(wheels[0]->GetShape(), *ground->GetShape(0), kPairIgnore);
    Run(1);
    EXPECT_EQ(wheels[0]->GetContact(nullptr), nullptr);
    EXPECT_NE(wheels[1]->GetContact(nullptr), nullptr);
}

TEST_F(PhysicsKitWheel, AWheelStandsOnNothingOnceItsGroundIsReleased)
{
    AddCar(Vec3{0.0f, kRestHeight, 0.0f});
    Run(1);
    ASSERT_NE(wheels[0]->GetContact(nullptr), nullptr);
    scene->ReleaseActor(*ground);
    // No step runs after the release. The wheels have to drop the shape at once, or they would go
    // on pointing at one that no longer exists.
    for (Wheel* wheel : wheels)
        EXPECT_EQ(wheel->GetContact(nullptr), nullptr);
}

// A released shape is forgotten by the scene's wheels, not by every actor, and a released scene
// forgets none of its shapes one by one: unloading a large level stays linear.
TEST_F(PhysicsKitWheel, ReleasingShapesVisitsOnlyTheWheelsAndReleasingTheSceneVisitsNothing)
{
    AddCar(Vec3{0.0f, kRestHeight, 0.0f});
    // The spheres stand 2 apart with radius 0.5, from z = 5 on, clear of each other and of the
    // body. They are there to make the scene large: a visit to every actor would push the counts
    // below past 500.
    for (int i = 0; i < 500; ++i)
        ASSERT_NE(AddSphere(Vec3{static_cast<float>(i % 20) * 2.0f - 20.0f, 5.0f,
                                 static_cast<float>(i / 20) * 2.0f + 5.0f},
                            0.5f),
                  nullptr);
    Run(1);
    ASSERT_NE(wheels[0]->GetContact(nullptr), nullptr);

    size_t visits = sdk->GetForgetVisits();
    car->ReleaseShape(wheels[0]->GetShape());
    // The released wheel is still among the four visited. After it three remain, which is the
    // count for the ground.
    EXPECT_EQ(sdk->GetForgetVisits() - visits, 4u);
    visits = sdk->GetForgetVisits();
    scene->ReleaseActor(*ground);
    EXPECT_EQ(sdk->GetForgetVisits() - visits, 3u);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(wheels[i]->GetContact(nullptr), nullptr);

    visits = sdk->GetForgetVisits();
    sdk->ReleaseScene(*scene);
    // The pointer is dead after the release, so it is cleared before anything can use it again.
    scene = nullptr;
    EXPECT_EQ(sdk->GetForgetVisits(), visits);
}

TEST_F(PhysicsKitWheel, ADynamicGroundIsPushedDownByTheWheelsOnIt)
{
    // AddBox takes half sizes, so the plank spans y = 0 to 0.2. The body therefore starts 0.2
    // higher than on bare ground.
    Actor* plank = AddBox(Vec3{0.0f, 0.1f, 0.0f}, Vec3{3.0f, 0.1f, 3.0f});
    plank->UpdateMassFromShapes(0.0f, 100.0f);
    AddCar(Vec3{0.0f, 0.2f + kRestHeight, 0.0f});
    RunSeconds(2.0f);
    WheelContact contact;
    ASSERT_EQ(wheels[0]->GetContact(&contact), plank->GetShape(0));
    // The plank carries the body: it rests on the ground as before, the body on it.
    EXPECT_NEAR(plank->GetGlobalPose().position.y, 0.1f, 0.02f);
    EXPECT_NEAR(car->GetGlobalPose().position.y, 0.2f + kRestHeight, 0.03f);
}
