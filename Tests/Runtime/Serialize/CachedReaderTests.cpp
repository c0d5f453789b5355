/*
 * Checks how a CachedReader walks a byte range held in blocks: which blocks it locks and releases,
 * when it goes round the cache, and what it does at the ends of the range. The tests bind a reader
 * to an in-memory store with InitRead, move it with SetPosition, Skip, Align4Read or reads, and
 * compare its position and bytes with the store's own. The store logs direct reads and counts
 * locks per block, so a test sees what was requested as well as what came back. End finishes a
 * pass and returns the final position.
 */
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
// Content in memory with a chosen block size, recording what the reader asks of it.
class RecordingStore : public CacheReaderBase
{
public:
    RecordingStore(size_t length, size_t blockSize)
        : m_BlockSize(blockSize)
    {
        // Seven is odd, so the values repeat only after 256 bytes and a read from a wrong nearby
        // offset gives different bytes.
        for (size_t i = 0; i < length; ++i)
            m_Content.push_back(static_cast<unsigned char>(i * 7 + 1));
    }

    void DirectRead(void* data, size_t position, size_t size) override
    {
        directReads.emplace_back(position, size);
        EXPECT_LE(position + size, m_Content.size());
        memcpy(data, m_Content.data() + position, size);
    }
    void LockCacheBlock(int block, unsigned char** start, unsigned char** end) override
    {
        // The last block may be short: with 40 bytes in blocks of 16, block 2 starts at 32 and
        // ends at 40. Clamping both ends keeps the pointers inside the content.
        const size_t position = static_cast<size_t>(block) * m_BlockSize;
        // Locking a block that starts at or past the end fails the test, except for block 0, which
        // an empty source still hands out as an empty range.
        EXPECT_TRUE(position < m_Content.size() || block == 0) << "block " << block;
        ++locks[block];
        *start = m_Content.data() + std::min(position, m_Content.size());
        *end =
            *start + std::min(m_BlockSize, m_Content.size() - std::min(position, m_Content.size()));
    }
    void UnlockCacheBlock(int block) override
    {
        EXPECT_GT(locks[block], 0) << "block " << block;
        // The entry goes away with its last lock, so an empty map means that no block is held.
        if (--locks[block] == 0)
            locks.erase(block);
    }
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "recorded"; }
    size_t GetFileLength() const override { return m_Content.size(); }

    unsigned char At(size_t position) const { return m_Content[position]; }
    std::vector<unsigned char> Range(size_t position, size_t size) const
    {
        return std::vector<unsigned char>(m_Content.begin() + position,
                                          m_Content.begin() + position + size);
    }
    std::vector<int> LockedBlocks() const
    {
        std::vector<int> blocks;
        for (const auto& entry : locks)
            blocks.push_back(entry.first);
        return blocks;
    }

    // Position and size of each direct read, in call order.
    std::vector<std::pair<size_t, size_t>> directReads;
    // Lock count per block, so repeated locks of one block need as many unlocks.
    std::map<int, int> locks;

private:
    size_t m_BlockSize;
    std::vector<unsigned char> m_Content;
};

// Reads into a buffer prefilled with 0xCC, so bytes the reader leaves alone cannot pass for the
// zeros expected after a bad read.
std::vector<unsigned char> ReadBytes(CachedReader& reader, size_t size)
{
    std::vector<unsigned char> bytes(size, 0xCC);
    reader.Read(bytes.data(), size);
    return bytes;
}

TEST(CachedReader, ReadAcrossABlockEdgeLeavesTheNextBlockLocked)
{
    RecordingStore store(64, 16);
    CachedReader reader;
    reader.InitRead(store, 0, 64);
    reader.SetPosition(12);
    // Bytes 12 to 15 come from block 0 and 16 to 19 from block 1. Neither part is a whole block,
    // so both go through the cache, and block 0 is released when the reader moves on.
    EXPECT_EQ(ReadBytes(reader, 8), store.Range(12, 8));
    EXPECT_EQ(reader.GetPosition(), 20u);
    EXPECT_EQ(store.LockedBlocks(), std::vector<int>{1});
    EXPECT_TRUE(store.directReads.empty());
}

