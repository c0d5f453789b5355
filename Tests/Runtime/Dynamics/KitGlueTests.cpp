/*
 * Tests the small classes that serve the physics kit's calls for memory, streams and error output.
 * The stream tests fix when the buffer grows, what a refused read leaves behind and when a stream
 * stops using the caller's bytes. The allocator test covers alignment and growth, and the last one
 * follows kit messages into the log.
 */
#include "Runtime/Dynamics/ErrorStream.h"
#include "Runtime/Dynamics/KitAllocator.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// A store that would end exactly at the capacity already grows the buffer: 10 + 10 = 20 meets the
// end, and a page of 4096 makes 4106 out of 10, while 99 of 100 fits. A large store adds twice its
// size, so 5000 gives 10000. After 4000 bytes in 4096, another 100 would reach 4100 and bring the
// second page.
TEST(MemoryStream, GrowsByAPageOrByTwiceALargeStoreWhenAStoreWouldReachTheEnd)
{
    struct Case
    {
        const char* name;
        uint32_t size;
        std::vector<uint32_t> stores;
        uint32_t capacity;
    };
    const Case cases[] = {
        {"ten bytes into an empty stream", 0, {10}, 4096},
        {"5000 bytes at once", 0, {5000}, 10000},
        {"a store that exactly fills the buffer", 10, {10}, 4106},
        {"a store that leaves room", 100, {99}, 100},
        {"two pages of small stores", 0, {4000, 100}, 8192},
    };
    for (const Case& c : cases)
    {
        MemoryStream stream(nullptr, c.size);
        // All bytes are alike, so the joined stores can be compared with one run from the start of
        // this array, although each store began there too.
        std::vector<uint8_t> bytes(10000, 0xAB);
        uint32_t written = 0;
        for (uint32_t size : c.stores)
        {
            stream.StoreBuffer(bytes.data(), size);
            written += size;
        }
        EXPECT_EQ(stream.GetCapacity(), c.capacity) << c.name;
        EXPECT_EQ(stream.GetWritePosition(), written) << c.name;
        EXPECT_TRUE(stream.OwnsBuffer()) << c.name;
        EXPECT_EQ(memcmp(stream.GetBuffer(), bytes.data(), written), 0) << c.name;
    }
}

TEST(MemoryStream, ReadsBackWhatWasStoredAndNeverPastIt)
{
    MemoryStream stream(nullptr, 0);
    stream.StoreWord(0xBEEF);
    stream.StoreDword(0xC0FFEE11);
    stream.StoreFloat(2.5f);
    stream.StoreDouble(-1.25);
    stream.StoreByte(7);
    EXPECT_EQ(stream.ReadWord(), 0xBEEF);
    EXPECT_EQ(stream.ReadDword(), 0xC0FFEE11u);
    EXPECT_EQ(stream.ReadFloat(), 2.5f);
    EXPECT_EQ(stream.ReadDouble(), -1.25);
    // Taken with one byte still unread; the refused reads below must not move it, or the 7 would
    // be lost.
    const uint32_t position = stream.GetReadPosition();
    // The capacity is 4096, but only one more byte was written.
    uint8_t destination[4] = {1, 2, 3, 4};
    EXPECT_FALSE(stream.ReadBuffer(destination, 2));
    EXPECT_EQ(destination[0], 1) << "a refused read leaves the destination";
    EXPECT_EQ(stream.GetReadPosition(), position);
    EXPECT_EQ(stream.ReadDword(), 0u) << "a typed read that fails yields 0";
    // Added to the read position in 32 bits, this size wraps to one less than that position, which
    // a plain comparison with the written length would accept.
    EXPECT_FALSE(stream.ReadBuffer(destination, 0xFFFFFFFFu)) << "the sum must not wrap";
    EXPECT_EQ(stream.ReadByte(), 7);
    EXPECT_FALSE(stream.ReadBuffer(destination, 1));
    // Reading nothing succeeds even at the very end.
    EXPECT_TRUE(stream.ReadBuffer(destination, 0));
}

TEST(MemoryStream, AStreamOverTheCallersBytesReadsThemAndNeverWritesThem)
{
    uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    MemoryStream stream(data, sizeof(data));
    EXPECT_FALSE(stream.OwnsBuffer());
    uint8_t first[4];
    ASSERT_TRUE(stream.ReadBuffer(first, 4));
    EXPECT_EQ(first[3], 4);
    // The first store moves the stream to a buffer of its own, with the six bytes copied and a
    // page added. The new byte is appended after them, and the read position of 4 carries over.
    stream.StoreByte(9);
    EXPECT_TRUE(stream.OwnsBuffer());
    EXPECT_EQ(stream.GetCapacity(), 6u + 4096u);
    EXPECT_EQ(data[0], 1);
    uint8_t rest[3];
    // The rest runs across the join: 5 and 6 from the caller's bytes, then the stored 9.
    ASSERT_TRUE(stream.ReadBuffer(rest, 3));
    EXPECT_EQ(rest[0], 5);
    EXPECT_EQ(rest[2], 9);
}

TEST(KitAllocator, BlocksAreAlignedAndKeepTheirBytesWhenTheyGrow)
{
    KitAllocator allocator;
    std::vector<void*> blocks;
    for (size_t size : {1, 7, 16, 100, 4096, 100000})
    {
        void* block = allocator.Allocate(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        blocks.push_back(block);
    }
    // Fifteen characters and the terminating zero fill the 16 byte block exactly.
    memcpy(blocks[2], "kit bytes 16 ok", 16);
    void* grown = allocator.Reallocate(blocks[2], 50000);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % 16, 0u);
    EXPECT_EQ(memcmp(grown, "kit bytes 16 ok", 16), 0);
    // Growing may move the block, so the list takes the new pointer; freeing the old one in the
    // loop below would be wrong.
    blocks[2] = grown;
    for (void* block : blocks)
        allocator.Free(block);
}

TEST(ErrorStream, KitMessagesBecomeLogLinesWithTheKitsSourceExceptDebugWarnings)
{
    struct Case
    {
        const char* name;
        int code;
        bool logged;
    };
    const Case cases[] = {
        {"an invalid parameter", physicskit::kErrorInvalidParameter, true},
        {"an invalid operation", physicskit::kErrorInvalidOperation, true},
        {"a debug warning", physicskit::kErrorDebugWarning, false},
    };
    ErrorStream stream;
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so a message logged by an earlier case cannot satisfy
        // this one.
        LogCapture log;
        stream.ReportError(c.code, "the kit says so", "Platform/PhysicsKit/Scene.cpp", 321);
        EXPECT_EQ(log.Contains("the kit says so"), c.logged) << c.name;
        EXPECT_EQ(log.Contains("Platform/PhysicsKit/Scene.cpp"), c.logged) << c.name;
    }
    LogCapture log;
    stream.ReportAssertViolation("a broken promise", "Platform/PhysicsKit/Sdk.cpp", 12);
    stream.Print("just so you know");
    EXPECT_TRUE(log.Contains("a broken promise"));
    EXPECT_TRUE(log.Contains("just so you know"));
    // The order matters for the two checks that follow: the assertion comes first with the assert
    // type, the printed line second as a plain log.
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].logType, LogModeToLogType(kAssert));
    EXPECT_EQ(log.Messages()[1].logType, LogModeToLogType(kLog));
}
} // namespace
