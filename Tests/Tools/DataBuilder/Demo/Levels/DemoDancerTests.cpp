// The physics level's dancer loaded from the built Data folder in play mode, and the default
// clip notice of the player on levels built as a new user would write them.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Demo/DemoDataFolder.h"
#include "Tests/Support/Demo/DemoLevelLoading.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The main data and then the physics level, the build's second, as the player loads them.
class DemoDancerTest : public testing::Test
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

    HeadlessGfxDevice m_Headless{32, 32};
    DemoLevelLoading m_Loading;
};

TEST_F(DemoDancerTest, TheDancerPlaysBobAndHoldsSpinAsThePhysicsLevelLoads)
{
    Vektu::GameObject* dancer = FindLoadedGameObject("Dancer");
    ASSERT_NE(dancer, nullptr);
    EXPECT_EQ(dancer->GetComponentT<Transform>().GetLocalPosition(), Vector3f(3, 0.5F, 3));
    Animation* animation = dancer->QueryComponentT<Animation>();
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetClip(), nullptr);
    EXPECT_STREQ(animation->GetClip()->GetName(), "Demo Bob");
    EXPECT_TRUE(animation->GetPlayAutomatically());
    EXPECT_EQ(animation->GetCullingType(), 0);

    ASSERT_EQ(animation->GetAnimationStates().size(), 2u);
    const AnimationState& bob = *animation->GetAnimationStates()[0];
    const AnimationState& spin = *animation->GetAnimationStates()[1];
    EXPECT_EQ(bob.GetName(), "Demo Bob");
    EXPECT_TRUE(bob.GetEnabled());
    EXPECT_EQ(bob.GetWeight(), 1.0F);
    EXPECT_EQ(bob.GetWrapMode(), kWrapLoop);
    EXPECT_TRUE(bob.HasFlag(AnimationState::kHasEvents));
    EXPECT_EQ(spin.GetName(), "Demo Spin");
    EXPECT_FALSE(spin.GetEnabled());
    EXPECT_EQ(spin.GetWeight(), 0.0F);
    EXPECT_TRUE(animation->IsPlaying("Demo Bob"));
}

// A level of three dancers: one whose default clip is not among its clips, one that has it
// listed, and one that does not play automatically. Only the first is noticed, once.
const char kDancers[] = R"(asset AnimationClip "Hop"
    m_WrapMode = 2
    generate = "Turn"
    axis = 0 1 0
    degrees = 90
    duration = 0.5
    keys = 3
asset AnimationClip "Twirl"
    generate = "Turn"
    axis = 0 0 1
    degrees = 360
    duration = 1
    keys = 5
level Floor
    gameobject "Unlisted"
        Animation
            m_Animation = @"Twirl"
            m_Animations = [@"Hop"]
    gameobject "Listed"
        Animation
            m_Animation = @"Twirl"
            m_Animations = [@"Hop", @"Twirl"]
    gameobject "Still"
        Animation
            m_Animation = @"Twirl"
            m_Animations = [@"Hop"]
            m_PlayAutomatically = false
)";

TEST(DemoDancerPlayerTest, ADefaultClipMissingFromTheClipsIsNoticedOnceAsTheLevelLoads)
{
    TemporaryFolder bundle;
    BuildDataFolderForTests(bundle, "Dancers.vdata", kDancers);
    if (testing::Test::HasFatalFailure())
        return;
    TemporaryFolder userData;
    ScopedEnvironment dataHome("XDG_DATA_HOME", userData.Path());
    const PlayerRun player = RunPlayerForTests(bundle.Path(), "3");
    EXPECT_EQ(player.exitStatus, 0) << player.output;
    const std::string notice = "Default clip could not be found in attached animations list.";
    const size_t first = player.output.find(notice);
    ASSERT_NE(first, std::string::npos) << player.output;
    EXPECT_EQ(player.output.find(notice, first + 1), std::string::npos) << player.output;
}
} // namespace
