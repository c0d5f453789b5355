/*
 * Covers the life of the SDK, the memory callbacks beneath it and its global parameters. Only one
 * SDK runs at a time, so the start tests are plain tests that create and release their own, while
 * the parameter tests use the one their fixture holds. Memory passes through callbacks installed
 * for the whole process; Sdk::Create puts them in place and Release takes them out again.
 * Parameters are set before the body they should affect is made, and the effect is then read from
 * the simulated motion.
 */
#include "Platform/PhysicsKit/KitMemory.h"
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <cmath>
#include <cstdint>
#include <limits>

using namespace physicskit;

namespace
{
// Both start tests share this one object, so its counts carry over from one to the other. Being a
// function's static, it also outlives every SDK that is started on it.
CountingMemory& StartMemory()
{
    static CountingMemory memory;
    return memory;
}
} // namespace

TEST(PhysicsKitStart, RefusesOtherVersionsAndASecondSdk)
{
    RecordingSink sink;
    StartError error = kStartOk;
    // The version is checked before any memory is taken. The count of zero below also needs this
    // to be the first use of StartMemory() in the process.
    EXPECT_EQ(Sdk::Create(kPhysicsKitVersion + 1, StartMemory(), sink, &error), nullptr);
    EXPECT_EQ(error, kStartWrongVersion);
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "version"));
    EXPECT_EQ(StartMemory().GetAllocations(), 0u) << "a refused start allocates nothing";

    Sdk* sdk = Sdk::Create(kPhysicsKitVersion, StartMemory(), sink, &error);
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(error, kStartOk);
    // Exactly one print: the refused start before it must not have announced itself in the same
    // sink.
    ASSERT_EQ(sink.prints.size(), 1u);
    EXPECT_NE(sink.prints[0].find("Physics kit 1 started over Bullet 3.24"), std::string::npos);

    // The refused caller passes its own sink, and the report has to arrive there, not at the sink
    // of the SDK that is running.
    RecordingSink second;
    EXPECT_EQ(Sdk::Create(kPhysicsKitVersion, StartMemory(), second, &error), nullptr);
    EXPECT_EQ(error, kStartAlreadyRunning);
    EXPECT_TRUE(second.HasError(kErrorInvalidOperation, "runs already"));

    sdk->Release();
    sdk = Sdk::Create(kPhysicsKitVersion, StartMemory(), sink, &error);
    EXPECT_NE(sdk, nullptr) << "a released kit starts again";
    sdk->Release();
}

TEST(PhysicsKitStart, EveryBlockOfTheKitAndTheSimulationReturnsToItsCallbacks)
{
    CountingMemory& memory = StartMemory();
    // The shared object may hold blocks already, so the end of the test compares with this count
    // instead of with zero.
    const size_t liveBefore = memory.GetLiveBlocks();
    RecordingSink sink;
    Sdk* sdk = Sdk::Create(kPhysicsKitVersion, memory, sink);
    ASSERT_NE(sdk, nullptr);
    Scene* scene = sdk->CreateScene(SceneDescription());
    ASSERT_NE(scene, nullptr);
    ShapeDescription shape;
    ActorDescription actor;
    actor.dynamic = true;
    actor.shapes = &shape;
    actor.shapeCount = 1;
    ASSERT_NE(scene->CreateActor(actor), nullptr);
    // The step is not fetched, and neither the scene nor its actor is released. Release of the SDK
    // has to clean up all of it, even with a step pending.
    ASSERT_TRUE(scene->Simulate(0.02f));
    EXPECT_GT(memory.GetLiveBlocks(), liveBefore + 4) << "the scene's world lives in kit memory";

    // A block made while other callbacks serve goes back to the ones that made it.
    CountingMemory other;
    kitmemory::Install(&other);
    void* block = kitmemory::Allocate(100);
    // The block is freed with memory installed although other made it. A free that simply used the
    // installed callbacks would leave other with one live block. The switch back also has to come
    // before the SDK is released.
    kitmemory::Install(&memory);
    kitmemory::Free(block);
    EXPECT_EQ(other.GetLiveBlocks(), 0u);

    sdk->Release();
    EXPECT_EQ(memory.GetLiveBlocks(), liveBefore);
    EXPECT_EQ(memory.GetStrangers(), 0u);
    EXPECT_EQ(kitmemory::GetInstalled(), nullptr);
}

