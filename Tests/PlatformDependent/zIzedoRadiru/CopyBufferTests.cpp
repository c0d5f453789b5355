/*
 * Checks that the copy buffer starts empty and returns each text unchanged.
 */
#include "PlatformDependent/zIzedoRadiru/CopyBuffer.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
TEST(CopyBuffer, StartsEmptyAndReturnsTheLastTextSet)
{
    EXPECT_EQ(GetCopyBuffer(), "");
    for (const std::string& text : {std::string("first"), std::string("zwei \xc3\xa9 \xe2\x82\xac"),
                                    std::string("with\0nul", 8), std::string()})
    {
        SetCopyBuffer(text);
        EXPECT_EQ(GetCopyBuffer(), text);
    }
}
} // namespace
