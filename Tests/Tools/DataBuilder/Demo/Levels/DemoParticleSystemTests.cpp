// The physics level's sparks and embers loaded from the built Data folder in play mode.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Demo/DemoLevelLoading.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
// Steps the sparks and the embers by hand and checks their life from burst to death. The sparks
// burst as the level plays, fly up, and on dying spawn the embers through their death sub-emitter;
// the sparks' renderer accounts for both systems. Frame drives every particle system at once, so
// the particle counts in the tests follow from how many times it has been called since the level
// was loaded.
class DemoParticleSystemTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_Headless.IsOpen());
        m_Loading.Open();
        m_Loading.LoadLevel("level0", "sharedassets1.assets", 1);
    }

    void TearDown() override { m_Loading.Close(); }

    // Moves the clock from 1000 to 1000 + deltaTime and updates all systems, so each call is one
    // step of the same size, independent of the clock's earlier value.
    static void Frame(float deltaTime)
    {
        GetTimeManager().SetTime(1000.0);
        GetTimeManager().SetTime(1000.0 + static_cast<double>(deltaTime));
        ParticleSystem::UpdateAll();
    }

    // Finds a system by its object's name and checks what the two effects have in common: their
    // layer and their place. The checks are EXPECT_ ones because gtest's fatal assertions need a
    // function that returns void.
    static ParticleSystem& Loaded(const char* name)
    {
        Vektu::GameObject* gameObject = FindLoadedGameObject(name);
        EXPECT_NE(gameObject, nullptr);
        EXPECT_EQ(gameObject->GetLayer(), 8);
        EXPECT_EQ(gameObject->GetComponentT<Transform>().GetPosition(), Vector3f(2, 0.5F, 2));
        return gameObject->GetComponentT<ParticleSystem>();
    }

    HeadlessGfxDevice m_Headless{32, 32};
    DemoLevelLoading m_Loading;
};

TEST_F(DemoParticleSystemTest, TheSparksBurstOnceAndDie)
{
    ParticleSystem& sparks = Loaded("Sparks");
    EXPECT_EQ(sparks.GetLengthInSec(), 1.0F);
    EXPECT_FALSE(sparks.GetLoop());
    EXPECT_EQ(sparks.GetReadOnlyState().randomSeed, 7u);
    EXPECT_TRUE(sparks.GetIsInWorldSpace());
    EXPECT_EQ(sparks.GetStartLifeTime(), 0.6F);
    EXPECT_EQ(sparks.GetStartSpeed(), 5.0F);
    EXPECT_EQ(sparks.GetInitialModule().GetColor().maxColor, ColorRGBA32(255, 140, 25, 255));
    EXPECT_EQ(sparks.GetGravityModifier(), 1.0F);
    // With no steady emission, every spark comes from the burst, which keeps the counts below
    // exact.
    EXPECT_EQ(sparks.GetEmissionRate(), 0.0F);
    EXPECT_EQ(sparks.GetShapeModule().GetType(), ShapeModule::kHemiSphere);
    EXPECT_TRUE(sparks.GetColorModule().GetEnabled());
    EXPECT_TRUE(sparks.IsPlaying());

    // One step is enough to emit the whole burst of 40.
    Frame(0.02F);
    ASSERT_EQ(sparks.GetParticleCount(), 40u);
    // The hemisphere faces up: the sparks fly upwards on the whole.
    float upwards = 0.0F;
    for (size_t i = 0; i < sparks.GetParticleCount(); ++i)
        upwards += sparks.GetParticles().velocity[i].y;
    // The start speed is 5. Directions spread evenly over an upward hemisphere would average half
    // of it upwards, 2.5, and one step of gravity takes off about 0.2, which leaves the mean above
    // 2.
    EXPECT_GT(upwards / 40.0F, 2.0F);
    // With the first step this makes 36 steps, or 0.72 s, past the sparks' life of 0.6 s. The
    // system does not loop, so no second burst refills it.
    for (int frame = 0; frame < 35; ++frame)
        Frame(0.02F);
    EXPECT_EQ(sparks.GetParticleCount(), 0u);
}