TEST(CachedReader, WholeBlocksGoToTheSourceInOneDirectRead)
{
    RecordingStore store(128, 16);
    CachedReader reader;
    reader.InitRead(store, 0, 128);
    reader.SetPosition(16);
    // Blocks 1 to 3 are covered whole, 48 bytes from 16 up to 64. The last 10 bytes come from
    // block 4, which stays locked with the position at 74.
    EXPECT_EQ(ReadBytes(reader, 3 * 16 + 10), store.Range(16, 58));
    ASSERT_EQ(store.directReads.size(), 1u);
    EXPECT_EQ(store.directReads[0], std::make_pair(size_t(16), size_t(48)));
    EXPECT_EQ(reader.GetPosition(), 74u);
    EXPECT_EQ(store.LockedBlocks(), std::vector<int>{4});

    // Starting inside a block: the rest of it through the cache, then whole blocks, then the tail.
    store.directReads.clear();
    reader.SetPosition(5);
    // 11 bytes finish block 0, 32 cover blocks 1 and 2, and 3 come from block 3, which puts the
    // position at 5 + 46 = 51.
    EXPECT_EQ(ReadBytes(reader, 11 + 32 + 3), store.Range(5, 46));
    ASSERT_EQ(store.directReads.size(), 1u);
    EXPECT_EQ(store.directReads[0], std::make_pair(size_t(16), size_t(32)));
    EXPECT_EQ(reader.GetPosition(), 51u);
}

TEST(CachedReader, AccessOutsideTheObjectIsReportedOnceAndReadsZeros)
{
    RecordingStore store(512, 256);
    LogCapture log;
    CachedReader reader;
    // The object is [100, 200), inside the 256-byte block 0, so the limit met below is the
    // object's and not the block's.
    reader.InitRead(store, 100, 100);
    EXPECT_EQ(reader.GetPosition(), 100u);
    reader.SetPosition(196);
    // 196 + 8 is 204, past the end at 200. The whole read gives zeros, including the four bytes
    // that do exist, and the position does not move.
    EXPECT_EQ(ReadBytes(reader, 8), std::vector<unsigned char>(8, 0));
    EXPECT_EQ(CountOccurrences(log.Console(), "[Position out of bounds!]"), 1u);
    EXPECT_TRUE(
        log.Contains("The file 'recorded' is corrupted! Remove it and launch vektu again!"));
    EXPECT_EQ(reader.GetPosition(), 196u);

    // A second failing read gives zeros again but adds no second report.
    EXPECT_EQ(ReadBytes(reader, 8), std::vector<unsigned char>(8, 0));
    // Still within the locked block's bytes of the object: served from the block.
    EXPECT_EQ(ReadBytes(reader, 4), store.Range(196, 4));
    EXPECT_EQ(CountOccurrences(log.Console(), "[Position out of bounds!]"), 1u);
}

// An object stored shorter than its fields that crosses a block edge: the blocks after its first
// end where it ends too, so the first read beyond it is reported and reads zeros, never the bytes
// of the object behind it.
TEST(CachedReader, EveryBlockOfAnObjectEndsWhereTheObjectEnds)
{
    struct ReadCase
    {
        const char* name;
        // Read before the checked one, from the object's start.
        size_t leadIn;
        // Where the checked read starts. A case with a lead-in has to arrive there by reading: 100
        // + 190 is 290.
        size_t at;
        size_t size;
        // Whether the read lies wholly in the object, which decides between stored bytes in
        // silence and zeros with a report.
        bool inside;
    };
    // The object is [100, 300) over blocks of 128 bytes: it ends inside block 2.
    const ReadCase cases[] = {
        {"its last bytes in a later block", 0, 296, 4, true},
        {"starting at its end in a later block", 0, 300, 4, false},
        {"across its end in a later block", 0, 298, 4, false},
        {"across its end after reading over the block edge", 190, 290, 16, false},
        {"at its end after reading up to it", 200, 300, 1, false},
    };
    for (const ReadCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        RecordingStore store(512, 128);
        CachedReader reader;
        reader.InitRead(store, 100, 200);
        LogCapture log;
        // Reading up to the place takes the reader through the blocks in sequence, while
        // SetPosition jumps straight to it.
        if (test.leadIn > 0)
            EXPECT_EQ(ReadBytes(reader, test.leadIn), store.Range(100, test.leadIn));
        else
            reader.SetPosition(test.at);
        ASSERT_EQ(reader.GetPosition(), test.at);
        // Standing at the object's end, 300, is allowed; the report comes with a read from there.
        EXPECT_EQ(log.Console(), "");
        const std::vector<unsigned char> read = ReadBytes(reader, test.size);
        EXPECT_EQ(read, test.inside ? store.Range(test.at, test.size)
                                    : std::vector<unsigned char>(test.size, 0));
        EXPECT_EQ(log.Contains("[Position out of bounds!]"), !test.inside) << log.Console();
        EXPECT_EQ(reader.End(), test.inside ? test.at + test.size : test.at);
    }
}

