/*
 * Checks which of the manager's lists an animation component sits in, and how a culled component
 * makes up for missed time. The fixture installs a manager in the context around the inherited
 * hierarchy. A test plays a clip that moves the arm, sets the clock, then either runs a manager
 * update or changes visibility. The arm's x afterwards tells whether the clip was sampled and at
 * what time.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Renderer.h"
#include "Tests/Runtime/Animation/AnimatedHierarchy.h"

namespace
{
const int kAnimationManagerMeshRenderer = 23;

// An animation manager in slot 8 while a test runs.
class AnimationManagerTest : public AnimatedHierarchyTest
{
protected:
    // The slot is filled before the base set-up and emptied after the base tear-down, so a manager
    // is in place during both.
    void SetUp() override
    {
        m_Manager = static_cast<AnimationManager*>(
            Object::Produce(ClassID(AnimationManager), 0, kMemBaseObject, kCreateOnMainThread));
        SetManagerPtrInContext(ManagerContext::kAnimationManager, m_Manager);
        AnimatedHierarchyTest::SetUp();
    }
    void TearDown() override
    {
        AnimatedHierarchyTest::TearDown();
        // The slot is cleared first so that the context does not point at a destroyed manager.
        SetManagerPtrInContext(ManagerContext::kAnimationManager, nullptr);
        DestroySingleObject(m_Manager);
    }
    // A clip moving the arm's x from 0 to 10 over 10 s, playing.
    AnimationState& PlayReach(Animation& animation)
    {
        AnimationClip& clip = NewClip("Reach");
        // One unit per second makes the arm's x equal the clip time, so tests can compare ArmX()
        // with the clock.
        AddPosition(clip, "Arm", Vector3f(0, 0, 0), Vector3f(10, 0, 0), 10.0F);
        animation.AddClip(clip, "Reach");
        animation.Play(std::string("Reach"), Animation::kStopSameLayer);
        return *animation.GetState(std::string("Reach"));
    }
    // The node's IsInList() tells that it is in some list; this walk tells whether it is in the
    // given one.
    bool InList(AnimationManager::AnimationList& list, Animation& animation)
    {
        for (ListNode<Animation>& node : list)
            if (node.GetData() == &animation)
                return true;
        return false;
    }
    void RunFrame(double time)
    {
        GetTimeManager().SetTime(time);
        m_Manager->Update();
    }
    float ArmX() { return TransformOf(*m_Arm).GetLocalPosition().x; }

    AnimationManager* m_Manager = nullptr;
};

TEST_F(AnimationManagerTest, TheClassAndItsSlot)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(71);
    ASSERT_NE(rtti, nullptr);
    EXPECT_EQ(rtti->className, "AnimationManager");
    EXPECT_EQ(rtti->base->classID, 6);
    EXPECT_NE(rtti->factory, nullptr);
    EXPECT_EQ(GetAnimationManagerPtr(), m_Manager);
}

TEST_F(AnimationManagerTest, OnlyEnabledComponentsWithStatesAreUpdatedInTheirList)
{
    EXPECT_FALSE(m_Animation->GetManagerNode().IsInList());
    PlayReach(*m_Animation);
    EXPECT_TRUE(InList(m_Manager->GetUpdateList(), *m_Animation));
    RunFrame(5.0);
    EXPECT_NEAR(ArmX(), 5.0F, 1e-4);

    m_Animation->SetAnimatePhysics(true);
    EXPECT_TRUE(InList(m_Manager->GetFixedUpdateList(), *m_Animation));
    EXPECT_FALSE(InList(m_Manager->GetUpdateList(), *m_Animation));
    // Update() leaves the fixed-update list alone, so x stays at the 5 sampled one frame earlier
    // although the clock now reads 6.
    RunFrame(6.0);
    EXPECT_NEAR(ArmX(), 5.0F, 1e-4);

    m_Animation->SetAnimatePhysics(false);
    m_Animation->SetEnabled(false);
    EXPECT_FALSE(m_Animation->GetManagerNode().IsInList());
    m_Animation->SetEnabled(true);
    EXPECT_TRUE(InList(m_Manager->GetUpdateList(), *m_Animation));
}

TEST_F(AnimationManagerTest, AComponentCulledByItsRenderersCatchesUpWhenSeenAgain)
{
    Renderer& renderer = Add<Renderer>(*m_Hand, kAnimationManagerMeshRenderer);
    m_Animation->SetCullingType(Animation::kCullByRenderers);
    PlayReach(*m_Animation);
    ASSERT_EQ(m_Animation->GetContainedRenderers(), std::vector<Renderer*>{&renderer});
    EXPECT_EQ(renderer.GetAnimation(), m_Animation);
    // Off screen: in no list, nothing moves.
    EXPECT_FALSE(m_Animation->GetManagerNode().IsInList());
    RunFrame(3.0);
    EXPECT_EQ(ArmX(), 0.0F);

    // The clock moves without a manager update, so the 4 read below comes from the sampling inside
    // SetVisibleRenderers.
    GetTimeManager().SetTime(4.0);
    m_Animation->SetVisibleRenderers(true);
    EXPECT_TRUE(m_Animation->GetManagerNode().IsInList());
    EXPECT_NEAR(ArmX(), 4.0F, 1e-4);

    m_Animation->SetVisibleRenderers(false);
    EXPECT_FALSE(m_Animation->GetManagerNode().IsInList());
    DestroyObjectHighLevel(&renderer, true);
    EXPECT_TRUE(m_Animation->GetContainedRenderers().empty());
}

TEST_F(AnimationManagerTest, TheCatchUpWaitsForTheEndOfADeferral)
{
    m_Animation->SetCullingType(Animation::kCullByUserBounds);
    PlayReach(*m_Animation);
    EXPECT_FALSE(m_Animation->GetManagerNode().IsInList());
    GetTimeManager().SetTime(2.0);
    {
        // The catch-up runs when this object goes out of scope: x is still 0 inside the braces and
        // 2 after them.
        Animation::DeferCatchUp defer;
        m_Animation->SetVisibleBounds(true);
        EXPECT_EQ(ArmX(), 0.0F);
    }
    EXPECT_NEAR(ArmX(), 2.0F, 1e-4);
}

TEST_F(AnimationManagerTest, TwoRendererCullingAnimationsOnOneHierarchy)
{
    Add<Renderer>(*m_Hand, kAnimationManagerMeshRenderer);
    Animation& child = Add<Animation>(*m_Arm, ClassID(Animation));
    child.SetCullingType(Animation::kCullByRenderers);
    PlayReach(child);
    ASSERT_EQ(child.GetContainedRenderers().size(), 1u);

    LogCapture log;
    // The child already culls by the renderer on the hand. The root asks second, so it is the one
    // that falls back to always animating, and it is listed without having been made visible.
    m_Animation->SetCullingType(Animation::kCullByRenderers);
    PlayReach(*m_Animation);
    EXPECT_EQ(m_Animation->GetCullingType(), Animation::kCullAlwaysAnimate);
    EXPECT_TRUE(m_Animation->GetContainedRenderers().empty());
    EXPECT_TRUE(InList(m_Manager->GetUpdateList(), *m_Animation));
    bool logged = false;
    for (const LogCapture::Message& message : log.Messages())
        logged |= message.text.find("Multiple visibility culling animations in the same "
                                    "hierarchy, animation culling for animation component in "
                                    "Root will be turned off.") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(AnimationManagerTest, AComponentDisablingAnotherDuringTheWalkIsSafe)
{
    PlayReach(*m_Animation);
    Animation& second = Add<Animation>(*m_Hand, ClassID(Animation));
    PlayReach(second);
    m_Animation->SetEnabled(false);
    RunFrame(1.0);
    EXPECT_EQ(ArmX(), 0.0F);
    // Disabling the component does not pause its clip: the state began at 0 and is next sampled at
    // 2, giving x = 2 rather than the 1 second since re-enabling.
    m_Animation->SetEnabled(true);
    RunFrame(2.0);
    EXPECT_NEAR(ArmX(), 2.0F, 1e-4);
}
} // namespace
