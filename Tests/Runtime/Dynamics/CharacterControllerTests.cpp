/*
 * Checks the CharacterController component against the kit controller it owns, on a ground and
 * with a clock set by hand. A position lives in two places: Move and SimpleMove shift the kit
 * controller and write the transform quietly, while UpdateControllers copies kit positions to the
 * transforms and lets other components hear of it. Setting the transform from outside goes the
 * other way and counts as a teleport. SimpleMove also carries a falling speed from call to call,
 * so several tests depend on how many frames ran before a check. Without a kit controller the
 * component stays usable but does nothing.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CharacterControllerManager.h"
#include "Runtime/Dynamics/ControllerHitReport.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/RigidbodyTestSupport.h"

#include <cmath>

namespace
{
// Where a default controller's centre stands on the ground: its skin over it, then half of its
// two-unit height.
const float kStandingY = 0.08F + 1.0F;

class CharacterControllerTest : public RigidbodyTest
{
protected:
    // The base must be set up first, since the ground is made in its scene. That ground is one
    // actor, which is why ActorCount gives 2 with a controller and 1 without.
    void SetUp() override
    {
        RigidbodyTest::SetUp();
        MakeGround();
        // A frame of 0.02 s has passed: the frame clock's delta and its inverse.
        GetTimeManager().SetTime(0.02);
    }

    // The controller is not Reset here, so its radius is 0.5; tests that rely on the 0.3 of Reset
    // call it themselves.
    CharacterController& MakeController(const Vector3f& position = Vector3f(0.0F, kStandingY, 0.0F))
    {
        return Make<CharacterController>("CharacterController", position);
    }

    // The kit keeps its position in doubles; it is narrowed to floats to compare with the
    // transform's. It is the capsule's centre, so it includes m_Center.
    static Vector3f KitPosition(const CharacterController& controller)
    {
        const physicskit::Vec3d& position = controller.GetKitController()->GetDebugPosition();
        return Vector3f(static_cast<float>(position.x), static_cast<float>(position.y),
                        static_cast<float>(position.z));
    }

    static int ControllerCount() { return GetControllerManager()->GetControllerCount(); }
};

TEST_F(CharacterControllerTest, TheStoredRecordHoldsTheComponentsFieldsThenItsOwn)
{
    CharacterController& controller = MakeController();
    const TypeTree tree = DescribeObject(controller);
    EXPECT_EQ(tree.m_Version, 2);
    const std::vector<std::pair<const char*, TransferMetaFlags>> expected = {
        {"m_GameObject", 0},      {"m_Height", 0x800},     {"m_Radius", 0x800},
        {"m_SlopeLimit", 0x800},  {"m_StepOffset", 0x800}, {"m_SkinWidth", 0x800},
        {"m_MinMoveDistance", 0}, {"m_Center", 0},
    };
    // Stops the test on a mismatch, since the loop below indexes expected by the tree's children.
    ASSERT_EQ(tree.m_Children.size(), expected.size());
    size_t index = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        EXPECT_EQ(child.m_FieldName, expected[index].first);
        // The flags of m_GameObject are not compared; its 0 in the table only fills the place.
        if (index > 0)
        {
            // The two alignment bits are masked out, so only the remaining flags have to match the
            // table.
            EXPECT_EQ(child.m_MetaFlags & ~(kMetaAlignAfter | kMetaChildAligns),
                      expected[index].second)
                << child.m_FieldName;
        }
        ++index;
    }

    // Height and centre are moved off their defaults so that reading them back proves something;
    // the skin width stays at its default.
    controller.SetHeight(3.0F);
    controller.SetCenter(Vector3f(0.0F, 1.5F, 0.0F));
    const dynamic_array<unsigned char> bytes = WriteObject(controller);
    CharacterController& copy = MakeController(Vector3f(5.0F, kStandingY, 0.0F));
    ReadObject(copy, bytes);
    EXPECT_EQ(copy.GetHeight(), 3.0F);
    EXPECT_EQ(copy.GetCenter(), Vector3f(0.0F, 1.5F, 0.0F));
    EXPECT_EQ(copy.GetSkinWidth(), 0.08F);
}

// Before Reset the radius is 0.5. Reset on an object without bounds to fit brings it to 0.3 and
// leaves the height at 2.
TEST_F(CharacterControllerTest, ResetsToTheDefaultsAndFitsAnObjectWithoutBounds)
{
    CharacterController& controller = MakeController();
    EXPECT_EQ(controller.GetRadius(), 0.5F);
    EXPECT_EQ(controller.GetHeight(), 2.0F);
    controller.Reset();
    EXPECT_EQ(controller.GetRadius(), 0.3F);
    EXPECT_EQ(controller.GetHeight(), 2.0F);
    EXPECT_EQ(controller.GetSlopeLimit(), 45.0F);
    EXPECT_EQ(controller.GetStepOffset(), 0.3F);
    EXPECT_EQ(controller.GetSkinWidth(), 0.08F);
    EXPECT_EQ(controller.GetMinMoveDistance(), 0.0F);
    EXPECT_EQ(controller.GetCenter(), Vector3f::zero);
    EXPECT_TRUE(controller.GetDetectCollisions());
    EXPECT_EQ(controller.GetCollisionFlags(), 0u);
}

TEST_F(CharacterControllerTest, TheKitControllerTakesTheScaledSizeAndTheSlopeLimitsCosine)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        float slopeLimit;
        float kitRadius;
        float kitHeight;
        float kitSlopeLimit;
    };
    // The kit's radius is 0.3 times the larger of the x and z scales. Its height is the straight
    // part alone, 2 times the y scale less two kit radii: 2 - 0.6 = 1.4 unscaled, 2 - 1.8 = 0.2 in
    // the second case. Flattened, 0.2 - 0.6 would be negative, so it is held at 1e-5. The slope
    // limit is a cosine held at 0 or above: 60 degrees gives 0.5, and 120 gives 0 rather than
    // -0.5.
    const Case cases[] = {
        {"unscaled", Vector3f::one, 45.0F, 0.3F, 1.4F, 0.7071068F},
        {"the larger of x and z", Vector3f(2.0F, 1.0F, 3.0F), 0.0F, 0.9F, 0.2F, 1.0F},
        {"height follows y", Vector3f(1.0F, 2.0F, 1.0F), 60.0F, 0.3F, 3.4F, 0.5F},
        {"flattened", Vector3f(1.0F, 0.1F, 1.0F), 90.0F, 0.3F, 1e-5F, 0.0F},
        {"beyond a right angle", Vector3f::one, 120.0F, 0.3F, 1.4F, 0.0F},
    };
    for (const Case& c : cases)
    {
        CharacterController& controller = MakeController();
        controller.Reset();
        TransformOf(controller).SetLocalScale(c.scale);
        controller.SetSlopeLimit(c.slopeLimit);
        const physicskit::CapsuleController* kit = controller.GetKitController();
        ASSERT_NE(kit, nullptr) << c.name;
        EXPECT_NEAR(kit->GetRadius(), c.kitRadius, 1e-6F) << c.name;
        EXPECT_NEAR(kit->GetHeight(), c.kitHeight, 1e-5F) << c.name;
        EXPECT_NEAR(kit->GetSlopeLimit(), c.kitSlopeLimit, 1e-6F) << c.name;
        EXPECT_EQ(kit->GetSkinWidth(), 0.08F) << c.name;
        EXPECT_EQ(kit->GetStepOffset(), 0.3F) << c.name;
        // The component's shape is the first one of the kit controller's own actor, not a separate
        // one.
        EXPECT_EQ(controller.GetShape(), &kit->GetActor().GetShape(0)[0]) << c.name;
        // The cast makes the comparison use the address of the Collider part, which is what the
        // user data holds.
        EXPECT_EQ(controller.GetShape()->GetUserData(), static_cast<Collider*>(&controller));
        EXPECT_EQ(controller.GetRigidbody(), nullptr) << c.name;
        // Removes the controller before the next case puts another at the same place.
        DestroyObjectHighLevel(controller.GetGameObject());
    }
}

// Centre and slope limit are fixed when a kit controller is made, so changing them replaces it;
// the other settings are passed to the one in use. Code that keeps the kit pointer must fetch it
// again after the first kind of change.
TEST_F(CharacterControllerTest, ACentreOrSlopeChangeMakesANewKitControllerAtTheTransform)
{
    CharacterController& controller = MakeController(Vector3f(1.0F, 3.0F, 2.0F));
    controller.Reset();
    controller.SetCenter(Vector3f(0.0F, 0.5F, 0.0F));
    // Transform height 3 plus centre 0.5 gives 3.5.
    EXPECT_TRUE(VectorNear(KitPosition(controller), Vector3f(1.0F, 3.5F, 2.0F)));
    controller.SetSlopeLimit(30.0F);
    EXPECT_NEAR(controller.GetKitController()->GetSlopeLimit(), std::cos(30.0F * kPI / 180.0F),
                1e-6F);
    // Two replacements still leave one controller, and the actors are the ground and that
    // controller, so the old ones were released.
    EXPECT_EQ(ControllerCount(), 1);
    EXPECT_EQ(ActorCount(), 2);

    // Step, size and collision go to the controller there is.
    const physicskit::CapsuleController* kit = controller.GetKitController();
    controller.SetStepOffset(0.45F);
    controller.SetRadius(0.4F);
    controller.SetHeight(3.0F);
    controller.SetDetectCollisions(false);
    EXPECT_EQ(controller.GetKitController(), kit);
    EXPECT_EQ(kit->GetStepOffset(), 0.45F);
    EXPECT_NEAR(kit->GetRadius(), 0.4F, 1e-6F);
    // 3 less two radii of 0.4. The radius was set first, so the height already reckons with it.
    EXPECT_NEAR(kit->GetHeight(), 2.2F, 1e-6F);
    EXPECT_FALSE(kit->GetCollision());
}

TEST_F(CharacterControllerTest, AControllerTheKitRefusesStaysWithoutOne)
{
    // A radius far beyond what the kit takes.
    Vektu::GameObject& gameObject = MakeGameObject();
    // The scale must be in place before the component is added, so that the very first attempt to
    // make a kit controller fails.
    gameObject.GetComponentT<Transform>().SetLocalScale(Vector3f(1e30F, 1.0F, 1.0F));
    // Recording starts before the component is added, because that is when the refusal is
    // reported.
    ErrorRecorder errors;
    AddComponent(gameObject, "CharacterController", nullptr);
    CharacterController& controller = *gameObject.QueryComponentT<CharacterController>();
    EXPECT_EQ(controller.GetKitController(), nullptr);
    EXPECT_EQ(controller.GetShape(), nullptr);
    EXPECT_FALSE(errors.Errors().empty());
    EXPECT_EQ(ControllerCount(), 0);
    // With no kit controller a move reports no collisions, the bounds have no extent and the
    // update passes the component over.
    EXPECT_EQ(controller.Move(Vector3f(1.0F, 0.0F, 0.0F)), 0u);
    EXPECT_EQ(controller.GetBounds().GetExtent(), Vector3f::zero);
    CharacterController::UpdateControllers();
    // A new centre asks for a new kit controller, which is refused again at this scale.
    controller.SetCenter(Vector3f(0.0F, 1.0F, 0.0F));
    EXPECT_EQ(controller.GetKitController(), nullptr);

    gameObject.GetComponentT<Transform>().SetLocalScale(Vector3f::one);
    // Turning the component off and on makes the kit controller, now that the scale is one the kit
    // takes.
    controller.SetEnabled(false);
    controller.SetEnabled(true);
    EXPECT_NE(controller.GetKitController(), nullptr);
}

TEST_F(CharacterControllerTest, AMoveWritesTheTransformWithoutTellingTheGameObject)
{
    CharacterController& controller = MakeController();
    controller.Reset();
    controller.SetCenter(Vector3f(0.0F, 1.0F, 0.0F));
    Transform& transform = TransformOf(controller);
    // Lowered by the centre's offset of 1, so that the capsule's centre is back at kStandingY and
    // it stands on the ground.
    transform.SetPosition(Vector3f(0.0F, kStandingY - 1.0F, 0.0F));
    // A trigger sphere beside the controller follows the transform only when told.
    SphereCollider& sphere = *static_cast<SphereCollider*>(
        AddComponent(*controller.GetGameObject(), "SphereCollider", nullptr));
    sphere.SetIsTrigger(true);
    const Vector3f sphereBefore = FromKit(sphere.GetShape()->GetGlobalPose().position);

    // The slight downward part brings the capsule against the ground, which sets kCollidedBelow.
    const unsigned int flags = controller.Move(Vector3f(0.5F, -0.01F, 0.0F));
    EXPECT_EQ(flags, static_cast<unsigned int>(CharacterController::kCollidedBelow));
    EXPECT_TRUE(controller.IsGrounded());
    EXPECT_EQ(controller.GetCollisionFlags(), flags);
    EXPECT_TRUE(
        VectorNear(transform.TransformPoint(controller.GetCenter()), KitPosition(controller)));
    EXPECT_NEAR(transform.GetPosition().x, 0.5F, 1e-4F);
    // 0.5 in a frame of 0.02 s.
    EXPECT_TRUE(VectorNear(controller.GetVelocity(), Vector3f(25.0F, 0.0F, 0.0F), 0.1F));
    // The transform has already moved by 0.5, but the sphere's shape has not, because Move sent no
    // change message.
    EXPECT_TRUE(VectorNear(FromKit(sphere.GetShape()->GetGlobalPose().position), sphereBefore));

    // Now the change is passed on and the sphere's shape catches up with the transform.
    CharacterController::UpdateControllers();
    EXPECT_NEAR(FromKit(sphere.GetShape()->GetGlobalPose().position).x, 0.5F, 1e-4F);
    EXPECT_TRUE(Vektu::GameObject::GetMessageHandler().HasMessageCallback(
        ClassID(CharacterController), kTransformChanged.messageID));
}

TEST_F(CharacterControllerTest, TheVelocityDividesByTheCurrentDeltaAlsoInsideAFixedStep)
{
    CharacterController& controller = MakeController();
    TimeManager& time = GetTimeManager();
    // The clock goes from the 0.02 of SetUp to 0.05, so the frame's delta is 0.03 and the speed
    // about 3.33.
    time.SetTime(0.05);
    controller.Move(Vector3f(0.1F, 0.0F, 0.0F));
    EXPECT_NEAR(controller.GetVelocity().x, 0.1F / 0.03F, 1e-3F);
    time.SetTime(0.1);
    // Inside a fixed step the current delta is the step's 0.02, not the frame's 0.05, so the same
    // move gives a speed of 5.
    ASSERT_TRUE(time.StepFixedTime());
    controller.Move(Vector3f(0.1F, 0.0F, 0.0F));
    EXPECT_NEAR(controller.GetVelocity().x, 0.1F / 0.02F, 1e-3F);
    // Runs the remaining fixed steps until the clock has caught up with the frame.
    while (time.StepFixedTime())
    {
    }
}

TEST_F(CharacterControllerTest, SimpleMoveFallsUnderGravityAndKeepsItsSpeedInTheAir)
{
    CharacterController& controller = MakeController(Vector3f(0.0F, kStandingY + 2.0F, 0.0F));
    controller.Reset();
    const float step = 0.02F;
    // In the air from the start: the input is ignored and nothing carries it sideways.
    EXPECT_FALSE(controller.SimpleMove(Vector3f(3.0F, 7.0F, 0.0F)));
    EXPECT_NEAR(controller.GetVelocity().y, -9.81F * step, 1e-3F);
    EXPECT_NEAR(controller.GetVelocity().x, 0.0F, 1e-4F);
    int frames = 0;
    // The count grows only while the controller is in the air, so reaching 100 means it never
    // landed.
    while (!controller.SimpleMove(Vector3f(3.0F, 0.0F, 0.0F)) && ++frames < 100)
    {
    }
    ASSERT_LT(frames, 100);
    EXPECT_NEAR(KitPosition(controller).y, kStandingY, 0.01F);
    // Landing spent the fall: the next frame falls by one frame of gravity only, and goes on at
    // the new speed.
    EXPECT_TRUE(controller.SimpleMove(Vector3f(3.0F, 0.0F, 0.0F)));
    EXPECT_NEAR(controller.GetVelocity().x, 3.0F, 0.01F);

    // Off the ground's edge the speed it had goes on, whatever is asked.
    TransformOf(controller).SetPosition(Vector3f(19.0F, kStandingY, 0.0F));
    frames = 0;
    while (controller.SimpleMove(Vector3f(3.0F, 0.0F, 0.0F)) && ++frames < 100)
    {
    }
    ASSERT_LT(frames, 100);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(controller.SimpleMove(Vector3f(-5.0F, 0.0F, 2.0F)));
    // Neither the -5 in x nor the 2 in z has any effect; the 3 it walked at is kept.
    EXPECT_NEAR(controller.GetVelocity().x, 3.0F, 0.01F);
    EXPECT_NEAR(controller.GetVelocity().z, 0.0F, 0.01F);
}

TEST_F(CharacterControllerTest, ATeleportMovesTheKitControllerAndEndsTheFallAndATurnDoesNot)
{
    CharacterController& controller = MakeController(Vector3f(0.0F, 10.0F, 0.0F));
    for (int i = 0; i < 10; ++i)
        controller.SimpleMove(Vector3f::zero);
    // Ten frames of gravity add up to about -1.96.
    EXPECT_LT(controller.GetVelocity().y, -1.5F);
    Transform& transform = TransformOf(controller);
    transform.SetPosition(Vector3f(4.0F, 8.0F, -2.0F));
    EXPECT_TRUE(VectorNear(KitPosition(controller), Vector3f(4.0F, 8.0F, -2.0F)));
    controller.SimpleMove(Vector3f::zero);
    // One frame's worth of gravity: the speed gathered before the teleport is gone.
    EXPECT_NEAR(controller.GetVelocity().y, -9.81F * 0.02F, 1e-3F);

    const Vector3f before = KitPosition(controller);
    transform.SetRotation(AxisAngleToQuaternion(Vector3f::zAxis, 1.0F));
    // Compared exactly, since a turn must not place the kit controller anew.
    EXPECT_EQ(KitPosition(controller), before);
}

TEST_F(CharacterControllerTest, UpdateControllersPlacesEveryTransformAtItsKitPosition)
{
    CharacterController& first = MakeController();
    CharacterController& second = MakeController(Vector3f(5.0F, 10.0F, 0.0F));
    second.SetCenter(Vector3f(0.0F, 1.0F, 0.0F));
    for (int i = 0; i < 5; ++i)
        second.SimpleMove(Vector3f::zero);
    // Moves the kit controllers past their components, so the transforms are out of date until the
    // update.
    first.GetKitController()->SetPosition(physicskit::Vec3d{1.0, 4.0, 2.0});
    second.GetKitController()->SetPosition(physicskit::Vec3d{6.0, 3.0, 0.5});
    CharacterController::UpdateControllers();
    EXPECT_TRUE(VectorNear(TransformOf(first).GetPosition(), Vector3f(1.0F, 4.0F, 2.0F)));
    // The kit's height of 3 less the centre's 1 gives the transform's 2.
    EXPECT_TRUE(VectorNear(TransformOf(second).GetPosition(), Vector3f(6.0F, 2.0F, 0.5F)));
    // The controllers did not hear of it as a teleport: the fall goes on.
    second.SimpleMove(Vector3f::zero);
    // Five frames before the update and one after it, six in all, about -1.18. A teleport would
    // have left only one.
    EXPECT_NEAR(second.GetVelocity().y, -9.81F * 0.02F * 6.0F, 1e-3F);
}

TEST_F(CharacterControllerTest, TheBoundsAreACubeOfTheScaledRadiusAboutTheCentre)
{
    CharacterController& controller = MakeController(Vector3f(1.0F, 2.0F, 3.0F));
    controller.Reset();
    controller.SetCenter(Vector3f(0.0F, 0.5F, 0.0F));
    TransformOf(controller).SetLocalScale(Vector3f(1.0F, 4.0F, 2.0F));
    const AABB bounds = controller.GetBounds();
    // The centre's offset scales with y: 2 + 0.5 * 4 = 4.
    EXPECT_TRUE(VectorNear(bounds.GetCenter(), Vector3f(1.0F, 4.0F, 3.0F)));
    // 0.3 times the largest of the three scales, 4. Here y counts too, unlike in the kit's radius,
    // where 2 would win.
    EXPECT_TRUE(VectorNear(bounds.GetExtent(), Vector3f(1.2F, 1.2F, 1.2F)));
}

TEST_F(CharacterControllerTest, TheKitControllerLivesWhileTheGameObjectIsActiveAndItIsEnabled)
{
    CharacterController& controller = MakeController();
    Vektu::GameObject& gameObject = *controller.GetGameObject();
    EXPECT_EQ(ControllerCount(), 1);
    gameObject.Deactivate(kDeactivateNormal);
    EXPECT_EQ(controller.GetKitController(), nullptr);
    EXPECT_EQ(ControllerCount(), 0);
    gameObject.Activate();
    EXPECT_NE(controller.GetKitController(), nullptr);
    controller.SetEnabled(false);
    EXPECT_EQ(controller.GetKitController(), nullptr);
    // A disabled controller ignores the move and reports no flags.
    EXPECT_EQ(controller.Move(Vector3f(1.0F, 0.0F, 0.0F)), 0u);
    controller.SetEnabled(true);
    EXPECT_EQ(ControllerCount(), 1);
    DestroyObjectHighLevel(&gameObject);
    EXPECT_EQ(ControllerCount(), 0);
    // Only the ground's actor remains.
    EXPECT_EQ(ActorCount(), 1);
}

TEST_F(CharacterControllerTest, AControllerMeetsOnlyTheLayersItsLayerCollidesWith)
{
    BoxCollider& wall = Make<BoxCollider>("BoxCollider", Vector3f(2.0F, 1.0F, 0.0F));
    wall.GetGameObject()->SetLayer(9);
    CharacterController& controller = MakeController();
    controller.GetGameObject()->SetLayer(8);
    // The pair is switched after both objects exist, and the next move already follows it.
    manager->IgnoreCollision(8, 9, true);
    controller.Move(Vector3f(4.0F, 0.0F, 0.0F));
    EXPECT_NEAR(KitPosition(controller).x, 4.0F, 1e-3F);
    manager->IgnoreCollision(8, 9, false);
    controller.Move(Vector3f(-4.0F, 0.0F, 0.0F));
    // Coming back from x = 4, it stops at the wall's far face, 2.5, plus its radius of 0.5 and the
    // skin of 0.08, about 3.08.
    EXPECT_NEAR(KitPosition(controller).x, 2.5F + controller.GetRadius() + 0.08F, 0.01F);
}

TEST_F(CharacterControllerTest, WithoutAScriptThatListensAMoveRecordsNoHits)
{
    CharacterController& controller = MakeController();
    controller.Move(Vector3f(0.2F, -0.1F, 0.0F));
    // Being grounded proves there was a contact that could have been recorded.
    EXPECT_TRUE(controller.IsGrounded());
    EXPECT_TRUE(GetControllerHitReport().Empty());
}
} // namespace
