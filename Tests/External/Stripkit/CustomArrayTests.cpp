/*
 * Checks a growing array that stores words in a chain of blocks, each twice the size of the one
 * before. Stores append to the last block, and Collapse copies the whole chain into one contiguous
 * run. The tests walk the chain to check block sizes, then read the collapsed copy to check order.
 */
#include "External/Stripkit/VektuCustomArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<size_t> CellSizes(const CustomArray& array)
{
    std::vector<size_t> sizes;
    for (const CustomArray::CustomCell* cell = array.GetFirstCell(); cell != nullptr;
         cell = cell->next)
        sizes.push_back(cell->size);
    return sizes;
}

TEST(CustomArrayTest, EachFurtherBlockIsTwiceTheOneBefore)
{
    // A 4096-byte block holds 1024 words and the next one 2048. A block is opened by the first
    // store that does not fit, so a block that is exactly full has no successor yet.
    const struct
    {
        const char* name;
        uint32_t stores;
        std::vector<size_t> cells;
    } cases[] = {
        {"nothing stored", 0, {}},
        {"one word", 1, {4096}},
        {"first block full", 1024, {4096}},
        {"one word more", 1025, {4096, 8192}},
        {"second block full", 1024 + 2048, {4096, 8192}},
        {"third block opened", 1024 + 2048 + 1, {4096, 8192, 16384}},
    };
    for (const auto& c : cases)
    {
        CustomArray array(4096);
        for (uint32_t i = 0; i < c.stores; ++i)
            array.StoreU32(i);
        EXPECT_EQ(CellSizes(array), c.cells) << c.name;
        EXPECT_EQ(array.GetOffset(), c.stores * 4u) << c.name;
    }
}

TEST(CustomArrayTest, CollapseGathersEveryBlockInStoreOrder)
{
    CustomArray array(16);
    const uint32_t count = 100; // spans blocks of 16, 32, 64, 128 and 256 bytes
    // Values differ from their index, so a misplaced word shows up. The 400 bytes overrun the
    // first four blocks, which hold 240, and end inside the fifth.
    for (uint32_t i = 0; i < count; ++i)
        array.StoreU32(i * 7 + 1);
    const uint32_t* collapsed = static_cast<const uint32_t*>(array.Collapse());
    ASSERT_NE(collapsed, nullptr);
    for (uint32_t i = 0; i < count; ++i)
        ASSERT_EQ(collapsed[i], i * 7 + 1) << i;

    // Stores after a collapse land in the blocks; the next collapse replaces the first copy.
    array.StoreU32(0xDEADBEEF);
    // The first copy must not be read after this call; the checks below use the new pointer.
    const uint32_t* again = static_cast<const uint32_t*>(array.Collapse());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(array.GetOffset(), (count + 1) * 4u);
    EXPECT_EQ(again[0], 1u);
    EXPECT_EQ(again[count - 1], (count - 1) * 7 + 1);
    EXPECT_EQ(again[count], 0xDEADBEEFu);
    EXPECT_FALSE(array.IsOutOfMemory());
}

TEST(CustomArrayTest, CollapseOfNothingIsNull)
{
    CustomArray array;
    EXPECT_EQ(array.Collapse(), nullptr);
    EXPECT_EQ(array.GetOffset(), 0u);
}
} // namespace
