/*
 * Runs UTF-8 to UTF-16 conversion through two overloads: a table of inputs goes through the string
 * and vector form, and two further cases drive the pointer form, which takes a capacity and
 * reports its unit count through the last argument. Text or room that ends too early keeps the
 * whole characters converted so far and returns true, while malformed input returns false with no
 * units, even when valid characters came first.
 */
#include "Runtime/Utilities/UTF8.h"

#include <gtest/gtest.h>

namespace
{
struct UTF8Case
{
    const char* name;
    std::string input;
    bool converted;
    std::vector<UTF16> units;
};

TEST(ConvertUTF8toUTF16, Cases)
{
    // For the four-byte case, U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D, its
    // low ten bits 0x200 give 0xDE00.
    const UTF8Case cases[] = {
        {"ascii", "abc", true, {'a', 'b', 'c'}},
        {"two-byte", "\xC3\xA9", true, {0x00E9}},
        {"three-byte", "\xE2\x82\xAC", true, {0x20AC}},
        {"four-byte gives a surrogate pair", "\xF0\x9F\x98\x80", true, {0xD83D, 0xDE00}},
        {"largest code point", "\xF4\x8F\xBF\xBF", true, {0xDBFF, 0xDFFF}},
        {"cut inside the last character", "ab\xE2\x82", true, {'a', 'b'}},
        {"stray continuation byte",
         "a\x80"
         "b",
         false,
         {}},
        {"encoded surrogate", "\xED\xA0\x80", false, {}},
        {"overlong form", "\xC0\xAF", false, {}},
        {"overlong three-byte form", "\xE0\x80\xAF", false, {}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, {}},
        {"lead byte above F4", "\xF5\x80\x80\x80", false, {}},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false, {}},
        {"bad continuation", "\xC3\x28", false, {}},
        {"empty", "", true, {}},
    };
    for (const UTF8Case& c : cases)
    {
        std::vector<UTF16> units;
        EXPECT_EQ(ConvertUTF8toUTF16(c.input, units), c.converted) << c.name;
        EXPECT_EQ(units, c.units) << c.name;
    }
}

TEST(ConvertUTF8toUTF16, StopsWhenTheOutputHasNoRoomForAPair)
{
    const std::string input = "a\xF0\x9F\x98\x80";
    UTF16 buffer[2] = {0, 0};
    int units = -1;
    EXPECT_TRUE(ConvertUTF8toUTF16(input.data(), static_cast<int>(input.size()), buffer, 2, units));
    EXPECT_EQ(units, 1);
    EXPECT_EQ(buffer[0], 'a');
    // One unit was still free, but half a pair must not be written.
    EXPECT_EQ(buffer[1], 0);
}

TEST(ConvertUTF8toUTF16, FailureReportsZeroUnits)
{
    const std::string input = "abc\xFF";
    UTF16 buffer[8];
    int units = -1;
    EXPECT_FALSE(
        ConvertUTF8toUTF16(input.data(), static_cast<int>(input.size()), buffer, 8, units));
    EXPECT_EQ(units, 0);
}
} // namespace
