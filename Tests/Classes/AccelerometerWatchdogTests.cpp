/*
 * Steps the watchdog frame by frame and checks on which frames it asks for the accelerometer to be
 * registered again.
 */
#include "Classes/AccelerometerWatchdog.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
TEST(AccelerometerWatchdog, RegistersAtOnceThenEveryNinetyFramesUntilSamplesArrive)
{
    AccelerometerWatchdog watchdog;
    std::vector<int> forcedFrames;
    for (int frame = 1; frame <= 200; ++frame)
    {
        if (watchdog.Step(60, false, true))
            forcedFrames.push_back(frame);
    }
    // The first step forces at once, then 90 frames pass each time: 1, 91, 181. The next would be
    // 271, beyond the 200 frames stepped.
    EXPECT_EQ(forcedFrames, (std::vector<int>{1, 91, 181}));
}

TEST(AccelerometerWatchdog, QuietWhileDeliveringOrSwitchedOff)
{
    AccelerometerWatchdog off;
    AccelerometerWatchdog delivering;
    for (int frame = 0; frame < 100; ++frame)
    {
        EXPECT_FALSE(off.Step(0, false, false));
        EXPECT_FALSE(delivering.Step(60, true, true));
    }
    // Losing the delegate while samples had arrived registers again at once.
    EXPECT_TRUE(delivering.Step(60, true, false));

    // A frequency of 0 means no registration; 1 is already enough.
    EXPECT_FALSE(ShouldRegisterAccelerometer(0));
    EXPECT_TRUE(ShouldRegisterAccelerometer(1));
    EXPECT_DOUBLE_EQ(AccelerometerUpdateInterval(60), 1.0 / 60.0);
}

} // namespace
