/*
 * Exercises wheel colliders first as carriers of settings and then as a working vehicle. The
 * earlier tests change a wheel through its component and read back the kit wheel behind its shape.
 * They rest on a split of state: radius, mass, spring and friction curves are kept by the
 * component and pushed to whatever shape exists, while torques, steering and axle speed live in
 * the shape and vanish with it. The vehicle tests put four such wheels under a box of a ton, let
 * the suspension settle and then judge the simulation by position, speed and ground hits.
 */
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/JointTestSupport.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Has to match the logged text exactly, since the recorder is asked for the object behind this
// very message.
const char* const kRequiresRigidbody = "WheelCollider requires an attached Rigidbody to function.";

::testing::AssertionResult CurveIs(const WheelFrictionCurve& curve, float extremumSlip,
                                   float extremumValue, float asymptoteSlip, float asymptoteValue,
                                   float stiffness)
{
    const WheelFrictionCurve expected{extremumSlip, extremumValue, asymptoteSlip, asymptoteValue,
                                      stiffness};
    // Compares all five values exactly, without a tolerance, so it suits curves that are stored
    // and returned but never computed.
    if (!(curve != expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << curve.extremumSlip << " " << curve.extremumValue << " " << curve.asymptoteSlip << " "
           << curve.asymptoteValue << " " << curve.stiffnessFactor;
}

// Wheel colliders on children of bodies, or alone, with their kit wheels read back.
class WheelColliderTest : public JointTest
{
protected:
    WheelCollider& AddWheel(Vektu::GameObject& gameObject)
    {
        std::string error;
        Vektu::Component* wheel = AddComponent(gameObject, "WheelCollider", &error);
        EXPECT_NE(wheel, nullptr) << error;
        return *static_cast<WheelCollider*>(wheel);
    }

    // A wheel on a child of a body without a collider of its own.
    WheelCollider& MakeWheelOnBody(const Vector3f& localPosition = Vector3f::zero)
    {
        Rigidbody& body = MakeBody(Vector3f(0.0F, 5.0F, 0.0F), false);
        return AddWheel(MakeChild(*body.GetGameObject(), localPosition));
    }

    // Needs a wheel that has a shape, so one under a body. The reference belongs to the current
    // shape; fetch it again after ReCreate.
    static physicskit::Wheel& KitWheel(const WheelCollider& wheel)
    {
        return *wheel.GetShape()->GetWheel();
    }
};

// Fixes the serialized layout by name and order. A field added, renamed or moved changes what
// stored wheels are read as, and fails here.
TEST_F(WheelColliderTest, StoresItsFieldsWithoutMaterialOrTriggerAndTheEnabledFlagLast)
{
    WheelCollider& wheel = MakeWheelOnBody();
    const TypeTree tree = DescribeObject(wheel);
    std::string names;
    std::vector<const TypeTree*> fields;
    for (const TypeTree& field : tree.m_Children)
    {
        names += field.m_FieldName + " ";
        fields.push_back(&field);
    }
    EXPECT_EQ(names, "m_GameObject m_Center m_Radius m_SuspensionDistance m_SuspensionSpring "
                     "m_Mass m_ForwardFriction m_SidewaysFriction m_Enabled ");
    // Fatal, because the checks below index the list by position: 1 is m_Center, 2 m_Radius, 6
    // m_ForwardFriction and 8 m_Enabled.
    ASSERT_EQ(fields.size(), 9u);
    const TypeTree& friction = *fields[6];
    EXPECT_EQ(friction.m_TypeName, "WheelFrictionCurve");
    std::string curveNames;
    for (const TypeTree& field : friction.m_Children)
    {
        curveNames += field.m_FieldName + " ";
        EXPECT_EQ(field.m_MetaFlags, kMetaSimpleView) << field.m_FieldName;
    }
    EXPECT_EQ(curveNames,
              "extremumSlip extremumValue asymptoteSlip asymptoteValue stiffnessFactor ");
    EXPECT_EQ(fields[1]->m_MetaFlags, kNoTransferFlags);
    EXPECT_EQ(fields[2]->m_MetaFlags, kMetaSimpleView);
    // Masking with both flags and comparing with both requires that the two are set, while other
    // flags may be present too.
    EXPECT_EQ(fields[8]->m_MetaFlags & (kMetaHidden | kMetaCheckBox), kMetaHidden | kMetaCheckBox);
}

TEST_F(WheelColliderTest, ANewWheelHasItsResetValuesAndTheFittedOrDefaultSize)
{
    WheelCollider& plain = MakeWheelOnBody();
    EXPECT_TRUE(VectorNear(plain.GetCenter(), Vector3f::zero));
    EXPECT_EQ(plain.GetRadius(), 1.0F);
    EXPECT_EQ(plain.GetSuspensionDistance(), 0.1F);
    EXPECT_EQ(plain.GetSuspensionSpring().spring, 1.0F);
    EXPECT_EQ(plain.GetSuspensionSpring().damper, 0.0F);
    EXPECT_EQ(plain.GetMass(), 1.0F);
    EXPECT_TRUE(CurveIs(plain.GetForwardFriction(), 1, 20000, 2, 10000, 1));
    EXPECT_TRUE(CurveIs(plain.GetSidewaysFriction(), 1, 20000, 2, 10000, 1));

    // A curve built on its own differs from the one a new wheel gets, though value times stiffness
    // agrees: 0.02 * 1000000 = 20000 * 1 at the extremum and 0.01 * 1000000 = 10000 * 1 at the
    // asymptote.
    const WheelFrictionCurve constructed;
    EXPECT_TRUE(CurveIs(constructed, 1.0F, 0.02F, 2.0F, 0.01F, 1000000.0F));

    Renderer::InitStaticObjects();
    Rigidbody& body = MakeBody(Vector3f(0.0F, 5.0F, 0.0F), false);
    Vektu::GameObject& child = MakeChild(*body.GetGameObject(), Vector3f::zero);
    std::string error;
    BoundsRenderer* renderer =
        static_cast<BoundsRenderer*>(AddComponent(child, "BoundsRenderer", &error));
    ASSERT_NE(renderer, nullptr) << error;
    // The box must be in place before the wheel is added, because the size is fitted at that
    // moment. Its centre becomes the wheel's centre and its y extent of 0.4 the radius.
    renderer->box = AABB(Vector3f(0.0F, 0.2F, 0.5F), Vector3f(0.3F, 0.4F, 0.3F));
    WheelCollider& fitted = AddWheel(child);
    EXPECT_TRUE(VectorNear(fitted.GetCenter(), Vector3f(0.0F, 0.2F, 0.5F)));
    EXPECT_FLOAT_EQ(fitted.GetRadius(), 0.4F);
    // A tenth of the radius: 0.4 gives 0.04, just as the default radius of 1 goes with 0.1.
    EXPECT_FLOAT_EQ(fitted.GetSuspensionDistance(), 0.04F);
    EXPECT_FLOAT_EQ(KitWheel(fitted).GetRadius(), 0.4F);
}

// Shows what a wheel does while it has no shape: the setters are accepted, stored fields keep
// their values, and what lives in the shape reads as zero.
TEST_F(WheelColliderTest, WithoutARigidbodyThereIsNoShapeOnlyAnErrorAndEveryReaderIsZero)
{
    ErrorRecorder errors;
    Vektu::GameObject& gameObject = MakeGameObject();
    WheelCollider& wheel = AddWheel(gameObject);
    EXPECT_EQ(wheel.GetShape(), nullptr);
    EXPECT_EQ(errors.ObjectIDOf(kRequiresRigidbody), wheel.GetInstanceID());
    wheel.SetMotorTorque(10.0F);
    wheel.SetBrakeTorque(10.0F);
    wheel.SetSteerAngle(10.0F);
    wheel.SetRadius(2.0F);
    // The radius belongs to the component, so it is kept without a shape. The torques and the
    // angle set just before it have nowhere to go and are lost.
    EXPECT_EQ(wheel.GetRadius(), 2.0F);
    EXPECT_EQ(wheel.GetMotorTorque(), 0.0F);
    EXPECT_EQ(wheel.GetBrakeTorque(), 0.0F);
    EXPECT_EQ(wheel.GetSteerAngle(), 0.0F);
    EXPECT_FALSE(wheel.IsGrounded());
    EXPECT_EQ(wheel.GetRpm(), 0.0F);
    WheelHit hit;
    // A marker value: a failed query must return false and leave the caller's hit as it was.
    hit.force = 7.0F;
    EXPECT_FALSE(wheel.GetGroundHit(hit));
    EXPECT_EQ(hit.force, 7.0F);

    // A body added later re-creates the game object's colliders: the wheel gets its shape.
    std::string error;
    ASSERT_NE(AddComponent(gameObject, "Rigidbody", &error), nullptr) << error;
    ASSERT_NE(wheel.GetShape(), nullptr);
    // The 2.0 set while there was no shape reaches the kit wheel once one is made.
    EXPECT_EQ(KitWheel(wheel).GetRadius(), 2.0F);
}

TEST_F(WheelColliderTest, TheKitWheelGetsTheSettingsTheFrictionFreeMaterialAndSlipVelocityInputs)
{
    WheelCollider& wheel = MakeWheelOnBody(Vector3f(1.0F, 0.0F, 0.0F));
    wheel.SetSuspensionSpring(JointSpring{35000.0F, 4500.0F, 0.25F});
    // The two curves have no value in common at the same place, so swapping forward and sideways
    // on the way to the kit would be noticed.
    wheel.SetForwardFriction(WheelFrictionCurve{0.5F, 1.0F, 1.5F, 0.5F, 2.0F});
    wheel.SetSidewaysFriction(WheelFrictionCurve{0.25F, 3.0F, 0.75F, 2.0F, 4.0F});
    wheel.SetMass(20.0F);
    // Rebuilds the shape, so the description read below comes from the stored settings at creation
    // and not only from the setters' direct updates.
    wheel.ReCreate();
    ASSERT_NE(wheel.GetShape(), nullptr);
    const physicskit::Shape& shape = *wheel.GetShape();
    EXPECT_EQ(shape.GetKind(), physicskit::kShapeWheel);
    // Index 2 is the friction-free material; the tire curves supply the grip instead.
    EXPECT_EQ(shape.GetMaterialIndex(), 2);
    EXPECT_FALSE(shape.IsTrigger());
    EXPECT_EQ(shape.GetUserData(), &wheel);
    EXPECT_TRUE(KitVectorNear(shape.GetLocalPose().position, Vector3f(1.0F, 0.0F, 0.0F)));
    physicskit::WheelDescription kit;
    KitWheel(wheel).SaveToDescription(&kit);
    EXPECT_EQ(kit.wheelFlags, 6u);
    EXPECT_EQ(kit.suspension.spring, 35000.0F);
    EXPECT_EQ(kit.suspension.damper, 4500.0F);
    EXPECT_EQ(kit.suspension.targetValue, 0.25F);
    // The kit stores the inverse of the mass: 1 / 20 = 0.05.
    EXPECT_FLOAT_EQ(kit.inverseWheelMass, 0.05F);
    EXPECT_EQ(kit.longitudinalTireFunction.extremumSlip, 0.5F);
    EXPECT_EQ(kit.longitudinalTireFunction.stiffnessFactor, 2.0F);
    EXPECT_EQ(kit.lateralTireFunction.asymptoteSlip, 0.75F);
    EXPECT_EQ(kit.lateralTireFunction.asymptoteValue, 2.0F);
    EXPECT_EQ(kit.motorTorque, 0.0F);

    // A mass of zero would have no inverse, so it is raised to 0.00001, which gives 1 / 0.00001 =
    // 100000 in the kit.
    wheel.SetMass(0.0F);
    EXPECT_EQ(wheel.GetMass(), 0.00001F);
    EXPECT_FLOAT_EQ(KitWheel(wheel).GetInverseWheelMass(), 100000.0F);
    wheel.SetSteerAngle(30.0F);
    // Degrees outside, radians in the kit: 30 * pi / 180 = 0.5235988. The getter converts back,
    // hence the small tolerance on the next line.
    EXPECT_FLOAT_EQ(KitWheel(wheel).GetSteerAngle(), 0.5235988F);
    EXPECT_NEAR(wheel.GetSteerAngle(), 30.0F, 1e-4F);
    wheel.SetMotorTorque(12.0F);
    wheel.SetBrakeTorque(3.0F);
    EXPECT_EQ(wheel.GetMotorTorque(), 12.0F);
    EXPECT_EQ(wheel.GetBrakeTorque(), 3.0F);
    // An axle speed of 2 pi radians per second is one turn per second, or 60 per minute.
    KitWheel(wheel).SetAxleSpeed(6.2831855F);
    EXPECT_FLOAT_EQ(wheel.GetRpm(), 60.0F);

    // Torques and steering live in the shape: a new one starts without them.
    wheel.ReCreate();
    EXPECT_EQ(wheel.GetMotorTorque(), 0.0F);
    EXPECT_EQ(wheel.GetBrakeTorque(), 0.0F);
    EXPECT_EQ(wheel.GetSteerAngle(), 0.0F);
    EXPECT_EQ(wheel.GetRpm(), 0.0F);
}

// The scale sits on the body and reaches the wheel through its parent, so the world scale is what
// counts.
TEST_F(WheelColliderTest, RadiusAndTravelFollowTheAbsoluteYScaleWithAFloor)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        float radius;
        float travel;
    };
    // Each row starts from radius 0.5 and travel 0.3. Mirrored: the absolute value of -3 gives 0.5
    // * 3 = 1.5 and 0.3 * 3 = 0.9. A scale of 0 would make both zero, and the floor of 1e-5 keeps
    // them positive.
    const Case cases[] = {
        {"scale y 2", {1, 2, 1}, 1.0F, 0.6F},
        {"x and z leave it", {5, 1, 7}, 0.5F, 0.3F},
        {"mirrored", {1, -3, 1}, 1.5F, 0.9F},
        {"no scale", {1, 0, 1}, 1e-5F, 1e-5F},
    };
    for (const Case& c : cases)
    {
        Rigidbody& body = MakeBody(Vector3f(0.0F, 5.0F, 0.0F), false);
        TransformOf(body).SetLocalScale(c.scale);
        WheelCollider& wheel = AddWheel(MakeChild(*body.GetGameObject(), Vector3f::zero));
        wheel.SetRadius(0.5F);
        wheel.SetSuspensionDistance(0.3F);
        ASSERT_NE(wheel.GetShape(), nullptr) << c.name;
        EXPECT_FLOAT_EQ(KitWheel(wheel).GetRadius(), c.radius) << c.name;
        EXPECT_FLOAT_EQ(KitWheel(wheel).GetSuspensionTravel(), c.travel) << c.name;
    }
    Rigidbody& body = MakeBody(Vector3f(0.0F, 5.0F, 0.0F), false);
    TransformOf(body).SetLocalScale(Vector3f(1, 2, 1));
    WheelCollider& wheel = AddWheel(MakeChild(*body.GetGameObject(), Vector3f::zero));
    wheel.SetRadius(0.5F);
    wheel.SetSuspensionDistance(0.2F);
    // Rescaling after the wheel exists must update the kit without another setter call or a step:
    // 0.5 * 3 = 1.5 and 0.2 * 3 = 0.6.
    TransformOf(body).SetLocalScale(Vector3f(1, 3, 1));
    EXPECT_FLOAT_EQ(KitWheel(wheel).GetRadius(), 1.5F);
    EXPECT_FLOAT_EQ(KitWheel(wheel).GetSuspensionTravel(), 0.6F);
}

