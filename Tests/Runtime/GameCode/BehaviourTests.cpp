/*
 * Runs behaviours through the behaviour, fixed, late and update managers and checks which
 * callbacks arrive and in what order. MakeGameObject supplies a host, Add puts a labelled
 * TestBehaviour on it, and Pass drives one manager's Update and returns the events logged by it.
 * The event log is shared between tests, so SetUp and Pass both empty it before use. Several tests
 * change the membership from inside a callback, because a pass has to survive members leaving and
 * joining while it runs. The last test covers the stored form of the enabled switch.
 */
#include "Runtime/GameCode/Behaviour.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/GameCode/TestBehaviour.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Vektu::GameObject;

namespace
{
typedef std::vector<std::string> Events;

class BehaviourTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        // Passes of earlier tests' leftovers are not this test's business.
        BehaviourEvents().clear();
    }
    void TearDown() override
    {
        // IDs are kept instead of pointers because a test may destroy a game object itself, which
        // would leave a stored pointer dangling.
        for (int instanceID : m_GameObjectIDs)
            DestroyObjectHighLevel(Object::IDToPointer(instanceID));
    }

    GameObject& MakeGameObject(bool active = true)
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags("Host", active, 0, nullptr);
        m_GameObjectIDs.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    TestBehaviour& Add(GameObject& gameObject, const std::string& label, int executionOrder = 0)
    {
        TestBehaviour* behaviour = static_cast<TestBehaviour*>(
            Object::Produce(ClassID(TestBehaviour), 0, kMemBaseObject, kCreateOnMainThread));
        // Label and order are set before AddComponent, since joining an active game object
        // registers the behaviour at once and the order decides its place.
        behaviour->label = label;
        behaviour->executionOrder = executionOrder;
        gameObject.AddComponent(behaviour);
        return *behaviour;
    }
    // Clearing first limits the result to this one pass, and returning by value keeps it intact
    // when the next call clears the log.
    static Events Pass(BaseBehaviourManager& manager)
    {
        BehaviourEvents().clear();
        manager.Update();
        return BehaviourEvents();
    }

    std::vector<int> m_GameObjectIDs;
};

// B is added second but runs first because -10 sorts before 0, while A and C share order 0 and
// keep the order they were added in. The second pass shows that running does not reshuffle the
// members.
TEST_F(BehaviourTest, MembersRunByExecutionOrderThenInTheOrderTheyJoined)
{
    GameObject& host = MakeGameObject();
    Add(host, "A", 0);
    Add(host, "B", -10);
    Add(host, "C", 0);
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"B:Update", "A:Update", "C:Update"}));
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"B:Update", "A:Update", "C:Update"}));
    EXPECT_EQ(Pass(GetFixedBehaviourManager()),
              (Events{"B:FixedUpdate", "A:FixedUpdate", "C:FixedUpdate"}));
    EXPECT_EQ(Pass(GetLateBehaviourManager()),
              (Events{"B:LateUpdate", "A:LateUpdate", "C:LateUpdate"}));
}

TEST_F(BehaviourTest, AMemberDisabledBeforeItsTurnIsSkippedAndReEnablingWaitsForTheNextPass)
{
    GameObject& host = MakeGameObject();
    TestBehaviour& a = Add(host, "A");
    TestBehaviour& b = Add(host, "B");
    Add(host, "C");
    a.onUpdate = [&b](TestBehaviour&)
    {
        // Disabling takes B out of its place and enabling adds it again at the end, behind C. The
        // running pass must not reach it there, so B appears only in the next pass, as the last
        // one.
        b.SetEnabled(false);
        b.SetEnabled(true);
    };
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"A:Update", "C:Update"}));
    // Without this, A would move B again and the second pass would miss it too.
    a.onUpdate = nullptr;
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"A:Update", "C:Update", "B:Update"}));
}

TEST_F(BehaviourTest, MembersAddedDuringAPassWaitForTheNextOne)
{
    GameObject& host = MakeGameObject();
    TestBehaviour& a = Add(host, "A", 0);
    TestBehaviour* late = nullptr;
    TestBehaviour* newOrder = nullptr;
    a.onUpdate = [&](TestBehaviour&)
    {
        // Late joins the order that is being run and NewOrder one that comes after it, so a pass
        // that simply walked on would reach both of them.
        late = &Add(host, "Late", 0);
        // An execution order first used during the pass.
        newOrder = &Add(host, "NewOrder", 5);
    };
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"A:Update"}));
    // Left in place, the callback would add another pair of behaviours on the next pass.
    a.onUpdate = nullptr;
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"A:Update", "Late:Update", "NewOrder:Update"}));
    ASSERT_NE(late, nullptr);
    ASSERT_NE(newOrder, nullptr);
}

