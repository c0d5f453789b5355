// Destruction as scripts ask for it: behaviours switched off at once, the objects destroyed at
// the end of the frame or after the delay.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/Scripting.h"
#include "Tests/Runtime/GameCode/TestBehaviour.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

using Vektu::GameObject;

namespace
{
// Asks for destruction through DestroyObjectFromScripting and then plays the end of a frame, where
// the deferred work is done. The tests hold PPtr handles to check the outcome, because a handle
// turns null once its object is destroyed, while a reference would dangle.
class DestroyFromScriptingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    static TestBehaviour& AddBehaviour(GameObject& gameObject)
    {
        TestBehaviour* behaviour = static_cast<TestBehaviour*>(
            Object::Produce(ClassID(TestBehaviour), 0, kMemBaseObject, kCreateOnMainThread));
        // Attached first and enabled second, so the behaviour already has its game object when it
        // is switched on.
        gameObject.AddComponent(behaviour);
        behaviour->SetEnabled(true);
        return *behaviour;
    }
    static GameObject& MakeChild(const char* name, GameObject& parent)
    {
        GameObject& child = CreateGameObject(name, "Transform", nullptr);
        child.QueryComponentT<Transform>()->SetParent(parent.QueryComponentT<Transform>());
        return child;
    }
    // Runs the delayed calls of the after-update point only; a destruction asked for with zero
    // delay happens here.
    static void EndFrame() { GetDelayedCallManager().Update(DelayedCallManager::kCallAfterUpdate); }
};

TEST_F(DestroyFromScriptingTest, AGameObjectAndItsChildrenStopBehavingAtOnce)
{
    GameObject& root = CreateGameObject("Root", "Transform", nullptr);
    GameObject& child = MakeChild("Child", root);
    GameObject& grandchild = MakeChild("Grandchild", child);
    const PPtr<TestBehaviour> onRoot(&AddBehaviour(root));
    const PPtr<TestBehaviour> onChild(&AddBehaviour(child));
    const PPtr<TestBehaviour> onGrandchild(&AddBehaviour(grandchild));
    const PPtr<GameObject> rootPtr(&root);

    // Disabling reaches the root and its direct children; the grandchild stays enabled until the
    // whole hierarchy goes in EndFrame.
    DestroyObjectFromScripting(root.GetInstanceID(), 0.0F);
    EXPECT_FALSE(onRoot->GetEnabled());
    EXPECT_FALSE(onChild->GetEnabled());
    EXPECT_TRUE(onGrandchild->GetEnabled()) << "only one level of children is disabled";
    EXPECT_NE(nullptr, static_cast<GameObject*>(rootPtr)) << "destroyed when the frame ends";

    EndFrame();
    EXPECT_EQ(nullptr, static_cast<GameObject*>(rootPtr));
    EXPECT_EQ(nullptr, static_cast<TestBehaviour*>(onGrandchild));
}

TEST_F(DestroyFromScriptingTest, ADelayedDestructionLeavesBehavioursOn)
{
    GameObject& host = CreateGameObject("Delayed", "Transform", nullptr);
    const PPtr<TestBehaviour> behaviour(&AddBehaviour(host));
    const PPtr<GameObject> hostPtr(&host);

    // The request only sets a time; until it comes the behaviour goes on as before.
    DestroyObjectFromScripting(behaviour.GetInstanceID(), 1.0F);
    EXPECT_TRUE(behaviour->GetEnabled());
    EndFrame();
    EXPECT_NE(nullptr, static_cast<TestBehaviour*>(behaviour)) << "the delay has not passed";

    // A second request without delay does not wait for the pending one.
    DestroyObjectFromScripting(behaviour.GetInstanceID(), 0.0F);
    EXPECT_FALSE(behaviour->GetEnabled()) << "a behaviour destroyed now is disabled first";
    EndFrame();
    EXPECT_EQ(nullptr, static_cast<TestBehaviour*>(behaviour));
    // Destroying a component leaves its game object alone, so the test has to remove the host
    // itself.
    EXPECT_NE(nullptr, static_cast<GameObject*>(hostPtr));
    DestroyObjectHighLevel(hostPtr);
}

TEST_F(DestroyFromScriptingTest, NothingHappensForAnIDWithoutAnObject)
{
    // There is nothing to compare: the test passes if neither the requests nor the run after them
    // fail on an ID that resolves to no object.
    DestroyObjectFromScripting(0, 0.0F);
    DestroyObjectFromScripting(-123456789, 2.5F);
    EndFrame();
}
} // namespace
