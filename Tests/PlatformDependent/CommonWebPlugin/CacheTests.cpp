/*
 * Checks how a cache names bundle folders, indexes, expires and evicts them, and writes its own
 * __info file, all on real folders. A test puts bundle folders on disk first and then calls
 * ReadCacheIndex on a Cache for the folder Shared. With true a thread walks the folders, so the
 * test waits for it before it reads the index; with false the cache is ready at once and
 * AddToCache fills the index. A shared lock held on a bundle's file stands for a reader, and
 * deletion has to respect it until the file is closed.
 */
#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/PlatformDependent/CommonWebPlugin/CacheTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <climits>
#include <memory>
#include <unistd.h>

namespace
{
typedef CacheFolderTest CacheTest;

// In seconds: the log text checked below gives 12960000, which is 150 * 86400.
const int kMaxDelay = Cache::kMaxExpirationDelay;

struct URLCase
{
    const char* url;
    int version;
    const char* folder;
};

TEST_F(CacheTest, URLToPathHashesTheFileNameAndVersion)
{
    const char* const abc = "a9993e364706816aba3e25717850c26c9cd0d89d";
    const char* const abcAt5 = "bb6691ec4442ef18e3e1a56b41f628f3f84b7239";
    // Host, leading path and query take no part in the name, so a bundle fetched from a mirror or
    // with another session finds the same folder. The version does: abc at 5 has another folder
    // than abc at 0, and a "?v=2" in the URL does not replace the version that is passed in.
    const URLCase cases[] = {
        {"abc", 0, abc},
        {"http://maps.example/abc", 0, abc},
        {"http://maps.example/abc", 5, abcAt5},
        {"http://maps.example/abc?session=7&user=x", 0, abc},
        {"https://mirror.example/other/path/abc", 0, abc},
        {"https://mirror.example/other/path/abc?v=2", 5, abcAt5},
        {"http://maps.example/", 0, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    };
    for (const URLCase& c : cases)
        EXPECT_EQ(Cache::URLToPath(c.url, c.version), c.folder) << c.url << " " << c.version;
}

struct CacheInfoCase
{
    const char* name;
    const char* text;
    // 0: none read, now + delay.
    int32_t expiration;
};

TEST_F(CacheTest, TheExpirationComesFromTheCacheInfoFile)
{
    // The lines are the expiration, a version and the oldest use. An expiration alone is enough,
    // but once a second line follows, it must be at least 1 and have a third line after it. A file
    // that breaks a rule is ignored as a whole, even when its first line is good.
    const CacheInfoCase cases[] = {
        {"a complete file", "1800000000\n1\n1700000000\n", 1800000000},
        {"the first line alone", "1800000000\n", 1800000000},
        {"a version below 1", "1800000000\n0\n5\n", 0},
        {"a version without the third line", "1800000000\n1\n", 0},
        {"a damaged first line", "soon\n1\n0\n", 0},
        {"a negative expiration", "-5\n1\n0\n", 0},
        {"an expiration beyond 32 bits", "99999999999\n1\n0\n", 0},
        {"an empty file", "", 0},
    };
    ASSERT_TRUE(CreateDirectoryRecursive(InRoot("Shared")));
    for (const CacheInfoCase& c : cases)
    {
        WriteTextFile(InRoot("Shared/__info"), c.text);
        // A new cache for each row, so that no expiration is left over from the row before.
        Cache cache("Shared");
        // The clock can move on to the next second during the read, so the default expiration is
        // checked against a range from before to after the call instead of one exact value.
        const time_t before = Now();
        cache.ReadCacheIndex("Shared", false);
        EXPECT_TRUE(cache.IsReady()) << c.name;
        if (c.expiration != 0)
            EXPECT_EQ(cache.GetExpirationTime(), c.expiration) << c.name;
        else
        {
            EXPECT_GE(cache.GetExpirationTime(), before + kMaxDelay) << c.name;
            EXPECT_LE(cache.GetExpirationTime(), Now() + kMaxDelay) << c.name;
        }
    }
}

TEST_F(CacheTest, TheCacheInfoFileIsWrittenOnlyIntoAnExistingFolder)
{
    // Neither reading nor writing makes the folder, so a cache that holds nothing leaves no trace
    // on disk.
    Cache cache("Shared");
    cache.ReadCacheIndex("Shared", false);
    cache.WriteCacheInfoFile(true);
    EXPECT_FALSE(IsDirectoryCreated(InRoot("Shared")));

    const time_t now = Now();
    const std::string older = WriteBundleFolder("Shared", "older", {"CAB-a"}, now - 300);
    const std::string newer = WriteBundleFolder("Shared", "newer", {"CAB-b"}, now - 100);
    // The newer folder goes in first, so the now - 300 expected in the third line shows that the
    // oldest use is found by time and not by the order of adding. AddToCache gets no time; it has
    // to come from the folder's own info file.
    cache.AddToCache(newer, 10);
    cache.AddToCache(older, 10);
    cache.WriteCacheInfoFile(false);
    EXPECT_EQ(ReadText(InRoot("Shared/__info")), std::to_string(cache.GetExpirationTime()) +
                                                     "\n1\n" + std::to_string(now - 300) + "\n");

    // Never through a link, which could lead anywhere.
    ASSERT_EQ(unlink(InRoot("Shared/__info").c_str()), 0);
    WriteTextFile(m_Data / "elsewhere", "keep");
    ASSERT_EQ(symlink((m_Data / "elsewhere").c_str(), InRoot("Shared/__info").c_str()), 0);
    cache.WriteCacheInfoFile(true);
    EXPECT_EQ(ReadText(m_Data / "elsewhere"), "keep");
}

struct DelayCase
{
    int seconds;
    int stored;
    bool logged;
};

TEST_F(CacheTest, TheExpirationDelayIsAtMost150Days)
{
    // The limit itself passes silently; one second more is cut to the limit and logged, and so is
    // the largest int.
    const DelayCase cases[] = {
        {100, 100, false},
        {kMaxDelay, kMaxDelay, false},
        {kMaxDelay + 1, kMaxDelay, true},
        {INT_MAX, kMaxDelay, true},
    };
    ASSERT_TRUE(CreateDirectoryRecursive(InRoot("Shared")));
    for (const DelayCase& c : cases)
    {
        Cache cache("Shared");
        // Made anew for each row, so that a message logged for one delay is not counted for the
        // next.
        LogCapture capture;
        const time_t before = Now();
        cache.SetExpirationDelay(c.seconds);
        EXPECT_EQ(cache.GetExpirationDelay(), c.stored) << c.seconds;
        EXPECT_EQ(capture.Contains("Cache expiration may not be higher then 12960000"), c.logged)
            << c.seconds;
        // The expiration is renewed from the stored delay and written.
        EXPECT_GE(cache.GetExpirationTime(), before + c.stored) << c.seconds;
        EXPECT_LE(cache.GetExpirationTime(), Now() + c.stored) << c.seconds;
        // Nothing was added to this cache, so the third line, the oldest use, is 0.
        EXPECT_EQ(ReadText(InRoot("Shared/__info")),
                  std::to_string(cache.GetExpirationTime()) + "\n1\n0\n");
    }
}

TEST_F(CacheTest, TheIndexThreadCountsEveryBundleFolderBeforeItIsReady)
{
    const time_t now = Now();
    uint64_t expectedUsed = 0;
    std::set<std::string> kept;
    for (int i = 0; i < 60; ++i)
    {
        // Every third bundle was last used before the expiration delay began.
        const bool expired = i % 3 == 0;
        // The 10 extra seconds put the last use clearly past the delay. With i % 3 == 0, 20 of the
        // 60 folders are expired and 40 stay.
        const std::string folder = WriteBundleFolder(
            "Shared", Cache::URLToPath("http://maps.example/map" + std::to_string(i), 0),
            {"CAB-" + std::to_string(i)}, expired ? now - kMaxDelay - 10 : now);
        if (!expired)
        {
            kept.insert(folder);
            expectedUsed += GetFileOrDirectorySize(folder);
        }
    }
    const std::string versioned = WriteBundleFolder("Shared", "arena@7", {"CAB-x"}, now);
    const std::string damaged = WriteBundleFolder("Shared", "damaged", {"CAB-y"}, now);
    // The time line is not a number, so the info file does not read. It is overwritten before the
    // loop below takes the folder's size, because the new text changes that size.
    WriteTextFile(damaged + "/__info", "-1\nbroken\n");
    for (const std::string& folder : {versioned, damaged})
    {
        kept.insert(folder);
        expectedUsed += GetFileOrDirectorySize(folder);
    }
    // Foreign entries: a file, and a link to a folder with a bundle outside the cache.
    WriteTextFile(InRoot("Shared/stray"), "x");
    ASSERT_TRUE(CreateDirectoryRecursive(m_Data / "outside"));
    // Its last use, 1000, is long expired: a walk that followed the link would delete this folder,
    // which the check for the outside info file at the end would show.
    WriteTextFile(m_Data / "outside/__info", "-1\n1000\n0\n");
    ASSERT_EQ(symlink((m_Data / "outside").c_str(), InRoot("Shared/linked").c_str()), 0);

    Cache cache("Shared");
    cache.ReadCacheIndex("Shared", true);
    // The thread fills the index, so its total and entries are complete only after this wait.
    WaitUntilReady(cache);
    EXPECT_EQ(cache.GetUsed(), static_cast<int64_t>(expectedUsed));
    std::set<std::string> indexed;
    for (const Cache::CachedFile& entry : cache.GetCachedFiles())
    {
        indexed.insert(entry.path);
        // Bundle folders are named by SHA-1, so only a folder named with an '@' has a version.
        EXPECT_EQ(entry.version, entry.path == versioned ? 7 : 0) << entry.path;
        // A folder whose info file does not read counts as oldest.
        EXPECT_EQ(entry.lastUsed, entry.path == damaged ? 0 : now) << entry.path;
    }
    // 40 unexpired bundles, the versioned one and the damaged one: 42 entries, so 45 names are
    // left on disk with the three others counted below.
    EXPECT_EQ(indexed, kept);
    std::set<std::string> onDisk;
    GetFolderContentsAtPath(InRoot("Shared"), onDisk);
    EXPECT_EQ(onDisk.size(), kept.size() + 3); // the stray file, the link and the info file
    EXPECT_TRUE(IsFileCreated(m_Data / "outside/__info"));
    // The oldest use is written when the walk ends: the damaged folder's 0.
    EXPECT_EQ(ReadText(InRoot("Shared/__info")),
              std::to_string(cache.GetExpirationTime()) + "\n1\n0\n");
}

TEST_F(CacheTest, DestroyingTheCacheStopsTheWalkBetweenBundleFolders)
{
    // Every folder is expired, so the walk deletes them one by one, in name order.
    const int kFolders = 200;
    std::vector<std::string> folders;
    for (int i = 0; i < kFolders; ++i)
    {
        char name[16];
        // Padded to five digits, so that name order is also number order. Without the zeros,
        // bundle10 would sort before bundle2 and the last folder made would not be the last one
        // walked.
        snprintf(name, sizeof(name), "bundle%05d", i);
        folders.push_back(WriteBundleFolder("Shared", name, {"CAB-a"}, 1000));
    }
    auto cache = std::make_unique<Cache>("Shared");
    cache->ReadCacheIndex("Shared", true);
    // The first folder's disappearance proves that the walk is deleting; destroying the cache
    // earlier could stop it before it had begun and show nothing.
    while (IsDirectoryCreated(folders.front()))
        Thread::Sleep(0.0005);
    // Destruction has to end the walk early instead of letting it finish. The last of the 200
    // folders, expired like the others, is still there because the walk did not reach it.
    cache.reset();
    EXPECT_TRUE(IsDirectoryCreated(folders.back()));
}

TEST_F(CacheTest, FreeSpaceEvictsTheLeastRecentlyUsedFirstAndSkipsFoldersInUse)
{
    const time_t now = Now();
    const std::string oldest = WriteBundleFolder("Shared", "oldest", {"CAB-a"}, now - 400);
    const std::string inUse = WriteBundleFolder("Shared", "in-use", {"CAB-b"}, now - 300);
    const std::string middle = WriteBundleFolder("Shared", "middle", {"CAB-c"}, now - 200);
    const std::string newest = WriteBundleFolder("Shared", "newest", {"CAB-d"}, now - 100);
    const std::string gone = WriteBundleFolder("Shared", "gone", {"CAB-e"}, now - 500);
    Cache cache("Shared");
    cache.ReadCacheIndex("Shared", false);
    // Added out of order on purpose; by last use the order is gone, oldest, in-use, middle,
    // newest. Five entries of 100 make 500 bytes used.
    for (const std::string& folder : {oldest, inUse, middle, newest, gone})
        cache.AddToCache(folder, 100);
    // Deleted behind the cache's back, so its entry still counts 100 bytes until an eviction comes
    // to it.
    ASSERT_TRUE(DeleteFileOrDirectory(gone));
    File reader;
    ASSERT_TRUE(reader.Open(inUse + "/CAB-b", File::kReadPermission));
    ASSERT_TRUE(reader.Lock(File::kShared, false));

    // FreeSpace(n) succeeds once used + n fits into this limit: with 500 used, 100 more just fit,
    // while 300 more need used to fall to 300.
    cache.SetMaximumDiskSpaceAvailable(600);
    EXPECT_EQ(cache.GetUsed(), 500);
    EXPECT_TRUE(cache.FreeSpace(100));
    EXPECT_EQ(cache.GetUsed(), 500) << "room enough: nothing is evicted";
    // 300 bytes of room need two folders gone: the vanished one, then the oldest one.
    EXPECT_TRUE(cache.FreeSpace(300));
    EXPECT_EQ(cache.GetUsed(), 300);
    EXPECT_FALSE(IsDirectoryCreated(oldest));
    EXPECT_TRUE(IsDirectoryCreated(inUse));
    // Past the folder in use.
    EXPECT_TRUE(cache.FreeSpace(400));
    EXPECT_FALSE(IsDirectoryCreated(middle));
    EXPECT_TRUE(IsDirectoryCreated(newest));
    EXPECT_EQ(cache.GetUsed(), 200);

    // Used has to fall to 100, which takes the newest folder too.
    EXPECT_TRUE(cache.FreeSpace(500));
    EXPECT_FALSE(IsDirectoryCreated(newest));
    // Only the folder in use is left to give, which it cannot.
    EXPECT_FALSE(cache.FreeSpace(600));
    EXPECT_TRUE(IsDirectoryCreated(inUse));
    EXPECT_EQ(cache.GetUsed(), 100);
    ASSERT_EQ(cache.GetCachedFiles().size(), 1u);
    EXPECT_EQ(cache.GetCachedFiles()[0].path, inUse);
    reader.Close();
    // The lock went with the file, so the last folder can be evicted and the whole limit of 600 is
    // free.
    EXPECT_TRUE(cache.FreeSpace(600));
    EXPECT_EQ(cache.GetUsed(), 0);
}

TEST_F(CacheTest, AFolderCachedAgainReplacesItsEntry)
{
    const std::string folder = WriteBundleFolder("Shared", "bundle", {"CAB-a"}, Now() - 100);
    Cache cache("Shared");
    cache.ReadCacheIndex("Shared", false);
    cache.AddToCache(folder, 100);
    // The second size replaces the first: used becomes 250, not 350, and the folder keeps a single
    // entry.
    cache.AddToCache(folder, 250);
    EXPECT_EQ(cache.GetUsed(), 250);
    ASSERT_EQ(cache.GetCachedFiles().size(), 1u);
    EXPECT_EQ(cache.GetCachedFiles()[0].size, 250u);

    // An expired folder is deleted instead, unless it is in use.
    const std::string expired = WriteBundleFolder("Shared", "expired", {"CAB-b"}, 1000);
    const std::string held = WriteBundleFolder("Shared", "held", {"CAB-c"}, 1000);
    File reader;
    ASSERT_TRUE(reader.Open(held + "/CAB-c", File::kReadPermission));
    ASSERT_TRUE(reader.Lock(File::kShared, false));
    cache.AddToCache(expired, 10);
    cache.AddToCache(held, 10);
    EXPECT_FALSE(IsDirectoryCreated(expired));
    EXPECT_TRUE(IsDirectoryCreated(held));
    // 250 from the first bundle plus 10 for the held one. The expired folder that was deleted adds
    // nothing.
    EXPECT_EQ(cache.GetUsed(), 260);
    reader.Close();
}

TEST_F(CacheTest, UpdateTimestampMovesTheEntry)
{
    const std::string a = WriteBundleFolder("Shared", "a", {"CAB-a"}, Now() - 200);
    const std::string b = WriteBundleFolder("Shared", "b", {"CAB-b"}, Now() - 100);
    Cache cache("Shared");
    cache.ReadCacheIndex("Shared", false);
    cache.AddToCache(a, 1);
    cache.AddToCache(b, 1);
    cache.UpdateTimestamp(a, Now());
    // A path that is not in the index is ignored; the size check below shows that no entry was
    // made for it.
    cache.UpdateTimestamp(InRoot("Shared/unknown"), Now());
    const std::vector<Cache::CachedFile> index = cache.GetCachedFiles();
    ASSERT_EQ(index.size(), 2u);
    // The index runs from the least to the most recently used, so the entry just touched goes to
    // the end.
    EXPECT_EQ(index[0].path, b);
    EXPECT_EQ(index[1].path, a);
}

TEST_F(CacheTest, CleanCacheEmptiesTheIndexWithItsFolder)
{
    WriteBundleFolder("Shared", "a", {"CAB-a"}, Now());
    const std::string held = WriteBundleFolder("Shared", "b", {"CAB-b"}, Now());
    Cache cache("Shared");
    cache.ReadCacheIndex("Shared", true);
    WaitUntilReady(cache);
    ASSERT_GT(cache.GetUsed(), 0);
    const int64_t used = cache.GetUsed();

    File reader;
    ASSERT_TRUE(reader.Open(held + "/CAB-b", File::kReadPermission));
    ASSERT_TRUE(reader.Lock(File::kShared, false));
    {
        LogCapture capture;
        EXPECT_FALSE(cache.CleanCache());
    }
    // A refused clean leaves the index as it was, the unlocked folder's entry included.
    EXPECT_EQ(cache.GetUsed(), used);
    reader.Close();

    EXPECT_TRUE(cache.CleanCache());
    // Cleaning leaves the cache ready at once, with an empty index and no second walk to wait for.
    EXPECT_TRUE(cache.IsReady());
    EXPECT_EQ(cache.GetUsed(), 0);
    EXPECT_TRUE(cache.GetCachedFiles().empty());
    EXPECT_FALSE(IsDirectoryCreated(InRoot("Shared")));
}

TEST_F(CacheTest, ACleanThatFailsWhileTheWalkRunsWalksAgain)
{
    for (int i = 0; i < 50; ++i)
        WriteBundleFolder("Shared", "bundle" + std::to_string(i), {"CAB-a"}, Now());
    const std::string held = InRoot("Shared/bundle0");
    // Taken before the cache exists, so that it covers the bundle folders and not the info file
    // that the cache itself writes into Shared.
    const int64_t total = static_cast<int64_t>(GetFileOrDirectorySize(InRoot("Shared")));
    File reader;
    ASSERT_TRUE(reader.Open(held + "/CAB-a", File::kReadPermission));
    ASSERT_TRUE(reader.Lock(File::kShared, false));
    Cache cache("Shared");
    cache.ReadCacheIndex("Shared", true);
    LogCapture capture;
    // Called without waiting for the walk, so it can interrupt it with part of the folders
    // indexed.
    EXPECT_FALSE(cache.CleanCache());
    WaitUntilReady(cache);
    // The index must come out whole in spite of the interruption: 50 entries and their full size,
    // with no folder missing or counted twice.
    EXPECT_EQ(cache.GetUsed(), total);
    EXPECT_EQ(cache.GetCachedFiles().size(), 50u);
    reader.Close();
}
} // namespace
