/*
 * Checks PageBitTree, a set of addresses kept as bits in leaves under five levels of inner nodes.
 * Addresses go in through Insert, are looked up with Contains and go out through Remove, whose
 * results say whether the address was accepted or found. GetNodeMemory ties these together: nodes
 * must appear with the first address that needs them and vanish with the last, so an empty tree
 * costs zero bytes.
 */
#include "Runtime/Allocator/PageBitTree.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace
{
// The tree only records addresses; none of these is ever dereferenced.
const void* PageAddress(uintptr_t value)
{
    return reinterpret_cast<const void*>(value);
}

// One node of each level, which is what a tree holding a single address must cost.
const size_t kFullPathBytes = sizeof(PageBitTree::RootNode) + sizeof(PageBitTree::Level0Node) +
                              sizeof(PageBitTree::Level1Node) + sizeof(PageBitTree::Level2Node) +
                              sizeof(PageBitTree::Level3Node) + sizeof(PageBitTree::LeafNode);

TEST(PageBitTree, NodeSizes)
{
    // One bit per 4 bytes of an 8 KiB range makes 2048 bits, or 256 bytes, leaving 4 bytes of the
    // leaf for anything else.
    EXPECT_EQ(sizeof(PageBitTree::LeafNode), 260u);
    EXPECT_EQ(sizeof(PageBitTree::Level3Node), 264u);
    EXPECT_EQ(sizeof(PageBitTree::Level2Node), 1032u);
    EXPECT_EQ(sizeof(PageBitTree::Level1Node), 1032u);
    EXPECT_EQ(sizeof(PageBitTree::Level0Node), 1032u);
    EXPECT_EQ(sizeof(PageBitTree::RootNode), 2056u);
}

struct PageAddressCase
{
    const char* name;
    uintptr_t address;
    // Expected result of Insert, Contains and Remove alike.
    bool held;
};

TEST(PageBitTree, HoldsEveryFourByteAlignedUserAddress)
{
    const PageAddressCase cases[] = {
        {"low", 0x1000, true},
        {"next word", 0x1004, true},
        {"bit 31 of a leaf word", 0x107c, true},
        {"above 32 bits", 0x5555'1234'5670, true},
        {"top of user space", 0x7fff'ffff'fffc, true},
        {"not 4-byte aligned", 0x1002, false},
        {"above user space", 0x8000'0000'0000, false},
        {"kernel half", 0xffff'8000'0000'1000, false},
    };
    for (const PageAddressCase& c : cases)
    {
        // A fresh tree per case lets the final memory check show that a rejected address left no
        // nodes behind either.
        PageBitTree tree;
        EXPECT_EQ(tree.Insert(PageAddress(c.address)), c.held) << c.name;
        EXPECT_EQ(tree.Contains(PageAddress(c.address)), c.held) << c.name;
        EXPECT_EQ(tree.Remove(PageAddress(c.address)), c.held) << c.name;
        EXPECT_FALSE(tree.Contains(PageAddress(c.address))) << c.name;
        EXPECT_EQ(tree.GetNodeMemory(), 0u) << c.name;
    }
}

TEST(PageBitTree, NeighboursDoNotAlias)
{
    // Each pair differs in one index field of the address only.
    const uintptr_t base = 0x7f12'3456'8000;
    // The steps change, in turn, the bit in a leaf word, the word, the leaf and then higher
    // levels. Bits 32 to 47 of base are 0x7f12, so the last two give 0x7f22 and 0x7f02.
    const uintptr_t others[] = {base + 4,           base + (1u << 7),    base + (1u << 13),
                                base + (1u << 18),  base + (1ull << 25), base + (1ull << 36),
                                base - (1ull << 36)};
    PageBitTree tree;
    ASSERT_TRUE(tree.Insert(PageAddress(base)));
    // With base alone in the tree, an index that dropped address bits would report a neighbour as
    // present.
    for (uintptr_t other : others)
        EXPECT_FALSE(tree.Contains(PageAddress(other))) << std::hex << other;
    for (uintptr_t other : others)
        ASSERT_TRUE(tree.Insert(PageAddress(other)));
    // Clearing base must neither clear a neighbour's bit nor free a node they share.
    ASSERT_TRUE(tree.Remove(PageAddress(base)));
    EXPECT_FALSE(tree.Contains(PageAddress(base)));
    for (uintptr_t other : others)
        EXPECT_TRUE(tree.Contains(PageAddress(other))) << std::hex << other;
}

TEST(PageBitTree, NodesComeAndGoWithTheirBlocks)
{
    PageBitTree tree;
    const uintptr_t first = 0x5555'0000'2000;
    ASSERT_TRUE(tree.Insert(PageAddress(first)));
    EXPECT_EQ(tree.GetNodeMemory(), kFullPathBytes);

    ASSERT_TRUE(tree.Insert(PageAddress(first + 0x40))); // same 8 KiB range
    EXPECT_EQ(tree.GetNodeMemory(), kFullPathBytes);
    ASSERT_TRUE(tree.Insert(PageAddress(first + 0x2000))); // next 8 KiB range: one more leaf
    EXPECT_EQ(tree.GetNodeMemory(), kFullPathBytes + sizeof(PageBitTree::LeafNode));

    ASSERT_TRUE(tree.Remove(PageAddress(first + 0x2000)));
    EXPECT_EQ(tree.GetNodeMemory(), kFullPathBytes);
    ASSERT_TRUE(tree.Remove(PageAddress(first)));
    EXPECT_EQ(tree.GetNodeMemory(), kFullPathBytes); // first + 0x40 keeps the leaf
    ASSERT_TRUE(tree.Remove(PageAddress(first + 0x40)));
    EXPECT_EQ(tree.GetNodeMemory(), 0u);
}

TEST(PageBitTree, RepeatedInsertAndMissingRemoveChangeNothing)
{
    PageBitTree tree;
    const uintptr_t address = 0x6000'0000'1230;
    ASSERT_TRUE(tree.Insert(PageAddress(address)));
    // The tree is a set, not a counter: the repeat succeeds, yet one Remove below takes the
    // address out.
    ASSERT_TRUE(tree.Insert(PageAddress(address)));
    // Here the leaf exists but the bit is clear; 0x1000 below has no leaf at all.
    EXPECT_FALSE(tree.Remove(PageAddress(address + 4)));
    EXPECT_FALSE(tree.Remove(PageAddress(0x1000)));
    ASSERT_TRUE(tree.Remove(PageAddress(address)));
    EXPECT_FALSE(tree.Remove(PageAddress(address)));
    EXPECT_EQ(tree.GetNodeMemory(), 0u);
}
} // namespace
