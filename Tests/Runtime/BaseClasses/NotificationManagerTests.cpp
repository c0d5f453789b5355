/*
 * Tests the delivery of notifications from a sender object to registered observers, and the
 * cleanup registry that depends on it. An observer is a callback plus a user data pointer,
 * registered for one notification and one sender; the tests let it append its name and the
 * sender's ID to a list and compare that list. Most tests use a manager made by the fixture, but
 * destroyed components report to the global one, so tests that touch it must take their observers
 * out again.
 */
#include "Runtime/BaseClasses/CleanupManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Tests/Runtime/BaseClasses/TestComponents.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::pair<std::string, int>> Calls;

struct Observer
{
    std::string name;
    Calls* calls;
};

// The user data pointer carries the Observer, so the same function can serve several observers.
// Its address is also what RemoveObserver searches for.
void Observe(Object* sender, void* userData)
{
    Observer* observer = static_cast<Observer*>(userData);
    observer->calls->push_back(std::make_pair(observer->name, sender->GetInstanceID()));
}

class NotificationManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        manager = NewTestObject<NotificationManager>();
        first = NewTestObject<EditorExtension>();
        second = NewTestObject<EditorExtension>();
    }
    void TearDown() override
    {
        DestroySingleObject(first);
        DestroySingleObject(second);
        DestroySingleObject(manager);
    }

    NotificationManager* manager = nullptr;
    EditorExtension* first = nullptr;
    EditorExtension* second = nullptr;
    Calls calls;
};

TEST_F(NotificationManagerTest, OnlyTheObserversOfTheSenderAreCalledInOrder)
{
    Observer a{"a", &calls}, b{"b", &calls}, c{"c", &calls};
    manager->AddObserver(kDestroyedComponentNotification, Observe, &a, *first);
    // Registered between a and b on another sender, so the expected list shows both that c is
    // filtered out and that a and b keep their order.
    manager->AddObserver(kDestroyedComponentNotification, Observe, &c, *second);
    manager->AddObserver(kDestroyedComponentNotification, Observe, &b, *first);
    manager->SendNotification(kDestroyedComponentNotification, *first);
    EXPECT_EQ(calls, (Calls{{"a", first->GetInstanceID()}, {"b", first->GetInstanceID()}}));

    calls.clear();
    EditorExtension* unobserved = NewTestObject<EditorExtension>();
    manager->SendNotification(kDestroyedComponentNotification, *unobserved);
    EXPECT_TRUE(calls.empty());
    DestroySingleObject(unobserved);
}

TEST_F(NotificationManagerTest, RemoveObserverTakesEveryTargetOfItsUserData)
{
    Observer a{"a", &calls}, b{"b", &calls};
    EditorExtension* third = NewTestObject<EditorExtension>();
    for (Object* target : std::vector<Object*>{first, second, third})
        manager->AddObserver(kDestroyedComponentNotification, Observe, &a, *target);
    manager->AddObserver(kDestroyedComponentNotification, Observe, &b, *second);
    // Removal names no sender: one call takes a off all three targets. The second call finds
    // nothing left and returns false.
    EXPECT_TRUE(manager->RemoveObserver(kDestroyedComponentNotification, &a));
    EXPECT_FALSE(manager->RemoveObserver(kDestroyedComponentNotification, &a));
    for (Object* target : std::vector<Object*>{first, second, third})
        manager->SendNotification(kDestroyedComponentNotification, *target);
    // Three sends give one call, because b was registered on second alone and a's removal must not
    // touch it.
    EXPECT_EQ(calls, (Calls{{"b", second->GetInstanceID()}}));
    DestroySingleObject(third);
}

