// The physics level's fountain loaded from the built Data folder in play mode.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Support/Demo/DemoLevelLoading.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
// The main data and then the physics level, the build's second, as the player loads them.
class DemoFountainTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    void SetUp() override
    {
        // A failure here ends SetUp and gtest skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_Headless.IsOpen());
        m_Loading.Open();
        // The level index counts from zero, so 1 is the build's second level, although its file is
        // called level0.
        m_Loading.LoadLevel("level0", "sharedassets1.assets", 1);
    }

    void TearDown() override { m_Loading.Close(); }

    // Advances the particle emitters by one step of deltaTime. The clock is first put back to 1000
    // and then moved on, so every call makes the same step whatever the time was before; the time
    // itself does not add up over calls.
    static void Frame(float deltaTime)
    {
        GetTimeManager().SetTime(1000.0);
        GetTimeManager().SetTime(1000.0 + static_cast<double>(deltaTime));
        ParticleEmitter::UpdateAllParticleSystems();
    }

    HeadlessGfxDevice m_Headless{32, 32};
    DemoLevelLoading m_Loading;
};

TEST_F(DemoFountainTest, TheFountainsDropsFallAndFade)
{
    Vektu::GameObject* fountain = FindLoadedGameObject("Fountain");
    ASSERT_NE(fountain, nullptr);
    EXPECT_EQ(fountain->GetLayer(), 8);
    EXPECT_EQ(fountain->GetComponentT<Transform>().GetPosition(), Vector3f(-2, 0.3F, 2));
    EllipsoidParticleEmitter* emitter = fountain->QueryComponentT<EllipsoidParticleEmitter>();
    ParticleAnimator* animator = fountain->QueryComponentT<ParticleAnimator>();
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(emitter->GetMaxEmission(), 40.0F);
    EXPECT_EQ(emitter->GetEllipsoid(), Vector3f(0.1F, 0.1F, 0.1F));
    EXPECT_TRUE(emitter->GetUseWorldSpace());
    EXPECT_EQ(animator->GetForce(), Vector3f(0, -9.81F, 0));
    EXPECT_EQ(animator->GetColorKey(0), ColorRGBA32(128, 180, 255, 255));
    // The last key differs from the first in alpha alone, 40 against 255. That is the fade, and it
    // is why the blue of every drop can be checked as 255 below, whatever its age.
    EXPECT_EQ(animator->GetColorKey(4), ColorRGBA32(128, 180, 255, 40));

    ParticleRenderer* renderer = fountain->QueryComponentT<ParticleRenderer>();
    WorldParticleCollider* collider = fountain->QueryComponentT<WorldParticleCollider>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(collider->GetBounceFactor(), 0.5F);
    EXPECT_TRUE(collider->GetSendCollisionMessage());

    // Thirty steps of 0.02 s make 0.6 s. A drop starting at rest at y = 0.3 needs about 0.4 s to
    // fall the 0.8 to the platform, so the oldest have time to hit it.
    for (int frame = 0; frame < 30; ++frame)
        Frame(0.02F);
    // 40 a second for 0.6 s, none dead yet; the first ones have reached the platform, whose top
    // is at y = -0.5, and bounced off it.
    ASSERT_EQ(emitter->GetParticles().size(), 24u);
    int bounced = 0;
    for (const Particle& particle : emitter->GetParticles())
    {
        // The emitter stands at y = 0.3 and its ellipsoid reaches 0.1 further, so 0.4 is the
        // highest start; a bounce that keeps half the speed must not carry a drop back above it.
        EXPECT_LT(particle.position.y, 0.3F + 0.1F);
        EXPECT_GT(particle.position.y, -0.5F);
        EXPECT_EQ(particle.color.b, 255);
        // The animator's force points straight down, so a drop moving upwards is counted as one
        // that has bounced.
        bounced += particle.velocity.y > 0.0F ? 1 : 0;
    }
    EXPECT_GT(bounced, 0);
    // Frame updates the emitters alone, so the renderers are brought up to date here before
    // visibility is asked for.
    Renderer::UpdateAllRenderers();
    EXPECT_TRUE(renderer->GetVisible());
}
} // namespace
