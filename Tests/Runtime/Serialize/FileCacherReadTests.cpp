/*
 * Checks a file store that loads fixed-size blocks on demand and keeps a limited number of
 * unlocked ones in memory. The tests write a small file into a temporary folder, open a store over
 * it with a block size and a block limit, and then lock blocks, read directly or read through a
 * CachedReader. A block's pointers are used between LockCacheBlock and UnlockCacheBlock, since an
 * unlocked block can be freed. Which blocks were freed is told from their contents or their count.
 */
#include "Runtime/File/FileSystem.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::string Repeated(char c, size_t count)
{
    return std::string(count, c);
}

std::string BlockText(const unsigned char* start, const unsigned char* end)
{
    return std::string(reinterpret_cast<const char*>(start), static_cast<size_t>(end - start));
}

TEST(FileCacherRead, LastBlockEndsAtTheFilesEnd)
{
    TemporaryFolder folder;
    const std::string path = folder / "data.assets";
    // The letter changes exactly at the block edge, so a block loaded from too early an offset
    // would contain an 'a'.
    WriteTextFile(path, Repeated('a', 7168) + Repeated('b', 10000 - 7168));
    FileCacherRead cache(path, 7168, 2);
    EXPECT_EQ(cache.GetFileLength(), 10000u);
    EXPECT_EQ(cache.GetPathName(), path);
    unsigned char* start;
    unsigned char* end;
    cache.LockCacheBlock(1, &start, &end);
    // 10000 - 7168 leaves 2832 bytes, less than a full block.
    EXPECT_EQ(end - start, 2832);
    EXPECT_EQ(BlockText(start, end), Repeated('b', 2832));
    cache.UnlockCacheBlock(1);
}

TEST(FileCacherRead, TheOpenFileCountsAsInUseUntilTheStoreGoesAway)
{
    // The folder is declared before the stores, so it is destroyed after them, when their file is
    // closed.
    TemporaryFolder folder;
    const std::string path = folder / "data.assets";
    WriteTextFile(path, "data");
    {
        // The inner scope ends the store's life before the folder is checked again.
        FileCacherRead cache(path, 7168, 2);
        EXPECT_TRUE(IsFileOrDirectoryInUse(folder.Path()));
    }
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder.Path()));

    // A file that another handle keeps locked exclusively is read all the same.
    File holder;
    ASSERT_TRUE(holder.Open(path, File::kReadPermission));
    ASSERT_TRUE(holder.Lock(File::kExclusive, false));
    FileCacherRead cache(path, 7168, 2);
    unsigned char* start;
    unsigned char* end;
    cache.LockCacheBlock(0, &start, &end);
    EXPECT_EQ(BlockText(start, end), "data");
    cache.UnlockCacheBlock(0);
    holder.Close();
}

// A cached block keeps a mark written into it; a freed one is read again from the file.
std::string LockAndMark(FileCacherRead& cache, int block)
{
    unsigned char* start;
    unsigned char* end;
    cache.LockCacheBlock(block, &start, &end);
    // The text is copied before the mark is written, so the result shows the block as it was
    // found.
    const std::string text = BlockText(start, end);
    // The mark goes into the cached memory and not into the file, so a reload brings back the
    // first character.
    start[0] = '*';
    cache.UnlockCacheBlock(block);
    return text;
}

TEST(FileCacherRead, TheLeastRecentlyLockedUnlockedBlockIsFreedFirst)
{
    TemporaryFolder folder;
    const std::string path = folder / "data.assets";
    WriteTextFile(path, "0000111122223333");
    FileCacherRead cache(path, 4, 2);
    EXPECT_EQ(LockAndMark(cache, 0), "0000");
    EXPECT_EQ(LockAndMark(cache, 1), "1111");
    // A third block exceeds the limit of two. Block 0 was locked longest ago and is freed, leaving
    // 1 and 2.
    EXPECT_EQ(LockAndMark(cache, 2), "2222");
    EXPECT_EQ(cache.GetCachedBlockCount(), 2u);
    // Finding the block in the cache also renews it, which makes block 2 the oldest.
    EXPECT_EQ(LockAndMark(cache, 1), "*111") << "block 1 was locked after block 0 and stays";
    EXPECT_EQ(LockAndMark(cache, 0), "0000") << "block 0 was freed for block 2";
    EXPECT_EQ(LockAndMark(cache, 1), "*111") << "block 2, now the oldest, was freed for block 0";
    EXPECT_EQ(LockAndMark(cache, 2), "2222");
}

