/*
 * Checks the packed vectors, which store floats, integers and quaternions as codes of a few bits
 * laid end to end from the lowest bit up. Floats are scaled between the smallest and largest
 * value, so unpacking is approximate; integers get just enough bits for the largest value and come
 * back exactly. Quaternions take 32 bits each: the largest component is left out and rebuilt from
 * the other three. Several tests compare the raw bits, because stored data depends on that layout.
 */
#include "Runtime/Utilities/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
uint32_t Word(const dynamic_array<uint8_t>& data)
{
    // Starts at zero because the data may be shorter than four bytes, and the missing ones then
    // read as 0.
    uint32_t word = 0;
    std::memcpy(&word, data.data(), std::min<size_t>(4, data.size()));
    return word;
}

std::vector<float> Unpacked(const PackedFloatVector& vector)
{
    std::vector<float> out(vector.GetNumItems());
    // One float per chunk, 4 bytes apart, from item 0; the count of -1 asks for all items.
    vector.UnpackFloats(out.data(), 1, 4, 0, -1);
    return out;
}

TEST(PackedFloatVectorTest, TwoBitsQuantiseZeroHalfAndOne)
{
    const float values[3] = {0.0F, 0.5F, 1.0F};
    PackedFloatVector packed;
    packed.PackFloats(values, 1, 4, 3, 2, false);
    EXPECT_EQ(packed.GetNumItems(), 3u);
    EXPECT_EQ(packed.GetBitSize(), 2);
    ASSERT_EQ(packed.GetData().size(), 1u);
    // Two bits give codes 0 to 3. 0.5 * 3 is 1.5, cut down to 1, so the codes are 0, 1 and 3 from
    // the lowest bits up, and the middle one comes back as 1/3.
    EXPECT_EQ(packed.GetData()[0], 0b110100);
    const std::vector<float> out = Unpacked(packed);
    EXPECT_EQ(out[0], 0.0F);
    EXPECT_FLOAT_EQ(out[1], 1.0F / 3.0F);
    EXPECT_EQ(out[2], 1.0F);
}

