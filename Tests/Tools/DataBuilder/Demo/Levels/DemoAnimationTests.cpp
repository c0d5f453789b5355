// The physics level's dancer bobbing on "Demo Bob" as the animation manager runs.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Support/Demo/DemoLevelLoading.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
class DemoAnimationTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_Headless.IsOpen());
        m_Loading.Open();
        m_Loading.LoadLevel("level0", "sharedassets1.assets", 1);
        m_StartTime = GetTimeManager().GetCurTime();
    }

    // The clock goes back for the tests after this one.
    void TearDown() override
    {
        GetTimeManager().SetTime(m_StartTime);
        m_Loading.Close();
    }

    HeadlessGfxDevice m_Headless{32, 32};
    DemoLevelLoading m_Loading;
    double m_StartTime = 0.0;
};

TEST_F(DemoAnimationTest, TheDancerBobsOnItsClipAsTheManagerRuns)
{
    AnimationManager* manager = GetAnimationManagerPtr();
    ASSERT_NE(manager, nullptr);
    Vektu::GameObject* dancer = FindLoadedGameObject("Dancer");
    ASSERT_NE(dancer, nullptr);
    ASSERT_NE(dancer->QueryComponentT<Animation>(), nullptr);
    const Transform& transform = dancer->GetComponentT<Transform>();

    // The clip's keys: 0.5 at 0 s rising at 1.5 m/s, 1 at 0.5 s, 0.5 at 1 s; a loop.
    struct Sample
    {
        double time;
        float y;
    };
    for (const Sample sample : {Sample{0.25, 0.84375F}, Sample{0.5, 1.0F}, Sample{1.5, 1.0F}})
    {
        GetTimeManager().SetTime(m_StartTime + sample.time);
        manager->Update();
        EXPECT_NEAR(transform.GetLocalPosition().y, sample.y, 1e-5) << sample.time;
        EXPECT_NEAR(transform.GetLocalPosition().x, 3.0F, 1e-5) << sample.time;
    }
}
} // namespace
