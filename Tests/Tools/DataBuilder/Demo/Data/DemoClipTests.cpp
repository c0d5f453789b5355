// The demo's clips as the build wrote them into its Data folder, read back through the
// persistent manager as the player reads them.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Support/Core/MathTestSupport.h"
#include "Tests/Support/Demo/DemoDataFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
// Checks that two animation clips survive the trip through the built data file, by loading them by
// name and comparing keys, slopes, wrap mode and range with expected numbers. The fixture opens a
// fresh persistent manager for each test and makes the data folder current, so this bare file name
// resolves. Each test fetches its clip through FindClip and then reads it directly; the pointer is
// good only until TearDown unloads the stored objects.
const char kDemoClipFile[] = "sharedassets0.assets";

class DemoClipTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
        m_InFolder = std::make_unique<ScopedCurrentDirectory>(BuiltDemoDataFolder());
    }
    void TearDown() override
    {
        // The loaded objects go first, while the manager they came from still exists, and the
        // previous directory returns last.
        UnloadStoredObjectsForTests();
        m_Manager.reset();
        m_InFolder.reset();
    }

    // Walks file IDs 1 to 1023 and returns the first clip with this name, so a duplicate under a
    // higher ID is not noticed. A null result means no match in that range, and callers must
    // assert on it before use.
    AnimationClip* FindClip(const char* name)
    {
        // Only clips are loaded: the file's textures would need a device.
        for (int fileID = 1; fileID < 1024; ++fileID)
        {
            if (m_Manager->GetClassIDFromPathAndFileID(kDemoClipFile, fileID) !=
                ClassID(AnimationClip))
                continue;
            Object* object =
                PPtr<Object>(m_Manager->GetInstanceIDFromPathAndFileID(kDemoClipFile, fileID));
            AnimationClip* clip = dynamic_pptr_cast<AnimationClip>(object);
            if (clip != nullptr && std::string(clip->GetName()) == name)
                return clip;
        }
        return nullptr;
    }

    std::unique_ptr<PathNamePersistentManager> m_Manager;
    std::unique_ptr<ScopedCurrentDirectory> m_InFolder;
};

TEST_F(DemoClipTest, BobRisesAndFallsWithAStepOnTheWayUp)
{
    AnimationClip* bob = FindClip("Demo Bob");
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->GetSampleRate(), 30.0F);
    EXPECT_EQ(bob->GetWrapMode(), kWrapLoop);
    EXPECT_FALSE(bob->IsCompressed());
    EXPECT_TRUE(bob->GetRotationCurves().empty());
    ASSERT_EQ(bob->GetPositionCurves().size(), 1u);
    EXPECT_EQ(bob->GetPositionCurves()[0].path, "");
    const AnimationCurveTpl<Vector3f>& position = bob->GetPositionCurves()[0].curve;
    ASSERT_EQ(position.GetKeyCount(), 3);
    const float times[3] = {0.0F, 0.5F, 1.0F};
    const Vector3f values[3] = {Vector3f(3, 0.5F, 3), Vector3f(3, 1, 3), Vector3f(3, 0.5F, 3)};
    const Vector3f inSlopes[3] = {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, -1.5F, 0)};
    const Vector3f outSlopes[3] = {Vector3f(0, 1.5F, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(position.GetKey(k).time, times[k]);
        EXPECT_EQ(position.GetKey(k).value, values[k]);
        EXPECT_EQ(position.GetKey(k).inSlope, inSlopes[k]);
        EXPECT_EQ(position.GetKey(k).outSlope, outSlopes[k]);
    }
    ASSERT_EQ(bob->GetEvents().size(), 1u);
    const AnimationEvent& step = bob->GetEvents()[0];
    EXPECT_EQ(step.time, 0.25F);
    EXPECT_EQ(step.functionName, "Step");
    EXPECT_EQ(step.data, "up");
    EXPECT_EQ(step.floatParameter, 1.5F);
    EXPECT_EQ(step.intParameter, 7);
    EXPECT_EQ(bob->GetRange(), std::make_pair(0.0F, 1.0F));
    // Halfway between the first two keys the Hermite curve gives the mean of 0.5 and 1, which is
    // 0.75, plus an eighth of the outgoing slope 1.5 times the 0.5 s interval, 0.09375. The second
    // key's slope is zero and adds nothing.
    EXPECT_FLOAT_EQ(position.EvaluateClamp(0.25F).y, 0.84375F);
}

TEST_F(DemoClipTest, SpinTurnsOnceASecondInNineKeys)
{
    AnimationClip* spin = FindClip("Demo Spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetWrapMode(), kWrapLoop);
    ASSERT_EQ(spin->GetRotationCurves().size(), 1u);
    const AnimationCurveTpl<Quaternionf>& rotation = spin->GetRotationCurves()[0].curve;
    ASSERT_EQ(rotation.GetKeyCount(), 9);
    EXPECT_EQ(rotation.GetKey(8).time, 1.0F);
    const KeyframeTpl<Quaternionf>& key = rotation.GetKey(2);
    EXPECT_EQ(key.time, 0.25F);
    EXPECT_TRUE(FloatsNear(key.value, Quaternionf(0, 0.7071068F, 0, 0.7071068F), 1e-7F));
    // For one turn a second about y, the quaternion is y = sin(pi t), w = cos(pi t). At 0.25 s the
    // derivatives are pi times 0.7071068, or 2.2214415, positive for y and negative for w.
    EXPECT_TRUE(FloatsNear(key.inSlope, Quaternionf(0, 2.2214415F, 0, -2.2214415F), 1e-6F));
    EXPECT_TRUE(FloatsNear(key.outSlope, key.inSlope, 0.0F));
    EXPECT_EQ(spin->GetRange(), std::make_pair(0.0F, 1.0F));
}
} // namespace
