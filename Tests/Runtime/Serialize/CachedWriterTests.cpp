/*
 * Checks that bytes sent through a CachedWriter arrive whole in two kinds of memory store, one
 * contiguous array and one list of blocks. A pass starts with InitWrite, writes or moves the
 * position, and ends with CompleteWriting, which cuts the store back to the bytes written. Final
 * sizes and contents are compared after that step, because the store can be larger while a block
 * is locked. The block store's output is also read back through a CachedReader.
 */
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{
std::vector<unsigned char> Pattern(size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 13 + 5);
    return bytes;
}

TEST(CachedWriter, ValueThatExactlyFillsTheBlockEndsOnTheNextBlock)
{
    dynamic_array<unsigned char> bytes;
    MemoryCacheWriter store(bytes);
    CachedWriter writer;
    writer.InitWrite(store);
    // Moving to 252 locks the first block, for which the array grows to the full 256 bytes.
    writer.SetPosition(252);
    EXPECT_EQ(bytes.size(), 256u);
    writer.Write(int32_t(0x11223344));
    EXPECT_EQ(writer.GetPosition(), 256u);
    // The next block is locked, so the array has grown to hold it.
    EXPECT_EQ(bytes.size(), 512u);
    EXPECT_TRUE(writer.CompleteWriting());
    ASSERT_EQ(bytes.size(), 256u);
    // The low byte comes first, as the value is stored in little-endian order.
    EXPECT_EQ(bytes[252], 0x44);
    EXPECT_EQ(bytes[255], 0x11);
}

TEST(CachedWriter, Align4WritesZerosUpToAMultipleOfFour)
{
    for (size_t start : {0, 1, 2, 3, 4, 254})
    {
        SCOPED_TRACE(start);
        dynamic_array<unsigned char> bytes;
        MemoryCacheWriter store(bytes);
        CachedWriter writer;
        writer.InitWrite(store);
        // The 0xFF bytes make the zeros of the padding stand out from what was written before.
        const std::vector<unsigned char> head(start, 0xFF);
        writer.Write(head.data(), head.size());
        writer.Align4Write();
        // Rounds up to a multiple of four: 1 gives 4, 4 stays 4, and 254 gives 256, the edge of
        // the block.
        const size_t aligned = (start + 3) / 4 * 4;
        EXPECT_EQ(writer.GetPosition(), aligned);
        writer.CompleteWriting();
        ASSERT_EQ(bytes.size(), aligned);
        for (size_t i = start; i < aligned; ++i)
            EXPECT_EQ(bytes[i], 0);
    }
}

TEST(CachedWriter, MemoryWriterLeavesExactlyTheWrittenBytes)
{
    dynamic_array<unsigned char> bytes;
    // The array starts longer than the result and filled with 9, so leftover contents or spare
    // capacity would show.
    bytes.resize_initialized(1000, 9);
    MemoryCacheWriter store(bytes);
    CachedWriter writer;
    writer.InitWrite(store);
    const std::vector<unsigned char> data = Pattern(10);
    writer.Write(data.data(), data.size());
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), data);
    EXPECT_EQ(bytes.capacity(), 10u);
}

TEST(CachedWriter, LargeWritesRoundTripThroughTheBlockWriter)
{
    for (size_t size : {0, 1, 255, 256, 257, 600, 4096})
    {
        SCOPED_TRACE(size);
        BlockMemoryCacheWriter store(kMemIOTemp);
        CachedWriter writer;
        writer.InitWrite(store);
        const std::vector<unsigned char> prefix = Pattern(3);
        const std::vector<unsigned char> data = Pattern(size);
        // The three-byte prefix moves the data off the block start, so its pieces do not line up
        // with the blocks.
        writer.Write(prefix.data(), prefix.size());
        writer.Write(data.data(), data.size());
        const size_t length = writer.GetPosition();
        EXPECT_TRUE(writer.CompleteWriting());
        EXPECT_EQ(store.GetFileLength(), length);
        // One more than the number of full blocks: 600 + 3 bytes fill two and need a third, and
        // 4096 + 3 bytes need 17.
        EXPECT_EQ(store.GetBlockCount(), length / 256 + 1);

        // The length goes in with the block list because the blocks alone do not tell where the
        // data stops.
        MemoryCacherReadBlocks blocks(store.GetCacheBlocks(), length, 256);
        CachedReader reader;
        reader.InitRead(blocks, 0, length);
        std::vector<unsigned char> read(length);
        reader.Read(read.data(), length);
        EXPECT_EQ(reader.End(), length);
        std::vector<unsigned char> expected = prefix;
        expected.insert(expected.end(), data.begin(), data.end());
        EXPECT_EQ(read, expected);
    }
}

TEST(CachedWriter, BlockWriterReusesAndTrimsItsBlocks)
{
    BlockMemoryCacheWriter store(kMemIOTemp);
    CachedWriter writer;
    writer.InitWrite(store);
    const std::vector<unsigned char> data = Pattern(1000);
    writer.Write(data.data(), data.size());
    writer.CompleteWriting();
    EXPECT_EQ(store.GetBlockCount(), 4u);
    unsigned char* first = store.GetCacheBlocks()[0];

    // A second pass on the same store starts again at zero. Ten bytes keep the first block at its
    // old address and drop the other three.
    writer.InitWrite(store);
    writer.Write(data.data(), 10);
    writer.CompleteWriting();
    EXPECT_EQ(store.GetBlockCount(), 1u);
    EXPECT_EQ(store.GetCacheBlocks()[0], first);
    EXPECT_EQ(store.GetFileLength(), 10u);

    // Separate blocks have no single address, so the call returns null and reports it.
    LogCapture log;
    EXPECT_EQ(store.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(
        log.Contains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
}
} // namespace
