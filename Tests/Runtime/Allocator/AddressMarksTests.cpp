#include "Runtime/Allocator/AddressMarks.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace
{
// The marks only record addresses; none of these is ever dereferenced.
const void* Address(uintptr_t value)
{
    return reinterpret_cast<const void*>(value);
}

typedef AddressMarks<4, 30> BlockMarks;
// Leaves stay for the life of the marks: one set serves every test of the program.
BlockMarks& Marks()
{
    static BlockMarks marks;
    return marks;
}

struct AddressCase
{
    const char* name;
    uintptr_t address;
    bool held;
};

TEST(AddressMarks, HoldEveryGranuleAlignedUserAddress)
{
    const AddressCase cases[] = {
        {"low", 0x1000, true},
        {"next granule", 0x1010, true},
        {"last granule of a leaf", 0x3fff'fff0, true},
        {"first granule of the next leaf", 0x4000'0000, true},
        {"above 32 bits", 0x5555'1234'5670, true},
        {"top of user space", 0x7fff'ffff'fff0, true},
        {"not granule aligned", 0x1008, false},
        {"above user space", 0x8000'0000'0000, false},
        {"kernel half", 0xffff'8000'0000'1000, false},
    };
    for (const AddressCase& c : cases)
    {
        EXPECT_EQ(Marks().Mark(Address(c.address)), c.held) << c.name;
        EXPECT_EQ(Marks().IsMarked(Address(c.address)), c.held) << c.name;
        EXPECT_EQ(Marks().Unmark(Address(c.address)), c.held) << c.name;
        EXPECT_FALSE(Marks().IsMarked(Address(c.address))) << c.name;
        EXPECT_FALSE(Marks().Unmark(Address(c.address))) << c.name;
    }
}

TEST(AddressMarks, NeighboursDoNotAlias)
{
    const uintptr_t base = 0x6000'0000'0000;
    // Each differs from the base in one place: the granule, the byte of the leaf, the leaf.
    const uintptr_t others[] = {base + 0x10, base + 0x100000, base + (uintptr_t{1} << 30),
                                base + (uintptr_t{1} << 40)};
    ASSERT_TRUE(Marks().Mark(Address(base)));
    for (uintptr_t other : others)
    {
        EXPECT_FALSE(Marks().IsMarked(Address(other))) << std::hex << other;
        ASSERT_TRUE(Marks().Mark(Address(other)));
        EXPECT_TRUE(Marks().Unmark(Address(other)));
        EXPECT_TRUE(Marks().IsMarked(Address(base))) << std::hex << other;
    }
    EXPECT_TRUE(Marks().Unmark(Address(base)));
}
} // namespace