TEST(CachedReader, OutOfRangeStopsSetPositionAndEndReportsWhereItStopped)
{
    RecordingStore store(64, 16);
    LogCapture log;
    CachedReader reader;
    reader.InitRead(store, 16, 16);
    // Positions count from the start of the source, so 8 lies before the object at [16, 32) and
    // the move is refused.
    reader.SetPosition(8);
    EXPECT_TRUE(log.Contains("[Position out of bounds!]"));
    EXPECT_EQ(reader.GetPosition(), 16u);
    // 20 lies inside the object, yet after the failed move the reader stays where it stopped.
    reader.SetPosition(20);
    EXPECT_EQ(reader.GetPosition(), 16u);
    EXPECT_EQ(reader.End(), 16u);
    EXPECT_TRUE(store.locks.empty());
}

TEST(CachedReader, SkipAndAlignMoveTheAbsolutePosition)
{
    RecordingStore store(64, 16);
    CachedReader reader;
    reader.InitRead(store, 0, 64);
    reader.Skip(3);
    // Rounds 3 up to 4; the second call finds the position already aligned and adds nothing.
    reader.Align4Read();
    EXPECT_EQ(reader.GetPosition(), 4u);
    reader.Align4Read();
    EXPECT_EQ(reader.GetPosition(), 4u);
    reader.Skip(30);
    EXPECT_EQ(reader.GetPosition(), 34u);
    EXPECT_EQ(ReadBytes(reader, 1), store.Range(34, 1));
    // The one-byte read left the position at 35, so this skip gives 50 and the alignment 52.
    reader.Skip(15);
    reader.Align4Read();
    EXPECT_EQ(reader.GetPosition(), 52u);
    EXPECT_EQ(reader.End(), 52u);
}

TEST(CachedReader, ReachingTheEndOfABlockAlignedSourceLocksNoBlockPastIt)
{
    LogCapture log;
    RecordingStore store(64, 16);
    CachedReader reader;
    reader.InitRead(store, 0, 64);
    reader.Skip(40);
    // 40 + 24 lands exactly on 64, where block 4 would begin. The store fails a lock on that
    // block, so the reader has to stand at the end without one.
    reader.Skip(24);
    EXPECT_EQ(reader.GetPosition(), 64u);
    EXPECT_EQ(reader.End(), 64u);
    // The same reader is bound again after End, this time to reach the end by reading three whole
    // blocks.
    reader.InitRead(store, 16, 48);
    EXPECT_EQ(ReadBytes(reader, 48), store.Range(16, 48));
    EXPECT_EQ(reader.End(), 64u);
    EXPECT_EQ(log.Console(), "");
}

TEST(CachedReader, RangeOutsideTheSourceIsReportedAndReadsZeros)
{
    struct RangeCase
    {
        const char* name;
        size_t length;
        size_t position;
        size_t size;
    };
    // In the last case SIZE_MAX - 2 plus 8 overflows to 5, so a check of the sum alone would
    // accept it as lying within 32 bytes.
    const RangeCase cases[] = {
        {"starts past the end", 32, 100, 8},
        {"runs past the end", 32, 24, 16},
        {"empty source", 0, 0, 4},
        {"range that wraps around", 32, SIZE_MAX - 2, 8},
    };
    for (const RangeCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        LogCapture log;
        RecordingStore store(row.length, 16);
        CachedReader reader;
        reader.InitRead(store, row.position, row.size);
        // The report comes from InitRead itself, before a byte is read.
        EXPECT_TRUE(log.Contains("[Position out of bounds!]"));
        EXPECT_EQ(ReadBytes(reader, row.size), std::vector<unsigned char>(row.size, 0));
        reader.End();
        EXPECT_TRUE(store.locks.empty());
    }
}
} // namespace
