/*
 * Checks how a collider makes, updates and releases its shape in the physics kit. Most tests make
 * a collider through ColliderTest, change it or its game object, and read the result back from the
 * kit's shape, the shape's actor or the scene's actor count. The failure tests hold an
 * ErrorRecorder and look up the logged text together with the instance ID it names. A shape
 * pointer read before a re-creation or a disable must not be used after it, so the tests call
 * GetShape again.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/ColliderTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
const float kColliderNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();
// ObjectIDOf compares whole texts, so these constants must match the logged messages to the
// letter.
const char* const kIllegalParameters = "This collider has some illegal parameters. Choose 'Reset' "
                                       "in the component popup menu to fix it.";
const char* const kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
const char* const kInvalidPose = "Invalid parameter because it was infinity or nan.";

// Adds nothing to ColliderTest; it gives these tests a suite name of their own.
class ColliderBaseTest : public ColliderTest
{
};

TEST_F(ColliderBaseTest, AColliderWithoutABodyGetsAStaticActorOfItsOwnAtItsTransform)
{
    // Counted before the collider exists, so that the scene's other actors drop out of the
    // comparisons below.
    const int actorsBefore = ActorCount();
    BoxCollider& box = Make<BoxCollider>("BoxCollider", Vector3f(1.0F, 2.0F, 3.0F));
    // Layer and rotation are set after the shape was made, so the checks below also show that a
    // live shape follows both changes.
    box.GetGameObject()->SetLayer(9);
    TransformOf(box).SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 0.5F));
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(ActorCount(), actorsBefore + 1);

    physicskit::Shape& shape = *box.GetShape();
    EXPECT_EQ(shape.GetUserData(), &box);
    EXPECT_EQ(shape.GetActor().GetUserData(), nullptr);
    EXPECT_FALSE(shape.GetActor().IsDynamic());
    EXPECT_EQ(shape.GetActor().GetShapeCount(), 1);
    EXPECT_EQ(box.GetRigidbody(), nullptr);
    EXPECT_EQ(box.FindNewAttachedRigidbody(nullptr), nullptr);
    EXPECT_EQ(shape.GetGroup(), 9) << "the layer is the collision group";
    EXPECT_EQ(shape.GetMaterialIndex(), 0);
    EXPECT_EQ(shape.GetFlags(), 0u);
    EXPECT_TRUE(VectorNear(FromKit(KitPose(box).position), Vector3f(1.0F, 2.0F, 3.0F)));
    // A turn of 0.5 radians about y has the quaternion y part sin(0.25), about 0.247. The absolute
    // value is taken because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::fabs(KitPose(box).rotation.y), std::sin(0.25F), 1e-5F);

    DestroyObjectHighLevel(box.GetGameObject());
    EXPECT_EQ(ActorCount(), actorsBefore) << "the static actor goes with the collider";
}

TEST_F(ColliderBaseTest, TriggersSkipSceneRaycastsOnlyWhenTheManagerSaysSoAndStillAnswerTheirOwn)
{
    struct Case
    {
        bool raycastsHitTriggers;
        uint32_t flags;
    };
    const Case cases[] = {
        {true, physicskit::kShapeTriggerFlags},
        {false, physicskit::kShapeTriggerFlags | physicskit::kShapeSkipSceneRaycasts}};
    for (const Case& c : cases)
    {
        // The setting has to be in place before SetIsTrigger, which is where the live shape's
        // flags are worked out from it.
        manager->SetRaycastsHitTriggers(c.raycastsHitTriggers);
        BoxCollider& box = Make<BoxCollider>("BoxCollider");
        box.SetIsTrigger(true);
        EXPECT_EQ(box.GetShape()->GetFlags(), c.flags) << "set on a live shape";
        // The flags are worked out on two paths, by the setter on a live shape and by the creation
        // of a new one; both have to agree.
        box.ReCreate();
        EXPECT_EQ(box.GetShape()->GetFlags(), c.flags) << "set at creation";

        RaycastHit hit;
        // The ray starts at y = 5 and goes down to the top face of the default box at y = 0.5,
        // which gives the distance 4.5. The collider's own raycast has to hit even with the flag
        // that takes the shape out of scene raycasts. In the second round the first box is still
        // at the same place, so the check of hit.collider also tells the two apart.
        ASSERT_TRUE(box.Raycast(Ray(Vector3f(0.0F, 5.0F, 0.0F), -Vector3f::yAxis), kInfinity, hit));
        EXPECT_NEAR(hit.distance, 4.5F, 1e-3F);
        EXPECT_TRUE(VectorNear(hit.point, Vector3f(0.0F, 0.5F, 0.0F), 1e-3F));
        EXPECT_TRUE(VectorNear(hit.normal, Vector3f::yAxis, 1e-3F));
        EXPECT_EQ(hit.collider, &box);

        box.SetIsTrigger(false);
        EXPECT_EQ(box.GetShape()->GetFlags(), 0u);
    }
}

TEST_F(ColliderBaseTest, TheMaterialGivesItsKitIndexAndAMaterialWithoutOneGivesTheDefault)
{
    BoxCollider& box = Make<BoxCollider>("BoxCollider");
    PhysicMaterial* ice = MakeMaterial("Ice");
    // Index 0 is the default material, so an index of 0 here would make the comparisons below pass
    // without showing anything.
    ASSERT_GT(ice->GetMaterialIndex(), 0);
    box.SetMaterial(ice);
    EXPECT_EQ(box.GetMaterialIndex(), ice->GetMaterialIndex());
    EXPECT_EQ(box.GetShape()->GetMaterialIndex(), ice->GetMaterialIndex());
    // The new shape must take the index from the collider's material, as the setter did for the
    // old shape.
    box.ReCreate();
    EXPECT_EQ(box.GetShape()->GetMaterialIndex(), ice->GetMaterialIndex());

    // The physics manager takes kit materials away when it re-creates the scene.
    ice->SetKitMaterial(nullptr);
    // Set again so that the live shape takes the index anew; without a kit material it falls back
    // to 0.
    box.SetMaterial(ice);
    EXPECT_EQ(box.GetShape()->GetMaterialIndex(), 0);

    PhysicMaterial* gone = MakeMaterial("Gone");
    box.SetMaterial(gone);
    // The collider still refers to the destroyed material here. Its index has to come out as the
    // default rather than as the one the material had.
    DestroySingleObject(gone);
    EXPECT_EQ(box.GetMaterialIndex(), 0);
    box.SetMaterial(PPtr<PhysicMaterial>());
    EXPECT_EQ(box.GetShape()->GetMaterialIndex(), 0);
}

TEST_F(ColliderBaseTest, EnablingActivationAndReCreationMakeAndReleaseTheShape)
{
    BoxCollider& box = Make<BoxCollider>("BoxCollider");
    // This count includes the box's own static actor, so it drops by one whenever the shape is
    // released.
    const int actors = ActorCount();
    physicskit::Shape* first = box.GetShape();
    ASSERT_NE(first, nullptr);
    box.SetEnabled(true);
    EXPECT_EQ(box.GetShape(), first) << "setting the same value does nothing";

    box.SetEnabled(false);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(ActorCount(), actors - 1);
    // ReCreate replaces a shape and does not bring one back, so it can be called on a disabled
    // collider without effect.
    box.ReCreate();
    EXPECT_EQ(box.GetShape(), nullptr) << "re-creation only acts on a shape that exists";
    box.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(box.GetShape(), nullptr) << "disabled";
    box.SetEnabled(true);
    EXPECT_NE(box.GetShape(), nullptr);

    Vektu::GameObject& gameObject = *box.GetGameObject();
    gameObject.Deactivate(kDeactivateNormal);
    EXPECT_EQ(box.GetShape(), nullptr);
    // Switching off and on while the game object is inactive leaves the collider enabled but
    // without a shape. Activate then has to make it, since it needs both the enabled collider and
    // the active object.
    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_EQ(box.GetShape(), nullptr) << "an inactive game object has no shapes";
    gameObject.Activate();
    EXPECT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(ActorCount(), actors);

    // The rigid body's activation message builds the shape anew, in place of the old one.
    MessageData none;
    // The actor count staying the same shows that the old static actor was released when the new
    // one was made.
    gameObject.SendMessageAny(kForceRecreateCollider, none);
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(ActorCount(), actors);
    box.RecreateCollider(nullptr);
    EXPECT_EQ(ActorCount(), actors);
    box.SetEnabled(false);
    // Unlike the call above, this one finds the collider disabled, and so must not make a shape.
    box.RecreateCollider(nullptr);
    EXPECT_EQ(box.GetShape(), nullptr) << "only an enabled collider is made anew";
}

TEST_F(ColliderBaseTest, ALayerChangeMovesTheShapeToThatCollisionGroup)
{
    BoxCollider& box = Make<BoxCollider>("BoxCollider");
    // No ReCreate follows, so SetLayer alone has to bring the live shape's group up to date.
    box.GetGameObject()->SetLayer(4);
    EXPECT_EQ(box.GetShape()->GetGroup(), 4);
    box.GetGameObject()->SetLayer(31);
    EXPECT_EQ(box.GetShape()->GetGroup(), 31);
}

TEST_F(ColliderBaseTest, AParentChangeKeepsAStaticShapeAndMovesItWithItsNewParent)
{
    BoxCollider& box = Make<BoxCollider>("BoxCollider", Vector3f(1.0F, 0.0F, 0.0F));
    Vektu::GameObject& parent = MakeGameObject();
    Transform& parentTransform = parent.GetComponentT<Transform>();
    parentTransform.SetPosition(Vector3f(0.0F, 10.0F, 0.0F));
    physicskit::Shape* shape = box.GetShape();
    // SetParent keeps the local position here: (1, 0, 0) under a parent at (0, 10, 0) becomes (1,
    // 10, 0) in the world. The kit's pose has to follow although the shape is not made anew.
    TransformOf(box).SetParent(&parentTransform, 0);
    EXPECT_EQ(box.GetShape(), shape) << "no body above before or after";
    EXPECT_TRUE(VectorNear(FromKit(KitPose(box).position), Vector3f(1.0F, 10.0F, 0.0F)));
    // Moving the parent alone must reach the child's shape too, which goes from y = 10 to y = 20.
    parentTransform.SetPosition(Vector3f(0.0F, 20.0F, 0.0F));
    EXPECT_TRUE(VectorNear(FromKit(KitPose(box).position), Vector3f(1.0F, 20.0F, 0.0F)));
}

TEST_F(ColliderBaseTest, BoundsAndTheClosestPointComeFromTheShapeOrElseTheTransform)
{
    struct Case
    {
        const char* name;
        Vector3f query;
        Vector3f point;
        float sqrDistance;
    };
    // A 2 x 4 x 6 box about (10, 0, 0).
    const Case withShape[] = {
        {"inside is its own closest point", {10.5F, 1.0F, -2.0F}, {10.5F, 1.0F, -2.0F}, 0.0F},
        {"beside a face", {13.0F, 0.0F, 0.0F}, {11.0F, 0.0F, 0.0F}, 4.0F},
        {"off a corner", {12.0F, 3.0F, 4.0F}, {11.0F, 2.0F, 3.0F}, 3.0F},
    };
    // With its size of 2 x 4 x 6 the box spans x from 9 to 11, y from -2 to 2 and z from -3 to 3.
    // The query (12, 3, 4) is therefore clamped to (11, 2, 3), one unit off on each axis, for a
    // squared distance of 3.
    BoxCollider& box = Make<BoxCollider>("BoxCollider", Vector3f(10.0F, 0.0F, 0.0F));
    box.SetSize(Vector3f(2.0F, 4.0F, 6.0F));
    const AABB bounds = box.GetBounds();
    EXPECT_TRUE(VectorNear(bounds.GetCenter(), Vector3f(10.0F, 0.0F, 0.0F)));
    EXPECT_TRUE(VectorNear(bounds.GetExtent(), Vector3f(1.0F, 2.0F, 3.0F)));
    for (const Case& c : withShape)
    {
        Vector3f point;
        // Starts at a value no squared distance can have, so a result that was never written fails
        // even where 0 is expected.
        float sqrDistance = -1.0F;
        box.ClosestPointOnBounds(c.query, point, sqrDistance);
        EXPECT_TRUE(VectorNear(point, c.point, 1e-3F)) << c.name;
        EXPECT_NEAR(sqrDistance, c.sqrDistance, 1e-3F) << c.name;
    }

    // Without a shape the bounds shrink to the transform's position with no extent, and that
    // position is the closest point to any query.
    box.SetEnabled(false);
    EXPECT_TRUE(VectorNear(box.GetBounds().GetCenter(), Vector3f(10.0F, 0.0F, 0.0F)));
    EXPECT_EQ(box.GetBounds().GetExtent(), Vector3f::zero);
    Vector3f point;
    float sqrDistance = 0.0F;
    // The query is off by 3 in y and 4 in z, so the squared distance is 9 + 16 = 25.
    box.ClosestPointOnBounds(Vector3f(10.0F, 3.0F, 4.0F), point, sqrDistance);
    EXPECT_EQ(point, Vector3f(10.0F, 0.0F, 0.0F));
    EXPECT_FLOAT_EQ(sqrDistance, 25.0F);
    RaycastHit hit;
    EXPECT_FALSE(box.Raycast(Ray(Vector3f(10.0F, 5.0F, 0.0F), -Vector3f::yAxis), 10.0F, hit));
}

TEST_F(ColliderBaseTest, TheCollisionScriptsOfTheGameObjectChooseTheStaticActorsReportGroup)
{
    struct Case
    {
        int mask;
        int group;
    };
    // Bit 1 gives group 2 and wins over bit 2, which alone gives group 1; mask 3 has both and
    // gives 2. Bit 4 has no say in the group, so it gives 0 like an empty mask.
    const Case cases[] = {{0, 0}, {2, 1}, {1, 2}, {3, 2}, {4, 0}};
    BoxCollider& box = Make<BoxCollider>("BoxCollider");
    for (const Case& c : cases)
    {
        box.SupportedMessagesDidChange(c.mask);
        EXPECT_EQ(box.GetShape()->GetActor().GetGroup(), c.group) << c.mask;
    }
    // Creation asks the game object for its mask and does not use the one last passed in above.
    box.ReCreate();
    EXPECT_EQ(box.GetShape()->GetActor().GetGroup(), 0) << "the game object's own mask";
}

TEST_F(ColliderBaseTest, ShapesTheKitRefusesOrPosesThatAreNotFiniteAreReported)
{
    ErrorRecorder errors;
    BoxCollider& box = Make<BoxCollider>("BoxCollider");
    // Disabled first, so that the bad size is met by the creation of a shape and not by the update
    // of a live one.
    box.SetEnabled(false);
    box.SetSize(Vector3f(1.0F, kColliderNaN, 1.0F));
    box.SetEnabled(true);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(errors.ObjectIDOf(kIllegalParameters), box.GetInstanceID());
    // The settings stay, and the next creation tries again.
    box.SetSize(Vector3f(1.0F, 2.0F, 1.0F));
    // The collider is still enabled though it has no shape. Setting enabled to true again would do
    // nothing, and ReCreate needs an existing shape, so it is switched off and on.
    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_NE(box.GetShape(), nullptr);

    // A huge scale makes sizes whose products are not finite.
    SphereCollider& sphere = Make<SphereCollider>("SphereCollider");
    errors.Clear();
    // The square of 1e30 is 1e60, far beyond the largest float of about 3.4e38.
    TransformOf(sphere).SetLocalScale(Vector3f(1.0F, 1e30F, 1.0F));
    sphere.ReCreate();
    EXPECT_EQ(sphere.GetShape(), nullptr);
    EXPECT_EQ(errors.ObjectIDOf(kIllegalParameters), sphere.GetInstanceID());

    errors.Clear();
    Vektu::GameObject& far = MakeGameObject();
    Transform& farTransform = far.GetComponentT<Transform>();
    farTransform.SetPosition(Vector3f(kColliderNaN, 0.0F, 0.0F));
    Matrix4x4f pose;
    EXPECT_FALSE(box.GetRelativeToParentPositionAndRotation(TransformOf(box), farTransform, pose));
    // ObjectIDOf gives -1 when the text was not logged at all, so 0 shows that the error came,
    // naming no object.
    EXPECT_EQ(errors.ObjectIDOf(kInvalidPose), 0) << "logged without an instance ID";
    // A transform relative to itself has no offset and no turn, which gives the identity.
    EXPECT_TRUE(
        box.GetRelativeToParentPositionAndRotation(TransformOf(box), TransformOf(box), pose));
    EXPECT_TRUE(pose.IsIdentity());
}

TEST_F(ColliderBaseTest, WithoutTheKitsSceneNoActorIsMadeAndThatIsReported)
{
    BoxCollider& box = Make<BoxCollider>("BoxCollider");
    // Releases the shape while the kit's scene still exists, so that none is left when the kit
    // stops.
    box.SetEnabled(false);
    PhysicsManager::StopKit();
    {
        ErrorRecorder errors;
        box.SetEnabled(true);
        EXPECT_EQ(box.GetShape(), nullptr);
        EXPECT_EQ(errors.ObjectIDOf(kCouldNotCreateActor), box.GetInstanceID());
    }
    // The failed creation left the collider enabled; it is switched off again before the kit comes
    // back.
    box.SetEnabled(false);
    // StopKit is called on the class and not on one manager object, so the kit must be started
    // again before the test ends.
    ASSERT_TRUE(
        PhysicsManager::StartKit(physicskit::kPhysicsKitVersion, physicskit::kCookedFormatVersion));
}

TEST_F(ColliderBaseTest, IgnoringCollisionOfTwoCollidersReachesTheKitsPairFlags)
{
    BoxCollider& first = Make<BoxCollider>("BoxCollider");
    SphereCollider& second = Make<SphereCollider>("SphereCollider");
    physicskit::Scene& scene = *GetDynamicsScene();
    manager->IgnoreCollision(first, second, true);
    EXPECT_EQ(scene.GetShapePairFlags(*first.GetShape(), *second.GetShape()),
              static_cast<uint32_t>(physicskit::kPairIgnore));
    // Given in the other order on purpose: the pair has no first or second, so this has to clear
    // the flag set above.
    manager->IgnoreCollision(second, first, false);
    EXPECT_EQ(scene.GetShapePairFlags(*first.GetShape(), *second.GetShape()), 0u);

    // The setting goes with the shapes.
    manager->IgnoreCollision(first, second, true);
    // The pair flags belong to the kit's shapes. The new shape of the first collider starts
    // without them, and the setting has to be made again after each re-creation.
    first.ReCreate();
    EXPECT_EQ(scene.GetShapePairFlags(*first.GetShape(), *second.GetShape()), 0u);

    ErrorRecorder errors;
    // A disabled collider has no shape to put in a pair, so the call must log one error and change
    // nothing.
    second.SetEnabled(false);
    manager->IgnoreCollision(first, second, true);
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0].first, "Ignore collision failed. Both colliders need to be "
                                        "activated when calling this IgnoreCollision");
}

TEST_F(ColliderBaseTest, StoredRecordsHoldTheBaseFieldsThenEachKindsOwn)
{
    struct Field
    {
        const char* name;
        TransferMetaFlags flags;
    };
    struct Case
    {
        const char* className;
        int version;
        std::vector<Field> own;
    };
    // The order of each list is the stored order. It is compared position by position, so a field
    // that moves fails as one that is renamed does.
    const Case cases[] = {
        // The box stores its size before its centre.
        {"BoxCollider", 2, {{"m_Size", 0x800}, {"m_Center", 0}}},
        {"SphereCollider", 2, {{"m_Radius", 0x800}, {"m_Center", 0}}},
        {"CapsuleCollider",
         1,
         {{"m_Radius", 0x800}, {"m_Height", 0x800}, {"m_Direction", 0}, {"m_Center", 0}}},
        {"RaycastCollider", 1, {{"m_Center", 0x800}, {"m_Length", 0x800}}},
        {"MeshCollider", 2, {{"m_SmoothSphereCollisions", 0}, {"m_Convex", 0}, {"m_Mesh", 0}}},
    };
    for (const Case& c : cases)
    {
        Vektu::GameObject& gameObject = MakeGameObject(c.className);
        // Asked for by the base class, so the same loop finds the collider whichever kind was
        // added.
        const TypeTree tree =
            DescribeObject(*gameObject.QueryComponentImplementation(ClassID(Collider)));
        EXPECT_EQ(tree.m_Version, c.version) << c.className;
        // These fields of the base come first in every record; the kind's own are appended after
        // them.
        std::vector<Field> expected = {{"m_GameObject", 0},
                                       {"m_Material", 0x800},
                                       {"m_IsTrigger", 0x800},
                                       {"m_Enabled", 0x101}};
        expected.insert(expected.end(), c.own.begin(), c.own.end());
        // Must stop the test on a difference, because the loop below indexes expected by the
        // children's count.
        ASSERT_EQ(tree.m_Children.size(), expected.size()) << c.className;
        size_t index = 0;
        for (const TypeTree& child : tree.m_Children)
        {
            const Field& field = expected[index++];
            EXPECT_EQ(child.m_FieldName, field.name) << c.className;
            // The index has already moved on, so this skips the flags of the first field,
            // m_GameObject, and checks just its name.
            if (index > 1)
            {
                // The alignment bits are masked out before the comparison, so the expected flags
                // leave them out.
                EXPECT_EQ(child.m_MetaFlags & ~(kMetaAlignAfter | kMetaChildAligns), field.flags)
                    << c.className << " " << field.name;
            }
        }
    }
}
} // namespace
