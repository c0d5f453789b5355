#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/ManualShellClock.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
using namespace shell;

struct Pump
{
    ManualShellClock clock{100.0};
    RunLoop loop{clock};
    std::vector<double> timestamps;
    std::vector<double> calledAt;
    double frameCost = 0.0;
    DisplayLink link{[this]
                     {
                         timestamps.push_back(link.GetTimestamp() - 100.0);
                         calledAt.push_back(clock.Now() - 100.0);
                         clock.Advance(frameCost);
                     }};

    void RunFrames(size_t count)
    {
        while (timestamps.size() < count)
            ASSERT_EQ(loop.RunOnce(1.0), kRunLoopHandledSource);
    }
};

void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& refreshes)
{
    ASSERT_EQ(actual.size(), refreshes.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], refreshes[i] / 60.0, 1e-9) << i;
}

TEST(DisplayLink, FiresEveryIntervalOfRefreshes)
{
    struct Case
    {
        int interval;
        int expected;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {4, 4}, {0, 1}, {-3, 1}};
    for (const Case& c : cases)
    {
        Pump pump;
        pump.link.SetFrameInterval(c.interval);
        EXPECT_EQ(pump.link.GetFrameInterval(), c.expected);
        pump.link.AddToRunLoop(pump.loop);
        pump.RunFrames(3);
        const double step = c.expected;
        ExpectTimes(pump.timestamps, {step, 2 * step, 3 * step});
        ExpectTimes(pump.calledAt, {step, 2 * step, 3 * step});
    }
}

TEST(DisplayLink, OverrunFrameDropsRefreshesInsteadOfBursting)
{
    Pump pump;
    pump.link.SetFrameInterval(2);
    pump.link.AddToRunLoop(pump.loop);
    pump.frameCost = 3.5 / 60.0; // each frame takes longer than two refreshes
    pump.RunFrames(3);
    // Called at refresh 2; done at 5.5, so the next call is at 6 (on the interval's grid); then 10.
    ExpectTimes(pump.timestamps, {2, 6, 10});
}

TEST(DisplayLink, PausedLinkKeepsItsGridAndIntervalChangesApplyNext)
{
    Pump pump;
    pump.link.AddToRunLoop(pump.loop);
    pump.RunFrames(1);
    pump.link.SetPaused(true);
    EXPECT_EQ(pump.loop.RunOnce(0.1), kRunLoopTimedOut);
    pump.link.SetPaused(false);
    pump.link.SetFrameInterval(2);
    pump.RunFrames(3);
    // Paused from refresh 1 to 7: the call comes at once, stamped with the last refresh of its
    // grid (2, 4, 6, ... once the interval is 2), and the calls after it keep to that grid.
    ExpectTimes(pump.timestamps, {1, 6, 8});
    ExpectTimes(pump.calledAt, {1, 7, 8});
    EXPECT_DOUBLE_EQ(pump.link.GetDuration(), 2.0 / 60.0);
}

TEST(DisplayLink, InvalidatedLinkNeverFiresAgain)
{
    Pump pump;
    pump.link.AddToRunLoop(pump.loop);
    pump.RunFrames(1);
    pump.link.Invalidate();
    EXPECT_FALSE(pump.link.IsValid());
    EXPECT_EQ(pump.loop.RunOnce(1.0), kRunLoopTimedOut);
    EXPECT_EQ(pump.timestamps.size(), 1u);
}
} // namespace
