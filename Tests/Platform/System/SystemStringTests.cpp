#include "Platform/System/SystemString.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
using platform::SystemString;

struct UTF8Case
{
    const char* name;
    std::string bytes;
    bool wellFormed;
};

const UTF8Case kUTF8Cases[] = {
    {"empty", "", true},
    {"ascii", "VektuGraphicsQuality", true},
    {"zero byte inside", std::string("a\0b", 3), true},
    {"two-byte e acute", "\xC3\xA9", true},
    {"three-byte euro", "\xE2\x82\xAC", true},
    {"four-byte emoji", "\xF0\x9F\x98\x80", true},
    {"highest code point", "\xF4\x8F\xBF\xBF", true},
    {"lone continuation", "\x80", false},
    {"overlong slash", "\xC0\xAF", false},
    {"overlong three-byte", "\xE0\x80\xAF", false},
    {"surrogate half", "\xED\xA0\x80", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"cut-off sequence", "ok\xE2\x82", false},
    {"Latin-1 text", "caf\xE9", false},
    {"invalid lead byte", "\xFF", false},
};

TEST(SystemString, AcceptsExactlyWellFormedUTF8)
{
    for (const UTF8Case& c : kUTF8Cases)
    {
        SystemString text;
        SystemString::FromUTF8("previous", &text);
        EXPECT_EQ(SystemString::FromUTF8(c.bytes, &text), c.wellFormed) << c.name;
        EXPECT_EQ(text.UTF8(), c.wellFormed ? c.bytes : std::string("previous")) << c.name;
    }
}

TEST(SystemString, NullTextIsOnlyAcceptedEmpty)
{
    SystemString text;
    EXPECT_TRUE(SystemString::FromUTF8(nullptr, 0, &text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(SystemString::FromUTF8(nullptr, 3, &text));
}
} // namespace
