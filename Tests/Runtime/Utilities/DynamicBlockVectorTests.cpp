/*
 * Checks that dynamic_block_vector grows by adding fixed-size blocks, which leaves existing
 * elements where they are. Popping gives blocks back late and clear() keeps them for reuse, so
 * block_count() is tested apart from size().
 */
#include "Runtime/Utilities/dynamic_block_vector.h"

#include <gtest/gtest.h>
#include <string>

TEST(DynamicBlockVector, ElementsKeepTheirAddressAsTheArrayGrows)
{
    dynamic_block_vector<std::string> strings(4, kMemSerialization);
    strings.push_back("first");
    const std::string* first = &strings[0];
    for (int i = 1; i < 100; ++i)
        strings.push_back(std::to_string(i));
    EXPECT_EQ(&strings[0], first);
    EXPECT_EQ(*first, "first");
    EXPECT_EQ(strings.size(), 100u);
    EXPECT_EQ(strings.block_count(), 25u);
    EXPECT_EQ(strings[99], "99");
    EXPECT_EQ(strings.back(), "99");
}

TEST(DynamicBlockVector, TheLastBlockIsFreedOnceMoreThanABlockLiesUnused)
{
    dynamic_block_vector<int> numbers(4, kMemSerialization);
    for (int i = 0; i < 9; ++i)
        numbers.push_back(i);
    EXPECT_EQ(numbers.block_count(), 3u);
    // 8 in use of 12 held: one whole block unused, not more.
    numbers.pop_back();
    EXPECT_EQ(numbers.block_count(), 3u);
    numbers.pop_back();
    // 7 in use of 12 held leaves 5 unused, more than one block of 4, so the third block goes.
    EXPECT_EQ(numbers.block_count(), 2u);
    EXPECT_EQ(numbers.back(), 6);
    numbers.pop_back();
    numbers.pop_back();
    numbers.pop_back();
    EXPECT_EQ(numbers.block_count(), 2u);
    numbers.pop_back();
    // 3 in use of 8 held leaves 5 unused. At 4 in use the block was still kept, so pushing and
    // popping around a block boundary does not free and allocate over and over.
    EXPECT_EQ(numbers.block_count(), 1u);
}

TEST(DynamicBlockVector, ClearDestroysTheElementsAndKeepsTheBlocks)
{
    dynamic_block_vector<std::string> strings(2, kMemSerialization);
    for (int i = 0; i < 5; ++i)
        strings.push_back(std::string(100, 'x'));
    strings.clear();
    EXPECT_TRUE(strings.empty());
    EXPECT_EQ(strings.block_count(), 3u);
    strings.push_back("again");
    EXPECT_EQ(strings[0], "again");
}
