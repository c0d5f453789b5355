#include "Runtime/Utilities/VektuGUID.h"

#include <gtest/gtest.h>

namespace
{
TEST(VektuGUID, TextFormIsFourWordsOfEightDigits)
{
    EXPECT_EQ(GUIDToString(VektuGUID(1, 2, 3, 4)), "00000001000000020000000300000004");
    EXPECT_EQ(GUIDToString(VektuGUID(0xDEADBEEF, 0x0123ABCD, 0, 0xFFFFFFFF)),
              "deadbeef0123abcd00000000ffffffff");
}

TEST(VektuGUID, InitMakesNewVersionFourIdentifiers)
{
    VektuGUID a;
    VektuGUID b;
    a.Init();
    b.Init();
    EXPECT_NE(a, b);
    EXPECT_NE(a, VektuGUID());
    // The UUID's version nibble (byte 6) lands in the second word's third byte.
    EXPECT_EQ((a.data[1] >> 20) & 0xF, 4u);
}
} // namespace