// A setter that returned early on an unchanged value would leave the body asleep, and a resting
// vehicle would not respond to it.
TEST_F(WheelColliderTest, EverySetterWakesTheBodyEvenWithTheSameValue)
{
    WheelCollider& wheel = MakeWheelOnBody();
    const std::function<void(WheelCollider&)> setters[] = {
        [](WheelCollider& w) { w.SetCenter(w.GetCenter()); },
        [](WheelCollider& w) { w.SetRadius(w.GetRadius()); },
        [](WheelCollider& w) { w.SetSuspensionDistance(w.GetSuspensionDistance()); },
        [](WheelCollider& w) { w.SetSuspensionSpring(w.GetSuspensionSpring()); },
        [](WheelCollider& w) { w.SetMass(w.GetMass()); },
        [](WheelCollider& w) { w.SetForwardFriction(w.GetForwardFriction()); },
        [](WheelCollider& w) { w.SetSidewaysFriction(w.GetSidewaysFriction()); },
        [](WheelCollider& w) { w.SetMotorTorque(0.0F); },
        [](WheelCollider& w) { w.SetBrakeTorque(0.0F); },
        [](WheelCollider& w) { w.SetSteerAngle(0.0F); },
    };
    physicskit::Actor& actor = wheel.GetShape()->GetActor();
    int index = 0;
    for (const auto& set : setters)
    {
        actor.PutToSleep();
        // Makes sure that the body really sleeps before the call; otherwise the check after it
        // would prove nothing.
        ASSERT_TRUE(actor.IsSleeping());
        set(wheel);
        EXPECT_FALSE(actor.IsSleeping()) << "setter " << index++;
    }
}

