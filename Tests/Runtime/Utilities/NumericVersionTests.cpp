/*
 * Checks that a version text packs into one 32-bit number whose plain integer order is the order
 * of versions.
 */
#include "Runtime/Utilities/NumericVersion.h"

#include <gtest/gtest.h>

namespace
{
struct VersionCase
{
    const char* text;
    uint32_t packed;
};

TEST(GetNumericVersion, PacksDecimalNibbles)
{
    // 3.5.2f2 becomes 03, 5, 2, then 8 for f and 002. A missing suffix also gives 8, and a suffix
    // number keeps its first three digits.
    const VersionCase cases[] = {
        {"3.5.2f2", 0x03528002},    {"3.5.2", 0x03528000},
        {"3.5", 0x03508000},        {"3", 0x03008000},
        {"12.1.0b7", 0x12106007},   {"3.5.2a123", 0x03524123},
        {"3.5.2d1234", 0x03522123}, {"3.5.2x9", 0x03520009},
        {"4.0.0R1", 0x04008001},    {"", 0},
    };
    for (const VersionCase& c : cases)
        EXPECT_EQ(GetNumericVersion(c.text), c.packed) << c.text;
}

TEST(GetNumericVersion, OrdersVersions)
{
    EXPECT_LT(GetNumericVersion("3.4.2f3"), GetNumericVersion("3.5.2f2"));
    EXPECT_LT(GetNumericVersion("3.5.2b1"), GetNumericVersion("3.5.2f1"));
}
} // namespace
