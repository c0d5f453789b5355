/*
 * Checks a radix sorter that leaves the keys in place and returns ranks, the key indices in
 * ascending order. The sorter keeps its ranks between calls and starts the next sort from them,
 * which makes chained sorts by several keys possible. Tests of a single sort therefore use a fresh
 * sorter, while the later ones reuse one on purpose. Signed and unsigned keys share the same
 * 32-bit storage and differ only in the flag passed to Sort.
 */
#include "External/Stripkit/VektuRadixSorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace
{
// Takes 64-bit values so that negative numbers and large unsigned ones fit the same list. The cast
// keeps the low 32 bits: -1 becomes 0xFFFFFFFF.
std::vector<uint32_t> Bits(std::initializer_list<int64_t> values)
{
    std::vector<uint32_t> bits;
    for (int64_t value : values)
        bits.push_back(static_cast<uint32_t>(value));
    return bits;
}

std::vector<uint32_t> SortRanks(RadixSorter& sorter, const std::vector<uint32_t>& values,
                                bool isSigned)
{
    const uint32_t* ranks = sorter.Sort(values.data(), values.size(), isSigned);
    EXPECT_NE(ranks, nullptr);
    // The ranks belong to the sorter and a later sort can change them, so they are copied out.
    return ranks == nullptr ? std::vector<uint32_t>()
                            : std::vector<uint32_t>(ranks, ranks + values.size());
}

// The order a stable comparison sort gives the same keys.
std::vector<uint32_t> StableOrder(const std::vector<uint32_t>& values, bool isSigned)
{
    std::vector<uint32_t> order(values.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b)
                     {
                         return isSigned ? static_cast<int32_t>(values[a]) <
                                               static_cast<int32_t>(values[b])
                                         : values[a] < values[b];
                     });
    return order;
}

TEST(RadixSorterTest, RanksListTheKeysInAscendingOrder)
{
    // For -5, 3, -1, 0 the signed order is -5, -1, 0, 3, giving ranks 0, 2, 3, 1. Read as
    // unsigned, the negative keys become the largest, so 0 and 3 come first and the ranks are 3,
    // 1, 0, 2.
    const struct
    {
        const char* name;
        std::vector<uint32_t> values;
        bool isSigned;
        std::vector<uint32_t> ranks;
    } cases[] = {
        {"signed keys", Bits({-5, 3, -1, 0}), true, {0, 2, 3, 1}},
        {"the same bits unsigned", Bits({-5, 3, -1, 0}), false, {3, 1, 0, 2}},
        {"equal keys keep their order", Bits({2, 1, 2, 1}), true, {1, 3, 0, 2}},
        {"keys differing in the top byte only",
         Bits({0x03000000, 0x01000000, 0x02000000}),
         false,
         {1, 2, 0}},
        {"signed extremes", Bits({INT_MIN, INT_MAX, -1, 0, 1, -256}), true, {0, 5, 2, 3, 4, 1}},
        {"one key", Bits({42}), true, {0}},
    };
    for (const auto& c : cases)
    {
        RadixSorter sorter;
        EXPECT_EQ(SortRanks(sorter, c.values, c.isSigned), c.ranks) << c.name;
    }
}

TEST(RadixSorterTest, AgreesWithAStableComparisonSort)
{
    // The last range has just four keys on both sides of the sign bit, which gives many ties and a
    // different order for signed and unsigned.
    const struct
    {
        const char* name;
        uint32_t low;
        uint32_t high;
    } ranges[] = {
        {"full range", 0, UINT32_MAX},
        {"one byte", 0, 255},
        {"around zero", static_cast<uint32_t>(-300), 300},
        {"few distinct keys", 0x7FFFFFFE, 0x80000001},
    };
    // A fixed seed gives the same keys on every run.
    std::mt19937 random(99);
    for (const auto& range : ranges)
    {
        for (bool isSigned : {true, false})
        {
            std::vector<uint32_t> values(2000);
            for (uint32_t& value : values)
            {
                // Unsigned wrap-around keeps this right for the range around zero: 300 minus the
                // bits of -300 is 600. For the full range span + 1 would wrap to 0, so the modulo
                // is skipped there.
                const uint32_t span = range.high - range.low;
                value = range.low + (span == UINT32_MAX ? random() : random() % (span + 1));
            }
            // Ranks kept from another sort would change the order of equal keys, and the result
            // would no longer match a stable sort from the identity order.
            RadixSorter sorter;
            EXPECT_EQ(SortRanks(sorter, values, isSigned), StableOrder(values, isSigned))
                << range.name << (isSigned ? " signed" : " unsigned");
        }
    }
}

TEST(RadixSorterTest, ChainedSortsOrderByTheLastKeyThenTheEarlierOnes)
{
    const std::vector<uint32_t> minor = Bits({3, 1, 2, 1, 3, 2});
    const std::vector<uint32_t> major = Bits({1, 1, 0, 0, 1, 0});
    RadixSorter sorter;
    // Only the ranks left in the sorter matter here. They are 1, 3, 2, 5, 0, 4, and the next sort
    // keeps that order among equal major keys: 3, 2, 5 for major 0, then 1, 0, 4 for major 1.
    SortRanks(sorter, minor, true);
    EXPECT_EQ(SortRanks(sorter, major, true), (std::vector<uint32_t>{3, 2, 5, 1, 0, 4}));
}

TEST(RadixSorterTest, KeysInOrderAlongTheKeptRanksLeaveThemAsTheyWere)
{
    RadixSorter sorter;
    EXPECT_EQ(SortRanks(sorter, Bits({5, 1, 3}), false), (std::vector<uint32_t>{1, 2, 0}));
    // 1, 4, 9 along ranks 1, 2, 0: already sorted, so the ranks come back untouched rather
    // than as the identity order a fresh sort would give.
    EXPECT_EQ(SortRanks(sorter, Bits({9, 1, 4}), false), (std::vector<uint32_t>{1, 2, 0}));

    RadixSorter fresh;
    EXPECT_EQ(SortRanks(fresh, Bits({-2, 0, 7, 7}), true), (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST(RadixSorterTest, ASortOfFewerKeysStartsFromTheIdentityOrder)
{
    RadixSorter sorter;
    // Descending keys leave the ranks as 7 down to 0.
    SortRanks(sorter, Bits({8, 7, 6, 5, 4, 3, 2, 1}), false);
    // The ranks of the longer sort name keys 4 to 7, which this sort does not have.
    EXPECT_EQ(SortRanks(sorter, Bits({1, 2, 3, 0}), false), (std::vector<uint32_t>{3, 0, 1, 2}));
}
} // namespace
