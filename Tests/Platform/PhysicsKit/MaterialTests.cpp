/*
 * Checks the kit's materials by what bodies do on the ground as well as by what the getters
 * return. Most tests run a table of cases: each creates or picks materials, passes their indices
 * to a helper that builds a ground and a body, steps the scene and compares the final speed with
 * one worked out by hand. Bodies are released after each case because the next one starts in the
 * same place, while materials mostly stay in the scene until the fixture ends.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace physicskit;

// Both helpers build their own ground and body, measure, and release the two again, so calls can
// follow one another in one scene. They take material indices, not pointers, because shapes refer
// to materials by index.
class PhysicsKitMaterials : public KitTest
{
protected:
    // A unit box resting on the ground, pushed along the direction at the speed; its speed
    // after the time.
    float SpeedAfterSliding(int boxMaterial, int groundMaterial, const Vec3& velocity,
                            float seconds, const Quat& rotation = Quat())
    {
        Actor* ground = AddGround(0, groundMaterial);
        Actor* box = AddBox(Vec3{0.0f, 0.5f, 0.0f}, Vec3{0.5f, 0.5f, 0.5f}, 0, boxMaterial);
        // AddBox sets only a position, so the rotation is given here, before the first step.
        box->SetGlobalPose(Pose{Vec3{0.0f, 0.5f, 0.0f}, rotation});
        box->SetLinearVelocity(velocity);
        RunSeconds(seconds);
        const Vec3 v = box->GetLinearVelocity();
        scene->ReleaseActor(*box);
        scene->ReleaseActor(*ground);
        // Only the horizontal part counts, which leaves out any vertical motion from settling on
        // the ground. The result has no sign, so a box sliding backwards would read as a positive
        // speed.
        return std::sqrt(v.x * v.x + v.z * v.z);
    }

    // A ball thrown down at the ground at the speed: how fast it flies up afterwards, for each
    // unit of speed at which it hit.
    float Bounce(int ballMaterial, int groundMaterial, float speed)
    {
        Actor* ground = AddGround(0, groundMaterial);
        // The ball's lowest point starts 0.05 above the ground.
        Actor* ball = AddSphere(Vec3{0.0f, 0.55f, 0.0f}, 0.5f, 0, ballMaterial);
        ball->SetLinearVelocity(Vec3{0.0f, -speed, 0.0f});
        float impact = 0.0f;
        float rebound = 0.0f;
        // Stepping one at a time catches the fastest fall and the fastest rise, wherever in the
        // 0.3 s they come. Gravity speeds the ball up before it hits, so the result is divided by
        // the fall seen, not by the speed asked for: -5.2 then 1.3 gives 0.25. A ball that never
        // rises gives 0.
        for (int step = 0; step < 15; ++step)
        {
            Run(1);
            impact = std::min(impact, ball->GetLinearVelocity().y);
            rebound = std::max(rebound, ball->GetLinearVelocity().y);
        }
        scene->ReleaseActor(*ball);
        scene->ReleaseActor(*ground);
        return rebound / -impact;
    }

    int Index(Material* material) { return material->GetIndex(); }
};

TEST_F(PhysicsKitMaterials, IndicesAreTheLowestFreeAndTheDefaultStays)
{
    EXPECT_NE(scene->GetMaterialFromIndex(0), nullptr);
    Material* first = AddMaterial(0.1f, 0.1f, 0.0f);
    Material* second = AddMaterial(0.2f, 0.2f, 0.0f);
    EXPECT_EQ(first->GetIndex(), 1);
    EXPECT_EQ(second->GetIndex(), 2);
    scene->ReleaseMaterial(*first);
    EXPECT_EQ(scene->GetMaterialFromIndex(1), nullptr);
    EXPECT_EQ(&scene->GetMaterialOrDefault(1), scene->GetMaterialFromIndex(0));
    // Index 1 was freed above and is given out again before 3. The 20 materials that follow take 3
    // to 22, so the limit, one past the highest index, is 23.
    EXPECT_EQ(AddMaterial(0.3f, 0.3f, 0.0f)->GetIndex(), 1);
    for (int i = 0; i < 20; ++i)
        AddMaterial(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(scene->GetMaterialIndexLimit(), 23);
    EXPECT_EQ(scene->GetMaterialFromIndex(2), second) << "a grown table keeps its materials";

    // The default material is what an empty index falls back to, so releasing it is refused with
    // an error and it stays.
    scene->ReleaseMaterial(*scene->GetMaterialFromIndex(0));
    EXPECT_TRUE(sink.HasError(kErrorInvalidOperation, "default material"));
    EXPECT_NE(scene->GetMaterialFromIndex(0), nullptr);
    MaterialDescription invalid;
    invalid.frictionCombine = 4;
    EXPECT_EQ(scene->CreateMaterial(invalid), nullptr);
}

TEST_F(PhysicsKitMaterials, SettersRefuseWhatADescriptionCannotHoldAndSaveLoadRoundTrips)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Material& material = *AddMaterial(0.4f, 0.5f, 0.25f);
    struct Case
    {
        const char* name;
        void (Material::*set)(float);
        float (Material::*get)() const;
    };
    const Case cases[] = {
        {"dynamic friction", &Material::SetDynamicFriction, &Material::GetDynamicFriction},
        {"static friction", &Material::SetStaticFriction, &Material::GetStaticFriction},
        {"restitution", &Material::SetRestitution, &Material::GetRestitution},
        {"dynamic friction along the direction", &Material::SetDynamicFrictionAlongDirection,
         &Material::GetDynamicFrictionAlongDirection},
        {"static friction along the direction", &Material::SetStaticFrictionAlongDirection,
         &Material::GetStaticFrictionAlongDirection},
    };
    // Each setter first stores 1.5, so a refused value that got through would show in the getter.
    for (const Case& c : cases)
    {
        (material.*c.set)(1.5f);
        EXPECT_EQ((material.*c.get)(), 1.5f) << c.name << ": restitution above 1 is taken";
        for (float refused : {-0.1f, nan})
        {
            // Without clearing, an error from an earlier round could satisfy the check below,
            // since HasError searches every report kept.
            sink.Clear();
            (material.*c.set)(refused);
            EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, c.name)) << c.name;
            EXPECT_EQ((material.*c.get)(), 1.5f) << c.name;
        }
    }
    material.SetFrictionCombine(kCombineMaximum);
    // Mode 7 is refused, which leaves the average that AddMaterial set by default.
    material.SetRestitutionCombine(7);
    EXPECT_EQ(material.GetFrictionCombine(), kCombineMaximum);
    EXPECT_EQ(material.GetRestitutionCombine(), kCombineAverage);
    // A direction holding NaN is refused and the x axis stays. The zero direction after it is
    // taken, which is why the reloaded description further down has x = 0.
    material.SetAnisotropyDirection(Vec3{0.0f, nan, 0.0f});
    EXPECT_EQ(material.GetAnisotropyDirection().x, 1.0f);
    material.SetAnisotropyDirection(Vec3{0.0f, 0.0f, 0.0f});
    material.SetFlags(kMaterialAnisotropic | kMaterialNoFriction);

    MaterialDescription saved;
    // The values go from the material to a description, into a second material and out again, so a
    // field lost on either way shows in the reloaded description.
    material.SaveToDescription(&saved);
    Material& copy = *scene->CreateMaterial(saved);
    MaterialDescription reloaded;
    copy.SaveToDescription(&reloaded);
    EXPECT_EQ(reloaded.staticFrictionAlongDirection, 1.5f);
    EXPECT_EQ(reloaded.flags, uint32_t(kMaterialAnisotropic | kMaterialNoFriction));
    EXPECT_EQ(reloaded.frictionCombine, kCombineMaximum);
    EXPECT_EQ(reloaded.anisotropyDirection.x, 0.0f);
    // One bad field makes the load fail, and the copy keeps its restitution of 1.5.
    saved.restitution = -1.0f;
    sink.Clear();
    copy.LoadFromDescription(saved);
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "description"));
    EXPECT_EQ(copy.GetRestitution(), 1.5f);
}

TEST_F(PhysicsKitMaterials, FrictionCombinesByTheLargerModeOfTheTwo)
{
    // Sliding at 5 per second for half a second slows by friction x 9.81 x 0.5.
    struct Case
    {
        const char* name;
        int boxMode;
        int groundMode;
        float friction;
    };
    // Box and ground have friction 0.2 and 0.6: average 0.4, minimum 0.2, product 0.12, maximum
    // 0.6. In the last two cases the modes differ, and maximum wins over average, multiply over
    // minimum.
    const Case cases[] = {
        {"average", kCombineAverage, kCombineAverage, 0.4f},
        {"minimum", kCombineMinimum, kCombineMinimum, 0.2f},
        {"multiply", kCombineMultiply, kCombineMultiply, 0.12f},
        {"maximum", kCombineMaximum, kCombineMaximum, 0.6f},
        {"average meets maximum", kCombineAverage, kCombineMaximum, 0.6f},
        {"minimum meets multiply", kCombineMultiply, kCombineMinimum, 0.12f},
    };
    for (const Case& c : cases)
    {
        const int box = Index(AddMaterial(0.2f, 0.2f, 0.0f, c.boxMode));
        const int ground = Index(AddMaterial(0.6f, 0.6f, 0.0f, c.groundMode));
        const float speed = SpeedAfterSliding(box, ground, Vec3{5.0f, 0.0f, 0.0f}, 0.5f);
        // kGravity is negative, so this subtracts: for 0.4 it is 5 - 4.905 x 0.4 = 3.04. Minimum
        // and multiply come closest, at 4.02 and 4.41, still further apart than the tolerance.
        EXPECT_NEAR(speed, 5.0f + kGravity * 0.5f * c.friction, 0.25f) << c.name;
    }
}

TEST_F(PhysicsKitMaterials, StaticFrictionHoldsWhatRestsAndDynamicFrictionBrakesWhatSlides)
{
    // Gravity tilted as on a slope whose tangent is 0.4.
    const float angle = std::atan(0.4f);
    // Tilting gravity spares a sloped ground: it pulls with 3.64 along +x and 9.11 downwards.
    // Static friction of 0.5 can hold up to 4.55 and keeps the box at rest, while 0.3 holds only
    // 2.73 and lets it go.
    scene->SetGravity(Vec3{-kGravity * std::sin(angle), kGravity * std::cos(angle), 0.0f});
    struct Case
    {
        const char* name;
        float staticFriction;
        float dynamicFriction;
        float startSpeed;
        float smallest;
        float largest;
    };
    // Once sliding, friction of 0.3 leaves 3.64 - 2.73 = 0.91 of acceleration. After one second a
    // start at 2 reaches about 2.91 and a start at rest about 0.91, inside the ranges given.
    const Case cases[] = {
        {"rests where static friction holds", 0.5f, 0.3f, 0.0f, 0.0f, 0.05f},
        {"slides on once sliding", 0.5f, 0.3f, 2.0f, 2.6f, 3.2f},
        {"slides off where static friction is too weak", 0.3f, 0.3f, 0.0f, 0.6f, 1.2f},
    };
    for (const Case& c : cases)
    {
        // AddMaterial takes the dynamic friction first, the table lists the static one first.
        const int material = Index(AddMaterial(c.dynamicFriction, c.staticFriction, 0.0f));
        const float speed =
            SpeedAfterSliding(material, material, Vec3{c.startSpeed, 0.0f, 0.0f}, 1.0f);
        EXPECT_GE(speed, c.smallest) << c.name;
        EXPECT_LE(speed, c.largest) << c.name;
    }
}

TEST_F(PhysicsKitMaterials, RestitutionCombinesAndSlowContactsDoNotBounce)
{
    struct Case
    {
        const char* name;
        float ball;
        float ground;
        int mode;
        float speed;
        float threshold;
        float restitution;
    };
    // The threshold is a velocity, negative for approach. A ball at speed 1 does not reach -2 and
    // stays down in spite of its restitution of 0.8, but it passes -0.5 and bounces.
    const Case cases[] = {
        {"both elastic", 1.0f, 1.0f, kCombineAverage, 5.0f, -2.0f, 1.0f},
        {"average", 0.5f, 0.0f, kCombineAverage, 5.0f, -2.0f, 0.25f},
        {"maximum", 0.5f, 0.0f, kCombineMaximum, 5.0f, -2.0f, 0.5f},
        {"below the bounce threshold", 0.8f, 0.8f, kCombineAverage, 1.0f, -2.0f, 0.0f},
        {"above a lower threshold", 0.8f, 0.8f, kCombineAverage, 1.0f, -0.5f, 0.8f},
    };
    for (const Case& c : cases)
    {
        // Set for each case, as the parameter belongs to the SDK and would otherwise keep the
        // value of the case before.
        ASSERT_TRUE(sdk->SetParameter(kParameterBounceThreshold, c.threshold));
        const int ball = Index(AddMaterial(0.0f, 0.0f, c.ball, c.mode));
        const int ground = Index(AddMaterial(0.0f, 0.0f, c.ground, c.mode));
        EXPECT_NEAR(Bounce(ball, ground, c.speed), c.restitution, 0.1f) << c.name;
    }
}

TEST_F(PhysicsKitMaterials, NoFrictionFlagAndAnisotropyInTheShapesFrame)
{
    // Friction that a cube slides on without tipping over.
    Material& frictionless = *AddMaterial(0.6f, 0.6f, 0.0f);
    // The material still has friction 0.6, which would slow the box to about 2.06, so keeping a
    // speed of 5 shows that the flag overrides the numbers.
    frictionless.SetFlags(kMaterialNoFriction);
    const int rough = Index(AddMaterial(0.6f, 0.6f, 0.0f, kCombineMinimum));
    EXPECT_NEAR(SpeedAfterSliding(frictionless.GetIndex(), rough, Vec3{5.0f, 0.0f, 0.0f}, 0.5f),
                5.0f, 0.1f);

    // Ice along the box's x axis, rough across it.
    Material& grooved = *AddMaterial(0.6f, 0.6f, 0.0f, kCombineMinimum);
    grooved.SetFlags(kMaterialAnisotropic);
    // The direction is not of unit length, and the cases below expect it to act as the plain x
    // axis.
    grooved.SetAnisotropyDirection(Vec3{2.0f, 0.0f, 0.0f});
    const Quat quarterTurn = RotationY(1.5707964f);
    struct Case
    {
        const char* name;
        Vec3 velocity;
        Quat rotation;
        bool anisotropic;
        bool keepsSliding;
    };
    // The direction belongs to the shape, not the world: after a quarter turn about y the box's x
    // axis lies along the world's z, so sliding along z becomes the easy way and along x the rough
    // one.
    const Case cases[] = {
        {"along the direction", Vec3{5.0f, 0.0f, 0.0f}, Quat(), true, true},
        {"across the direction", Vec3{0.0f, 0.0f, 5.0f}, Quat(), true, false},
        {"along a turned box's direction", Vec3{0.0f, 0.0f, 5.0f}, quarterTurn, true, true},
        {"across a turned box's direction", Vec3{5.0f, 0.0f, 0.0f}, quarterTurn, true, false},
        {"without the flag", Vec3{5.0f, 0.0f, 0.0f}, Quat(), false, false},
    };
    for (const Case& c : cases)
    {
        grooved.SetFlags(c.anisotropic ? kMaterialAnisotropic : 0);
        const float speed =
            SpeedAfterSliding(grooved.GetIndex(), rough, c.velocity, 0.5f, c.rotation);
        if (c.keepsSliding)
            EXPECT_GT(speed, 4.5f) << c.name;
        else
            EXPECT_NEAR(speed, 5.0f + kGravity * 0.5f * 0.6f, 0.3f) << c.name;
    }
}

TEST_F(PhysicsKitMaterials, EachShapeOfABodyTouchesWithItsOwnMaterial)
{
    // Combining by minimum, the slippery shape has no friction even on the rough ground, while the
    // rough shape keeps 0.5. The two shapes differ only in place and material, so a turn can come
    // only from uneven friction.
    const int slippery = Index(AddMaterial(0.0f, 0.0f, 0.0f, kCombineMinimum));
    const int rough = Index(AddMaterial(0.5f, 0.5f, 0.0f, kCombineMinimum));
    struct Case
    {
        const char* name;
        int nearMaterial;
        int farMaterial;
        float turnSign;
    };
    // Friction on the far side (z = +1) of a body sliding along +x turns it about -y.
    const Case cases[] = {{"rough far side", slippery, rough, -1.0f},
                          {"rough near side", rough, slippery, 1.0f}};
    for (const Case& c : cases)
    {
        Actor* ground = AddGround(0, rough);
        ShapeDescription shapes[2];
        shapes[0].localPose.position = Vec3{0.0f, 0.0f, -1.0f};
        shapes[0].materialIndex = c.nearMaterial;
        shapes[1].localPose.position = Vec3{0.0f, 0.0f, 1.0f};
        shapes[1].materialIndex = c.farMaterial;
        ActorDescription sled;
        sled.dynamic = true;
        sled.pose.position = Vec3{0.0f, 0.5f, 0.0f};
        sled.shapes = shapes;
        sled.shapeCount = 2;
        Actor* actor = scene->CreateActor(sled);
        actor->SetLinearVelocity(Vec3{3.0f, 0.0f, 0.0f});
        Run(5);
        // Multiplying by the expected sign lets one check serve both directions: a turn the wrong
        // way gives a negative product and fails.
        EXPECT_GT(actor->GetAngularVelocity().y * c.turnSign, 0.1f) << c.name;
        scene->ReleaseActor(*actor);
        scene->ReleaseActor(*ground);
    }
}

TEST_F(PhysicsKitMaterials, AChangedOrReleasedMaterialHoldsForContactsAlreadyKept)
{
    // A hull keeps the contact points it found in earlier steps.
    const float corners[] = {-0.5f, -0.5f, -0.5f, 0.5f,  -0.5f, -0.5f, -0.5f, 0.5f,
                             -0.5f, 0.5f,  0.5f,  -0.5f, -0.5f, -0.5f, 0.5f,  0.5f,
                             -0.5f, 0.5f,  -0.5f, 0.5f,  0.5f,  0.5f,  0.5f,  0.5f};
    ConvexMeshDescription hull;
    hull.vertexCount = 8;
    hull.points = corners;
    VectorStream cooked;
    // Cooking appends to the stream and leaves its read position at 0, so the same stream can be
    // read straight back.
    ASSERT_TRUE(CookConvexMesh(hull, cooked));
    ConvexMesh* mesh = sdk->CreateConvexMesh(cooked);
    ASSERT_NE(mesh, nullptr);

    // The larger mode of a pair decides, so maximum here holds whatever mode the ground's default
    // material has.
    Material& changing = *AddMaterial(0.0f, 0.0f, 0.0f, kCombineMaximum);
    Material& released = *AddMaterial(0.5f, 0.5f, 0.0f, kCombineMaximum);
    AddGround();
    struct Case
    {
        const char* name;
        Material* material;
        bool release;
        float slowing;
    };
    const Case cases[] = {
        {"friction raised to 0.5", &changing, false, -kGravity * 0.2f * 0.5f},
        {"released: the default material without friction", &released, true, 0.0f}};
    for (const Case& c : cases)
    {
        ShapeDescription shape;
        shape.kind = kShapeConvexMesh;
        shape.convexMesh = mesh;
        shape.materialIndex = c.material->GetIndex();
        Actor* actor = AddBody(Vec3{0.0f, 0.51f, 0.0f}, shape);
        // These 0.3 s let the hull drop the last 0.01 and settle, so that contacts exist before
        // the material changes.
        RunSeconds(0.3f);
        actor->SetLinearVelocity(Vec3{5.0f, 0.0f, 0.0f});
        Run(2);
        // Measured after two steps of sliding and just before the change, so friction from the old
        // material does not count towards the slowing.
        const float before = actor->GetLinearVelocity().x;
        if (c.release)
            scene->ReleaseMaterial(*c.material);
        else
            c.material->SetDynamicFriction(0.5f);
        // Ten steps at friction 0.5 take off 9.81 x 0.2 x 0.5 = 0.98. After a release the shape's
        // index is empty and the default material stands in, so nothing is lost. A contact still
        // using its old friction would fail either case.
        RunSeconds(0.2f);
        EXPECT_NEAR(before - actor->GetLinearVelocity().x, c.slowing, 0.3f) << c.name;
        scene->ReleaseActor(*actor);
    }
}
