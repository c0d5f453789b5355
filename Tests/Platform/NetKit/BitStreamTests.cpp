/*
 * Pins down the bits that NetKit's BitStream puts on the wire and the way it reads them back. Bits
 * are packed without gaps, so most tests repeat their work after 0 to 7 leading bits to cover the
 * positions inside a byte. Some compare the stream's bytes with literal values, others compare a
 * fast path with the same work done bit by bit or in separate reads. Writing appends at the end
 * while reading moves its own position, and the tests check that the two do not disturb each
 * other. Failing reads, streams over borrowed memory, appending and resetting are covered as well.
 */
#include "Platform/NetKit/BitStream.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NetKit
{
namespace
{
typedef std::vector<uint8_t> Bytes;

// The byte count is rounded up, so the unused low bits of the last byte are compared too and have
// to be zero.
Bytes Written(const BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Writes `count` bits that alternate 1, 0, ..., so that values after them start mid-byte.
void WriteLeadingBits(BitStream& stream, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        stream.Write(i % 2 == 0);
}

// Checks the lead while passing over it, so damage done to it by a later write is found as well. A
// failed ASSERT leaves just this helper, not the test that called it.
void SkipLeadingBits(BitStream& stream, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        bool bit = false;
        ASSERT_TRUE(stream.Read(bit));
        ASSERT_EQ(i % 2 == 0, bit);
    }
}

// Asks at compile time whether some Write overload accepts the type, so a call that must not
// compile can be tested.
template <typename T>
concept Writable = requires(BitStream& stream, T value)
{
    stream.Write(value);
};
// C++ converts a pointer to bool by itself; without a guard, writing a string literal would
// compile and send one bit.
static_assert(Writable<bool> && !Writable<const char*>, "a pointer must not be written as a bool");

TEST(BitStreamTest, BitsFillEachByteFromTheTopAndNumbersGoMostSignificantByteFirst)
{
    BitStream stream;
    stream.Write(true);
    stream.Write(uint32_t(0x01020304));
    EXPECT_EQ(33U, stream.GetNumberOfBitsUsed());
    EXPECT_EQ(5U, stream.GetNumberOfBytesUsed());
    // The leading 1 pushes the number down by one bit: 1 0000000, 1 0000001, 0 0000001, 1 0000010,
    // then the last 0 padded with zeros.
    EXPECT_EQ((Bytes{0x80, 0x81, 0x01, 0x82, 0x00}), Written(stream));
}

TEST(BitStreamTest, EachKindHasItsWireForm)
{
    // Signed numbers go out in two's complement, -2 as FF FE, and floats as their IEEE 754 bits:
    // -2.5 is -1.25 * 2, which gives C0 20 00 00. The lambdas capture nothing, so they fit a plain
    // function pointer.
    const struct
    {
        const char* name;
        void (*write)(BitStream&);
        Bytes bytes;
        uint32_t bits;
    } cases[] = {
        {"bool false", [](BitStream& s) { s.Write(false); }, {0x00}, 1},
        {"uint8", [](BitStream& s) { s.Write(uint8_t(0xA7)); }, {0xA7}, 8},
        {"int16", [](BitStream& s) { s.Write(int16_t(-2)); }, {0xFF, 0xFE}, 16},
        {"uint16", [](BitStream& s) { s.Write(uint16_t(0x1234)); }, {0x12, 0x34}, 16},
        {"int32", [](BitStream& s) { s.Write(int32_t(-256)); }, {0xFF, 0xFF, 0xFF, 0x00}, 32},
        {"uint32",
         [](BitStream& s) { s.Write(uint32_t(0xDEADBEEF)); },
         {0xDE, 0xAD, 0xBE, 0xEF},
         32},
        {"uint64",
         [](BitStream& s) { s.Write(uint64_t(0x0102030405060708ULL)); },
         {1, 2, 3, 4, 5, 6, 7, 8},
         64},
        {"float", [](BitStream& s) { s.Write(1.0F); }, {0x3F, 0x80, 0x00, 0x00}, 32},
        {"float -2.5", [](BitStream& s) { s.Write(-2.5F); }, {0xC0, 0x20, 0x00, 0x00}, 32},
    };
    for (const auto& c : cases)
    {
        BitStream stream;
        c.write(stream);
        EXPECT_EQ(c.bits, stream.GetNumberOfBitsUsed()) << c.name;
        EXPECT_EQ(c.bytes, Written(stream)) << c.name;
    }
}

TEST(BitStreamTest, ANumberOfUpTo57BitsIsItsBitsFromTheMostSignificant)
{
    // The last value has bits set above its 57, and these must not spill into the stream. With 7
    // bits already in a byte, 57 more make exactly 64.
    const struct
    {
        uint64_t value;
        uint32_t bits;
    } cases[] = {{1, 1},
                 {0x1A5, 9},
                 {0x1DEADBEEFULL, 33},
                 {0x1F0E1D2C3B4A59ULL, 57},
                 {0xFFFFFFFFFFFFFFFFULL, 57}};
    for (const auto& c : cases)
        for (uint32_t offset = 0; offset < 8; ++offset)
        {
            BitStream whole;
            BitStream bitByBit;
            WriteLeadingBits(whole, offset);
            WriteLeadingBits(bitByBit, offset);
            whole.WriteValue(c.value, c.bits);
            // The extra bit shows that the next write starts right behind the number; stray bits
            // left there would change the bytes.
            whole.Write(true);
            // Goes from the highest bit down to 0. The test comes before the decrement takes
            // effect in the body, so the unsigned counter ends the loop at 0 and does not run on
            // from a wrapped value.
            for (uint32_t bit = c.bits; bit-- > 0;)
                bitByBit.Write(((c.value >> bit) & 1) != 0);
            bitByBit.Write(true);
            EXPECT_EQ(Written(bitByBit), Written(whole)) << c.bits << " bits at " << offset;
            EXPECT_EQ(bitByBit.GetNumberOfBitsUsed(), whole.GetNumberOfBitsUsed());
        }
    // Counts outside 1 to 57 write nothing at all, not a shortened number.
    BitStream stream;
    stream.WriteValue(1, 0);
    stream.WriteValue(1, 58);
    EXPECT_EQ(0U, stream.GetNumberOfBitsUsed());
}

TEST(BitStreamTest, EveryKindRoundTripsAtEveryBitOffset)
{
    for (uint32_t offset = 0; offset < 8; ++offset)
    {
        BitStream stream;
        WriteLeadingBits(stream, offset);
        stream.Write(true);
        stream.Write(uint8_t(0x9C));
        stream.Write(int16_t(-12345));
        stream.Write(uint16_t(0xBEEF));
        stream.Write(int32_t(-123456789));
        stream.Write(uint32_t(0xCAFEF00D));
        stream.Write(uint64_t(0xFEDCBA9876543210ULL));
        stream.Write(3.25F);
        stream.Write(SystemAddress(0x0100007F, 50000));
        const uint8_t raw[3] = {0x11, 0x22, 0x33};
        stream.WriteBytes(raw, 3);
        // Eleven bits are the whole byte 0x11 and the low three bits of 0x22, which are 010.
        stream.WriteBits(raw, 11);
        // The sum is 284 bits besides the lead; padding put between any two values would raise it.
        EXPECT_EQ(offset + 1 + 8 + 16 + 16 + 32 + 32 + 64 + 32 + 48 + 24 + 11,
                  stream.GetNumberOfBitsUsed());

        SkipLeadingBits(stream, offset);
        bool flag = false;
        uint8_t byte = 0;
        int16_t shortValue = 0;
        uint16_t ushortValue = 0;
        int32_t intValue = 0;
        uint32_t uintValue = 0;
        uint64_t longValue = 0;
        float floatValue = 0;
        SystemAddress address;
        uint8_t bytes[3] = {};
        uint8_t bits[2] = {};
        // && runs from left to right and stops at the first failure, so the reads follow the order
        // of the writes; swapping two would misread the rest.
        ASSERT_TRUE(stream.Read(flag) && stream.Read(byte) && stream.Read(shortValue) &&
                    stream.Read(ushortValue) && stream.Read(intValue) && stream.Read(uintValue) &&
                    stream.Read(longValue) && stream.Read(floatValue) && stream.Read(address) &&
                    stream.ReadBytes(bytes, 3) && stream.ReadBits(bits, 11))
            << "offset " << offset;
        EXPECT_TRUE(flag);
        EXPECT_EQ(0x9C, byte);
        EXPECT_EQ(-12345, shortValue);
        EXPECT_EQ(0xBEEF, ushortValue);
        EXPECT_EQ(-123456789, intValue);
        EXPECT_EQ(0xCAFEF00DU, uintValue);
        EXPECT_EQ(0xFEDCBA9876543210ULL, longValue);
        EXPECT_EQ(3.25F, floatValue);
        EXPECT_EQ(SystemAddress(0x0100007F, 50000), address);
        EXPECT_EQ(0, std::memcmp(raw, bytes, 3));
        EXPECT_EQ(0x11, bits[0]);
        // The three bits come back at the low end of the byte, as 2; the other bits of 0x22 were
        // never sent.
        EXPECT_EQ(0x22 & 0x07, bits[1]);
        EXPECT_EQ(0U, stream.GetNumberOfUnreadBits());
        EXPECT_FALSE(stream.Read(flag));
    }
}

// A flag and, after a 1, a number of 8, 16 or 32 bits, read one after the other.
bool ReadFlagAndNumberApart(BitStream& stream, bool& flag, uint32_t& value, uint32_t bits)
{
    // Returning here leaves the position before the flag. If the number is missing further down,
    // the flag has been consumed and set already, and ReadFlagged has to end in that same state.
    if (!stream.Read(flag))
        return false;
    // A 0 stands alone: the read succeeds and `value` keeps what it had.
    if (!flag)
        return true;
    uint8_t byte = 0;
    uint16_t word = 0;
    uint32_t number = 0;
    // Just the read of the chosen width runs, so the position moves by that width alone.
    const bool read = bits == 8    ? stream.Read(byte)
                      : bits == 16 ? stream.Read(word)
                                   : stream.Read(number);
    if (read)
        value = bits == 8 ? byte : bits == 16 ? word : number;
    return read;
}

// The flag and the number in one load read what reading them apart reads, down to the position
// after a number that is cut off.
TEST(BitStreamTest, AFlaggedReadAgreesWithReadingTheFlagAndTheNumberApart)
{
    // Cutting 8 bits from a flag and 8 leaves the flag alone, and cutting 17 from a flag and 16
    // leaves nothing. {false, 0, 32, 32} must still succeed, because a 0 needs no number after it.
    const struct
    {
        bool flag;
        uint32_t value;
        uint32_t bits;
        // Bits missing from the end of the flag and the number.
        uint32_t cut;
    } cases[] = {{true, 0xA7, 8, 0},         {false, 0, 8, 0},   {true, 0xBEEF, 16, 0},
                 {true, 0xCAFEF00D, 32, 0},  {false, 0, 32, 0},  {true, 0xCAFEF00D, 32, 1},
                 {true, 0xCAFEF00D, 32, 32}, {false, 0, 32, 32}, {true, 0x80, 8, 8},
                 {true, 0x1, 16, 17}};
    for (const auto& c : cases)
        for (uint32_t offset = 0; offset < 8; ++offset)
        {
            const uint32_t written = c.bits + 1 - c.cut;
            // The flag sits just above the number: true with 0xA7 in 8 bits becomes 0x1A7.
            // Shifting right by `cut` then drops bits from the end.
            const uint64_t whole = (uint64_t(c.flag) << c.bits) | c.value;
            BitStream together;
            BitStream apart;
            for (BitStream* stream : {&together, &apart})
            {
                WriteLeadingBits(*stream, offset);
                stream->WriteValue(whole >> c.cut, written);
                SkipLeadingBits(*stream, offset);
            }
            // Starts from the opposite flag and from a pattern no case uses, so a variable that
            // was not set, or was set on a failed read, shows up.
            bool flag = !c.flag;
            uint32_t value = 0x5A5A5A5A;
            const bool read = together.ReadFlagged(flag, value, c.bits);
            bool flagApart = !c.flag;
            uint32_t valueApart = 0x5A5A5A5A;
            const bool readApart = ReadFlagAndNumberApart(apart, flagApart, valueApart, c.bits);
            const std::string label = std::to_string(c.value) + "/" + std::to_string(c.bits) +
                                      " cut " + std::to_string(c.cut) + " at " +
                                      std::to_string(offset);
            EXPECT_EQ(readApart, read) << label;
            EXPECT_EQ(flagApart, flag) << label;
            EXPECT_EQ(valueApart, value) << label;
            EXPECT_EQ(apart.GetReadOffset(), together.GetReadOffset()) << label;
        }
    BitStream empty;
    bool flag = false;
    uint32_t value = 0;
    EXPECT_FALSE(empty.ReadFlagged(flag, value, 32));
    EXPECT_EQ(0U, empty.GetReadOffset());
}

TEST(BitStreamTest, AReadThatLacksBitsFailsAndLeavesItsVariableAndThePosition)
{
    // Each stream holds one unread bit fewer than its read needs, after a lead of at least 5.
    const struct
    {
        const char* name;
        uint32_t bitsNeeded;
        // Returns true when something went wrong: either the read succeeded or it failed but
        // changed the variable. The values set beforehand serve to notice such a change.
        bool (*read)(BitStream&);
    } cases[] = {
        {"bool", 1,
         [](BitStream& s)
         {
             bool v = true;
             return s.Read(v) || !v;
         }},
        {"uint8", 8,
         [](BitStream& s)
         {
             uint8_t v = 7;
             return s.Read(v) || v != 7;
         }},
        {"int16", 16,
         [](BitStream& s)
         {
             int16_t v = 7;
             return s.Read(v) || v != 7;
         }},
        {"uint16", 16,
         [](BitStream& s)
         {
             uint16_t v = 7;
             return s.Read(v) || v != 7;
         }},
        {"int32", 32,
         [](BitStream& s)
         {
             int32_t v = 7;
             return s.Read(v) || v != 7;
         }},
        {"uint32", 32,
         [](BitStream& s)
         {
             uint32_t v = 7;
             return s.Read(v) || v != 7;
         }},
        {"uint64", 64,
         [](BitStream& s)
         {
             uint64_t v = 7;
             return s.Read(v) || v != 7;
         }},
        {"float", 32,
         [](BitStream& s)
         {
             float v = 7;
             return s.Read(v) || v != 7;
         }},
        {"address", 48,
         [](BitStream& s)
         {
             SystemAddress v(1, 2);
             return s.Read(v) || v != SystemAddress(1, 2);
         }},
        {"bytes", 24,
         [](BitStream& s)
         {
             uint8_t v[3] = {7, 7, 7};
             return s.ReadBytes(v, 3) || v[0] != 7 || v[2] != 7;
         }},
        {"bits", 13,
         [](BitStream& s)
         {
             uint8_t v[2] = {7, 7};
             return s.ReadBits(v, 13) || v[0] != 7 || v[1] != 7;
         }},
    };
    for (const auto& c : cases)
    {
        // Held in exactly its bytes, read in place, so that a read past them would show.
        const Bytes bytes((5 + c.bitsNeeded - 1 + 7) / 8, 0x5A);
        BitStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        ASSERT_TRUE(stream.IgnoreBits(stream.GetNumberOfBitsUsed() - (c.bitsNeeded - 1)));
        const uint32_t offset = stream.GetReadOffset();
        EXPECT_FALSE(c.read(stream)) << c.name;
        EXPECT_EQ(offset, stream.GetReadOffset()) << c.name;
    }
}

TEST(BitStreamTest, WriteBitsTakesWholeBytesThenTheLowOrHighBitsOfTheNext)
{
    // Ten bits of a little-endian 0x2A5: bits 7..0, then bits 9..8.
    const uint8_t rightAligned[2] = {0xA5, 0x02};
    // Left-aligned, the last two bits, 10, stand at the top of the second byte: 0x80 instead of
    // 0x02.
    const uint8_t leftAligned[2] = {0xA5, 0x80};
    BitStream stream;
    stream.WriteBits(rightAligned, 10);
    stream.WriteBits(leftAligned, 10, false);
    EXPECT_EQ(20U, stream.GetNumberOfBitsUsed());
    // 10100101 10 10100101 10
    EXPECT_EQ((Bytes{0xA5, 0xA9, 0x60}), Written(stream));

    // Filled with ones so that the check also proves that ReadBits clears the unused bits of the
    // last byte: 0xFF has to become 0x02 or 0x80.
    uint8_t first[2] = {0xFF, 0xFF};
    uint8_t second[2] = {0xFF, 0xFF};
    ASSERT_TRUE(stream.ReadBits(first, 10));
    ASSERT_TRUE(stream.ReadBits(second, 10, false));
    EXPECT_EQ(0, std::memcmp(rightAligned, first, 2));
    EXPECT_EQ(0, std::memcmp(leftAligned, second, 2));
}

TEST(BitStreamTest, BytesCrossByteBoundariesAtEveryOffset)
{
    Bytes payload(37);
    // 37 is odd, so the 37 bytes all differ even after the cast cuts them to 8 bits, and a byte
    // lost, doubled or swapped is noticed.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 37 + 11);
    for (uint32_t offset = 0; offset < 8; ++offset)
    {
        BitStream stream;
        WriteLeadingBits(stream, offset);
        stream.WriteBytes(payload.data(), static_cast<uint32_t>(payload.size()));
        // One more bit behind the block shows that neither the write nor the read ended at the
        // wrong bit.
        stream.Write(true);
        EXPECT_EQ(offset + 37 * 8 + 1, stream.GetNumberOfBitsUsed());

        SkipLeadingBits(stream, offset);
        Bytes read(payload.size());
        ASSERT_TRUE(stream.ReadBytes(read.data(), static_cast<uint32_t>(read.size())));
        EXPECT_EQ(payload, read) << "offset " << offset;
        bool last = false;
        EXPECT_TRUE(stream.Read(last) && last);
    }
}

TEST(BitStreamTest, AStreamOverTheCallersBytesReadsThemInPlaceAndCopiesBeforeAWrite)
{
    const Bytes bytes = {0x12, 0x34, 0x56};
    // The last argument chooses between reading the caller's memory, which must then outlive the
    // stream's use of it, and taking a copy at once.
    BitStream inPlace(bytes.data(), 3, false);
    BitStream copied(bytes.data(), 3, true);
    EXPECT_EQ(bytes.data(), inPlace.GetData());
    EXPECT_NE(bytes.data(), copied.GetData());
    // Apart from where the bytes lie, both streams must behave alike: the given bytes count as
    // written, a write goes behind them, and the read position stays at 16.
    for (BitStream* stream : {&inPlace, &copied})
    {
        EXPECT_EQ(24U, stream->GetNumberOfBitsUsed());
        uint16_t value = 0;
        ASSERT_TRUE(stream->Read(value));
        EXPECT_EQ(0x1234, value);
        stream->Write(uint8_t(0x78));
        EXPECT_EQ((Bytes{0x12, 0x34, 0x56, 0x78}), Written(*stream));
        EXPECT_EQ(16U, stream->GetReadOffset());
    }
    // The write to the stream in place must have gone to memory of its own and not to the caller's
    // array.
    EXPECT_EQ((Bytes{0x12, 0x34, 0x56}), bytes);
}

TEST(BitStreamTest, AppendingAnotherStreamTakesItsUnreadBitsAndLeavesItsPosition)
{
    BitStream source;
    source.Write(uint8_t(0xF0));
    source.Write(uint16_t(0xABCD));
    // Leaves 24 - 3 = 21 unread bits, starting in the middle of the first byte.
    source.IgnoreBits(3);

    BitStream target;
    target.Write(true);
    ASSERT_TRUE(target.Write(source, 21));
    EXPECT_EQ(3U, source.GetReadOffset());
    // 1, then 10000 10101011 11001101
    EXPECT_EQ((Bytes{0xC2, 0xAF, 0x34}), Written(target));
    // One bit more than is unread: the append is refused as a whole, and the target keeps its 22
    // bits.
    EXPECT_FALSE(target.Write(source, 22));
    EXPECT_EQ(22U, target.GetNumberOfBitsUsed());

    // A stream appends its own unread bits.
    ASSERT_TRUE(target.Write(target, 22));
    EXPECT_EQ((Bytes{0xC2, 0xAF, 0x37, 0x0A, 0xBC, 0xD0}), Written(target));
}

TEST(BitStreamTest, PositionsStayWithinTheWrittenBits)
{
    BitStream stream;
    stream.Write(uint32_t(0x80000001));
    EXPECT_TRUE(stream.IgnoreBits(31));
    EXPECT_EQ(1U, stream.GetNumberOfUnreadBits());
    // Unlike a read that lacks bits, a skip that goes too far moves to the end as well as
    // returning false.
    EXPECT_FALSE(stream.IgnoreBits(2));
    EXPECT_EQ(32U, stream.GetReadOffset());

    // A position past the end is cut to the 32 bits written, so the count of unread bits cannot
    // wrap below 0.
    stream.SetReadOffset(1000);
    EXPECT_EQ(32U, stream.GetReadOffset());
    EXPECT_EQ(0U, stream.GetNumberOfUnreadBits());
    stream.ResetReadPointer();
    bool first = false;
    EXPECT_TRUE(stream.Read(first) && first);

    // Reading nothing succeeds, even from a stream that never held a byte.
    BitStream empty;
    uint8_t none = 0;
    EXPECT_TRUE(empty.ReadBits(&none, 0));
    EXPECT_TRUE(empty.ReadBytes(&none, 0));

    stream.Reset();
    EXPECT_EQ(0U, stream.GetNumberOfBitsUsed());
    EXPECT_EQ(0U, stream.GetReadOffset());
    // The first byte was 0x80 before the reset. Merging the new bits 0111 1111 into it without
    // clearing would give 0xFF instead of 0x7F.
    stream.Write(false);
    stream.Write(uint8_t(0xFF));
    // Nothing of the bytes before the reset shows after the new bits.
    EXPECT_EQ((Bytes{0x7F, 0x80}), Written(stream));
}

TEST(BitStreamTest, TheAddressIsItsBytesInvertedThenThePort)
{
    SystemAddress address;
    ASSERT_TRUE(address.SetBinaryAddress("127.0.0.1:50000"));
    BitStream stream;
    stream.Write(address);
    EXPECT_EQ((Bytes{0x80, 0xFF, 0xFF, 0xFE, 0xC3, 0x50}), Written(stream));
    SystemAddress read;
    ASSERT_TRUE(stream.Read(read));
    EXPECT_EQ(address, read);
}
} // namespace
} // namespace NetKit
