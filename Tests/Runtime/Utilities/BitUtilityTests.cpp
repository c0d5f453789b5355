/*
 * Checks NextPowerOfTwo from a table: powers of two come back unchanged, other values round up (5
 * gives 8), and 0 and anything above 1u << 31 give 0.
 */
#include "Runtime/Utilities/BitUtility.h"

#include <gtest/gtest.h>

namespace
{
TEST(BitUtility, NextPowerOfTwo)
{
    const struct
    {
        uint32_t value;
        uint32_t expected;
    } cases[] = {
        {0u, 0u},
        {1u, 1u},
        {2u, 2u},
        {3u, 4u},
        {5u, 8u},
        {1024u, 1024u},
        {1025u, 2048u},
        {(1u << 30) + 1u, 1u << 31},
        {1u << 31, 1u << 31},
        {(1u << 31) + 1u, 0u},
        {0xFFFFFFFFu, 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextPowerOfTwo(c.value), c.expected) << c.value;
}
} // namespace