TEST(FileCacherRead, LockedBlocksAreKeptBeyondTheLimit)
{
    TemporaryFolder folder;
    const std::string path = folder / "data.assets";
    WriteTextFile(path, Repeated('x', 40));
    FileCacherRead cache(path, 8, 2);
    unsigned char* start;
    unsigned char* end;
    // Three locked blocks exceed the limit of two, but none can be freed while callers hold
    // pointers into them.
    for (int block : {0, 1, 2})
        cache.LockCacheBlock(block, &start, &end);
    EXPECT_EQ(cache.GetCachedBlockCount(), 3u);
    // The count is over the limit, so block 0 is freed as soon as it is unlocked. The later
    // unlocks find the count at the limit and free nothing.
    cache.UnlockCacheBlock(0);
    EXPECT_EQ(cache.GetCachedBlockCount(), 2u);
    cache.UnlockCacheBlock(1);
    cache.UnlockCacheBlock(2);
    EXPECT_EQ(cache.GetCachedBlockCount(), 2u);
}

TEST(FileCacherRead, DirectReadPastTheEndIsReportedWithoutWrappingAndReadsZeros)
{
    TemporaryFolder folder;
    const std::string path = folder / "data.assets";
    WriteTextFile(path, "abcdefgh");
    FileCacherRead cache(path, 4, 2);
    struct DirectCase
    {
        const char* name;
        size_t position;
        size_t size;
        std::string expected;
        bool reported;
    };
    // Of the 8 bytes, position 6 leaves 2, so "gh" is followed by two zeros. At position 20 an
    // unsigned 8 - 20 would wrap to a huge remainder, so the position has to be checked by itself.
    const DirectCase cases[] = {
        {"inside", 2, 4, "cdef", false},
        {"up to the end", 4, 4, "efgh", false},
        {"over the end", 6, 4, std::string("gh") + Repeated('\0', 2), true},
        {"position beyond the end", 20, 4, Repeated('\0', 4), true},
    };
    for (const DirectCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        LogCapture log;
        // The question marks would remain visible wherever DirectRead failed to write.
        std::string data(row.size, '?');
        cache.DirectRead(data.data(), row.position, row.size);
        EXPECT_EQ(data, row.expected);
        EXPECT_EQ(log.Contains("m_FileSize - position < size"), row.reported);
    }
}

TEST(FileCacherRead, MissingFileIsReportedAndReadsAsEmpty)
{
    TemporaryFolder folder;
    LogCapture log;
    const std::string path = folder / "missing.assets";
    FileCacherRead cache(path, 16, 2);
    EXPECT_TRUE(log.Contains("Could not open file " + path + " for read"));
    EXPECT_EQ(cache.GetFileLength(), 0u);
    CachedReader reader;
    reader.InitRead(cache, 0, 4);
    // Starts at -1, so the 0 expected below has to come from the read.
    int value = -1;
    reader.Read(value);
    EXPECT_EQ(value, 0);
    reader.End();
}

TEST(FileCacherRead, ReaderOverAFileReadsWhatTheBlocksHold)
{
    TemporaryFolder folder;
    const std::string path = folder / "data.assets";
    std::string content;
    // 1024 is not a multiple of 26, so the blocks start on different letters and a mix-up between
    // them would show.
    for (int i = 0; i < 3000; ++i)
        content += static_cast<char>('a' + i % 26);
    WriteTextFile(path, content);
    FileCacherRead cache(path, 1024, 2);
    CachedReader reader;
    // The range [1000, 2500) takes 24 bytes of block 0, the whole of block 1 and 452 bytes of
    // block 2.
    reader.InitRead(cache, 1000, 1500);
    std::string read(1500, '?');
    reader.Read(read.data(), read.size());
    EXPECT_EQ(read, content.substr(1000, 1500));
    EXPECT_EQ(reader.End(), 2500u);
    EXPECT_LE(cache.GetCachedBlockCount(), 2u);
}
} // namespace