TEST_F(DemoParticleSystemTest, TheSparksRendererDrawsThemAndTheirEmbersAdditively)
{
    ParticleSystem& sparks = Loaded("Sparks");
    ParticleSystem& embers = Loaded("Embers");
    ParticleSystemRenderer* renderer =
        sparks.GetGameObject()->QueryComponentT<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The embers have no renderer of their own; the sparks' renderer has to account for them.
    EXPECT_EQ(embers.GetGameObject()->QueryComponentT<ParticleSystemRenderer>(), nullptr);
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    Vektu::Material* material = renderer->GetMaterial(0);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetName(), std::string("Demo Sparks"));
    ASSERT_NE(material->GetShader(), nullptr);
    // The built-in additive particle shader, by its own name.
    EXPECT_EQ(material->GetShader()->GetName(), std::string("Particles/Additive"));
    EXPECT_EQ(renderer->GetRenderMode(), 0);

    // The bounds need live particles, so one step is run before the renderer is asked about them.
    Frame(0.02F);
    // The burst's bounds reach the renderer around the emitter, in world space.
    EXPECT_TRUE(renderer->GetVisible());
    // At speed 5 a spark travels at most about 0.1 in the first step, so the centre stays close to
    // the emitter's x of 2.
    EXPECT_NEAR(renderer->GetWorldAABB().GetCenter().x, 2.0F, 0.5F);
    EXPECT_GT(renderer->GetWorldAABB().GetExtent().y, 0.0F);
    // With true as its second argument the count takes in the sub-emitter's particles, hence the
    // sum of both systems.
    EXPECT_EQ(ParticleSystemRenderer::CalculateTotalNumberOfParticles(sparks, true),
              sparks.GetParticleCount() + embers.GetParticleCount());
}

TEST_F(DemoParticleSystemTest, EachSparkDiesIntoThreeEmbers)
{
    ParticleSystem& sparks = Loaded("Sparks");
    ParticleSystem& embers = Loaded("Embers");
    // The embers must not start by themselves, or the count of 120 at the end would not come from
    // the sparks' deaths alone.
    EXPECT_FALSE(embers.GetPlayOnAwake());
    EXPECT_TRUE(embers.GetIsInWorldSpace());
    EXPECT_TRUE(embers.GetForceModule().GetEnabled());
    EXPECT_EQ(embers.GetInitialModule().GetColor().maxColor, ColorRGBA32(255, 64, 13, 255));
    EXPECT_TRUE(sparks.GetCollisionModule().GetEnabled());
    EXPECT_FLOAT_EQ(sparks.GetCollisionModule().GetBounce(), 0.6F);
    // The array needs one slot for each kind of sub-emitter; the embers must sit in the slot for
    // death.
    ParticleSystem* subEmitters[3];
    sparks.GetSubEmitterPtrs(subEmitters);
    EXPECT_EQ(subEmitters[ParticleSystemState::kSubEmitterDeath], &embers);

    Frame(0.02F);
    // The plane the sparks collide with is checked after the first update, not straight after
    // loading.
    EXPECT_EQ(sparks.GetCollisionModule().GetNumCachedPlanes(), 1);
    EXPECT_EQ(embers.GetParticleCount(), 0u);
    embers.Play();
    EXPECT_FALSE(embers.IsPlaying()) << "a sub-emitter plays only through its parent";
    // With the first step this makes 32 steps, or 0.64 s, just past the sparks' life of 0.6 s. All
    // 40 have died and left three embers each, 40 * 3 = 120, and the check comes early enough that
    // no ember has died yet.
    for (int frame = 0; frame < 31; ++frame)
        Frame(0.02F);
    EXPECT_EQ(sparks.GetParticleCount(), 0u);
    EXPECT_EQ(embers.GetParticleCount(), 120u);
    // The embers are being updated even though the direct call to Play left them not playing.
    EXPECT_TRUE(embers.IsInUpdateList());
}
} // namespace
