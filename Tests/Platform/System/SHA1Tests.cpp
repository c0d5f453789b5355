#include "Platform/System/SHA1.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
std::string HexDigest(const std::string& text)
{
    uint8_t digest[platform::kSHA1DigestSize];
    platform::ComputeSHA1(text.data(), text.size(), digest);
    return platform::SHA1ToHex(digest);
}

TEST(SHA1, MatchesThePublishedTestVectors)
{
    EXPECT_EQ(HexDigest(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(HexDigest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(HexDigest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(HexDigest(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}
} // namespace
