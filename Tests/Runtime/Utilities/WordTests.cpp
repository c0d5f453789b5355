/*
 * Checks the string helpers for case mapping, comparison, prefixes, formatting, number parsing and
 * joining. Most checks sit at the edges of a rule: characters next to the letter ranges, strings
 * that are prefixes of each other, output that is too long and numbers followed by other text.
 */
#include "Runtime/Utilities/Word.h"

#include <gtest/gtest.h>

namespace
{
TEST(Word, CaseChangesOnlyAsciiLetters)
{
    EXPECT_EQ(ToLower('A'), 'a');
    EXPECT_EQ(ToLower('z'), 'z');
    // '@' comes just before 'A', and '{' just after 'z', so a range test that is off by one would
    // change them.
    EXPECT_EQ(ToLower('@'), '@');
    EXPECT_EQ(ToUpper('q'), 'Q');
    EXPECT_EQ(ToUpper('{'), '{');
    EXPECT_EQ(ToLower(static_cast<char>(0xC4)), static_cast<char>(0xC4));
}

TEST(Word, StrICmp)
{
    EXPECT_EQ(StrICmp("Hello World", "hELLO wORLD"), 0);
    EXPECT_LT(StrICmp("apple", "Banana"), 0);
    EXPECT_GT(StrICmp("b", "A"), 0);
    // These two differ by 0x20, as the two cases of a letter do, so folding by that bit alone
    // would make them equal.
    EXPECT_NE(StrICmp("[", "{"), 0); // outside A-Z compared unchanged
    EXPECT_LT(StrICmp("abc", "abcd"), 0);
}

TEST(Word, BeginsWithIsCaseSensitive)
{
    EXPECT_TRUE(BeginsWith("BuildPlayer-level", "BuildPlayer-"));
    EXPECT_FALSE(BeginsWith("buildplayer-level", "BuildPlayer-"));
    EXPECT_TRUE(BeginsWith(std::string("abc"), std::string("")));
    EXPECT_FALSE(BeginsWith(std::string("ab"), std::string("abc")));
}

TEST(Word, FormatCutsLongOutput)
{
    EXPECT_EQ(Format("%s-%d-%.2f", "a", 7, 1.5), "a-7-1.50");
    const std::string longText(20000, 'x');
    EXPECT_EQ(Format("%s", longText.c_str()).size(), 10239u);
}

TEST(Word, Integers)
{
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(StringToInt("123abc"), 123);
    EXPECT_EQ(StringToInt("  -7"), -7);
    EXPECT_EQ(StringToInt("x"), 0);
}

// The count is the number of characters consumed, sign and point included: "-1.25" gives 5, and
// "12.5x" stops at 4.
struct FloatCase
{
    const char* text;
    float value;
    int count;
};

TEST(Word, SimpleStringToFloat)
{
    // Exponents are not read: "1e5" stops at the 'e' and gives 1 after one character.
    const FloatCase cases[] = {
        {"-1.25", -1.25f, 5}, {"7.", 7.0f, 2},  {"+3", 3.0f, 2},     {"1e5", 1.0f, 1},
        {".5", 0.5f, 2},      {"abc", 0.0f, 0}, {"12.5x", 12.5f, 4},
    };
    for (const FloatCase& c : cases)
    {
        int count = -1;
        EXPECT_FLOAT_EQ(SimpleStringToFloat(c.text, &count), c.value) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
    // The count is optional, so a null pointer must be accepted.
    EXPECT_FLOAT_EQ(SimpleStringToFloat("2.5", nullptr), 2.5f);
}

TEST(Word, Append)
{
    EXPECT_EQ(Append("level", "3"), "level3");
}
} // namespace
