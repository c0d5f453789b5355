/*
 * Tests of the string format on a BitStream: a two-byte count, high byte first, followed by that
 * many bytes. EncodeString shortens a text that does not fit its limit, while DecodeString refuses
 * one that is too long or cut off. Both sides treat the limit as one more than the longest string,
 * so writer and reader agree when given the same number. A refused read must leave the output text
 * and the read position as they were.
 */
#include "Platform/NetKit/StringCompressor.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NetKit
{
namespace
{
typedef std::vector<uint8_t> Bytes;

Bytes StringCompressorWritten(const BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST(StringCompressorTest, AStringIsItsByteCountThenItsBytes)
{
    BitStream stream;
    EncodeString("Hi!", 4096, stream);
    EXPECT_EQ((Bytes{0x00, 0x03, 'H', 'i', '!'}), StringCompressorWritten(stream));
    // Starts out filled, so the test shows that decoding replaces the text instead of appending to
    // it.
    std::string text = "old";
    ASSERT_TRUE(DecodeString(&text, 4096, stream));
    EXPECT_EQ("Hi!", text);
    EXPECT_EQ(0U, stream.GetNumberOfUnreadBits());
}

TEST(StringCompressorTest, StringsRoundTripAtAnyBitOffset)
{
    // The explicit length 10 is needed because a std::string made from the plain literal would end
    // at the zero byte after three characters. The 4095 x's are the longest text that the limit of
    // 4096 lets through.
    const std::string texts[] = {"", "a", "Grüße, 世界", std::string("nul\0inside", 10),
                                 std::string(4095, 'x')};
    for (const std::string& text : texts)
    {
        BitStream stream;
        // One leading bit puts all that follows off the byte boundary. The second string then only
        // reads back if the first consumed exactly its own bits.
        stream.Write(true);
        EncodeString(text, 4096, stream);
        EncodeString(text, 4096, stream);
        bool lead = false;
        std::string first;
        std::string second;
        ASSERT_TRUE(stream.Read(lead));
        ASSERT_TRUE(DecodeString(&first, 4096, stream));
        ASSERT_TRUE(DecodeString(&second, 4096, stream));
        EXPECT_EQ(text, first);
        EXPECT_EQ(text, second);
    }
}

TEST(StringCompressorTest, TheWriterKeepsAtMostOneByteFewerThanTheLimitAndNoHalfCharacter)
{
    // With limit 4 three bytes fit. For "aé" and limit 3 two bytes fit, and the second would be
    // the first half of "é", so only "a" is left. Limit 0 must give an empty text and not wrap
    // below zero. The last case is held by the count itself, as two bytes reach no further than
    // 65535.
    const struct
    {
        std::string text;
        uint32_t maxChars;
        std::string kept;
    } cases[] = {
        {"abcdef", 4, "abc"},
        {"abc", 4, "abc"},
        {"abc", 1, ""},
        {"abc", 0, ""},
        // "é" is two bytes: a cut inside it drops the whole character.
        {"aé", 3, "a"},
        {"aéb", 4, "aé"},
        {std::string(70000, 'y'), 100000, std::string(65535, 'y')},
    };
    for (const auto& c : cases)
    {
        BitStream stream;
        EncodeString(c.text, c.maxChars, stream);
        std::string read;
        // The reader gets a limit far above every kept text, so that only the writer's limit
        // shapes the result.
        ASSERT_TRUE(DecodeString(&read, 100000, stream)) << c.maxChars;
        EXPECT_EQ(c.kept, read) << c.maxChars;
    }
}

TEST(StringCompressorTest, TheReaderRefusesTooLongOrTruncatedStringsAndKeepsItsPlace)
{
    // A count equal to the limit is already too long: 4 bytes at limit 4, and 0x1000 = 4096 at
    // limit 4096. The count 0xFFFF is below its limit of 100000, so there the missing bytes must
    // cause the refusal.
    const struct
    {
        const char* name;
        Bytes bytes;
        uint32_t maxChars;
    } cases[] = {
        {"count at the limit", {0x00, 0x04, 'a', 'b', 'c', 'd'}, 4},
        {"count above the limit", {0x10, 0x00, 'a'}, 4096},
        {"bytes missing", {0x00, 0x05, 'a', 'b'}, 4096},
        {"hostile count", {0xFF, 0xFF}, 100000},
        {"count cut", {0x00}, 4096},
        {"nothing", {}, 4096},
    };
    for (const auto& c : cases)
    {
        BitStream stream(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), false);
        std::string text = "kept";
        EXPECT_FALSE(DecodeString(&text, c.maxChars, stream)) << c.name;
        EXPECT_EQ("kept", text) << c.name;
        // Even when the count itself could be read, the position goes back to the start, so a
        // caller can still read the same bits another way.
        EXPECT_EQ(0U, stream.GetReadOffset()) << c.name;
    }
}
} // namespace
} // namespace NetKit