TEST_F(WheelColliderTest, AwakeFromLoadPushesTheStoredSettingsAndKeepsTheFrictionFreeMaterial)
{
    WheelCollider& wheel = MakeWheelOnBody();
    physicskit::Wheel& kit = KitWheel(wheel);
    // Changes the kit wheel behind the component's back, so that the two disagree and only a push
    // from the stored fields can restore the values.
    kit.SetRadius(3.0F);
    kit.SetSuspensionTravel(3.0F);
    kit.SetInverseWheelMass(3.0F);
    kit.SetLateralTireFunction(physicskit::TireFunctionDescription{3, 3, 3, 3, 3});
    wheel.GetShape()->SetMaterialIndex(0);
    wheel.AwakeFromLoad(kDefaultAwakeFromLoad);
    // The settings go into the existing shape rather than a new one. This also keeps the kit
    // reference valid for the lines below.
    ASSERT_EQ(wheel.GetShape()->GetWheel(), &kit);
    EXPECT_EQ(kit.GetRadius(), 1.0F);
    EXPECT_FLOAT_EQ(kit.GetSuspensionTravel(), 0.1F);
    // The stored mass is 1, and so is its inverse.
    EXPECT_EQ(kit.GetInverseWheelMass(), 1.0F);
    EXPECT_EQ(kit.GetLateralTireFunction().extremumValue, 20000.0F);
    EXPECT_EQ(wheel.GetShape()->GetMaterialIndex(), 2);
}

