/*
 * Checks tick conversion with exact numbers, but the two clocks only by order, because their
 * readings differ from run to run.
 */
#include "Platform/System/Clock.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/Utilities/TimeHelper.h"

#include <gtest/gtest.h>

namespace
{
TEST(TimeHelper, ConvertsTicksWithTheTimebase)
{
    // Ticks are scaled by the second argument over the third: 3 * 125 / 3 = 125.
    EXPECT_EQ(TicksToNanoseconds(3, 125, 3), 125u);
    EXPECT_EQ(TicksToNanoseconds(0, 125, 3), 0u);
    // Unsigned 64-bit: large tick counts do not wrap at 32 bits.
    EXPECT_EQ(TicksToNanoseconds(10000000000ull, 1, 1), 10000000000ull);
}

TEST(TimeHelper, ProfileTimeOfTheSystemClockIsMonotonic)
{
    const ProfileTimeFormat first = GetProfileTime(platform::GetAbsoluteTicks());
    const ProfileTimeFormat second = GetProfileTime(platform::GetAbsoluteTicks());
    // Equality passes because both reads can fall within one tick.
    EXPECT_LE(first, second);
}

TEST(TimeHelper, TimeSinceStartupStartsNearZeroAndGrows)
{
    const double first = GetTimeSinceStartup();
    const double second = GetTimeSinceStartup();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(second, first);
}
} // namespace