// With no bits or no range, the codes carry no information and unpacking has to yield the start of
// the range. The first value in each row is also the smallest, so it is the one expected for all
// items.
TEST(PackedFloatVectorTest, DegenerateRangesAndBitSizesGiveTheStart)
{
    struct Case
    {
        const char* name;
        std::vector<float> values;
        int bits;
    };
    const Case cases[] = {
        {"no bits", {2.0F, 3.0F, 5.0F}, 0},
        {"no range", {7.5F, 7.5F}, 8},
        {"no range, no bits", {-1.0F}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PackedFloatVector packed;
        packed.PackFloats(c.values.data(), 1, 4, int(c.values.size()), c.bits, false);
        for (float value : Unpacked(packed))
            EXPECT_EQ(value, c.values[0]);
    }
}

// The largest 32-bit code, 0xFFFFFFFF, has no exact float: the nearest is 2^32, which no longer
// fits in 32 bits. The top value must still get the largest code and not overflow.
TEST(PackedFloatVectorTest, ThirtyTwoBitsKeepTheLargestCode)
{
    const float values[2] = {-3.0F, 5.0F};
    PackedFloatVector packed;
    packed.PackFloats(values, 1, 4, 2, 32, false);
    ASSERT_EQ(packed.GetData().size(), 8u);
    uint32_t codes[2];
    std::memcpy(codes, packed.GetData().data(), 8);
    EXPECT_EQ(codes[0], 0u);
    EXPECT_EQ(codes[1], 0xFFFFFFFFu);
    const std::vector<float> out = Unpacked(packed);
    EXPECT_EQ(out[0], -3.0F);
    EXPECT_FLOAT_EQ(out[1], 5.0F);
}

TEST(PackedFloatVectorTest, AdjustingGivesWideRangesMoreBits)
{
    struct Case
    {
        float range;
        int bits;
    };
    // Starting from 16 bits, the size changes by the base-2 logarithm of the range: 4 adds 2, 0.25
    // takes 2 away, and 3 (about 1.58) counts as 2. The result stays within 0 to 32, as the very
    // large and very small ranges show. A range of 0 has no logarithm and leaves the 16 bits
    // alone.
    const Case cases[] = {{4.0F, 18}, {3.0F, 18},  {1.0F, 16}, {0.25F, 14},
                          {0.0F, 16}, {1e20F, 32}, {1e-20F, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.range);
        const float values[2] = {0.0F, c.range};
        PackedFloatVector packed;
        packed.PackFloats(values, 1, 4, 2, 16, true);
        EXPECT_EQ(packed.GetBitSize(), c.bits);
    }
}

TEST(PackedFloatVectorTest, ChunksPackFromAndUnpackIntoStridedData)
{
    struct Vertex
    {
        float xy[2];
        float other;
    };
    const Vertex vertices[3] = {{{0.0F, 1.0F}, 9.0F}, {{0.25F, 0.75F}, 9.0F}, {{1.0F, 0.5F}, 9.0F}};
    PackedFloatVector packed;
    // Each chunk is the two floats of xy, and the stride of a whole Vertex steps over the other
    // field.
    packed.PackFloats(vertices[0].xy, 2, sizeof(Vertex), 3, 16, false);
    EXPECT_EQ(packed.GetNumItems(), 6u);
    Vertex out[2] = {};
    // The start counts floats, not chunks: 2 skips the first vertex, so out[0] receives the second
    // one.
    packed.UnpackFloats(out[0].xy, 2, sizeof(Vertex), 2, 2);
    EXPECT_NEAR(out[0].xy[0], 0.25F, 1e-4F);
    EXPECT_NEAR(out[1].xy[1], 0.5F, 1e-4F);
    // Unpacking writes the chunk's floats and leaves the bytes between chunks untouched.
    EXPECT_EQ(out[1].other, 0.0F);
    // Asking for more chunks than the vector holds unpacks only those it holds.
    Vertex all[4] = {};
    packed.UnpackFloats(all[0].xy, 2, sizeof(Vertex), 0, 4);
    EXPECT_EQ(all[3].xy[0], 0.0F);
}

TEST(PackedIntVectorTest, TheBitSizeHoldsTheLargestValue)
{
    struct Case
    {
        std::vector<uint32_t> values;
        int bits;
        size_t bytes;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, 2, 1},      {{4}, 3, 1},         {{0, 0, 0}, 0, 0},
        {{0xFFFFFFFFu, 1}, 32, 8}, {{31, 17, 2}, 5, 2}, {{}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        PackedIntVector packed;
        packed.PackInts(c.values.data(), uint32_t(c.values.size()));
        EXPECT_EQ(packed.GetBitSize(), c.bits);
        EXPECT_EQ(packed.GetData().size(), c.bytes);
        std::vector<uint32_t> out(c.values.size());
        packed.UnpackInts(out.data());
        EXPECT_EQ(out, c.values);
    }
}

TEST(PackedIntVectorTest, AValueMayStraddleBytes)
{
    const uint16_t values[3] = {0b10101, 0b11011, 0b00111};
    PackedIntVector packed;
    packed.PackInts(values, 3);
    ASSERT_EQ(packed.GetBitSize(), 5);
    // Bits 0-4, 5-9 (across the byte edge) and 10-14.
    EXPECT_EQ(Word(packed.GetData()), 0b00111'11011'10101u);
    uint16_t out[3];
    packed.UnpackInts(out);
    EXPECT_EQ(out[1], values[1]);
}

TEST(PackedQuatVectorTest, TheIdentityPacksIntoTheDocumentedBits)
{
    const Quaternionf identity(0, 0, 0, 1);
    PackedQuatVector packed;
    packed.PackQuats(&identity, 1);
    ASSERT_EQ(packed.GetData().size(), 4u);
    // From the lowest bit: two bits for the index of the dropped component (3 is w), one for its
    // sign, then 9 bits for x and 10 each for y and z. Zero lies in the middle of the range: half
    // of 511 is 255.5, cut to 255, and half of 1023 is 511.5, cut to 511.
    const uint32_t expected = 3u | (0u << 2) | (255u << 3) | (511u << 12) | (511u << 22);
    EXPECT_EQ(Word(packed.GetData()), expected);
    Quaternionf out;
    packed.UnpackQuats(&out);
    // Zero falls between two codes, so it comes back slightly off.
    EXPECT_NEAR(out.x, 0.0F, 2e-3F);
    EXPECT_NEAR(out.w, 1.0F, 1e-5F);
}

// A component that is not a number (a decoded word whose kept components square to more than 1
// leaves the dropped one NaN) packs as code 0 instead of converting out of range.
TEST(PackedQuatVectorTest, AComponentThatIsNotANumberPacksAsCodeZero)
{
    const Quaternionf withNaN(0, std::numeric_limits<float>::quiet_NaN(), 0, 1);
    PackedQuatVector packed;
    packed.PackQuats(&withNaN, 1);
    // The NaN in y is not picked as the largest component: the index still names w, and the y
    // field alone differs from the identity's word.
    const uint32_t expected = 3u | (0u << 2) | (255u << 3) | (0u << 12) | (511u << 22);
    EXPECT_EQ(Word(packed.GetData()), expected);
}

TEST(PackedQuatVectorTest, QuaternionsRoundTripWithinTheirCodes)
{
    std::vector<Quaternionf> quaternions = {
        Quaternionf(0.5F, 0.5F, 0.5F, 0.5F),          Quaternionf(-0.5F, 0.5F, -0.5F, 0.5F),
        Quaternionf(0.0F, -0.9F, 0.3F, 0.316227766F), Quaternionf(0.1F, 0.2F, -0.9F, 0.37416574F),
        Quaternionf(-0.0F, 0.0F, -1.0F, 0.0F),        Quaternionf(0.7071068F, 0, 0, -0.7071068F),
    };
    PackedQuatVector packed;
    packed.PackQuats(quaternions.data(), uint32_t(quaternions.size()));
    std::vector<Quaternionf> out(quaternions.size());
    packed.UnpackQuats(out.data());
    for (size_t i = 0; i < quaternions.size(); ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(out[i][c], quaternions[i][c], 4e-3F) << i << " component " << c;
    // Ties go to the earlier component: all four equal picks x.
    EXPECT_EQ(Word(packed.GetData()) & 3u, 0u);
}
} // namespace