// The tire model is the wheel's friction: a material given by a script changes nothing.
TEST_F(WheelColliderTest, AMaterialGivenToTheWheelLeavesItsShapeFrictionFree)
{
    WheelCollider& wheel = MakeWheelOnBody();
    PhysicMaterial* material = MakeMaterial("Grippy");
    // With index 2 of its own, the material could not be told from the friction-free one and the
    // test would pass for nothing.
    ASSERT_NE(material->GetMaterialIndex(), 2);
    wheel.SetMaterial(material);
    // The component remembers the material it was given, although its shape does not use it,
    // neither now nor after being rebuilt.
    EXPECT_EQ(wheel.GetMaterial(), PPtr<PhysicMaterial>(material));
    EXPECT_EQ(wheel.GetShape()->GetMaterialIndex(), 2);
    wheel.ReCreate();
    EXPECT_EQ(wheel.GetShape()->GetMaterialIndex(), 2);
    DestroySingleObject(material);
}

// A box body of a ton on four wheels, the front ones at +z, on the ground.
class VehicleTest : public WheelColliderTest
{
protected:
    static constexpr float kRadius = 0.4F;

    // Builds the vehicle anew for each test. A wheel reaches 0.4 + 0.3 = 0.7 below its centre and
    // the body starts at 0.8, so it drops about 0.1 before the tires touch. The box is 0.5 high
    // and stays clear of the ground at rest, leaving the weight to the wheels.
    void SetUp() override
    {
        WheelColliderTest::SetUp();
        ground = &MakeGround();
        body = &MakeBody(Vector3f(0.0F, 0.8F, 0.0F), false);
        body->SetMass(1000.0F);
        std::string error;
        BoxCollider* box =
            static_cast<BoxCollider*>(AddComponent(*body->GetGameObject(), "BoxCollider", &error));
        ASSERT_NE(box, nullptr) << error;
        box->SetSize(Vector3f(2.0F, 0.5F, 4.0F));
        // The order matters to ForEachWheel: 0 and 1 are the front pair, 2 and 3 the rear pair,
        // with -x before +x in each.
        const Vector3f corners[4] = {
            {-0.9F, 0.0F, 1.5F}, {0.9F, 0.0F, 1.5F}, {-0.9F, 0.0F, -1.5F}, {0.9F, 0.0F, -1.5F}};
        for (int i = 0; i < 4; ++i)
        {
            wheels[i] = &AddWheel(MakeChild(*body->GetGameObject(), corners[i]));
            wheels[i]->SetRadius(kRadius);
            wheels[i]->SetSuspensionDistance(0.3F);
            wheels[i]->SetSuspensionSpring(JointSpring{40000.0F, 4000.0F, 0.0F});
            ASSERT_NE(wheels[i]->GetShape(), nullptr);
        }
    }