// A callback may add or remove receivers while a notification is sent.
TEST_F(NotificationManagerTest, ReceiversChangedByACallback)
{
    // A lambda without captures can be passed as a plain function pointer, so what the callback
    // needs travels in this struct as user data.
    struct Changer
    {
        NotificationManager* manager;
        Object* target;
        Observer* remove;
        Observer* add;
        Calls* calls;
    };
    Observer removed{"removed", &calls}, added{"added", &calls};
    Changer changer{manager, first, &removed, &added, &calls};
    manager->AddObserver(
        kDestroyedComponentNotification,
        [](Object* sender, void* data)
        {
            Changer& changer = *static_cast<Changer*>(data);
            changer.calls->push_back(std::make_pair("changer", sender->GetInstanceID()));
            changer.manager->RemoveObserver(kDestroyedComponentNotification, changer.remove);
            changer.manager->AddObserver(kDestroyedComponentNotification, Observe, changer.add,
                                         *changer.target);
        },
        &changer, *first);
    // Registered after the changer, so it is still waiting for its turn when the changer removes
    // it. In the opposite order it would have been called first.
    manager->AddObserver(kDestroyedComponentNotification, Observe, &removed, *first);
    manager->SendNotification(kDestroyedComponentNotification, *first);
    // A removal takes effect within the send that is under way, while an observer added during it
    // is not called by that send.
    EXPECT_EQ(calls, (Calls{{"changer", first->GetInstanceID()}}));
}

TEST_F(NotificationManagerTest, MessagesThatAreNotNotificationsAreRefused)
{
    Observer a{"a", &calls};
    LogCapture log;
    manager->AddObserver(kLayerChanged, Observe, &a, *first);
    manager->SendNotification(kLayerChanged, *first);
    // Nothing was stored by the refused AddObserver, so there is nothing to remove.
    EXPECT_FALSE(manager->RemoveObserver(kLayerChanged, &a));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("is not a notification of the notification manager"));
}

TEST_F(NotificationManagerTest, DestroyedComponentsNotifyThroughTheGlobalManager)
{
    Observer a{"a", &calls};
    Vektu::Component* component = NewTestObject<Vektu::Component>();
    // Read before the component is destroyed, since the pointer may not be used afterwards. The
    // observer still reads the ID from the sender, so the notification has to go out while the
    // object is intact.
    const int instanceID = component->GetInstanceID();
    GetNotificationManager().AddObserver(kDestroyedComponentNotification, Observe, &a, *component);
    DestroySingleObject(component);
    EXPECT_EQ(calls, (Calls{{"a", instanceID}}));
    // The global manager outlives this test, and it would otherwise keep a pointer to a local
    // variable.
    GetNotificationManager().RemoveObserver(kDestroyedComponentNotification, &a);
}

TEST_F(NotificationManagerTest, CleanupMarksLastUntilTheComponentIsDestroyed)
{
    CleanupManager& cleanup = GetCleanupManager();
    // The registry is process-wide, so the test counts from whatever is already marked. Starting
    // from 0, the size goes to 1 with the first mark, stays 1 through the second and returns to 0
    // when the marked component dies.
    const size_t before = cleanup.GetMarkedComponents().size();
    Vektu::Component* marked = NewTestObject<Vektu::Component>();
    Vektu::Component* unmarked = NewTestObject<Vektu::Component>();
    cleanup.MarkForDeletion(PPtr<Vektu::Component>(marked), "first reason");
    // Marking again neither adds an entry nor replaces the reason.
    cleanup.MarkForDeletion(PPtr<Vektu::Component>(marked), "second reason");
    ASSERT_EQ(cleanup.GetMarkedComponents().size(), before + 1);
    EXPECT_EQ(cleanup.GetMarkedComponents().back().reason, "first reason");

    DestroySingleObject(unmarked);
    EXPECT_EQ(cleanup.GetMarkedComponents().size(), before + 1);
    DestroySingleObject(marked);
    EXPECT_EQ(cleanup.GetMarkedComponents().size(), before);

    // An empty pointer is ignored, as no destruction could ever take such a mark away again.
    cleanup.MarkForDeletion(PPtr<Vektu::Component>(), "nothing");
    EXPECT_EQ(cleanup.GetMarkedComponents().size(), before);
    // The one observer the registry keeps for all its marks.
    EXPECT_TRUE(GetNotificationManager().RemoveObserver(kDestroyedComponentNotification, &cleanup));
}
} // namespace
