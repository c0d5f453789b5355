/*
 * Checks the context's slot table: the class each slot records, what becomes of a slot when the
 * manager in it is destroyed, and what GameManager's hooks and names give back. The slots are
 * shared state that outlives a single test, so a manager placed in one must be out of it again
 * before the next test runs. Here destroying the manager is itself what empties the slots.
 */
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Geometry/Ray.h"
#include "Tests/Runtime/BaseClasses/TestComponents.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
class GameManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
};

TEST_F(GameManagerTest, SlotsKnowTheClassTheyHold)
{
    const ManagerContext& context = GetManagerContext();
    struct Case
    {
        int slot;
        int classID;
    };
    const Case cases[] = {
        {ManagerContext::kPlayerSettings, ClassID(PlayerSettings)},
        {ManagerContext::kTagManager, ClassID(TagManager)},
        {ManagerContext::kTimeManager, ClassID(TimeManager)},
        {ManagerContext::kNotificationManager, ClassID(NotificationManager)},
        {ManagerContext::kNavMeshLayers, ClassID(NavMeshLayers)},
        {ManagerContext::kScene, ClassID(Scene)},
        {ManagerContext::kNavMeshSettings, ClassID(NavMeshSettings)},
    };
    // Each failure is labelled with its slot number, since the loop would otherwise report the
    // same source line for every mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(context.m_ManagerClassIDs[c.slot], c.classID) << "slot " << c.slot;
    EXPECT_EQ(context.m_ManagerClassIDs[2], 78);
    EXPECT_EQ(context.m_ManagerClassIDs[18], 29);
    EXPECT_EQ(ManagerContext::kManagerCount, 23);
    EXPECT_EQ(ManagerContext::kGlobalManagerCount, 18);
    // The slot numbers split at kGlobalManagerCount: 0 to 17 must record classes derived from
    // GlobalGameManager, and 18 to 22 classes derived from LevelGameManager. A slot added on the
    // wrong side of the split fails one of the two loops.
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        EXPECT_TRUE(Object::IsDerivedFromClassID(context.m_ManagerClassIDs[slot],
                                                 ClassID(GlobalGameManager)));
    for (int slot = ManagerContext::kGlobalManagerCount; slot < ManagerContext::kManagerCount;
         ++slot)
        EXPECT_TRUE(Object::IsDerivedFromClassID(context.m_ManagerClassIDs[slot],
                                                 ClassID(LevelGameManager)));
}

TEST_F(GameManagerTest, DestroyingAManagerEmptiesItsSlots)
{
    TagManager* manager = NewTestObject<TagManager>();
    // One manager goes into two slots, so that its destruction has to clear both and not just the
    // first slot found to hold it.
    SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, manager);
    EXPECT_EQ(GetGameManagerIfExists(ManagerContext::kAudioManager), manager);
    EXPECT_EQ(&GetManagerFromContext(ManagerContext::kAudioManager), manager);
    DestroySingleObject(manager);
    EXPECT_EQ(GetGameManagerIfExists(ManagerContext::kAudioManager), nullptr);
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kQualitySettings), nullptr);

    NotificationManager* notifications = GetNotificationManagerPtr();
    // This manager was never put into a slot, so destroying it must leave the managers in the
    // slots alone.
    TagManager* unplaced = NewTestObject<TagManager>();
    DestroySingleObject(unplaced);
    EXPECT_EQ(GetNotificationManagerPtr(), notifications);
    EXPECT_EQ(&GetNotificationManager(), notifications);
}

TEST_F(GameManagerTest, HooksDoNothingAndNamesAreClassNames)
{
    TagManager* manager = NewTestObject<TagManager>();
    GameManager& base = *manager;
    EXPECT_FALSE(base.PhysicsRaycastTest(Ray(), 10.0f, -1));
    base.PhysicsFixedUpdate();
    base.NetworkUpdate();
    EXPECT_STREQ(manager->GetName(), "TagManager");
    EXPECT_STREQ(GetNotificationManagerPtr()->GetName(), "NotificationManager");
    DestroySingleObject(manager);
}
} // namespace