    // Calls one float setter on count wheels from index first on. The two must stay within the
    // four wheels; the range is not checked.
    void ForEachWheel(void (WheelCollider::*set)(float), float value, int first = 0, int count = 4)
    {
        for (int i = first; i < first + count; ++i)
            (wheels[i]->*set)(value);
    }

    Vector3f Forward() const
    {
        return TransformOf(*body).TransformDirection(Vector3f(0.0F, 0.0F, 1.0F));
    }
    // Velocity along the body's own z axis, so it is negative in reverse and leaves out sideways
    // sliding.
    float ForwardSpeed() const { return Dot(body->GetVelocity(), Forward()); }

    BoxCollider* ground = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};
};

TEST_F(VehicleTest, TheBodySettlesOnItsSuspensionWithEveryWheelOnTheGround)
{
    StepSeconds(3.0F);
    // A quarter of the weight on each spring.
    const float rest = kRadius + 0.3F - 1000.0F * 9.81F / 4.0F / 40000.0F;
    EXPECT_NEAR(TransformOf(*body).GetPosition().y, rest, 0.03F);
    EXPECT_LT(Magnitude(body->GetVelocity()), 0.05F);
    for (WheelCollider* wheel : wheels)
    {
        EXPECT_TRUE(wheel->IsGrounded());
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, ground);
        // About ten percent either way of the 2452.5 that each wheel carries.
        EXPECT_NEAR(hit.force, 1000.0F * 9.81F / 4.0F, 250.0F);
        EXPECT_TRUE(VectorNear(hit.normal, Vector3f(0.0F, 1.0F, 0.0F), 1e-3F));
        EXPECT_NEAR(hit.point.y, 0.0F, 1e-3F);
        EXPECT_TRUE(VectorNear(hit.forwardDir, Vector3f(0.0F, 0.0F, 1.0F), 1e-2F));
        EXPECT_TRUE(VectorNear(hit.sidewaysDir, Vector3f(1.0F, 0.0F, 0.0F), 1e-2F));
    }
}

