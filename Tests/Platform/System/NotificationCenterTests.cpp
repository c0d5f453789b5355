/*
 * Checks which observers a post reaches, by name and by sender, and what happens when the list
 * changes during a post. The observers record their calls in local variables captured by
 * reference, so they must not be called after their test.
 */
#include "Platform/System/NotificationCenter.h"

#include <gtest/gtest.h>

namespace
{
using platform::NotificationCenter;

TEST(NotificationCenterTest, CallsTheObserversOfTheNameFromAnySenderOrTheirOwn)
{
    NotificationCenter center;
    int view = 0;
    int other = 0;
    std::vector<std::string> calls;
    center.AddObserver("rotate", nullptr,
                       [&](const std::string&, const void*) { calls.push_back("any"); });
    center.AddObserver("rotate", &view,
                       [&](const std::string&, const void*) { calls.push_back("view"); });
    center.AddObserver("other", nullptr,
                       [&](const std::string&, const void*) { calls.push_back("other"); });
    // The post from &view reaches both "rotate" observers in the order they were added; the one
    // from &other reaches only the observer without a sender.
    center.Post("rotate", &view);
    center.Post("rotate", &other);
    center.Post("unknown", &view);
    EXPECT_EQ(calls, (std::vector<std::string>{"any", "view", "any"}));
}

TEST(NotificationCenterTest, ObserversMayChangeTheListWhileAPostRuns)
{
    NotificationCenter center;
    std::vector<int> calls;
    // Captured by reference, because the id is known only after the first observer has been added.
    NotificationCenter::ObserverId second = 0;
    center.AddObserver("n", nullptr,
                       [&](const std::string&, const void*)
                       {
                           calls.push_back(1);
                           center.RemoveObserver(second);
                           center.AddObserver("n", nullptr,
                                              [&](const std::string&, const void*)
                                              { calls.push_back(3); });
                       });
    second = center.AddObserver("n", nullptr,
                                [&](const std::string&, const void*) { calls.push_back(2); });
    center.Post("n", nullptr);
    // The removed observer is skipped although the post had not reached it yet, and the added one
    // waits for the next post.
    EXPECT_EQ(calls, std::vector<int>{1});
    calls.clear();
    center.Post("n", nullptr);
    // The first observer adds another one again during this post, but that one is not called yet,
    // so there is a single 3.
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(NotificationCenterTest, ARemovedObserverIsNotCalled)
{
    NotificationCenter& center = NotificationCenter::GetDefault();
    int calls = 0;
    const NotificationCenter::ObserverId id =
        center.AddObserver("gone", nullptr, [&](const std::string&, const void*) { ++calls; });
    center.Post("gone", nullptr);
    center.RemoveObserver(id);
    // Removing an id that is already gone must do no harm.
    center.RemoveObserver(id);
    center.Post("gone", nullptr);
    EXPECT_EQ(calls, 1);
}
} // namespace
