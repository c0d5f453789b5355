#include "Classes/FramePump.h"

#include <gtest/gtest.h>

namespace
{
TEST(FramePump, FrameIntervalFromTargetFrameRate)
{
    struct Case
    {
        int target;
        int shellRate;
        int interval;
    };
    // No target (0 or less) is 30 frames per second, at start-up and after a change alike.
    const Case cases[] = {
        {-1, 30, 2}, {0, 30, 2},  {1, 1, 60},  {15, 15, 4},  {30, 30, 2},
        {45, 45, 1}, {59, 59, 1}, {60, 60, 1}, {100, 60, 1}, {31, 31, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TargetFrameRateForShell(c.target), c.shellRate) << c.target;
        EXPECT_EQ(DisplayLinkFrameInterval(c.target), c.interval) << c.target;
    }
}

TEST(FramePump, RenderThreadTiming)
{
    EXPECT_DOUBLE_EQ(RenderThreadFrameDuration(0), 1.0 / 30.0);
    EXPECT_DOUBLE_EQ(RenderThreadFrameDuration(100), 1.0 / 60.0);

    struct Case
    {
        double frame;
        double elapsed;
        double sleep;
    };
    const Case cases[] = {
        {0.02, 0.005, 0.015}, // the rest of the frame
        {0.02, 0.02, 0.0},    // exactly on time
        {0.02, 0.0205, 0.0},  // overran by less than a millisecond: no sleep
        {0.02, 0.03, 0.001},  // overran by more: one millisecond
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RenderThreadSleepTime(c.frame, c.elapsed), c.sleep, 1e-12) << c.elapsed;
}

} // namespace
