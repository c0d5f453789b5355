/*
 * Checks that the unsigned keys made from floats sort exactly as CompareSortKeys does, ascending
 * and descending. The values cover NaN of both signs, infinities, both zeros and subnormal
 * numbers.
 */
#include "Runtime/Math/SortKey.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Compares instead of subtracting, because an unsigned 1 - 2 would wrap to a large positive
// number.
int Sign(uint32_t a, uint32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The integer keys order every pair of these as the float comparison does, either way round.
TEST(OrderedSortKey, OrdersEveryPairAsTheFloatComparison)
{
    const float kInfinity = std::numeric_limits<float>::infinity();
    const float keys[] = {std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::quiet_NaN(),
                          -kInfinity,
                          -std::numeric_limits<float>::max(),
                          -1.5F,
                          -std::numeric_limits<float>::denorm_min(),
                          -0.0F,
                          0.0F,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min(),
                          1.0F,
                          1.5F,
                          std::numeric_limits<float>::max(),
                          kInfinity};
    // Each value also meets itself, so equal keys are demanded as well. How zeros or NaNs rank is
    // left to CompareSortKeys, which must answer with exactly -1, 0 or 1.
    for (const bool descending : {false, true})
        for (const float a : keys)
            for (const float b : keys)
            {
                SCOPED_TRACE(testing::Message()
                             << a << " and " << b << " descending " << descending);
                EXPECT_EQ(Sign(OrderedSortKey(a, descending), OrderedSortKey(b, descending)),
                          CompareSortKeys(a, b, descending));
            }
}
} // namespace
