/*
 * Pins down how dynamic_bitset stores and resizes its bits: blocks() exposes 32-bit words in which
 * bit i is bit i % 32 of word i / 32. Bits turns a bitset into text with index 0 first, so
 * expected strings read left to right in index order. The resize test also looks at the raw last
 * word, since stray bits past the size would not show in that text.
 */
#include "Runtime/Utilities/dynamic_bitset.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
std::string Bits(const dynamic_bitset& bits)
{
    std::string text;
    for (size_t i = 0; i < bits.size(); ++i)
        text += bits.test(i) ? '1' : '0';
    return text;
}

TEST(DynamicBitset, BitIIsBitIMod32OfWordIDiv32)
{
    dynamic_bitset bits(70, false);
    ASSERT_EQ(bits.num_blocks(), 3u);
    bits.set(0);
    bits.set(33);
    bits.set(69);
    EXPECT_EQ(bits.blocks()[0], 1u);
    EXPECT_EQ(bits.blocks()[1], 2u);
    // 69 = 2 * 32 + 5, so the third word holds bit 5.
    EXPECT_EQ(bits.blocks()[2], 1u << 5);
    bits.reset(33);
    EXPECT_EQ(bits.blocks()[1], 0u);
    EXPECT_TRUE(bits.test(69));
    EXPECT_FALSE(bits[68]);
}

struct ResizeCase
{
    const char* name;
    size_t from;
    bool fromValue;
    size_t to;
    bool value;
};

TEST(DynamicBitset, ResizeKeepsBitsAndZeroesThoseBeyondTheSize)
{
    const ResizeCase cases[] = {
        {"grow with ones inside a word", 3, false, 10, true},
        {"grow with ones across words", 30, false, 70, true},
        {"grow with zeros", 5, true, 40, false},
        {"shrink ones inside a word", 40, true, 35, true},
        {"shrink to a word boundary", 70, true, 64, true},
        {"from nothing", 0, false, 33, true},
    };
    for (const ResizeCase& c : cases)
    {
        dynamic_bitset bits(c.from, c.fromValue);
        bits.resize(c.to, c.value);
        std::string expected;
        for (size_t i = 0; i < c.to; ++i)
            expected += (i < c.from ? c.fromValue : c.value) ? '1' : '0';
        EXPECT_EQ(Bits(bits), expected) << c.name;
        // With 35 bits, used is 3 and the last word shifted right by 3 must be 0. A multiple of 32
        // fills its last word and leaves no spare bits to look at.
        const size_t used = c.to % 32;
        if (used != 0)
        {
            EXPECT_EQ(bits.blocks()[bits.num_blocks() - 1] >> used, 0u) << c.name;
        }
        EXPECT_EQ(bits.num_blocks(), (c.to + 31) / 32) << c.name;
    }
}

TEST(DynamicBitset, PushBackAndElementAssignment)
{
    dynamic_bitset bits;
    for (bool value : {true, false, true, true})
        bits.push_back(value);
    EXPECT_EQ(Bits(bits), "1011");
    bits[1] = true;
    // Assigns through two element references in one statement: 1111 becomes 0101.
    bits[0] = bits[2] = false;
    EXPECT_EQ(Bits(bits), "0101");
    bits[3] = bits[1];
    bits.clear();
    EXPECT_TRUE(bits.empty());
    EXPECT_EQ(bits.num_blocks(), 0u);
}
} // namespace