TEST(PhysicsKitMemory, BlocksKeepTheirAlignmentAndContentsWhenTheyGrow)
{
    struct Case
    {
        size_t size;
        size_t alignment;
    };
    const Case cases[] = {{1, 16}, {24, 16}, {100, 32}, {5000, 64}, {7, 4}};
    CountingMemory memory;
    kitmemory::Install(&memory);
    for (const Case& c : cases)
    {
        void* block = kitmemory::Allocate(c.size, c.alignment);
        ASSERT_NE(block, nullptr) << c.size;
        // 16 is the smallest alignment given, so a request for 4 is held to 16 while 32 and 64 are
        // held to as asked.
        const size_t expected = c.alignment < 16 ? 16 : c.alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % expected, 0u) << c.size;
        kitmemory::Free(block);
    }
    char* grown = static_cast<char*>(kitmemory::Allocate(8));
    memcpy(grown, "contents", 8);
    // Moving to a larger block must carry over the 8 bytes in use and keep the alignment of 16.
    grown = static_cast<char*>(kitmemory::Reallocate(grown, 4096));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(memcmp(grown, "contents", 8), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % 16, 0u);
    kitmemory::Free(grown);
    // The size is so close to the top of size_t that adding room for alignment or bookkeeping
    // wraps round to a small number. The answer must be null, not a block that is far too short.
    EXPECT_EQ(kitmemory::Allocate(std::numeric_limits<size_t>::max() - 8), nullptr);
    // The callbacks are a local object, so they are uninstalled before it goes out of scope.
    kitmemory::Install(nullptr);
    EXPECT_EQ(memory.GetLiveBlocks(), 0u);
}

class PhysicsKitParameters : public KitTest
{
};

TEST_F(PhysicsKitParameters, DefaultsAcceptedAndRefusedValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        SdkParameter parameter;
        float defaultValue;
        float accepted;
        float refused;
    };
    // The refused values show the range of each parameter: the bounce threshold takes -1 but not
    // 2, and a squared sleep velocity may be 0 but not negative. Infinities and NaN are refused in
    // the rows that try them.
    const Case cases[] = {
        {kParameterMinPenetration, 0.025f, 0.01f, -0.1f},
        {kParameterSleepLinearVelocitySquared, 0.0225f, 0.04f, -1.0f},
        {kParameterSleepAngularVelocitySquared, 0.0196f, 0.0f, nan},
        {kParameterBounceThreshold, -2.0f, -1.0f, 2.0f},
        {kParameterMaxAngularVelocity, 7.0f, 20.0f, infinity},
        {kParameterContinuousCollision, 0.0f, 1.0f, nan},
        {kParameterContinuousCollisionTolerance, 0.01f, 0.02f, -infinity},
        {kParameterReserved98, 1.0f, 0.0f, nan},
    };
    for (const Case& c : cases)
    {
        // The default has to be read before the first SetParameter of the case. After the refused
        // value the accepted one must still be there, not the default.
        EXPECT_FLOAT_EQ(sdk->GetParameter(c.parameter), c.defaultValue) << c.parameter;
        EXPECT_TRUE(sdk->SetParameter(c.parameter, c.accepted)) << c.parameter;
        EXPECT_EQ(sdk->GetParameter(c.parameter), c.accepted) << c.parameter;
        sink.Clear();
        EXPECT_FALSE(sdk->SetParameter(c.parameter, c.refused)) << c.parameter;
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "cannot take")) << c.parameter;
        EXPECT_EQ(sdk->GetParameter(c.parameter), c.accepted) << c.parameter;
    }
    sink.Clear();
    EXPECT_FALSE(sdk->SetParameter(static_cast<SdkParameter>(5), 1.0f));
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "no parameter 5"));
    EXPECT_EQ(sdk->GetParameter(static_cast<SdkParameter>(5)), 0.0f) << "a refused one stays unset";
    for (int unknown : {0, 50, 127, 200})
        EXPECT_EQ(sdk->GetParameter(static_cast<SdkParameter>(unknown)), 0.0f) << unknown;
    // The sink was cleared before the unknown parameter was set, so the first entry is that
    // report. Only the last 27 characters, the length of the expected path, are compared, because
    // the path may begin with a build directory.
    const std::string& file = sink.errors.front().file;
    EXPECT_EQ(file.substr(file.size() - 27), "Platform/PhysicsKit/Sdk.cpp")
        << "reports name the kit's own source";
}