TEST_F(BehaviourTest, AMemberThatDestroysItselfLeavesThePassIntact)
{
    GameObject& host = MakeGameObject();
    Add(host, "A");
    TestBehaviour& b = Add(host, "B");
    Add(host, "C");
    // B has already had its turn when it goes, so its event is still expected in this pass, and C
    // behind it must still be reached.
    b.onUpdate = [](TestBehaviour& self) { DestroyObjectHighLevel(&self); };
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"A:Update", "B:Update", "C:Update"}));
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"A:Update", "C:Update"}));

    // Destroying one that has not had its turn yet, and its game object, from a callback.
    GameObject& other = MakeGameObject();
    // D joins after C and E after D, so E would be next when D's callback destroys its game
    // object. No E event may follow.
    TestBehaviour& d = Add(host, "D");
    Add(other, "E");
    d.onUpdate = [&other](TestBehaviour&) { DestroyObjectHighLevel(&other); };
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"A:Update", "C:Update", "D:Update"}));
}

TEST_F(BehaviourTest, RegisteredExactlyWhileEnabledOnAnActiveGameObject)
{
    // Starting inactive separates the two conditions: the behaviour is enabled from the start, yet
    // must stay unregistered until its game object is activated.
    GameObject& host = MakeGameObject(false);
    TestBehaviour& behaviour = Add(host, "B");
    EXPECT_FALSE(behaviour.IsAddedToManager());
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(true);
    EXPECT_EQ(behaviour.addCalls, 0);
    EXPECT_TRUE(Pass(GetBehaviourManager()).empty());

    host.Activate();
    EXPECT_TRUE(behaviour.IsAddedToManager());
    EXPECT_EQ(behaviour.addCalls, 1);
    // Enabling what is already enabled must not register it a second time, so the count stays at
    // 1.
    behaviour.SetEnabled(true);
    EXPECT_EQ(behaviour.addCalls, 1);
    EXPECT_EQ(Pass(GetBehaviourManager()), Events{"B:Update"});

    host.Deactivate(kDeactivateNormal);
    EXPECT_EQ(behaviour.removeCalls, 1);
    EXPECT_TRUE(Pass(GetBehaviourManager()).empty());
    // The switch is turned off while the game object is inactive, so activating alone no longer
    // registers the behaviour. Only the SetEnabled(true) that follows raises the count to 2.
    behaviour.SetEnabled(false);
    host.Activate();
    EXPECT_EQ(behaviour.addCalls, 1);
    behaviour.SetEnabled(true);
    EXPECT_EQ(behaviour.addCalls, 2);
    // The behaviour is registered at this point, so destroying it has to take it out of the
    // manager as well.
    DestroyObjectHighLevel(&behaviour);
    EXPECT_TRUE(Pass(GetBehaviourManager()).empty());
}

TEST_F(BehaviourTest, TheUpdateManagerRunsWhatJoinsIt)
{
    // The inactive host keeps the behaviour from registering by itself, so the only membership is
    // the one made here through a separate node. The update manager runs it all the same.
    GameObject& host = MakeGameObject(false);
    TestBehaviour& behaviour = Add(host, "U");
    ListNode<Behaviour> node(&behaviour);
    GetUpdateManager().AddBehaviour(node, 3);
    EXPECT_EQ(Pass(GetUpdateManager()), Events{"U:Update"});
    GetUpdateManager().RemoveBehaviour(node);
    EXPECT_TRUE(Pass(GetUpdateManager()).empty());
}

TEST_F(BehaviourTest, TheSwitchIsStoredAlignedAndReadBackUnregistered)
{
    GameObject& host = MakeGameObject();
    TestBehaviour& behaviour = Add(host, "Stored");
    // Twelve bytes are expected: 4 for the game object's ID, 4 zero bytes, 1 for the switch and 3
    // of padding that bring the size to a multiple of four.
    const dynamic_array<unsigned char> bytes = WriteObject(behaviour);
    EXPECT_EQ(ToVector(bytes),
              ByteBuilder().Int32(host.GetInstanceID()).Int32(0).UInt8(1).Zeros(3).Bytes());

    const dynamic_array<unsigned char> disabled =
        ByteBuilder().Int32(host.GetInstanceID()).Int32(0).UInt8(0).Zeros(3).Array();
    // The number of bytes read has to be all 12, which proves that the padding is consumed along
    // with the switch.
    EXPECT_EQ(ReadObject(behaviour, disabled), disabled.size());
    // The behaviour was registered when it was added to the active host, so after loading a
    // cleared switch it must have left the manager.
    behaviour.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FALSE(behaviour.GetEnabled());
    EXPECT_FALSE(behaviour.IsAddedToManager());
    EXPECT_TRUE(Pass(GetBehaviourManager()).empty());

    const TypeTree tree = DescribeObject(behaviour);
    EXPECT_EQ(ChildNames(tree).back(), (std::pair<std::string, std::string>{"m_Enabled", "bool"}));
    // Both bits of the mask must be set; comparing with the mask itself, not with zero, rejects a
    // value that has just one of them.
    EXPECT_EQ(Child(tree, 1).m_MetaFlags & 0x101u, 0x101u);
}
} // namespace
