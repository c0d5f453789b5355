/*
 * Checks that an observer hears the current setting on registration and then each change, until it
 * is replaced by null.
 */
#include "Platform/System/IdleTimer.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
TEST(IdleTimer, ObserverHearsTheCurrentSettingAndEveryChange)
{
    EXPECT_FALSE(platform::IsIdleTimerDisabled()) << "enabled by default";
    std::vector<bool> heard;
    platform::SetIdleTimerObserver([&heard](bool disabled) { heard.push_back(disabled); });
    platform::SetIdleTimerDisabled(true);
    EXPECT_TRUE(platform::IsIdleTimerDisabled());
    platform::SetIdleTimerDisabled(false);
    // The observer refers to the local vector, so it must be detached before the test ends.
    platform::SetIdleTimerObserver(nullptr);
    platform::SetIdleTimerDisabled(true);
    platform::SetIdleTimerDisabled(false);
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false}));
}
} // namespace