TEST_F(VehicleTest, MotorTorqueDrivesItBrakeTorqueStopsItAndASteerAngleTurnsIt)
{
    StepSeconds(1.0F);
    // Without losses, 500 / 0.4 = 1250 of force per wheel makes 5000 in all, or 5 m/s² for a mass
    // of 1000 and 10 m/s after two seconds. The bounds lie well below that to leave room for slip
    // and wheel inertia.
    ForEachWheel(&WheelCollider::SetMotorTorque, 500.0F);
    StepSeconds(2.0F);
    EXPECT_GT(ForwardSpeed(), 4.0F);
    EXPECT_GT(TransformOf(*body).GetPosition().z, 3.0F);
    // A rolling wheel turns at speed / radius radians per second; at 4 m/s that is 10, or about 95
    // turns per minute. The ten percent allow for slip.
    EXPECT_NEAR(wheels[0]->GetRpm(), ForwardSpeed() / kRadius / 6.2831855F * 60.0F,
                0.1F * wheels[0]->GetRpm());

    // Torques stay in force until they are set again, so the motor is turned off before braking,
    // and the brake is released before the turn.
    ForEachWheel(&WheelCollider::SetMotorTorque, 0.0F);
    ForEachWheel(&WheelCollider::SetBrakeTorque, 3000.0F);
    StepSeconds(3.0F);
    EXPECT_LT(std::fabs(ForwardSpeed()), 0.05F);

    ForEachWheel(&WheelCollider::SetBrakeTorque, 0.0F);
    // Steers the front pair and drives the rear pair.
    ForEachWheel(&WheelCollider::SetSteerAngle, 20.0F, 0, 2);
    ForEachWheel(&WheelCollider::SetMotorTorque, 300.0F, 2, 2);
    const float x = TransformOf(*body).GetPosition().x;
    StepSeconds(4.0F);
    // The heading must have turned towards +x by more than about 17 degrees, the angle whose sine
    // is 0.3.
    EXPECT_GT(Forward().x, 0.3F);
    EXPECT_GT(TransformOf(*body).GetPosition().x - x, 1.0F);
}

TEST_F(VehicleTest, AWheelLiftedOffTheGroundIsNotGroundedAndHasNoGroundHit)
{
    StepSeconds(1.0F);
    ASSERT_TRUE(wheels[1]->IsGrounded());
    // Only the local height changes. With the body near 0.64 the wheel's centre is at about 2.64,
    // far more than its reach of 0.7 above the ground.
    TransformOf(*wheels[1]).SetLocalPosition(Vector3f(0.9F, 2.0F, 1.5F));
    // The ground contact is worked out in the physics step, so one must run before the wheel is
    // asked. It is short enough that the opposite front wheel still stands on the ground.
    Step(1);
    EXPECT_FALSE(wheels[1]->IsGrounded());
    WheelHit hit;
    EXPECT_FALSE(wheels[1]->GetGroundHit(hit));
    EXPECT_TRUE(wheels[0]->IsGrounded());
}
} // namespace