TEST_F(PhysicsKitParameters, MaxAngularVelocityLimitsEverySpin)
{
    struct Case
    {
        float maximum;
        float spin;
        float expected;
    };
    // The limit cuts a spin of 20 down to 7 but leaves one of 3 alone. Raised to 30, it lets the
    // 20 through.
    const Case cases[] = {{7.0f, 20.0f, 7.0f}, {7.0f, 3.0f, 3.0f}, {30.0f, 20.0f, 20.0f}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(sdk->SetParameter(kParameterMaxAngularVelocity, c.maximum));
        Actor* ball = AddSphere(Vec3{0.0f, 10.0f, 0.0f}, 0.5f);
        ball->SetAngularVelocity(Vec3{0.0f, c.spin, 0.0f});
        Run(1);
        EXPECT_NEAR(Length(ball->GetAngularVelocity()), c.expected, 0.01f) << c.maximum;
        scene->ReleaseActor(*ball);
    }
}

TEST_F(PhysicsKitParameters, SleepVelocitiesApplyToBodiesMadeAfterwards)
{
    struct Case
    {
        float sleepSpeed;
        bool sleeps;
    };
    // A body drifting at 0.2 per second in weightlessness.
    const Case cases[] = {{0.5f, true}, {0.1f, false}};
    // Without this the fall would soon push the speed past either threshold and no body would
    // sleep.
    scene->SetGravity(Vec3());
    for (const Case& c : cases)
    {
        // The parameter holds the square of a speed. The drift of 0.2 squares to 0.04, which is
        // below 0.25 and falls asleep, but above 0.01 and stays awake. It is set before the body
        // is made, since that is when a body takes it.
        ASSERT_TRUE(
            sdk->SetParameter(kParameterSleepLinearVelocitySquared, c.sleepSpeed * c.sleepSpeed));
        Actor* drifter = AddSphere(Vec3{0.0f, 10.0f, 0.0f}, 0.5f);
        drifter->SetLinearVelocity(Vec3{0.2f, 0.0f, 0.0f});
        RunSeconds(3.0f);
        EXPECT_EQ(drifter->IsSleeping(), c.sleeps) << c.sleepSpeed;
        scene->ReleaseActor(*drifter);
    }
}

TEST_F(PhysicsKitParameters, MinPenetrationIsTheDepthThatContactsLeaveAlone)
{
    // Boxes on the ground (top at 0) placed sunk in by 3 and by 10 centimetres.
    struct Case
    {
        float allowed;
        float sunk;
        float restingSunk;
    };
    // An overlap is pushed out only down to the allowed depth. With 0.05 allowed, a box sunk by
    // 0.03 stays there and one sunk by 0.10 rises to 0.05. With 0 allowed, the 0.03 is removed in
    // full.
    const Case cases[] = {{0.05f, 0.03f, 0.03f}, {0.05f, 0.10f, 0.05f}, {0.0f, 0.03f, 0.0f}};
    AddGround();
    for (const Case& c : cases)
    {
        ASSERT_TRUE(sdk->SetParameter(kParameterMinPenetration, c.allowed));
        // The box is half a unit high from its centre, so a centre at 0.5 would just touch the
        // ground and subtracting sunk puts it in by that depth.
        Actor* box = AddBox(Vec3{0.0f, 0.5f - c.sunk, 0.0f}, Vec3{0.5f, 0.5f, 0.5f});
        RunSeconds(1.0f);
        EXPECT_NEAR(0.5f - box->GetGlobalPose().position.y, c.restingSunk, 0.005f)
            << c.allowed << " " << c.sunk;
        EXPECT_NEAR(box->GetLinearVelocity().y, 0.0f, 0.01f);
        scene->ReleaseActor(*box);
    }
}
