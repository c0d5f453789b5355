// Animation components in levels: written by their stored field names through the component's
// own transfer and read back as the player reads them.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
class DataBuilderAnimationTest : public DataBuilderFixture
{
protected:
    // The first animation component of the main data's level.
    Animation* FindAnimation()
    {
        // The component's file ID depends on how many objects the builder writes before it, so the
        // IDs 1 to 63 are searched by class. An object beyond 63 would not be found, and a larger
        // test level needs a higher limit.
        for (int fileID = 1; fileID < 64; ++fileID)
            if (m_Manager->GetClassIDFromPathAndFileID("mainData", fileID) == ClassID(Animation))
                return Load<Animation>("mainData", fileID);
        return nullptr;
    }
};

const char kClips[] = R"(
asset AnimationClip "Hop"
    generate = "Turn"
    axis = 0 1 0
    degrees = 90
    duration = 0.5
    keys = 3
asset AnimationClip "Twirl"
    m_WrapMode = 2
    generate = "Turn"
    axis = 0 0 1
    degrees = 360
    duration = 1
    keys = 5
)";

TEST_F(DataBuilderAnimationTest, AComponentKeepsItsClipsAndSettings)
{
    const std::string text = std::string(kClips) + R"(level First
    gameobject "Dancer"
        Animation
            m_Enabled = false
            m_Animation = @"Twirl"
            m_Animations = [@"Hop", @"Twirl"]
            m_WrapMode = 4
            m_PlayAutomatically = false
            m_AnimatePhysics = true
            m_CullingType = 3
            m_UserAABB.m_Center = 1 2 3
            m_UserAABB.m_Extent = 4 5 6
)";
    ASSERT_EQ(Build(text), std::vector<std::string>());
    // The component refers to clips stored in another file of the folder, so the folder must stay
    // the current directory until the last of them has been looked up.
    ScopedCurrentDirectory current(m_Folder.Path());
    Animation* animation = FindAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->GetEnabled());
    ASSERT_NE(animation->GetClip(), nullptr);
    EXPECT_STREQ(animation->GetClip()->GetName(), "Twirl");
    ASSERT_EQ(animation->GetClipCount(), 2);
    // The list keeps the order of the description: Hop first, although Twirl is the default clip.
    AnimationClip* hop = animation->GetClips()[0];
    ASSERT_NE(hop, nullptr);
    EXPECT_STREQ(hop->GetName(), "Hop");
    EXPECT_EQ(animation->GetWrapMode(), 4);
    EXPECT_FALSE(animation->GetPlayAutomatically());
    EXPECT_TRUE(animation->GetAnimatePhysics());
    EXPECT_EQ(animation->GetCullingType(), 3);
    EXPECT_EQ(animation->GetUserAABB().GetCenter(), Vector3f(1, 2, 3));
    EXPECT_EQ(animation->GetUserAABB().GetExtent(), Vector3f(4, 5, 6));
}

TEST_F(DataBuilderAnimationTest, AnUnknownFieldOrAReferenceToNoClipIsRefused)
{
    ExpectRefused(
        std::string(kClips) + R"(level First
    gameobject "Dancer"
        Animation
            m_Speed = 2
            m_Animation = @"Nowhere"
)",
        {"test:18: Animation has no stored field \"m_Speed\"",
         "test:19: no asset, game object of the level or built-in resource is named \"Nowhere\""});
}
} // namespace
