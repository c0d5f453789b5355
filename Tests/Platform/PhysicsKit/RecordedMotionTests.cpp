// Worlds whose motion was recorded to the last bit: how the kit lays out and walks its actors
// must never change where the simulation puts them (the game's drives follow it exactly). Each
// case steps a world and compares a digest of every body's pose and velocities with the one
// recorded; a change meant to alter the simulation records the digest it prints anew.
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace physicskit;

namespace
{
class PhysicsKitRecordedMotion : public KitTest
{
protected:
    // A dynamic box of the benchmarks' unit body: mass 1, its inertia, no angular damping.
    Actor* AddUnitBox(const Vec3& position, const BodyDescription& body)
    {
        ShapeDescription box;
        ActorDescription actor;
        actor.body = &body;
        actor.pose.position = position;
        actor.shapes = &box;
        actor.shapeCount = 1;
        Actor* made = scene->CreateActor(actor);
        m_Bodies.push_back(made);
        return made;
    }

    static BodyDescription UnitBody()
    {
        BodyDescription body;
        body.mass = 1.0f;
        body.massSpaceInertia = Vec3{1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};
        body.angularDamping = 0.0f;
        body.solverIterationCount = 4;
        return body;
    }

    // FNV-1a over the bits of every body's pose and velocities, and whether it sleeps.
    uint64_t Digest() const
    {
        uint64_t digest = 14695981039346656037ull;
        const auto add = [&digest](float value)
        {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            for (int i = 0; i < 4; ++i)
            {
                digest ^= (bits >> (8 * i)) & 0xFF;
                digest *= 1099511628211ull;
            }
        };
        for (const Actor* body : m_Bodies)
        {
            const Pose pose = body->GetGlobalPose();
            const Vec3 linear = body->GetLinearVelocity();
            const Vec3 angular = body->GetAngularVelocity();
            for (float value : {pose.position.x, pose.position.y, pose.position.z, pose.rotation.x,
                                pose.rotation.y, pose.rotation.z, pose.rotation.w, linear.x,
                                linear.y, linear.z, angular.x, angular.y, angular.z})
                add(value);
            add(body->IsSleeping() ? 1.0f : 0.0f);
        }
        return digest;
    }

    std::vector<Actor*> m_Bodies;
};

TEST_F(PhysicsKitRecordedMotion, PileOfBoxesStaysWhereItWasRecorded)
{
    sdk->SetParameter(kParameterSleepLinearVelocitySquared, 0.0f);
    sdk->SetParameter(kParameterSleepAngularVelocitySquared, 0.0f);
    AddGround();
    const BodyDescription body = UnitBody();
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 4; ++z)
            for (int y = 0; y < 4; ++y)
                AddUnitBox(Vec3{x * 1.5f, 0.5f + y, z * 1.5f}, body);
    Run(60);
    EXPECT_EQ(Digest(), 10248356429029697799ull) << "after settling";
    Run(60);
    EXPECT_EQ(Digest(), 16069381871584322539ull) << "at rest";
}

TEST_F(PhysicsKitRecordedMotion, FallingBoxesLandAndSleepWhereTheyWereRecorded)
{
    sdk->SetParameter(kParameterSleepLinearVelocitySquared, 0.15f * 0.15f);
    sdk->SetParameter(kParameterSleepAngularVelocitySquared, 0.14f * 0.14f);
    AddGround();
    const BodyDescription body = UnitBody();
    // Staggered heights on a grid close enough that some tip over their neighbours' edges.
    for (int i = 0; i < 60; ++i)
        AddUnitBox(Vec3{(i % 8) * 1.1f, 1.0f + (i % 3) * 0.7f + (i / 24) * 1.2f, (i / 8) * 1.1f},
                   body);
    Run(40);
    EXPECT_EQ(Digest(), 12828282746525537902ull) << "landing";
    Run(80);
    EXPECT_EQ(Digest(), 11271264650962406808ull) << "settled";
}

// Boxes, spheres and capsules of the kit's default bodies tumbling onto one another, one body
// of two shapes among them, pushed and spun.
TEST_F(PhysicsKitRecordedMotion, TumblingMixedBodiesMoveAsRecorded)
{
    AddGround();
    for (int i = 0; i < 18; ++i)
    {
        ShapeDescription shape;
        shape.kind = i % 3 == 0 ? kShapeBox : i % 3 == 1 ? kShapeSphere : kShapeCapsule;
        shape.halfExtents = Vec3{0.5f, 0.3f, 0.4f};
        shape.radius = 0.35f;
        shape.height = 0.6f;
        Actor* made = AddBody(Vec3{(i % 4) * 0.7f, 1.0f + i * 0.6f, (i % 3) * 0.5f}, shape);
        made->SetGlobalOrientation(RotationY(0.4f * i));
        m_Bodies.push_back(made);
    }
    ShapeDescription pair[2];
    pair[1].localPose.position = Vec3{0.0f, 1.0f, 0.0f};
    ActorDescription dumbbell;
    dumbbell.dynamic = true;
    dumbbell.pose.position = Vec3{1.0f, 14.0f, 0.5f};
    dumbbell.shapes = pair;
    dumbbell.shapeCount = 2;
    m_Bodies.push_back(scene->CreateActor(dumbbell));
    m_Bodies[4]->AddForce(Vec3{30.0f, 0.0f, 10.0f}, kForceModeImpulse);
    m_Bodies[7]->AddTorque(Vec3{0.0f, 5.0f, 2.0f}, kForceModeSmoothImpulse);
    Run(50);
    EXPECT_EQ(Digest(), 3403518994621223920ull) << "falling";
    Run(100);
    EXPECT_EQ(Digest(), 7735338949804187982ull) << "settled";
}
} // namespace
