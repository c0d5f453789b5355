/*
 * Checks how text becomes a system string and back, with null or malformed input giving an empty
 * one.
 */
#include "PlatformDependent/OSX/StringConversions.h"

#include <gtest/gtest.h>

namespace
{
TEST(StringConversions, NullAndMalformedTextBecomeEmptySystemStrings)
{
    EXPECT_TRUE(MakeNSString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(MakeNSString("caf\xE9").IsEmpty());
    // C0 AF is an overlong form of the slash, which UTF-8 forbids.
    EXPECT_TRUE(MakeNSString(std::string("\xC0\xAF")).IsEmpty());
    EXPECT_EQ(MakeString(nullptr), "");
}

TEST(StringConversions, WellFormedTextGoesThereAndBack)
{
    // Holds sequences of two, three and four bytes.
    const std::string text = "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    const platform::SystemString fromPointer = MakeNSString(text.c_str());
    const platform::SystemString fromString = MakeNSString(text);
    EXPECT_EQ(MakeString(&fromPointer), text);
    EXPECT_EQ(MakeString(&fromString), text);
}
} // namespace
