// Actors of one shape collide through the kit's own compound pair; these tests step the same
// world twice, once with the simulation's general compound pair in its place, and ask for the
// same motion to the last bit.
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/SimulationWorld.h"
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <cmath>
#include <vector>

using namespace physicskit;

namespace
{
// Builds the quaternion from half the angle. For 0.3 radians the half is 0.15, so x, y and z are
// each about 0.086 and w is about 0.989.
Quat TiltedAboutTheDiagonal(float radians)
{
    const float half = radians * 0.5f;
    const float axis = 1.0f / std::sqrt(3.0f);
    return Quat{axis * std::sin(half), axis * std::sin(half), axis * std::sin(half),
                std::cos(half)};
}

class PhysicsKitCompoundPair : public KitTest
{
protected:
    // Bodies are kept in creation order, so the same index names the same body in both worlds.
    struct World
    {
        Scene* scene = nullptr;
        std::vector<Actor*> bodies;
    };

    // Tumbling boxes, spheres and capsules dropped onto the ground and each other, one body of
    // two shapes among them, and a group that passes through the ground.
    World Build(Scene& target)
    {
        // AddGround takes no scene, so the member is pointed at the target while building and has
        // to be put back before returning.
        Scene* const previous = scene;
        scene = &target;
        World world{&target, {}};
        AddGround();
        // Body 23, the only one given group 3, therefore also passes through the other one-shape
        // bodies, which are in group 0.
        scene->SetGroupCollisionFlag(0, 3, false);
        for (int i = 0; i < 24; ++i)
        {
            ShapeDescription shape;
            shape.kind = i % 3 == 0 ? kShapeBox : i % 3 == 1 ? kShapeSphere : kShapeCapsule;
            shape.halfExtents = Vec3{0.5f, 0.3f, 0.4f};
            shape.radius = 0.35f;
            shape.height = 0.6f;
            shape.group = i == 23 ? 3 : 0;
            ActorDescription actor;
            actor.dynamic = true;
            // The places repeat every 12 bodies, which stacks them: body 13 starts straight above
            // body 1, at height 8.8 against 1.6.
            actor.pose.position = Vec3{static_cast<float>(i % 4) * 0.7f, 1.0f + i * 0.6f,
                                       static_cast<float>(i % 3) * 0.5f};
            actor.pose.rotation = TiltedAboutTheDiagonal(0.3f * static_cast<float>(i));
            actor.shapes = &shape;
            actor.shapeCount = 1;
            world.bodies.push_back(scene->CreateActor(actor));
        }
        ShapeDescription pair[2];
        pair[1].localPose.position = Vec3{0.0f, 1.0f, 0.0f};
        ActorDescription dumbbell;
        dumbbell.dynamic = true;
        // Starts above body 23, the highest of the others at 14.8, and becomes body 24.
        dumbbell.pose.position = Vec3{1.0f, 20.0f, 0.5f};
        dumbbell.shapes = pair;
        dumbbell.shapeCount = 2;
        world.bodies.push_back(scene->CreateActor(dumbbell));
        scene = previous;
        return world;
    }

    static void Step(World& world, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            world.scene->Simulate(kStep);
            world.scene->FetchResults(true);
        }
    }

    static void ExpectSameMotion(const World& kit, const World& general, const char* when)
    {
        // Guards the indexing below. A failure here leaves only this helper, not the test that
        // called it.
        ASSERT_EQ(kit.bodies.size(), general.bodies.size());
        for (size_t i = 0; i < kit.bodies.size(); ++i)
        {
            const Pose a = kit.bodies[i]->GetGlobalPose();
            const Pose b = general.bodies[i]->GetGlobalPose();
            // EXPECT_EQ compares floats exactly. In a pile of colliding bodies even a small
            // difference in the contacts grows with the steps, so a tolerance would hide where it
            // began.
            EXPECT_EQ(a.position.x, b.position.x) << when << ", body " << i;
            EXPECT_EQ(a.position.y, b.position.y) << when << ", body " << i;
            EXPECT_EQ(a.position.z, b.position.z) << when << ", body " << i;
            EXPECT_EQ(a.rotation.x, b.rotation.x) << when << ", body " << i;
            EXPECT_EQ(a.rotation.w, b.rotation.w) << when << ", body " << i;
        }
    }

    // The dispatcher stores a pointer to this object, so it has to outlive the last step of the
    // reference scene.
    btCompoundCompoundCollisionAlgorithm::CreateFunc m_General;
};

TEST_F(PhysicsKitCompoundPair, OneShapeActorsMoveAsThroughTheGeneralCompoundPair)
{
    SceneDescription description;
    description.gravity = Vec3{0.0f, kGravity, 0.0f};
    description.maxTimestep = 1.0f;
    Scene* reference = sdk->CreateScene(description);
    ASSERT_NE(reference, nullptr);
    // Registered before any body exists, because Bullet picks an algorithm when a pair begins to
    // overlap and keeps it for that pair. Only the reference scene is changed.
    reference->GetWorld().dispatcher.registerCollisionCreateFunc(
        COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &m_General);
    World kit = Build(*scene);
    World general = Build(*reference);

    Step(kit, 120);
    Step(general, 120);
    ExpectSameMotion(kit, general, "settling");
    // A resting body that gains a shape, and loses it again, switches between the two ways.
    ShapeDescription extra;
    extra.kind = kShapeSphere;
    extra.radius = 0.2f;
    extra.localPose.position = Vec3{0.0f, 0.6f, 0.0f};
    // Body 3 is a box, and the same shape is added to it in both worlds after the same number of
    // steps, so any difference comes from the pair algorithm.
    Shape* added = kit.bodies[3]->CreateShape(extra);
    Shape* referenceAdded = general.bodies[3]->CreateShape(extra);
    ASSERT_NE(added, nullptr);
    ASSERT_NE(referenceAdded, nullptr);
    Step(kit, 30);
    Step(general, 30);
    ExpectSameMotion(kit, general, "with a shape added");
    kit.bodies[3]->ReleaseShape(*added);
    general.bodies[3]->ReleaseShape(*referenceAdded);
    Step(kit, 30);
    Step(general, 30);
    ExpectSameMotion(kit, general, "with the shape released");
    // Equal motion alone would also hold if nothing collided in either world. Body 23 must have
    // fallen through the ground and body 0 must still be above it.
    EXPECT_LT(kit.bodies[23]->GetGlobalPose().position.y, -1.0f);
    EXPECT_GT(kit.bodies[0]->GetGlobalPose().position.y, 0.0f);
    sdk->ReleaseScene(*reference);
}
} // namespace
